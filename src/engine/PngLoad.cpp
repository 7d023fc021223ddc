/*
 * Turns PNG bytes or files into tightly packed RGBA pixels, SDL surfaces or textures, and writes
 * surfaces back out. Reading takes two steps: a begin call parses the header, then FinishRead
 * checks the size and decodes. The surface and texture loaders both go through ReadPngFile, so
 * they share its size limit and messages. Failures come back as an empty or null result with the
 * reason in `error`.
 */
#include "engine/PngLoad.h"

#include <SDL.h>
#include <png.h>

#include <cstring>
#include <memory>

namespace eng {
namespace {
// Reads from a png_image that has been begun; frees it in every case.
std::optional<PngPixels> FinishRead(png_image& image, std::string& error, int maxSide) {
    // Only the header has been read here, so an oversized picture costs no pixel memory. At a
    // limit of 8192 the largest buffer is 8192 * 8192 * 4 bytes, or 256 MiB.
    if (image.width == 0 || image.height == 0 || image.width > unsigned(maxSide) ||
        image.height > unsigned(maxSide)) {
        error = "the picture is too large";
        png_image_free(&image);
        return std::nullopt;
    }
    // Set before the buffer is sized: PNG_IMAGE_SIZE counts channels from the format, so a 10 by 5
    // picture needs 200 bytes.
    image.format = PNG_FORMAT_RGBA;
    PngPixels p;
    p.width = int(image.width);
    p.height = int(image.height);
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows with no padding, which the copies below rely on.
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
        error = std::string("not a picture: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return p;
}

png_image NewImage() {
    png_image image{};
    // libpng refuses an image whose version field is not set.
    image.version = PNG_IMAGE_VERSION;
    return image;
}
}  // namespace

std::optional<PngPixels> DecodePng(std::string_view bytes, std::string& error, int maxSide) {
    png_image image = NewImage();
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a picture: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return FinishRead(image, error, maxSide);
}

std::optional<PngPixels> ReadPngFile(const std::string& file, std::string& error, int maxSide) {
    png_image image = NewImage();
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = file + ": " + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    auto p = FinishRead(image, error, maxSide);
    if (!p) error = file + ": " + error;
    return p;
}

SDL_Surface* LoadPngSurface(const std::string& file, std::string& error) {
    auto p = ReadPngFile(file, error);
    if (!p) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p->width, p->height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return nullptr;
    }
    // Copied row by row because a surface's pitch may be wider than width * 4.
    for (int y = 0; y < p->height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                    p->rgba.data() + size_t(y) * p->width * 4, size_t(p->width) * 4);
    return s;
}

SDL_Texture* LoadPngTexture(SDL_Renderer* renderer, const std::string& file, std::string& error) {
    // The decoded pixels go to the texture once: through a surface as well, each picture was
    // three fresh copies of its memory while the first screens were drawn. (A streaming texture
    // could take them directly, but a GPU renderer keeps those a second time for its life.)
    auto p = ReadPngFile(file, error);
    if (!p) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p->width, p->height);
    if (!t || SDL_UpdateTexture(t, nullptr, p->rgba.data(), p->width * 4) != 0) {
        error = file + ": " + SDL_GetError();
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    // Straight alpha needs blend mode; without it transparent pixels would overwrite what lies
    // behind.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

bool SavePng(SDL_Surface* surface, const std::string& file, std::string& error) {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    png_image image = NewImage();
    image.width = png_uint_32(rgba->w);
    image.height = png_uint_32(rgba->h);
    image.format = PNG_FORMAT_RGBA;
    // The stride counts components, which are single bytes here, so SDL's byte pitch fits
    // unchanged.
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgba->pixels, rgba->pitch, nullptr)) {
        error = file + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace eng
