// The stand-in server's POST /param/set body (QA flips the versus switch with it while a game
// runs). A body the server takes is then what its GET /param/get answers, and that answer goes
// through the game's reader of it.
#include "FuzzWorld.h"
#include "ParamChange.h"
#include "modes/RemoteSwitch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto change = server::ReadParamChange(fuzz::Text(data, size), error);
    if (!change) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (change->key.empty() || change->key.size() > 128) __builtin_trap();
    const auto answer =
        nlohmann::json{{"success", true}, {"key", change->key}, {"paramValue", change->value}}.dump();
    (void)modes::RemoteSwitch::SaysClassic(answer);
    fuzz::ForgetLog();
    return 0;
}
