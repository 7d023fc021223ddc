// Every analytics event of the game goes through here: counted once per player for a key and
// label (CountOnPeoples) or every time (CountOnNumber), and reported through the host. Both
// dictionaries and the UMCheck tally persist in the RecordStore.
//
// They are saved at the end of the frame that counted, all three in one transaction, however
// many events the frame counted; so a process killed mid-frame loses that frame's counts
// only (a per-person event may then be sent once more after the restart, which analytics
// tolerates; no balance depends on them). A headless run (the runner, autoplay) saves at most
// twice a second of wall time, and always when the game pauses or the run ends: it may lose
// up to half a second of counts to a kill.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Observable.h"

namespace host {

class UmengDisMgr {
  public:
    static constexpr const char* kPeopleKey = "GAME_UMENGDISMGR_KEY";
    static constexpr const char* kNumberKey = "GAME_UMENGDISMGR_KEY2";

    UmengDisMgr();
    ~UmengDisMgr();
    UmengDisMgr(const UmengDisMgr&) = delete;
    UmengDisMgr& operator=(const UmengDisMgr&) = delete;
    static UmengDisMgr& Instance();

    // Writes what was counted and not saved yet, now (the dictionaries and the tally).
    void SaveNow();

    void CountOnPeoples(const std::string& key, const std::string& label = {});
    void CountOnNumber(const std::string& key, const std::string& label = {});

    // Key followed directly by the label: combinations already sent per person.
    std::map<std::string, bool> mDic_onPeople;
    // Per key, how often it was counted per occurrence.
    std::map<std::string, int> mDic_OnNumber;

    // What was sent (key, label), for the runner's state; cleared by taking.
    struct Sent {
        std::string key;
        std::string label;
    };
    std::vector<Sent> TakeSent();

  private:
    void Send(const std::string& key, const std::string& label);
    bool Dirty() const;
    void SavePeople();
    void SaveNumbers();
    std::vector<Sent> sent_;
    bool peopleDirty_ = false, numbersDirty_ = false;
    double lastSave_ = -1e9;  // wall-clock seconds
    eng::ListenerId pauseListener_{}, frameListener_{};
};

}  // namespace host
