// Pictures of every PNG colour type come out as the same straight RGBA; damaged or oversized
// files are refused without a crash or a large allocation.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>

#include "engine/PngLoad.h"

namespace {
// Encodes `pixels` (in `format`) as PNG bytes.
std::string Encode(int w, int h, png_uint_32 format, const std::vector<std::uint8_t>& pixels,
                   const std::vector<std::uint8_t>& colormap = {}) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = format;
    image.colormap_entries = png_uint_32(colormap.size() / 4);
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0,
                                                colormap.empty() ? nullptr : colormap.data()));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0,
                                          colormap.empty() ? nullptr : colormap.data()))
        << image.message;
    out.resize(size);
    return out;
}
}  // namespace

TEST(PngLoad, EveryColourTypeDecodesToTheSameRgba) {
    // Two pixels: opaque orange and half-transparent blue (grey files: light and dark).
    struct Case {
        const char* what;
        std::string png;
        std::vector<std::uint8_t> expect;
    } cases[] = {
        {"RGBA",
         Encode(2, 1, PNG_FORMAT_RGBA, {255, 128, 0, 255, 0, 0, 255, 128}),
         {255, 128, 0, 255, 0, 0, 255, 128}},
        {"RGB", Encode(2, 1, PNG_FORMAT_RGB, {255, 128, 0, 0, 0, 255}), {255, 128, 0, 255, 0, 0, 255, 255}},
        {"grey", Encode(2, 1, PNG_FORMAT_GRAY, {200, 30}), {200, 200, 200, 255, 30, 30, 30, 255}},
        {"grey and alpha",
         Encode(2, 1, PNG_FORMAT_GA, {200, 255, 30, 0}),
         {200, 200, 200, 255, 30, 30, 30, 0}},
        {"palette with transparency",
         Encode(2, 1, PNG_FORMAT_RGBA_COLORMAP, {1, 0}, {0, 0, 255, 128, 255, 128, 0, 255}),
         {255, 128, 0, 255, 0, 0, 255, 128}},
    };
    for (auto& c : cases) {
        std::string error;
        auto p = eng::DecodePng(c.png, error);
        ASSERT_TRUE(p) << c.what << ": " << error;
        EXPECT_EQ(p->width, 2) << c.what;
        EXPECT_EQ(p->height, 1) << c.what;
        EXPECT_EQ(p->rgba, c.expect) << c.what;
    }
}

TEST(PngLoad, DamagedOrOversizedFilesAreRefused) {
    std::string good = Encode(4, 4, PNG_FORMAT_RGBA, std::vector<std::uint8_t>(64, 7));
    std::string wide = Encode(300, 1, PNG_FORMAT_GRAY, std::vector<std::uint8_t>(300, 1));
    std::string corrupt = good;
    corrupt[corrupt.size() / 2 + 10] ^= 0x5a;  // inside the pixel data: its checksum fails
    struct Case {
        const char* what;
        std::string bytes;
        int maxSide;
        const char* error;
    } cases[] = {
        {"empty", "", eng::kMaxPngSide, "not a picture"},
        {"not a PNG", "GIF89a....", eng::kMaxPngSide, "not a picture"},
        {"cut short", good.substr(0, good.size() / 2), eng::kMaxPngSide, "not a picture"},
        {"damaged data", corrupt, eng::kMaxPngSide, "not a picture"},
        {"wider than allowed", wide, 256, "too large"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(eng::DecodePng(c.bytes, error, c.maxSide)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(eng::DecodePng(wide, error, 300)) << error;
}

TEST(PngLoad, ASavedSurfaceReadsBackPixelForPixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    const std::uint32_t argb[6] = {0xffff0000, 0x8000ff00, 0x000000ff, 0xff123456, 0xfffffffe, 0x01010101};
    for (int i = 0; i < 6; ++i)
        static_cast<std::uint32_t*>(s->pixels)[(i / 3) * s->pitch / 4 + i % 3] = argb[i];
    auto file =
        std::filesystem::temp_directory_path() / ("redtile_png_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(eng::SavePng(s, file.string(), error)) << error;
    SDL_FreeSurface(s);
    SDL_Surface* back = eng::LoadPngSurface(file.string(), error);
    std::filesystem::remove(file);
    ASSERT_NE(back, nullptr) << error;
    ASSERT_EQ(back->format->format, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 6; ++i) {
        auto* px = static_cast<std::uint8_t*>(back->pixels) + (i / 3) * back->pitch + (i % 3) * 4;
        std::uint32_t got = std::uint32_t(px[3]) << 24 | px[0] << 16 | px[1] << 8 | px[2];
        EXPECT_EQ(got, argb[i]) << i;
    }
    SDL_FreeSurface(back);
    EXPECT_EQ(eng::LoadPngSurface("/nonexistent/redtile.png", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/redtile.png"), std::string::npos) << error;
}
