#include "host/WeChatContral.h"

#include "host/AdControl.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "core/World.h"
#include "engine/Log.h"
#include "host/AvatarDownload.h"
#include "host/Base64.h"
#include "host/HostActivity.h"
#include "host/Wechat.h"
#include "platform/Database.h"
#include "platform/RecordStore.h"

namespace host {
namespace {
// The record keeps the picture's description; its bytes are kept beside it as a BLOB.
nlohmann::json PictureToJson(const Picture& p) {
    return {{"resource", p.resource}, {"width", p.width}, {"height", p.height}};
}

// A text field of the stored record; one of another type reads as a missing one.
std::string Text(const nlohmann::json& j, const char* key, const char* missing = "") {
    auto v = j.value(key, nlohmann::json());
    return v.is_string() ? v.get<std::string>() : std::string(missing);
}

// `bytes` are the picture's stored bytes; a record of older versions carries them as base64
// text under "data" instead, which is still read.
std::optional<Picture> PictureFromJson(const nlohmann::json& j, std::optional<std::string> bytes) {
    if (!j.is_object()) return std::nullopt;
    Picture p;
    p.resource = Text(j, "resource", WeChatContral::kDefaultAvatar);
    if (!bytes || bytes->empty()) bytes = host::Base64Decode(Text(j, "data"));
    if (!bytes || bytes->empty()) {
        p.resource = p.resource.empty() ? WeChatContral::kDefaultAvatar : p.resource;
        if (p.resource.rfind("http", 0) == 0) p.resource = WeChatContral::kDefaultAvatar;
        return p;
    }
    std::string error;
    // A stored picture is checked like a downloaded one: a damaged record keeps the default.
    return DecodePicture(*bytes, p.resource, 2048, error);
}

// A finite decimal number, given as a JSON number or as text.
std::optional<double> Number(const nlohmann::json& v) {
    double d = 0;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        const std::string s = v.get<std::string>();
        char* end = nullptr;
        d = std::strtod(s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// A whole number that fits an int; anything else is unusable, not cut to fit.
std::optional<int> Integer(const nlohmann::json& v) {
    auto d = Number(v);
    if (!d || *d < std::numeric_limits<int>::min() || *d > std::numeric_limits<int>::max() ||
        *d != std::trunc(*d))
        return std::nullopt;
    return static_cast<int>(*d);
}

// An amount of yuan a float can hold.
std::optional<float> Amount(const nlohmann::json& v) {
    auto d = Number(v);
    if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*d);
}

std::string Text(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) return out;
        start = p + 1;
    }
}
}  // namespace

WeChatContral& WeChatContral::Instance() {
    return core::World::Current().Get<WeChatContral>();
}

void WeChatContral::mInit() {
    eng::log::Info("WeChatContral初始化");
    Picture fallback;
    fallback.resource = kDefaultAvatar;
    UserUrl_sprite = fallback;
    if (urlListener_ == 0) {
        urlListener_ = UserUrl.Subscribe([this](const std::string& url) {
            if (url.empty()) return;
            DownloadAvatar(url, [this](std::optional<Picture> picture, const std::string& error) {
                if (!picture) {
                    eng::log::Warn("头像下载失败: {}", error);
                    return;
                }
                eng::log::Info("加载头像成功");
                UserUrl_sprite = *picture;
                SaveUserData(userId);
            });
        });
    }
    if (auto rec = core::World::Current().Records().Load(kUserRecord); rec && rec->is_object()) {
        UserName = Text(*rec, "name");
        auto& records = core::World::Current().Records();
        if (auto p =
                PictureFromJson(rec->value("UrlSprite", nlohmann::json()), records.LoadBytes(kUserRecord)))
            UserUrl_sprite = *p;
        userId = Text(*rec, "userId");
        mWexinIsLogin = true;
    }
    Wechat::Instance().IsLogin(
        [this](const std::string& text) {
            if (text == "1")
                mWexinIsLogin = true;
            else
                eng::log::Info("登陆过期...");
        },
        [](const std::string&) {});
}

void WeChatContral::Login(std::function<void(bool)> callback) {
    Wechat::Instance().Login(
        [this, callback](const std::string& text) {
            if (callback) callback(true);
            mWexinIsLogin = true;
            auto fields = Split(text, '#');
            UserName = fields[0];
            UserUrl = fields.size() > 1 ? fields[1] : std::string();
            // The user id is the player's WeChat identity: the log says that one came, not which.
            eng::log::Info("id: {}", fields.size() > 2 && !fields[2].empty() ? "received" : "none");
            if (fields.size() > 2) {
                SaveUserData(fields[2]);
                userId = fields[2];
            }
            GetHistory();
        },
        [callback](const std::string&) {
            eng::log::Info("登陆失败...");
            if (callback) callback(false);
        });
}

void WeChatContral::Withdraw(const std::string& key, std::function<void(const std::string&)> callback) {
    if (!HostActivity::Instance().Connected()) {
        if (callback) callback("1");
        return;
    }
    // The WeChat screen takes the player out of the game; that is no reason for the awaken
    // red envelope when they come back.
    AdControl::Instance().onHostScreen(true);
    StartSequence(ClearVedioingLater(), "withdraw isVedioing");
    if (mWexinIsLogin.Get()) {
        Wechat::Instance().Withdraw(
            key,
            [callback](const std::string& text) {
                if (callback) callback("1");
                eng::log::Info("提现成功:{}", text);
            },
            [callback](const std::string& text) {
                eng::log::Info("提现失败:{}", text);
                if (callback) callback(text);
            });
        return;
    }
    Login([this, callback](bool ok) {
        if (callback) callback("");
        ShowText(ok ? "登陆成功" : "登陆失败");
    });
}

eng::Task WeChatContral::ClearVedioingLater() {
    co_await eng::Wait(2.0);
    AdControl::Instance().onHostScreen(false);
}

void WeChatContral::GetHistory(std::function<void()> callback) {
    const int request = ++historyRequest_;
    // Off the phone nothing is sent, so nothing is awaited.
    historyOut_ = HostActivity::Instance().Connected();
    if (historyOut_) StartSequence(HistoryTimesOut(request), "history timeout");
    Wechat::Instance().WithdrawHistory(
        [this, callback](const std::string& text) {
            historyOut_ = false;
            OnHistory(text, callback);
        },
        [this](const std::string& text) {
            historyOut_ = false;
            eng::log::Info("获取提现记录失败：{}", text);
        });
}

eng::Task WeChatContral::HistoryTimesOut(int request) {
    co_await eng::Wait(kHistoryTimeout);
    if (request == historyRequest_) historyOut_ = false;
}

void WeChatContral::OnHistory(const std::string& text, const std::function<void()>& callback) {
    if (text.size() < 2) return;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        eng::log::Warn("获取提现记录失败：not a JSON object");
        return;
    }
    auto data = j.find("data");
    if (data == j.end() || !data->is_array()) {
        eng::log::Warn("获取提现记录失败：no data list");
        return;
    }
    if (!data->empty()) OnClear.Invoke();
    for (auto& e : *data) {
        if (!e.is_object()) return;
        auto fee = Amount(e.value("fee", nlohmann::json()));
        auto status = Integer(e.value("status", nlohmann::json()));
        if (!fee || !status) {
            eng::log::Warn("withdrawal history entry without a usable fee or status: {}", e.dump());
            return;  // the entries before it stay raised; the callback is not called
        }
        OnAddWithdraw.Invoke(Text(e.value("waKey", nlohmann::json())),
                             Text(e.value("updatedAt", nlohmann::json())), *fee, *status);
    }
    OnHistoryEnd.Invoke();
    if (callback) callback();
}

void WeChatContral::ShowText(const std::string& text) {
    onShowText(text);
}

void WeChatContral::SaveUserData(const std::string& id) {
    auto& world = core::World::Current();
    // The record and its picture land together: a kill between them must not pair a new user
    // with the old picture.
    platform::Database::WriteGroup together(world.Db());
    world.Records().Save(
        kUserRecord,
        {{"name", UserName.Get()}, {"UrlSprite", PictureToJson(UserUrl_sprite.Get())}, {"userId", id}});
    world.Records().SaveBytes(kUserRecord, UserUrl_sprite.Get().encoded);
}

}  // namespace host
