/*
 * Converts text between UTF-16 and UTF-8 one code point at a time, each direction decoding to a
 * 32-bit value and encoding that afresh. The decoding side turns unpaired surrogates, overlong
 * forms and values above U+10FFFF into U+FFFD, so the two Append functions can encode without
 * checks. No state is kept between calls.
 */
#include "util/Utf16.h"

#include <cstdint>

namespace util {
namespace {

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, uint32_t c) {
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        // Twenty bits remain, ten for each half: U+1F600 leaves 0xF600 and gives D83D DE00. A
        // value above U+10FFFF would overflow the high half, which NextCodePoint rules out.
        c -= 0x10000;
        out += char16_t(0xD800 | (c >> 10));
        out += char16_t(0xDC00 | (c & 0x3FF));
    }
}

// The code point of the UTF-8 sequence at `i`, advancing `i`; U+FFFD for a broken sequence.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (more < 0) {
        ++i;
        return 0xFFFD;
    }
    uint32_t c = more == 0 ? b : more == 1 ? (b & 0x1F) : more == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= more; ++k) {
        if (i + k >= s.size() || (byte(i + k) >> 6) != 2) {
            // Skips only the bytes that fitted, so the one that broke the sequence is read again
            // as a start: C3 41 gives U+FFFD, then 'A'.
            i += k;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += more + 1;
    // The smallest value that needs each length, indexed by `more`: C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    bool valid = c >= kLeast[more] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    return valid ? c : 0xFFFD;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    const size_t n = units.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // half of a pair: Java allows it, UTF-8 cannot carry it
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) AppendUtf16(units, NextCodePoint(utf8, i));
    return units;
}

}  // namespace util
