// The WeChat service the features use: the logged-in user, withdrawals, and the withdrawal
// history replayed as events that the balance records subscribe to.
#pragma once

#include <string>

#include "engine/Observable.h"

namespace host {

class WeChatContral {
  public:
    static WeChatContral& Instance();

    // Once per history entry: withdrawal key, time text, amount in yuan, status.
    eng::Event<const std::string&, const std::string&, float, int> OnAddWithdraw;
    // Before a non-empty history is replayed.
    eng::Event<> OnClear;
};

}  // namespace host
