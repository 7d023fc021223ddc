/*
 * Decides before the first scene whether the assets folder holds enough to play, and words the
 * result for the player. CheckAssets gathers one line of text per problem and carries on past a
 * bad sheet or configuration, so a single run names them together; an empty list means the game
 * can start. The sheets come first, then the level files, whose ranges and colour lists come from
 * the loaded configuration. StartProblem in App.cpp passes a list that is not empty to
 * AssetProblemsMessage.
 */
#include "app/AssetCheck.h"

#include <filesystem>

#include "board/GameConfiguration.h"
#include "board/LevelValidator.h"
#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "engine/Log.h"

namespace app {
namespace {

// The sheets are read into the World's ReadSheets, where the game takes them from.
template <class T>
void CheckSheet(economy::ReadSheets& read, std::vector<std::string>& problems,
                std::vector<T>* keep = nullptr) {
    const auto& sheet = read.Read<T>();
    if (!sheet.Error().empty())
        problems.push_back(fmt::format("{}: {}", sheet.File(), sheet.Error()));
    else if (sheet.Rows().empty())
        problems.push_back(fmt::format("{}: the sheet has no rows", sheet.File()));
    // Copied even when a problem was just noted, so the caller has to allow for an empty list.
    if (keep) *keep = sheet.Rows();
}

// A broken level file is replaced at level start by another of its difficulty (and logged
// there); only a difficulty with no playable file at all leaves nothing to play. So the
// check stops at the first playable file of each difficulty: reading all 120 would hold the
// first frame back by some 20 ms.
void CheckLevels(const board::GameConfiguration& config, std::vector<std::string>& problems) {
    const auto& bounds = config.difficultyLevels;
    const auto& lists = config.difficultyColorList;
    // Without this test the loop below would run zero times and the missing settings would pass as
    // no problem.
    if (bounds.size() < 2 || lists.empty()) {
        problems.push_back("game_configuration.json: difficultyLevels or difficultyColorList is empty");
        return;
    }
    // Difficulty d owns the files after bounds[d - 1] up to and including bounds[d], and the
    // colour list at d - 1. With bounds {0, 40, 80}, difficulty 1 tries files 1 to 40 and
    // difficulty 2 tries 41 to 80. The shorter of the two lists ends the loop.
    for (size_t d = 1; d < bounds.size() && d <= lists.size(); ++d) {
        bool playable = false;
        for (int n = bounds[d - 1] + 1; n <= bounds[d] && !playable; ++n) {
            std::string path = fmt::format("Levels/{}", n);
            auto level = board::Level::Load(path);
            // An empty list of reasons means playable. A failed load becomes a list of one reason,
            // so why.front() below has something to show in both cases.
            auto why = level ? board::ValidateLevel(*level, lists[d - 1], static_cast<int>(d))
                             : std::vector<std::string>{"it does not load"};
            if (why.empty())
                playable = true;
            else
                eng::log::Warn("level file {}.json cannot be played ({}); another one will stand in", path,
                               why.front());
        }
        if (!playable)
            problems.push_back(
                fmt::format("Levels/{}.json to Levels/{}.json: no level file of difficulty {} can "
                            "be played",
                            bounds[d - 1] + 1, bounds[d], d));
    }
}

}  // namespace

std::vector<std::string> CheckAssets(core::World& world) {
    std::vector<std::string> problems;
    const std::string& dir = world.Options().assetsDir;
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing. The return here keeps
    // one missing folder from being listed again as a problem of each file.
    if (!std::filesystem::is_directory(dir, ec)) {
        problems.push_back("the folder does not exist");
        return problems;
    }

    auto config = board::GameConfiguration::Load();
    if (!config) problems.push_back("game_configuration.json: missing, or not a valid game configuration");

    using namespace economy;
    std::vector<ScoreConfig> scores;
    auto& read = world.Get<ReadSheets>();
    CheckSheet<ECPMConfig>(read, problems);
    CheckSheet<VideoDampingConfig>(read, problems);
    CheckSheet<WithDrawDampingConfig>(read, problems);
    CheckSheet<ShareRedSchdule>(read, problems);
    CheckSheet<BigSection>(read, problems);
    CheckSheet<NewMenConfig>(read, problems);
    CheckSheet<OverLevelConfig>(read, problems);
    CheckSheet<UserLevelConfig>(read, problems);
    CheckSheet<StarBoxConfig>(read, problems);
    CheckSheet<LuckyBoxConfig>(read, problems);
    CheckSheet<PiggyBankConfig>(read, problems);
    CheckSheet<DayTaskConfig>(read, problems);
    CheckSheet<LotteryConfig>(read, problems);
    CheckSheet<LevelConfig>(read, problems);
    CheckSheet<RedSection>(read, problems);
    CheckSheet<RedIconConfig>(read, problems);
    CheckSheet<DampingConfig>(read, problems);
    CheckSheet<RedSchduleSection>(read, problems);
    CheckSheet<RedSchduleTabel>(read, problems);
    CheckSheet<ShareRedSection>(read, problems);
    CheckSheet<ScoreConfig>(read, problems, &scores);
    // An empty table was already reported by CheckSheet.
    if (!scores.empty())
        for (auto& p : board::ValidateScoreTable(scores))
            problems.push_back("GameConfig/ScoreConfig.json: " + p);

    // Without a configuration there are no ranges to walk, and its absence is already in the list.
    if (config) CheckLevels(*config, problems);
    return problems;
}

std::string AssetProblemsMessage(const std::string& assetsDir, const std::vector<std::string>& problems) {
    constexpr size_t kShown = 12;
    std::string text = "the game's files are incomplete in the assets folder " +
                       std::filesystem::absolute(assetsDir).lexically_normal().string() + ":\n";
    for (size_t i = 0; i < problems.size() && i < kShown; ++i) text += "  - " + problems[i] + "\n";
    // With 15 problems, 12 are listed and this line says "and 3 more".
    if (problems.size() > kShown) text += fmt::format("  ... and {} more\n", problems.size() - kShown);
    text += "Reinstall the game (./play), or give the right folder with --assets DIR.";
    return text;
}

}  // namespace app
