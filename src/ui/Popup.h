// The base of every popup: a node placed on the scene's canvas in front of its own panel.
// A popup closes itself (Close), which lets its scene take it and its panel off the stacks.
// Layout is built when the popup is created (it "wakes"); buttons are connected in Start.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/Observable.h"
#include "engine/Sequence.h"

namespace ui {

class BaseScene;

// What the autoplay player wants from the dialogs it meets.
struct AutoplayChoice {
    bool revive = false;  // take the video revive of a lost level when it is offered
};

// The rewarded video a dialog asked for on the autoplay player's behalf. A video that was
// closed early or failed, or whose answer never comes, is not asked for again: the player
// takes the dialog's other way out (close, replay) instead of waiting under it for ever.
class AutoplayVideo {
  public:
    // How long a video may go unanswered (game seconds) before the player stops waiting.
    static constexpr double kPatience = 60;

    void Asked(double now) {
        askedAt_ = now;
        pending_ = true;
    }
    void Answered(bool completed) {
        pending_ = false;
        refused_ = refused_ || !completed;
    }
    bool Waiting(double now) const { return pending_ && now - askedAt_ < kPatience; }
    bool GaveUp(double now) const { return refused_ || (pending_ && !Waiting(now)); }

  private:
    double askedAt_ = 0;
    bool pending_ = false, refused_ = false;
};

class Popup : public eng::Node {
  public:
    Popup();

    BaseScene* parentScene = nullptr;
    eng::Event<> onOpen;
    eng::Event<> onClose;

    // Called once when the popup is on the canvas, after the open callback; connects buttons.
    virtual void Start();
    void Close();

    // True once Start ran.
    bool Started() const { return started_; }
    // True once Close ran.
    bool IsClosed() const { return closed_.Fired(); }

    // Fires when the popup has closed (its scene has taken it off the stack), so a flow can
    // wait for it: `co_await popup->Closed();` with `popup` held by the coroutine. A popup
    // destroyed without closing fires it too, so no flow waits for it for ever.
    eng::Signal& Closed() { return closed_; }

    // What the popup shows, for the scenario runner's state (the runner adds its path).
    virtual nlohmann::json Describe() const { return nlohmann::json::object(); }
    // What the autoplay player does when this popup is in front: the choice of a player who
    // takes every reward and declines every other offer. Answers false when the popup needs
    // nothing from the player (it goes away by itself). The default closes it.
    virtual bool AutoplayAction(const AutoplayChoice& choice);

  protected:
    void OnDestroyed() override;

  private:
    friend class BaseScene;
    bool started_ = false;
    eng::Signal closed_;
    bool closing_ = false;
    // Whether parentScene still lives: a popup kept alive elsewhere must not reach a scene
    // that has been left.
    std::weak_ptr<eng::Node> parentAlive_;
};

}  // namespace ui
