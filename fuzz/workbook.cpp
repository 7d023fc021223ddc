// Every sheet of the tuning workbook (assets/GameConfig/*.json): each input is read as every
// sheet, so a seed of one sheet also tries the readers of all the others.
#include <nlohmann/json.hpp>

#include "FuzzWorld.h"
#include "economy/ConfigMgr.h"
#include "economy/GameConfigRows.h"
#include "economy/ScoreConfig.h"

namespace {
template <class... Rows>
void ReadAsEverySheet(const nlohmann::json& rows) {
    (..., (void)economy::GameConfigSheet<Rows>::FromJson(rows, "fuzz.json"));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    (void)economy::ParseScoreConfig(text, "fuzz.json");
    auto rows = nlohmann::json::parse(text, nullptr, false);
    if (!rows.is_discarded()) {
        using namespace economy;
        ReadAsEverySheet<ECPMConfig, VideoDampingConfig, WithDrawDampingConfig, ShareRedSchdule, BigSection,
                         NewMenConfig, OverLevelConfig, UserLevelConfig, StarBoxConfig, LuckyBoxConfig,
                         PiggyBankConfig, DayTaskConfig, LotteryConfig, LevelConfig, RedSection,
                         RedIconConfig, DampingConfig, RedSchduleSection, RedSchduleTabel, ShareRedSection>(
            rows);
    }
    fuzz::ForgetLog();
    return 0;
}
