// The WeChat service the features use: the logged-in user (name, avatar, user id, kept in the
// RecordStore as "GAME_WEIXINDATA"), withdrawals, and the withdrawal history replayed as
// events that the balance records subscribe to. One shared instance per World.
#pragma once

#include <functional>
#include <string>

#include "engine/Observable.h"
#include "engine/Sequence.h"
#include "host/Picture.h"

namespace host {

class WeChatContral : public eng::SequenceOwner {
  public:
    static constexpr const char* kUserRecord = "GAME_WEIXINDATA";
    static constexpr const char* kDefaultAvatar = "Game/tx";

    static WeChatContral& Instance();

    // Once per history entry: withdrawal key, time text, amount in yuan, status.
    eng::Event<const std::string&, const std::string&, float, int> OnAddWithdraw;
    // Before a non-empty history is replayed.
    eng::Event<> OnClear;
    // After a history was replayed whole (also an empty one), before the caller's callback.
    eng::Event<> OnHistoryEnd;
    // A short message for the player ("登陆成功"); the scenes show it (ui::BaseScene subscribes).
    eng::Event<const std::string&> onShowText;

    eng::Observable<std::string> UserName;
    eng::Observable<std::string> UserUrl;
    eng::Observable<Picture> UserUrl_sprite;
    eng::Observable<bool> mWexinIsLogin{false};
    std::string userId;

    // Start-up: default avatar, stored user, avatar downloads, login check.
    void mInit();
    void Login(std::function<void(bool)> callback);
    // "1": paid; "": nothing happened (a login ran instead); other: the server's result code.
    void Withdraw(const std::string& key, std::function<void(const std::string&)> callback);
    void GetHistory(std::function<void()> callback = {});
    // A history request is out and its answer has neither come nor timed out: the one answer
    // pair is taken, so a withdrawal sent now would be answered with the history's text.
    bool HistoryPending() const { return historyOut_; }
    static constexpr double kHistoryTimeout = 5.0;
    // The server's history answer: raises OnClear and OnAddWithdraw, then calls back; an
    // answer that is not a list of usable entries is logged and stops there.
    void OnHistory(const std::string& text, const std::function<void()>& callback);
    void ShowText(const std::string& text);

    // Writes the user record with the current name and picture and the given user id.
    void SaveUserData(const std::string& id);

  private:
    eng::Task ClearVedioingLater();
    eng::Task HistoryTimesOut(int request);
    bool historyOut_ = false;
    int historyRequest_ = 0;
    eng::ListenerId urlListener_ = 0;
};

}  // namespace host
