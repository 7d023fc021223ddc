// Every analytics event of the game goes through here: counted once per player for a key and
// label (CountOnPeoples) or every time (CountOnNumber), and reported through the host.
#pragma once

#include <string>

namespace host {

class UmengDisMgr {
public:
    static UmengDisMgr& Instance();

    void CountOnPeoples(const std::string& key, const std::string& label = {});
    void CountOnNumber(const std::string& key, const std::string& label = {});
};

}  // namespace host
