// Every analytics event of the game goes through here: counted once per player for a key and
// label (CountOnPeoples) or every time (CountOnNumber), and reported through the host. Both
// dictionaries persist in the RecordStore and are rewritten after every counted event.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace host {

class UmengDisMgr {
  public:
    static constexpr const char* kPeopleKey = "GAME_UMENGDISMGR_KEY";
    static constexpr const char* kNumberKey = "GAME_UMENGDISMGR_KEY2";

    UmengDisMgr();
    static UmengDisMgr& Instance();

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
    void Save();
    void SavePeople();
    void SaveNumbers();
    std::vector<Sent> sent_;
};

}  // namespace host
