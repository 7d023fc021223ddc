// UTF-16, the texts of a Java host, to and from the game's UTF-8. Neither direction fails: what
// cannot be carried (half of a surrogate pair, a broken or overlong UTF-8 sequence) becomes
// U+FFFD, the replacement character, so a damaged nickname shows a mark instead of losing the
// message it came in.
#pragma once

#include <string>
#include <string_view>

namespace util {

std::string Utf16ToUtf8(std::u16string_view units);
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace util
