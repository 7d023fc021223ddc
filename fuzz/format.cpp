// The composite format of the game's texts ("{0}连消{1}分", "{0,5}", "{1:F2}"): the input is
// the format, applied to one argument of every kind.
#include "util/Format.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)util::Format(fuzz::Text(data, size), 5, -120LL, 1.5f, 2.25, "文字", true, 'c',
                       18446744073709551615ULL);
    return 0;
}
