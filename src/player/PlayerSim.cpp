// Runner commands of the player record: the start time of the run (--now) and reading and
// writing the stored keys through the record's typed properties.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Options.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Log.h"
#include "net/GameClock2.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "player/PigMoneyData.h"
#include "util/JsonFloat.h"

REDTILE_SIM_OPTION(
    "now", "\"YYYY-MM-DD HH:MM:SS\"", "",
    "server time the run starts at (local time); the player record's start-of-run step runs at it");

namespace player {
namespace {

// A key no property of the record owns ("next_level", "IsGetTodayTask3", "0-levelTask"):
// read it with whatever type it was stored as.
nlohmann::json ReadRawKey(const std::string& key) {
    auto& p = core::World::Current().Prefs();
    if (!p.HasKey(key)) return nullptr;
    constexpr int32_t a = std::numeric_limits<int32_t>::min(), b = std::numeric_limits<int32_t>::max();
    if (p.GetInt(key, a) != a || p.GetInt(key, b) != b) return p.GetInt(key, 0);
    if (p.GetFloat(key, -1.f) != -1.f || p.GetFloat(key, -2.f) != -2.f)
        return util::JsonFloat(p.GetFloat(key, 0));
    return p.GetString(key, "");
}

bool WriteRawKey(const std::string& key, const nlohmann::json& v) {
    auto& p = core::World::Current().Prefs();
    if (v.is_number_integer())
        p.SetInt(key, v.get<int32_t>());
    else if (v.is_number())
        p.SetFloat(key, v.get<float>());
    else if (v.is_string())
        p.SetString(key, v.get<std::string>());
    else
        return false;
    return true;
}

nlohmann::json ReadKey(const std::string& key) {
    auto& info = MyGameInfo::instance();
    if (auto* prop = MyGameInfo::FindProperty(key)) return prop->get(info);
    if (key == "TodayDayPigMoney") return util::JsonFloat(PigMoneyData::instance().TodayDayPigMoney());
    if (key == "LastDayPigMoney") return util::JsonFloat(PigMoneyData::instance().LastDayPigMoney());
    return ReadRawKey(key);
}

bool WriteKey(const std::string& key, const nlohmann::json& v) {
    auto& info = MyGameInfo::instance();
    if (auto* prop = MyGameInfo::FindProperty(key)) return prop->set(info, v);
    if (key == "TodayDayPigMoney" || key == "LastDayPigMoney") {
        if (!v.is_number()) return false;
        auto& pig = PigMoneyData::instance();
        key == "TodayDayPigMoney" ? pig.SetTodayDayPigMoney(v.get<float>())
                                  : pig.SetLastDayPigMoney(v.get<float>());
        return true;
    }
    return WriteRawKey(key, v);
}

// The store keeps 32-bit integers and floats: a value it cannot hold is refused with the range,
// never wrapped (2^31 would read back as -2147483648). Empty when the value fits.
std::string OutOfRange(const std::string& key, const nlohmann::json& v) {
    if (!v.is_number()) return {};
    auto* prop = MyGameInfo::FindProperty(key);
    const bool floatKey = prop ? prop->defaultValue.is_number_float() : v.is_number_float();
    if (floatKey) {
        double d = v.get<double>();
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return {};
        return "key '" + key + "': " + v.dump() + " is beyond the range of the stored 32-bit floats";
    }
    if (!v.is_number_integer()) return {};  // the setter answers the wrong type
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(hi)
                                       : v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
    if (fits) return {};
    return "key '" + key + "': " + v.dump() + " is outside the range of the stored 32-bit integers (" +
           std::to_string(lo) + " to " + std::to_string(hi) + ")";
}

nlohmann::json Prefs(core::SimContext&, const nlohmann::json& cmd) {
    nlohmann::json answer = nlohmann::json::object();
    if (auto set = cmd.find("set"); set != cmd.end()) {
        if (!set->is_object()) throw core::SimError("field 'set' must be an object of key: value");
        // Nothing is written when any value is out of range.
        for (auto& [key, value] : set->items())
            if (auto why = OutOfRange(key, value); !why.empty()) throw core::SimError(why);
        // Applied in the order given, each through its property's setter and side effects.
        for (auto& [key, value] : set->items())
            if (!WriteKey(key, value))
                throw core::SimError("key '" + key + "': value " + value.dump() + " has the wrong type");
    }
    if (auto get = cmd.find("get"); get != cmd.end()) {
        if (!get->is_array()) throw core::SimError("field 'get' must be a list of keys");
        nlohmann::json values = nlohmann::json::object();
        for (auto& key : *get) {
            if (!key.is_string()) throw core::SimError("field 'get' must be a list of keys");
            values[key.get<std::string>()] = ReadKey(key.get<std::string>());
        }
        answer["values"] = values;
    }
    return answer;
}

}  // namespace
}  // namespace player

REDTILE_SIM_COMMAND(
    "prefs",
    R"({"cmd":"prefs","set":{"Alllevel":4},"get":["Alllevel","Todaylevel"]} writes keys through the player record's setters (side effects included), then answers "values" of the keys asked; a date-time is "yyyy/MM/dd HH:mm:ss")",
    player::Prefs);

REDTILE_SIM_SETUP("now", [](core::SimContext& ctx) {
    auto text = ctx.world.Options().Setting("now");
    if (text.empty()) return;
    auto when = util::DateTime::Parse(text);
    if (!when) {
        eng::log::Warn("--now '{}' is not a date-time \"YYYY-MM-DD HH:MM:SS\"; the server time stays unknown",
                       text);
        return;
    }
    net::GameClock2::GameClock().SetNow(when->ToUnixMsLocal());
    // The server time is known from the first frame: the start-of-run step runs now, as the
    // loading scene runs it once the clock has answered.
    player::MyGameInfo::instance().Init();
});
