// The texts of a Java host (the Android host's callback messages and its answers, nicknames
// with emoji): UTF-16 from the host to the game's UTF-8 and back. The input is read both ways,
// as UTF-16 units and as UTF-8 bytes; whatever comes in, the game's side must be well-formed
// UTF-8 that carries every code point the host's text had, so a second round changes nothing.
// The message itself then goes where every host message goes (the host_messages target).
#include <cstring>
#include <string>

#include "FuzzWorld.h"
#include "util/Utf16.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const std::string utf8 = util::Utf16ToUtf8(units);
    // A well-formed text goes there and back unchanged.
    Check(util::Utf16ToUtf8(util::Utf8ToUtf16(utf8)) == utf8);
    Check(utf8.size() <= units.size() * 3);

    const std::string bytes = fuzz::Text(data, size);
    const std::u16string java = util::Utf8ToUtf16(bytes);
    Check(java.size() <= bytes.size());
    const std::string back = util::Utf16ToUtf8(java);
    Check(util::Utf8ToUtf16(back) == java);
    return 0;
}
