/*
 * Plays the host from a script: calls are logged and answered from a table, and callbacks take the
 * same queued path as real ones.
 */
#include "host/ScriptedHost.h"

#include "engine/Log.h"

namespace host {

ScriptedHost::ScriptedHost() : returns{{"GetAppid", "10001"}, {"GetABFlag", "B"}} {}

std::string ScriptedHost::Call(const std::string& method, const HostArgs& args) {
    calls_.push_back({method, args});
    auto it = returns.find(method);
    return it == returns.end() ? std::string() : it->second;
}

std::vector<HostCall> ScriptedHost::TakeCalls() {
    // Copies only the tail: with five calls logged and three taken, the last two. The log itself
    // stays whole for Calls and CallsOf.
    std::vector<HostCall> out(calls_.begin() + static_cast<long>(taken_), calls_.end());
    taken_ = calls_.size();
    return out;
}

std::vector<HostCall> ScriptedHost::CallsOf(const std::string& method) const {
    std::vector<HostCall> out;
    for (auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

void ScriptedHost::ClearCalls() {
    calls_.clear();
    // Must restart with the log, or the next TakeCalls would begin past its end.
    taken_ = 0;
}

void ScriptedHost::Answer(const std::string& receiver, const std::string& method,
                          std::optional<std::string> text) {
    Post({receiver, method, std::move(text)});
}

}  // namespace host
