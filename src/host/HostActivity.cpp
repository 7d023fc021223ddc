/*
 * Routes callback messages to receivers by name and picks the host that serves the current World.
 * A message posted from any thread waits in the main queue until Dispatch looks up its receiver,
 * so registration must come before delivery, not before posting.
 */
#include "host/HostActivity.h"

#include <map>
#include <nlohmann/json.hpp>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace host {
namespace {
// A function-local static is built on first use, so registrars running during static
// initialization find a ready map whatever the order of the source files.
std::map<std::string, HostActivity::Receiver>& Receivers() {
    static std::map<std::string, HostActivity::Receiver> r;
    return r;
}
HostActivity::Factory& DefaultHost() {
    static HostActivity::Factory f;
    return f;
}
}  // namespace

HostActivity& HostActivity::Instance() {
    auto& world = core::World::Current();
    if (auto* h = world.Find<HostActivity>()) return *h;
    // An empty factory tests false and falls through to NoHost.
    if (auto& make = DefaultHost()) return make(world);
    return world.Install<HostActivity, NoHost>();
}

void HostActivity::SetDefault(Factory factory) {
    DefaultHost() = std::move(factory);
}

void HostActivity::Post(HostMessage message) {
    core::World::Current().Engine().mainQueue.Post([m = std::move(message)] { Dispatch(m); });
}

void HostActivity::Dispatch(const HostMessage& message) {
    auto it = Receivers().find(message.receiver);
    if (it == Receivers().end()) {
        eng::log::Info("host message for unknown receiver {}.{} ignored", message.receiver, message.method);
        return;
    }
    it->second(message.method, message.text);
}

void HostActivity::RegisterReceiver(std::string name, Receiver receiver) {
    // Registering a name again replaces its earlier receiver.
    Receivers()[std::move(name)] = std::move(receiver);
}

std::string DescribeArgs(const HostArgs& args) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& arg : args) std::visit([&](auto& v) { a.push_back(v); }, arg);
    // The host's texts are outside input: bytes that are not UTF-8 must not end the game.
    return a.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace host
