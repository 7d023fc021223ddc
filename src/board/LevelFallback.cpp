/*
 * Picks a level that can be played, trying the requested file first and substitutes after it. Each
 * candidate goes through Level::Load and then Refusal, which also runs ValidateLevel, so a file
 * that parses can still be turned down. A successful substitution updates the counters held in the
 * current World and the caller's path.
 */
#include "board/LevelFallback.h"

#include <fmt/format.h>

#include "board/LevelValidator.h"
#include "core/World.h"
#include "engine/Log.h"

namespace board {
namespace {

constexpr const char* kFirstLevel = "Levels/-1/0";

// Why the file cannot be played; empty when it can.
std::string Refusal(const std::optional<Level>& level, const std::vector<int32_t>& colors, int difficulty) {
    if (!level) return "it does not load";
    auto problems = ValidateLevel(*level, colors, difficulty);
    return problems.empty() ? std::string() : problems.front();
}

}  // namespace

LevelFileFallbacks& LevelFileFallbacks::Instance() {
    return core::World::Current().Get<LevelFileFallbacks>();
}

std::optional<Level> LoadPlayableLevel(std::string& path, int first, int last,
                                       const std::vector<int32_t>& colors, int difficulty) {
    auto level = Level::Load(path);
    std::string why = Refusal(level, colors, difficulty);
    if (why.empty()) return level;

    // The other files of the range, starting after the refused one, then the first level.
    std::vector<std::string> candidates;
    int refused = 0;
    bool drawn = std::sscanf(path.c_str(), "Levels/%d", &refused) == 1 && refused >= first && refused <= last;
    int count = last - first + 1;
    for (int i = 1; i <= count; ++i) {
        // With a range of 1..5 and file 3 refused, the order is 4, 5, 1, 2; the last round comes
        // back to 3 and is skipped. A path whose number is outside the range gets the whole range
        // from first upwards.
        int n = drawn ? first + (refused - first + i) % count : first + i - 1;
        if (!drawn || n != refused) candidates.push_back(fmt::format("Levels/{}", n));
    }
    if (path != kFirstLevel) candidates.push_back(kFirstLevel);

    for (const auto& other : candidates) {
        auto replacement = Level::Load(other);
        if (!Refusal(replacement, colors, difficulty).empty()) continue;
        auto& fallbacks = LevelFileFallbacks::Instance();
        ++fallbacks.count;
        // Recorded and logged before path is overwritten below, while it still names the refused
        // file.
        fallbacks.lastRefused = path;
        fallbacks.lastTaken = other;
        eng::log::Error("level file {} cannot be played ({}); this level starts from {} instead", path, why,
                        other);
        path = other;
        return replacement;
    }
    eng::log::Error("level file {} cannot be played ({}), and no other level file of difficulty {} can", path,
                    why, difficulty);
    return std::nullopt;
}

}  // namespace board
