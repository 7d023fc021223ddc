// The server's avatar picture, written as a PNG by libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

// rgba holds width * height * 4 bytes, rows top first; empty when it does not, or on a failure.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
// The avatar: a round face on a coloured square.
std::string AvatarPng(int size = 96);

}  // namespace server
