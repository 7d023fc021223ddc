// The animator triggers a scene's tiles fired, kept for the scenario runner's "triggers" and
// for the tests: the classic and the versus scene have one board, the swap mode names its two.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace board {

struct FiredTrigger {
    std::string board;  // the named board ("figure"/"palette"); "" on a scene with one board
    int cell = -1;      // x + y × width on that board; −1 when the tile is off every board
    std::string trigger;
};

class FiredTriggers {
  public:
    // Whether another trigger is still kept: a long headless run that nobody reads must not
    // grow without bound, and a full list need not even work out where a tile is.
    bool Full() const { return fired_.size() >= kLimit; }
    void Record(int cell, const std::string& trigger, std::string board = {}) {
        if (!Full()) fired_.push_back({std::move(board), cell, trigger});
    }
    // Oldest first, since the last call.
    std::vector<FiredTrigger> Take() { return std::exchange(fired_, {}); }

  private:
    static constexpr std::size_t kLimit = 4096;
    std::vector<FiredTrigger> fired_;
};

// The runner's form: [{"cell","trigger"}], each with "board" too on a scene that names its boards.
nlohmann::json TriggersJson(const std::vector<FiredTrigger>& fired, bool withBoard);

}  // namespace board
