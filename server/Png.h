// A small PNG writer for the server's avatar picture: RGBA, uncompressed deflate blocks, so
// the server needs no image library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

// rgba holds width * height * 4 bytes, rows top first.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
// The avatar: a round face on a coloured square.
std::string AvatarPng(int size = 96);

}  // namespace server
