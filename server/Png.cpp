#include "Png.h"

#include <array>
#include <cmath>

namespace server {
namespace {
uint32_t Crc(const std::string& data, size_t from) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = from; i < data.size(); ++i) c = table[(c ^ uint8_t(data[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void Be32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xff));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    Be32(png, uint32_t(data.size()));
    size_t start = png.size();
    png.append(type, 4);
    png += data;
    Be32(png, Crc(png, start));
}
}  // namespace

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Be32(ihdr, uint32_t(width));
    Be32(ihdr, uint32_t(height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", ihdr);

    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        raw.append(reinterpret_cast<const char*>(rgba.data()) + size_t(y) * width * 4, size_t(width) * 4);
    }
    std::string z("\x78\x01", 2);
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(char(n & 0xff));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xff));
        z.push_back(char((~n >> 8) & 0xff));
        z.append(raw, pos, n);
        pos += n;
        if (last) break;
    }
    Be32(z, (b << 16) | a);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}

std::string AvatarPng(int size) {
    std::vector<uint8_t> px(size_t(size) * size * 4);
    float c = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &px[(size_t(y) * size + x) * 4];
            float dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
            bool face = d < size * 0.38f;
            bool eye = (std::hypot(dx + size * 0.13f, dy + size * 0.08f) < size * 0.05f) ||
                       (std::hypot(dx - size * 0.13f, dy + size * 0.08f) < size * 0.05f);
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
