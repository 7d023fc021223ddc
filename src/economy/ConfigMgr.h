// The one holder of the configuration workbook's sheets, the host's advert revenue figures
// and the server tuning records. One shared instance per World.
#pragma once

#include <string>

namespace economy {

class ConfigMgr {
public:
    static ConfigMgr& Instance();

    // After every completed rewarded video, with that video's revenue figure as text.
    void UpdateUserValueTT(const std::string& ecpmOnce);
};

}  // namespace economy
