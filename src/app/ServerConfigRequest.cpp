/*
 * Fetches the server tuning and hands it to the configuration manager. Send checks the address and
 * the id, takes the text from Body and posts it, and the reply reaches HandleAnswer later through
 * the callback. The records are replaced only after the last check on the reply has passed.
 */
#include "app/ServerConfigRequest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "economy/ConfigMgr.h"
#include "engine/Log.h"
#include "net/HttpRequester.h"

namespace app {
namespace {
constexpr int kConfigActionId = 91004;

bool IsDecimalNumber(const std::string& s) {
    // Empty text must be refused here, as all_of accepts an empty range. Eighteen digits at most
    // keep the id within a signed 64-bit number.
    if (s.empty() || s.size() > 18) return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
}  // namespace

std::optional<std::string> ServerConfigRequest::Body(const std::string& projectId) {
    if (!IsDecimalNumber(projectId)) return std::nullopt;
    // Written by hand rather than through a JSON writer: the server expects exactly this text,
    // members in this order and the id as the number the host gave, digit for digit.
    return "{\"actionId\":" + std::to_string(kConfigActionId) + ",\"biz\":{\"projectId\":" + projectId + "}}";
}

bool ServerConfigRequest::Send(const std::string& url, const std::string& projectId) {
    // Stricter than Body: "7" stops here without a log line, "10001" goes on.
    if (projectId.size() <= 1) return false;
    if (url.empty()) {
        eng::log::Warn("no game server is configured; the server tuning is not requested");
        return false;
    }
    auto body = Body(projectId);
    if (!body) {
        eng::log::Warn("project id '{}' is not a number; the server tuning is not requested", projectId);
        return false;
    }
    // True below means the request was handed over, not that it was answered.
    net::HttpRequester::Instance().PostWWW(url, *body,
                                           [](const std::string& text, bool) { HandleAnswer(text); });
    return true;
}

bool ServerConfigRequest::HandleAnswer(const std::string& text) {
    // With exceptions off, bad JSON gives a discarded value, so the raw text can still be logged.
    auto answer = nlohmann::json::parse(text, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        eng::log::Info("serverConfig:{}", text);
        return false;
    }
    eng::log::Info("serverConfig:{}", answer.dump());
    auto success = answer.find("success");
    // The type is tested before get, which throws on a mismatch; "success":1 counts as failure.
    if (success == answer.end() || !success->is_boolean() || !success->get<bool>()) return false;
    auto biz = answer.find("biz");
    if (biz == answer.end() || !biz->is_array()) {
        eng::log::Warn("serverConfig: \"biz\" is not a list of records; the tuning stays as it was");
        return false;
    }
    economy::ConfigMgr::Instance().SetServerConfig(economy::ServerConfig::ListFromJson(*biz));
    return true;
}

}  // namespace app
