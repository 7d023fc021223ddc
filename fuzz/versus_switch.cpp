// The game server's answer to the versus mode's switch request, and whether it says to leave
// for the classic level.
#include "FuzzWorld.h"
#include "modes/RemoteSwitch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    const bool classic = modes::RemoteSwitch::SaysClassic(text);
    // Only a JSON object can say yes.
    if (classic && text.find('{') == std::string::npos) __builtin_trap();
    return 0;
}
