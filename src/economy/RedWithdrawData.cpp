#include "economy/RedWithdrawData.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "economy/NewUserLadder.h"
#include "economy/WithdrawFeedback.h"
#include "engine/Log.h"
#include "host/HostActivity.h"
#include "host/UmengDisMgr.h"
#include "host/WeChatContral.h"
#include "net/GameClock2.h"
#include "platform/Database.h"
#include "platform/RecordStore.h"
#include "player/MyGameInfo.h"
#include "util/CrashPoint.h"
#include "util/Money.h"

namespace economy {
namespace {

platform::RecordStore& Records() {
    return core::World::Current().Records();
}

// The stored day is behind today when any of year, month or day of month is lower.
bool NewDayBegun(const util::DateTime& stored, const util::DateTime& now) {
    return stored.Year() < now.Year() || stored.Month() < now.Month() || stored.Day() < now.Day();
}

// A damping sheet's row for `value`: the last row whose `threshold` is at most `value` (the
// first row when none is), addressed again by its id (1-based position), as both damping sheets
// are. Null, logged, when that id lies outside the sheet: the formula then pays nothing rather
// than a guess.
template <class Row>
const Row* DampingRow(const std::vector<Row>& rows, int Row::*threshold, int value, const char* sheet) {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if ((*it).*threshold > value) continue;
        if (it->id < 1 || size_t(it->id) > rows.size()) {
            eng::log::Error("reward formula: {} id {} is outside the sheet; pays 0", sheet, it->id);
            return nullptr;
        }
        return &rows[size_t(it->id - 1)];
    }
    return &rows.front();
}

const char* CashLabel(float balance) {
    if (balance >= 100 && balance < 120) return "100";
    if (balance >= 120 && balance < 150) return "120";
    if (balance >= 150 && balance < 180) return "150";
    if (balance >= 180 && balance < 200) return "180";
    return "200";
}

}  // namespace

// The player record's start-of-run step makes the balance, which does its own day check then.
REDTILE_ON_CREATE(player::MyGameInfo, [](player::MyGameInfo& info) {
    info.onStartOfRun.Add([] { RedWithdrawData::Instance(); });
});

RedWithdrawData& RedWithdrawData::Instance() {
    return core::World::Current().Get<RedWithdrawData>();
}

RedWithdrawData::RedWithdrawData() {
    InitData();
}

RedWithdrawData::~RedWithdrawData() {
    // The WeChat service was created before this object, so it is still alive here.
    if (auto* wechat = core::World::Current().Find<host::WeChatContral>()) {
        wechat->OnAddWithdraw.Remove(addListener_);
        wechat->OnClear.Remove(clearListener_);
        wechat->OnHistoryEnd.Remove(historyEndListener_);
    }
}

void RedWithdrawData::InitData() {
    // Created from the player record's Init, which runs from the server's time announcement:
    // the day is the announced one, as the record's own day check takes it.
    auto now = net::GameClock2::GameClock().AnnouncedTime();
    auto& config = ConfigMgr::Instance();
    shareRedSchdule_ = config.GetCongigLsit<ShareRedSchdule>();
    bigSection_ = config.GetCongigLsit<BigSection>();

    if (auto stored = Records().Load(kRedDataKey)) {
        if (auto d = RedData::FromJson(*stored)) {
            redData = std::move(*d);
        } else {
            // Keep the damaged record aside rather than overwrite the only copy of a balance.
            Records().Save(std::string(kRedDataKey) + ".damaged", *stored);
            eng::log::Error("the balance record {} is damaged; kept as {}.damaged and started afresh",
                            kRedDataKey, kRedDataKey);
        }
    }

    auto storedDay = Records().Load(kRedDayDataKey);
    std::optional<RedDayData> day = storedDay ? RedDayData::FromJson(*storedDay) : std::nullopt;
    if (storedDay && !day)
        eng::log::Warn("the day record {} is damaged; the quota starts afresh", kRedDayDataKey);
    if (!day) {
        redDayData = {};
        redDayData.lastLoginTime = now;
        RefillQuota();
    } else {
        redDayData = std::move(*day);
        if (NewDayBegun(redDayData.lastLoginTime, now)) {
            redDayData.lastLoginTime = now;
            RefillQuota();
        }
    }
    if (auto stored = Records().Load(kPendingKey)) pendingWDs = PendingFromJson(*stored);
    SaveData();
    SaveDayData();

    if (redData.redIcon != 0) sequences_.StartSequence(RefreshRevenueAfter(1.0), "revenue refresh at start");

    auto& wechat = host::WeChatContral::Instance();
    addListener_ = wechat.OnAddWithdraw.Add(
        [this](const std::string& key, const std::string& time, float rmb, int state) {
            replayed_.push_back({key, time, rmb, state});
            AddWDRecord(key, time, rmb, state);
        });
    clearListener_ = wechat.OnClear.Add([this] {
        replayed_.clear();
        ClearRecord();
    });
    historyEndListener_ = wechat.OnHistoryEnd.Add([this] { Reconcile(); });
    // Off the phone the service takes every withdrawal at once and keeps no history: one the
    // game stopped before booking was taken.
    for (auto it = pendingWDs.begin(); it != pendingWDs.end();) {
        if (!it->offDevice) {
            ++it;
            continue;
        }
        platform::Database::WriteGroup together(core::World::Current().Db());
        OnRedIconWD(it->key, it->rmb, 1);
        it = pendingWDs.erase(it);
        SaveJournal();
    }
    // One sent to the server may have been accepted: the server's history tells.
    if (!pendingWDs.empty()) wechat.GetHistory();
}

void RedWithdrawData::RefillQuota() {
    redDayData.todayWDs.clear();
    for (auto& row : shareRedSchdule_) redDayData.todayWDs.emplace_back(row.Value, row.Times);
}

eng::Task RedWithdrawData::RefreshRevenueAfter(double seconds) {
    co_await eng::Wait(seconds);
    ConfigMgr::Instance().UpdateUserValueTT("10");
}

int RedWithdrawData::GetVideoReward() {
    auto& info = player::MyGameInfo::instance();
    if (info.isNew() == 0) return 1888;

    auto& config = ConfigMgr::Instance();
    const float e = config.ecpm;
    const float s = config.coefficientValue;
    const int M = config.maxValue;

    auto& ecpmRows = config.GetCongigLsit<ECPMConfig>();
    auto& videoRows = config.GetCongigLsit<VideoDampingConfig>();
    auto& withdrawRows = config.GetCongigLsit<WithDrawDampingConfig>();
    // Paying a guessed amount would be worse than paying nothing: a broken sheet pays 0.
    if (ecpmRows.empty() || videoRows.empty() || withdrawRows.empty()) {
        eng::log::Error(
            "reward formula: ECPMConfig, VideoDampingConfig or WithDrawDampingConfig has no rows; pays 0");
        return 0;
    }

    const ECPMConfig* revenue = &ecpmRows.front();
    for (auto it = ecpmRows.rbegin(); it != ecpmRows.rend(); ++it) {
        if (static_cast<float>(it->ecpm) <= e) {
            revenue = &*it;
            break;
        }
    }
    const float c =
        info.ABFlag().find('B') != std::string::npos ? revenue->coefficient2 : revenue->coefficient;

    const auto* video =
        DampingRow(videoRows, &VideoDampingConfig::allVideos, info.TodayVideo(), "VideoDampingConfig");
    if (!video) return 0;
    const float v = video->coefficient;

    const int t = redData.redIcon + util::YuanToCoins(redData.withdrawRmb);
    const auto* withdraw =
        DampingRow(withdrawRows, &WithDrawDampingConfig::HbMin, t, "WithDrawDampingConfig");
    if (!withdraw) return 0;
    const float w = withdraw->GetNum;

    eng::log::Info("ecpm:{},奖励系数:{},视频系数:{},红包卷系数:{},服务器系数:{}", e, c, v, w, s);

    // 32-bit floating point, in this order, as the amounts were tuned.
    float x = e * c;
    x = x * v;
    x = x * w;
    x = s * x;
    if (x > static_cast<float>(M)) x = static_cast<float>(M);
    if (!std::isfinite(x)) {
        eng::log::Error(
            "reward formula: the amount is not a number (ecpm {}, coefficients {}, {}, {}, {}); pays 0", e, c,
            v, w, s);
        return 0;
    }
    if (x <= static_cast<float>(INT32_MIN)) return INT32_MIN;
    return static_cast<int>(x);
}

void RedWithdrawData::UpdateRedIcon(int add) {
    redData.redIcon += add;
    SaveData();
    eng::Pulse(GameRedIconUpdate);
    eng::log::Info("红包币+：{}", add);
}

void RedWithdrawData::UpdateRmb(float add) {
    redData.rmb += add;
    redData.rmbTimes += 1;
    SaveData();
    eng::Pulse(GameRmbUpdate);
    host::UmengDisMgr::Instance().CountOnPeoples("level_cash", CashLabel(redData.rmb));
    UpdateNewWD();
}

const BigSection* RedWithdrawData::GetRmbConfig() const {
    if (bigSection_.empty()) {
        eng::log::Warn("BigSection has no rows: no cash red envelope can be configured");
        return nullptr;
    }
    for (auto& row : bigSection_)
        if (redData.rmbTimes < row.CoinNum) return &row;
    return &bigSection_.back();
}

const ShareRedSchdule* RedWithdrawData::GetWDConfig(float rmb) const {
    for (auto& row : shareRedSchdule_)
        if (row.Value == rmb) return &row;
    return nullptr;
}

void RedWithdrawData::OnRedIconWD(const std::string& key, float rmb, int state) {
    // The coins, the day's quota and the record land in the file together: a game killed
    // half-way must neither keep the coins of a paid withdrawal nor lose them without a record.
    platform::Database::WriteGroup booked(core::World::Current().Db());
    UpdateRedIcon(-util::YuanToCoins(rmb));
    util::CrashPoint("withdraw.booking");
    if (int* remaining = redDayData.Remaining(rmb)) *remaining -= 1;
    OnWithdraw(key, rmb, state);
}

void RedWithdrawData::OnWithdraw(const std::string& key, float rmb, int state) {
    auto deviceNow = util::DateTime::FromUnixMsLocal(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::system_clock::now().time_since_epoch())
                                                         .count());
    AddWDRecord(key, deviceNow.ToText(), rmb, state);
    SaveDayData();
}

void RedWithdrawData::AddWDRecord(const std::string& key, const std::string& time, float rmb, int state) {
    RecordsData record{key, time, rmb, state};
    for (auto& r : redData.records)
        if (r == record) return;
    redData.records.push_back(std::move(record));
    redData.withdrawRmb += rmb;
    SaveData();
}

void RedWithdrawData::ClearRecord() {
    // The records cleared leave the total withdrawn too: a history replay, which clears and
    // adds every entry again, would otherwise count the same withdrawals once per refresh
    // (and the growing total would lower every later reward through the withdrawal damping).
    for (auto& r : redData.records) redData.withdrawRmb -= r.rmb;
    redData.records.clear();
    SaveData();
}

int RedWithdrawData::JournalWithdrawal(float rmb, const std::string& key) {
    int id = 1;
    for (auto& p : pendingWDs) id = std::max(id, p.id + 1);
    int known = 0;
    for (auto& r : redData.records)
        known += r.key == key && util::YuanToCoins(r.rmb) == util::YuanToCoins(rmb);
    pendingWDs.push_back({id, rmb, key, net::GameClock2::GameClock().AnnouncedTime().ToText(), known,
                          !host::HostActivity::Instance().Connected()});
    SaveJournal();
    return id;
}

void RedWithdrawData::ClearJournal(int id) {
    auto it = std::find_if(pendingWDs.begin(), pendingWDs.end(), [id](auto& p) { return p.id == id; });
    if (it == pendingWDs.end()) return;
    pendingWDs.erase(it);
    SaveJournal();
}

bool RedWithdrawData::AwaitsOutcome(float rmb) const {
    return std::any_of(pendingWDs.begin(), pendingWDs.end(),
                       [rmb](auto& p) { return util::YuanToCoins(p.rmb) == util::YuanToCoins(rmb); });
}

void RedWithdrawData::SaveJournal() {
    Records().Save(kPendingKey, PendingToJson(pendingWDs));
}

void RedWithdrawData::Reconcile() {
    std::vector<RecordsData> replayed = std::move(replayed_);
    replayed_.clear();
    auto& feedback = WithdrawFeedback::Instance();
    for (auto it = pendingWDs.begin(); it != pendingWDs.end();) {
        const PendingWithdrawal p = *it;
        // The withdrawal still waiting for its own answer is booked by that answer.
        if (feedback.WaitsFor(p.id)) {
            ++it;
            continue;
        }
        // The server lists every withdrawal it took: one more entry of this key and tier than
        // the balance held when it was sent is this one.
        const RecordsData* entry = nullptr;
        int seen = 0;
        for (auto& r : replayed)
            if (r.key == p.key && util::YuanToCoins(r.rmb) == util::YuanToCoins(p.rmb)) {
                ++seen;
                entry = &r;
            }
        const bool accepted = entry && seen > p.known && entry->state != 7;
        platform::Database::WriteGroup together(core::World::Current().Db());
        if (accepted) {
            eng::log::Info("withdrawal {} was accepted before the game stopped; booked now", p.key);
            // The record came with the history; the coins and the day's quota are booked here.
            UpdateRedIcon(-util::YuanToCoins(p.rmb));
            auto sent = util::DateTime::Parse(p.time);
            const auto& day = redDayData.lastLoginTime;
            if (sent && sent->Year() == day.Year() && sent->Month() == day.Month() &&
                sent->Day() == day.Day())
                if (int* remaining = redDayData.Remaining(p.rmb)) *remaining -= 1;
            SaveDayData();
        } else {
            eng::log::Info("withdrawal {} is not among the server's accepted ones; its journal is dropped",
                           p.key);
        }
        it = pendingWDs.erase(it);
        SaveJournal();
    }
}

void RedWithdrawData::SaveData() {
    Records().Save(kRedDataKey, redData.ToJson());
    eng::Pulse(PanelNeedUpdate);
}

void RedWithdrawData::SaveDayData() {
    Records().Save(kRedDayDataKey, redDayData.ToJson());
}

}  // namespace economy
