// The bridge that sends WeChat requests to the host: login, login check, withdrawal and the
// withdrawal history. Every request first takes the one answer pair of WeChat_AndroidHelps,
// so only the latest request's callbacks hear the answers. Off-device only the login is
// answered, by a built-in simulated user.
#pragma once

#include <functional>
#include <string>

namespace host {

class Wechat {
  public:
    using Answer = std::function<void(const std::string&)>;
    static Wechat& Instance();

    void Login(Answer complete, Answer faild);
    void IsLogin(Answer complete, Answer faild);
    void Withdraw(const std::string& key, Answer complete, Answer faild);
    void WithdrawHistory(Answer complete, Answer faild);

    // The off-device login answer: name, avatar address and user id joined by "#".
    static std::string SimulatedLoginAnswer();
};

}  // namespace host
