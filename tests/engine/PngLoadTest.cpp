// Pictures of every PNG colour type come out as the same straight RGBA; damaged or oversized
// files are refused without a crash or a large allocation.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/PngLoad.h"

namespace {
// Encodes `pixels` (in `format`) as PNG bytes.
std::string Encode(int w, int h, png_uint_32 format, const std::vector<std::uint8_t>& pixels,
                   const std::vector<std::uint8_t>& colormap = {}) {
    // The struct starts zeroed and must carry PNG_IMAGE_VERSION before libpng's simplified write
    // calls will accept it.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = format;
    // A palette entry is four bytes, so the 8-byte colormap below counts as 2 entries; with no
    // colormap this is 0 and a null pointer is passed along with it.
    image.colormap_entries = png_uint_32(colormap.size() / 4);
    png_alloc_size_t size = 0;
    // The first pass only measures: it fills `size` so that the buffer can be allocated before
    // anything is written. The row stride of 0 means tightly packed rows.
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0,
                                                colormap.empty() ? nullptr : colormap.data()));
    std::string out(size, '\0');
    // On the way in `size` is the buffer's capacity, on the way out the number of bytes written,
    // which the resize below then applies to the string.
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0,
                                          colormap.empty() ? nullptr : colormap.data()))
        << image.message;
    out.resize(size);
    return out;
}
}  // namespace

// Files without alpha must come out with alpha 255, and a grey level must be repeated in red,
// green and blue: grey 200 becomes 200, 200, 200, 255. The palette case lists its colours in
// reverse and uses the indices 1, 0, so it passes only if the indices are really looked up.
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
        // Must be an ASSERT, because the lines below dereference `p`.
        ASSERT_TRUE(p) << c.what << ": " << error;
        EXPECT_EQ(p->width, 2) << c.what;
        EXPECT_EQ(p->height, 1) << c.what;
        EXPECT_EQ(p->rgba, c.expect) << c.what;
    }
}

TEST(PngLoad, DamagedOrOversizedFilesAreRefused) {
    // 4 by 4 pixels of 4 bytes make the 64 bytes libpng reads from the vector.
    std::string good = Encode(4, 4, PNG_FORMAT_RGBA, std::vector<std::uint8_t>(64, 7));
    std::string wide = Encode(300, 1, PNG_FORMAT_GRAY, std::vector<std::uint8_t>(300, 1));
    std::string corrupt = good;
    corrupt[corrupt.size() / 2 + 10] ^= 0x5a;  // inside the pixel data: its checksum fails
    struct Case {
        const char* what;
        std::string bytes;
        int maxSide;
        // Only a part of the message, looked for with find(), so the full wording may change
        // around it.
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
    // The picture refused at a limit of 256 is accepted at exactly 300: the limit is inclusive,
    // and the refusal above came from the limit alone.
    std::string error;
    EXPECT_TRUE(eng::DecodePng(wide, error, 300)) << error;
}

TEST(PngLoad, ASavedSurfaceReadsBackPixelForPixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    // The fully transparent blue and the pixel with alpha 1 would lose their colour if it were
    // multiplied by alpha anywhere on the way.
    const std::uint32_t argb[6] = {0xffff0000, 0x8000ff00, 0x000000ff, 0xff123456, 0xfffffffe, 0x01010101};
    // The pitch is in bytes and the pointer steps in 32-bit pixels, hence the division by 4. For i
    // = 4 this is row 1, column 1.
    for (int i = 0; i < 6; ++i)
        static_cast<std::uint32_t*>(s->pixels)[(i / 3) * s->pitch / 4 + i % 3] = argb[i];
    // The process id keeps test processes running side by side from sharing a file.
    auto file =
        std::filesystem::temp_directory_path() / ("redtile_png_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(eng::SavePng(s, file.string(), error)) << error;
    SDL_FreeSurface(s);
    SDL_Surface* back = eng::LoadPngSurface(file.string(), error);
    // Removed before the result is asserted, so a failed load leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_NE(back, nullptr) << error;
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which the byte indexing
    // below relies on.
    ASSERT_EQ(back->format->format, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 6; ++i) {
        auto* px = static_cast<std::uint8_t*>(back->pixels) + (i / 3) * back->pitch + (i % 3) * 4;
        // Puts the bytes back into the ARGB layout of the source: ff 00 00 ff in memory becomes
        // 0xffff0000.
        std::uint32_t got = std::uint32_t(px[3]) << 24 | px[0] << 16 | px[1] << 8 | px[2];
        EXPECT_EQ(got, argb[i]) << i;
    }
    SDL_FreeSurface(back);
    EXPECT_EQ(eng::LoadPngSurface("/nonexistent/redtile.png", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/redtile.png"), std::string::npos) << error;
}

TEST(PngLoad, ATextureHoldsTheFilesPixelsAndADamagedFileGivesNone) {
    // Three pixels a row, so a texture whose rows are padded would show it.
    const std::vector<std::uint8_t> rgba = {255, 0,  0,  255, 0,   255, 0,   128, 0, 0, 255, 0,
                                            18,  52, 86, 255, 254, 255, 255, 255, 1, 1, 1,   1};
    const std::string good = Encode(3, 2, PNG_FORMAT_RGBA, rgba);
    std::string corrupt = good;
    corrupt[corrupt.size() / 2 + 10] ^= 0x5a;
    const auto dir = std::filesystem::temp_directory_path();
    const auto write = [&](const std::string& name, const std::string& bytes) {
        auto file = dir / ("redtile_png_" + std::to_string(::getpid()) + name);
        FILE* f = std::fopen(file.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        // The comma keeps the write and the close under the one condition, so neither runs on a
        // null file.
        if (f) std::fwrite(bytes.data(), 1, bytes.size(), f), std::fclose(f);
        return file;
    };
    const auto goodFile = write("good.png", good), corruptFile = write("corrupt.png", corrupt);

    // The target has the size of the picture, so a copy with null rectangles maps pixel to pixel
    // without scaling.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    std::string error;
    SDL_Texture* tex = eng::LoadPngTexture(renderer, goodFile.string(), error);
    ASSERT_NE(tex, nullptr) << error;
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(tex, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    // Copied unblended, the target holds the texture's own bytes.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, tex, nullptr, nullptr);
    // SDL may queue draw commands; presenting flushes them, so the target's pixels can be read.
    SDL_RenderPresent(renderer);
    std::vector<std::uint8_t> got;
    for (int y = 0; y < 2; ++y) {
        auto* row = static_cast<std::uint8_t*>(target->pixels) + y * target->pitch;
        // Takes 3 pixels of 4 bytes from each row and leaves out whatever padding the pitch adds.
        got.insert(got.end(), row, row + 12);
    }
    EXPECT_EQ(got, rgba);
    SDL_DestroyTexture(tex);

    for (const auto& bad : {corruptFile, dir / "redtile_png_missing.png"}) {
        // Cleared so that the path found in the message belongs to this attempt.
        error.clear();
        EXPECT_EQ(eng::LoadPngTexture(renderer, bad.string(), error), nullptr) << bad;
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    }
    // The renderer draws into the target surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    std::filesystem::remove(goodFile);
    std::filesystem::remove(corruptFile);
}
