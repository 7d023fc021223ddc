/*
 * Draws the avatar pixel by pixel into an RGBA buffer and has libpng compress it into a string in
 * memory. AvatarPng picks each pixel's colour from its distance to a few centres, then hands the
 * buffer to EncodePng, which reports a failure as an empty string.
 */
#include "Png.h"

#include <png.h>

#include <cmath>

namespace server {
namespace {
// libpng hands over output in pieces; the io pointer is the string that EncodePng registered.
void Append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void Flush(png_structp) {}
}  // namespace

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string out;
    // Widening to size_t before multiplying keeps large dimensions from overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // libpng reports its errors by a long jump back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // Some bytes may already be in out, so a fresh empty string is returned instead of half a
        // picture.
        return {};
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(width) * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string AvatarPng(int size) {
    std::vector<uint8_t> px(size_t(size) * size * 4);
    float c = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &px[(size_t(y) * size + x) * 4];
            float dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
            bool face = d < size * 0.38f;
            // y grows downwards. At size 96 the eyes sit 12.48 pixels left and right of the centre
            // and 7.68 above it, with radius 4.8.
            bool eye = (std::hypot(dx + size * 0.13f, dy + size * 0.08f) < size * 0.05f) ||
                       (std::hypot(dx - size * 0.13f, dy + size * 0.08f) < size * 0.05f);
            // A ring cut to its lower part: at size 96, radius 19.2, 2.4 to either side, and only
            // where dy exceeds 5.76.
            bool smile = std::abs(std::hypot(dx, dy + size * 0.02f) - size * 0.2f) < size * 0.025f &&
                         dy > size * 0.06f;
            uint8_t r = 0x3a, g = 0xa6, bl = 0x5a;
            if (face) r = 0xff, g = 0xd2, bl = 0x6a;
            if (face && (eye || smile)) r = 0x5a, g = 0x32, bl = 0x12;
            p[0] = r, p[1] = g, p[2] = bl, p[3] = 0xff;
        }
    return EncodePng(size, size, px);
}

}  // namespace server
