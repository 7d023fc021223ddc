// Placeholder drawing so the library links before the SDL renderer lands; replaced by the
// real shape and text drawing.
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace eng {
void Sprite::Draw(DrawContext&) const {}
void Label::Draw(DrawContext&) const {}
void Button::Draw(DrawContext& ctx) const { Sprite::Draw(ctx); }
void ImageFill::Draw(DrawContext&) const {}
void Toggle::Draw(DrawContext&) const {}
void Slider::Draw(DrawContext&) const {}
}  // namespace eng
