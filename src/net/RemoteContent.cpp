/*
 * Asks the game server for a label's size or body through HttpRequester and keeps downloaded
 * bodies in content_, keyed by label. That map ties the calls together: a successful download
 * fills it, Content reads it, and GetDownloadSize then answers 0 without a request. With no server
 * configured, nothing is sent and the caller gets the failure at once.
 */
#include "net/RemoteContent.h"

#include <nlohmann/json.hpp>
#include "core/World.h"
#include "engine/Log.h"
#include "net/HttpRequester.h"

namespace net {

RemoteContent& RemoteContent::Instance() {
    return core::World::Current().Get<RemoteContent>();
}

std::string RemoteContent::Url(const std::string& what, const std::string& label) {
    const std::string base = ServerUrl();
    if (base.empty()) return {};
    return base + "content/" + what + "?label=" + label;
}

void RemoteContent::GetDownloadSize(const std::string& label, std::function<void(int64_t)> answer) {
    if (content_.count(label)) {
        answer(0);
        return;
    }
    const std::string url = Url("size", label);
    if (url.empty()) {
        answer(-1);
        return;
    }
    HttpRequester::Instance().GetWWW(url, [answer = std::move(answer)](const std::string& text, bool ok) {
        if (!ok) {
            answer(-1);
            return;
        }
        // The false turns parse exceptions off: malformed text gives a discarded value, which is
        // not an object and so ends in the -1 answer below.
        auto j = nlohmann::json::parse(text, nullptr, false);
        auto size = j.is_object() ? j.find("size") : j.end();
        if (!j.is_object() || size == j.end() || !size->is_number_integer()) {
            eng::log::Warn("content size answer '{}' has no size", text);
            answer(-1);
            return;
        }
        answer(size->get<int64_t>());
    });
}

std::shared_ptr<RemoteContent::Download> RemoteContent::DownloadContent(const std::string& label) {
    auto state = std::make_shared<Download>();
    const std::string url = Url("get", label);
    if (url.empty()) {
        // ok stays false, so a caller polling done sees a finished failure instead of waiting for
        // a request that was not sent.
        state->done = true;
        return state;
    }
    HttpRequester::Instance().GetWWW(url, [this, state, label](const std::string& text, bool ok) {
        state->done = true;
        state->ok = ok;
        state->progress = 1;
        if (ok) content_[label] = text;
    });
    return state;
}

std::string RemoteContent::Content(const std::string& label) const {
    auto it = content_.find(label);
    return it == content_.end() ? std::string{} : it->second;
}

}  // namespace net
