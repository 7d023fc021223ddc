// The native host's callback messages: rewarded-video answers with their revenue figure,
// interstitial schedules, dynamic figures, and the WeChat login's answers. The first byte picks
// the message, the rest is its text (none when the input is one byte long).
#include <array>

#include "FuzzWorld.h"
#include "engine/Engine.h"
#include "host/HostActivity.h"

namespace {
struct Kind {
    const char* receiver;
    const char* method;
};
constexpr std::array<Kind, 10> kKinds{{
    {"AndroidHelper", "AdCompleteCallback"},
    {"AndroidHelper", "AdCloseCallback"},
    {"AndroidHelper", "AdErrorCallback"},
    {"AndroidHelper", "AdIntCompleteCallback"},
    {"AndroidHelper", "AdIntCloseCallback"},
    {"AndroidHelper", "IntAdExtraParamsCallback"},
    {"AndroidHelper", "DynamicInfoCallback"},
    {"WeChat_AndroidHelps", "OnCompleteCallback"},
    {"WeChat_AndroidHelps", "OnFaildCallback"},
    {"NoSuchReceiver", "Anything"},
}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    auto& world = fuzz::World();
    const Kind& kind = kKinds[data[0] % kKinds.size()];
    host::HostMessage message{kind.receiver, kind.method, std::nullopt};
    if (size > 1) message.text = fuzz::Text(data + 1, size - 1);
    host::HostActivity::Dispatch(message);
    // Whatever the answer started (a dialog, a payout, a retry) runs a few frames.
    world.Engine().Advance(0.1, 1.0 / 30.0);
    fuzz::ForgetLog();
    return 0;
}
