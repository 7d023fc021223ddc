// Pictures are PNG files, read and written with libpng's simplified interface: every picture
// the game ships, the avatar from the game server and the screenshots are PNG, so no other
// decoder is loaded. Pixels come out as 8-bit RGBA with straight alpha, rows top to bottom,
// whatever the file's own colour type (palette, grey, 16-bit, transparency chunk).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// A picture wider or taller than `maxSide` is refused before its pixels are allocated.
inline constexpr int kMaxPngSide = 8192;

std::optional<PngPixels> DecodePng(std::string_view bytes, std::string& error, int maxSide = kMaxPngSide);
std::optional<PngPixels> ReadPngFile(const std::string& file, std::string& error, int maxSide = kMaxPngSide);

// An SDL_PIXELFORMAT_RGBA32 surface the caller frees, or null with `error` set.
SDL_Surface* LoadPngSurface(const std::string& file, std::string& error);
// A texture of the file's pixels, or null with `error` set.
SDL_Texture* LoadPngTexture(SDL_Renderer* renderer, const std::string& file, std::string& error);

// Writes any surface as an 8-bit RGBA PNG.
bool SavePng(SDL_Surface* surface, const std::string& file, std::string& error);

}  // namespace eng
