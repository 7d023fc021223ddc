// The local tally of every analytics event sent to the host, kept as the record "UmengSave.dat"
// in the RecordStore so the team can compare it with what the analytics service reports.
// At start the stored tally replaces the in-memory one after half a second. The record is
// written with UmengDisMgr's counts, in the same transaction (see there for when).
#pragma once

#include <map>
#include <string>

#include "engine/Sequence.h"

namespace host {

struct UmengSave {
    std::map<std::string, std::map<std::string, int>> umengKeyLabel;  // per key, per label
    std::map<std::string, int> umengKey;                              // per key, without label
};

class UMCheck : public eng::SequenceOwner {
  public:
    static constexpr const char* kRecordId = "UmengSave.dat";
    static UMCheck& Instance();
    UMCheck() = default;
    ~UMCheck() override;
    UMCheck(const UMCheck&) = delete;
    UMCheck& operator=(const UMCheck&) = delete;

    // Once when the application starts; later calls do nothing.
    void Init();
    void SaveUmeng(const std::string& key);
    void SaveUmeng(const std::string& key, const std::string& label);

    const UmengSave& Tally() const { return save_; }
    // Counted since the last save.
    bool Dirty() const { return dirty_; }
    void SaveNow();

  private:
    eng::Task ReplaceLater(UmengSave loaded);
    UmengSave save_;
    bool dirty_ = false;
    bool initDone_ = false;
};

}  // namespace host
