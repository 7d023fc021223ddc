// The classic level's heads-up display: balances, level label, total score against the goal,
// the level's score bar with its three stars, the last group's points, the end-of-level bonus,
// praise and win banners, the stored red envelopes and the star box. The classic scene owns
// it (on its canvas) and calls its operations; it lays itself out against the screen's top and
// bottom edges so nothing overlaps the board on a portrait phone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Observable.h"
#include "engine/Tween.h"

namespace ui {
class BaseScene;
}
namespace features {
class PaoMaUI;
}

namespace board {

// The praise banner after a large group: one of four banners for 5, 6, 7 and 8 or more tiles.
class PraiseImg : public eng::Node {
  public:
    PraiseImg();
    void OnShow(int num);
    std::shared_ptr<eng::Label> e1, e2, e3, e4;
    // The banner shown last (e1 .. e4), for the runner; empty when none is up.
    std::string Showing() const;

  private:
    eng::Task HideLater();
};

// The win banner: e1 for an ordinary win, e2 for a perfect one (3500 points or more).
class TxtPopup : public eng::Node {
  public:
    TxtPopup();
    void ShowWin(int score);
    std::shared_ptr<eng::Label> e1, e2;
    std::string Showing() const;

  private:
    eng::Task HideLater();
};

class GameUi : public eng::Node {
  public:
    GameUi();
    ~GameUi() override;

    // Subscriptions and first texts; the scene calls it once the HUD is on its canvas.
    void Init();
    void Update(double dt) override;

    // ---- operations the level calls ----
    void SetGoals(int goal, int have);
    void UpdateScore(int all, int add, int times, int levelScore);
    void ShowEndGame(int reward, int residue);
    void UpdateRewardScore(int to);
    void ShowWin(int score);
    void ShowFaild();
    void ShowPraise(int num);
    void UpdateRed();
    void UpdateProp();
    void MoveToStar(int num);
    // The prop icon flights to the prop buttons (board::PropBar), for the reward dialogs.
    void MoveToBoom();
    void MoveToColor();
    void MoveToReset();
    void ShowRedMove();
    // The boxes, from the win envelope's box buttons (and the star box on the HUD): each opens
    // "Popups/PropBoxPopup" only while its box is unlocked.
    void OnStarLightOpen();
    void OnChallengeOpen();
    // At each level start, once the tiles drop in: brings the HUD's waiting rewards up to date
    // after the dialogs of the level before (the star box's ready look, the stored envelopes,
    // the activity button).
    void CheckPopup();
    void ReopenUncollectedBox();
    // Writes the positions of the fly targets `end`, `pig` and `red` into the flights' shared
    // targets, in the space of the node the flights run on.
    void PublishFlyTargets(const eng::Node& space) const;
    void SetLevel(int level);
    void ShowTotal(int score);
    // The stored red envelopes' count on the badge, which widens for long counts.
    void ShowHaveRed(int count);

    // ---- button handlers ----
    // The stored red envelope button.
    void OnHaveRedClick();
    // The timed reward: its video and envelope once ready, a waiting message before.
    void OnLimitReward();
    // Buttons that open a feature's dialog on the current scene.
    void OnLotteryBtn();
    void OnWD();
    void OnSigin();
    void OnNewWD();
    void OnDayTask();
    void OnFH();
    void OnLuckyBox();
    void OnLevelWD();
    void OnActivity();
    void OnRecord();
    void OnPigMoney();
    // The stored envelope's claim, one sequence of the scene it opens on.
    eng::Task ClaimStoredRed(ui::BaseScene& scene);

    // How many stars, from the first, a level score switches on (0: all go off).
    static int StarsLit(int levelScore);

    int goalScore = 0;
    int residueTile = 0;

    std::shared_ptr<eng::Label> txtAllSocres, txtGoalScore, txtGoalState, txtHitTimes;
    std::shared_ptr<eng::Label> txtLevelGold, txtDayGold, txtLevel, txtReward, txtResidue, txtHaveRed;
    std::shared_ptr<eng::Label> txtxXingxing, txtUserLevel;
    std::shared_ptr<eng::Sprite> imgHead;  // the WeChat avatar
    std::shared_ptr<eng::ImageFill> imgPro, imgStarlightPro;
    std::shared_ptr<eng::Sprite> imgStar[3];
    std::shared_ptr<eng::Button> btnHaveRed, btnStarBox;
    // The star box's ready look: a glow turning behind it, the box beating, a finger above.
    std::shared_ptr<eng::Sprite> aniStarligthBox, aniStarligthBox2;
    std::shared_ptr<eng::Node> finger;
    // Where flying rewards land: the total (score pop-ups), the cash balance, the coin balance.
    std::shared_ptr<eng::Node> end, pig, red;
    std::shared_ptr<PraiseImg> praise;
    // The marquee of other players' withdrawals, in the strip between the board and the
    // feature buttons.
    std::shared_ptr<features::PaoMaUI> paoMa;
    std::shared_ptr<TxtPopup> DC;
    int StarsOn() const;

    // The feature buttons: the row shown to new players only (`cButtons`, whose last button
    // goes after 13 days) with the new players' hint (whose bubble goes after 6 days), the
    // withdraw buttons, the timed reward (`btnLimt`, label `limitWDText`), the activity
    // (`btnXS`), the piggy bank and the records. Each is named after its handler.
    std::shared_ptr<eng::Node> cButtons;
    std::shared_ptr<eng::Label> newHint, limitWDText;
    std::shared_ptr<eng::Button> btnWD, btnLevelWD, btnFH, btnSigin, btnDayTask, btnLottery, btnLuckyBox,
        btnNewWD, btnLimt, btnXS, btnRecord, btnPigMoney;
    // Every button of the HUD that opens something, in screen order (the runner's list).
    const std::vector<std::shared_ptr<eng::Button>>& FeatureButtons() const { return featureButtons_; }
    bool isCanGetLimit = false;
    // The timed reward's ready mark and the glow that turns while it is ready.
    std::shared_ptr<eng::Sprite> imgCan, imgEffet;
    eng::Color color1;  // the countdown label's colour as set up

  private:
    eng::Task ShowDayGoldLater();
    void Layout();
    void BuildFeatureButtons();
    eng::Task LimitRewardAfterVideo();
    // The timed reward's countdown from the device's time of the last claim to `limitTime`
    // seconds after it; then the button is ready. It ends there; a claim starts the next.
    eng::Task LimitCountdown();
    eng::TweenPtr effetSpin_;
    void StarBoxReady(bool ready);
    std::vector<eng::TweenPtr> starBoxLooks_;
    // Opens a feature's dialog on the current scene; a dialog not in this build is logged
    // there and nothing opens.
    static void OpenFeature(const char* path);
    std::vector<std::shared_ptr<eng::Button>> featureButtons_;

    std::shared_ptr<eng::Node> top_, bottom_;
    std::shared_ptr<eng::Sprite> haveRedBadge_;
    std::shared_ptr<eng::Sprite> flyStars_[3];
    std::shared_ptr<eng::Sprite> starEffect_;
    eng::ListenerId redIconListener_ = 0, rmbListener_ = 0, levelListener_ = 0, avatarListener_ = 0;
    eng::TweenPtr scoreCount_;
    bool inited_ = false;
};

}  // namespace board
