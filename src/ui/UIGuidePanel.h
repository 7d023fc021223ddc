// "Popups/UIGuidePanel": the tutorial's overlay, shared by the classic level's guides and the
// swap mode's. It holds the spotlight (GuideView), the pointing finger with its ring, and the
// caption bubble with its continue button. A scene's guide opens it, drives it step by step and
// destroys it when the guide ends; the panel itself decides nothing. Positions and rectangles
// are canvas units (0, 0 at the screen's centre, y up; GuideView::RectOf gives a widget's).
//
//   scene.OpenGuide("Popups/UIGuidePanel", [&](ui::Popup& p) { panel = static_cast<ui::UIGuidePanel*>(&p);
//   }); panel->ShowGuideView(ui::GuideView::RectOf(*button));  // dark screen, hole and finger on it
//   panel->SetText("赚取的金钱在这里提现哦！");
//   panel->ShowHint({0, 300});                              // the bubble, kept on screen
//   panel->ShowGoOn([] { /* next step */ });               // the bubble's continue button
//   panel->stepIndex = 1;                                   // what the runner's state.guide shows
//   ... panel->CloseGuideView(); panel->CloseFingerAnim(); panel->Destroy();
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Tween.h"
#include "ui/GuideView.h"
#include "ui/Popup.h"
#include "ui/ScreenReport.h"

namespace ui {

// A drawn pointing hand: the index finger points up and to the left, its tip at the origin.
// The tutorial's finger, and the HUD's wherever it points at something to tap.
std::shared_ptr<eng::Node> MakeFinger();

class UIGuidePanel : public Popup, public ReportsGuide {
  public:
    UIGuidePanel();

    std::shared_ptr<GuideView> guideView;
    std::shared_ptr<eng::Node> finger;   // its tip is at its own origin
    std::shared_ptr<eng::Sprite> effet;  // the ring under the finger
    // Where the spotlight goes when a step names no widget (a scene may set its own).
    eng::Rect defultRect{-500, -500, 1000, 1000};
    std::shared_ptr<eng::Label> txtStr;
    std::shared_ptr<eng::Button> clickGoOn;
    std::shared_ptr<eng::Sprite> hintObj;  // the caption bubble
    eng::Vec2 hintStart{0, 560};           // the bubble's starting place
    // The running guide's next step, for the runner (the guide keeps it up to date).
    int stepIndex = 0;

    // How far the finger sits from the point it shows, and how far it nods.
    static constexpr eng::Vec2 kFingerOffset{30, -40};
    static constexpr eng::Vec2 kFingerNod{20, -20};

    // The spotlight on a rectangle, the finger on its centre.
    void ShowGuideView(eng::Rect rect);
    void CloseGuideView();
    // The ring at `position`, the finger at `position` + `offset`, nodding every half second.
    void StartFingerAnim(eng::Vec2 position, eng::Vec2 offset = kFingerOffset);
    void CloseFingerAnim();
    void SetText(const std::string& str);
    // The caption bubble centred on `at` (moved inward as far as needed to stay on screen).
    void ShowHint(eng::Vec2 at);
    void ShowHintAtStart() { ShowHint(hintStart); }
    void HideHint();
    // The continue button under the caption; a press runs `onPress` (a later call replaces it).
    void ShowGoOn(std::function<void()> onPress, const std::string& caption = "继续");
    void HideGoOn();

    Report GuideReport() const override;

  private:
    void LayoutHint();
    void PlaceHint();
    eng::Vec2 hintAt_;  // where the bubble was asked to go
    eng::TweenPtr fingerTween_;
    std::function<void()> onGoOn_;
};

}  // namespace ui
