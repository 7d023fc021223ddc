// The application manager: the one object that lives for the whole run next to the changing
// scenes. It holds the current scene (on which every feature opens popups), sets the first-run
// defaults, reports play time to the host, keeps the interstitial schedule, handles the back key
// and application pause, and offers the awaken red envelope when the player comes back.
// One shared instance per World, created when the first scene registers itself.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Observable.h"
#include "engine/Sequence.h"

namespace ui {

class BaseScene;

class PuzzleMatchManager : public eng::SequenceOwner {
  public:
    PuzzleMatchManager();
    ~PuzzleMatchManager() override;

    static PuzzleMatchManager& instance();

    // The placements whose interstitials follow the host's schedule, in the order they are asked.
    static const std::vector<std::string> intIds;

    // ---- the current scene ----
    // Each scene registers itself when it starts; the manager hooks its back-key check into it.
    void RegisterScene(BaseScene& s);
    // The current scene, or null when none is registered (or it is gone).
    BaseScene* scene() const;
    // The node every scene carries: it registers its scene once that scene is in front (for
    // scenes that do not register themselves) and passes the back key on to the manager.
    static std::shared_ptr<eng::Node> MakeSceneHook();

    // ---- interstitial schedule ----
    // Whether the placement shows its interstitial now (every n-th call for an interval n).
    bool HaveIntAd(const std::string& key, int level);
    // The placement's interval when its start level is known and below `level`; otherwise -1.
    int IsIntAD(const std::string& key, int level) const;
    // The placement's start level, or -1.
    int GetStartId(const std::string& key) const;

    std::map<std::string, int> startDic;
    std::map<std::string, int> intervaltDic;
    std::map<std::string, int> currTimes;

    // ---- helpers for features ----
    // The canvas position of a world position on the current scene.
    eng::Vec2 WorldToUGUI(eng::Vec2 world) const;

    // ---- back key, pause, awaken envelope ----
    void OnBackKey();
    void OnApplicationPause(bool paused);
    // The player came back to the game with no advert or host screen in front: the moment of
    // the awaken red envelope, which the application offers (app/AwakenRed.cpp).
    eng::Event<> onComeBack;
    // Marks a host screen in front for a second (no awaken envelope when it closes at once).
    void ShowVedioingFor1s();
    // Clears the player record's isVedioing a second from now.
    void EndVedioingIn1s();

  private:
    eng::Task PlayTimeReport();
    eng::Task GetIntInfo();
    eng::Task ClearVedioingLater();
    // The awaken envelope's claim, one sequence of the scene it opens on.
    void SetFirstRunDefaults();
    void RecordIntAnswer(const std::string& key, const std::string& answer);
    std::weak_ptr<BaseScene> scene_;
    eng::ListenerId pauseListener_ = 0;
    // Position of the schedule walk in intIds; intIds.size() once the walk has ended.
    size_t walkIndex_ = 0;
    bool walking_ = false;
};

}  // namespace ui
