// The native host application as the game sees it: methods called by name with positional
// arguments, and answers that come back either at once (a return text) or later as callback
// messages to a named receiver. Messages may arrive from any thread; they are queued onto the
// frame loop and handed to the receiver registered under that name there.
//
// One implementation is installed per World (World::Install<HostActivity, Impl>()); when none
// is, the game runs off-device (NoHost) and the bridges give their simulated answers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace core {
class World;
}

namespace host {

// A positional argument: a text, a 32-bit integer (counts, coordinates) or a 64-bit integer
// (play time in milliseconds).
using HostArg = std::variant<std::string, int32_t, int64_t>;
using HostArgs = std::vector<HostArg>;

// A callback message of the host: receiver, method and one text or none.
struct HostMessage {
    std::string receiver;
    std::string method;
    std::optional<std::string> text;
};

class HostActivity {
  public:
    virtual ~HostActivity() = default;

    // The installed host; when nothing was installed, the platform's default host (below), or
    // else the off-device one.
    static HostActivity& Instance();
    // What a World that installed no host gets on first use. The entry point of a platform
    // with a host application sets it once (Android: host::jni::UseJavaHost); empty means
    // off-device.
    using Factory = std::function<HostActivity&(core::World&)>;
    static void SetDefault(Factory factory);

    // False off-device: the bridges answer with their simulated results instead.
    virtual bool Connected() const = 0;
    // Calls a host method; methods that answer at once return their text, others "".
    virtual std::string Call(const std::string& method, const HostArgs& args) = 0;

    // Queues a callback message onto the frame loop of the current World. Safe from any thread
    // as long as the World lives.
    static void Post(HostMessage message);
    // Hands a message to its receiver now (frame loop only). Unknown receivers and methods are
    // accepted and ignored: the host sends more kinds of callbacks than the game uses.
    static void Dispatch(const HostMessage& message);

    using Receiver = std::function<void(const std::string& method, const std::optional<std::string>& text)>;
    // Registers a receiver by object name; the function reaches the receiver's shared instance.
    static void RegisterReceiver(std::string name, Receiver receiver);
};

// No host activity: off-device mode.
class NoHost : public HostActivity {
  public:
    bool Connected() const override { return false; }
    std::string Call(const std::string&, const HostArgs&) override { return {}; }
};

// Renders arguments for logs and the runner: ["win_hb_video", 0, 0].
std::string DescribeArgs(const HostArgs& args);

namespace detail {
struct ReceiverRegistrar {
    ReceiverRegistrar(const char* name, HostActivity::Receiver r) {
        HostActivity::RegisterReceiver(name, std::move(r));
    }
};
}  // namespace detail

}  // namespace host
