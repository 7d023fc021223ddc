// A screen of the game (loading, classic, swap, versus). It keeps the stack of open popups,
// each above a full-screen panel that blocks what lies below and can darken it, and shows
// short messages that rise and vanish. Every scene carries the settings button in its top
// corner and opens the exit popup on the back key.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "ui/Popup.h"

namespace ui {

class KeyboardNav;

class BaseScene : public eng::Scene {
  public:
    explicit BaseScene(std::string name = {});

    // The current scene of the engine when it is a BaseScene, or null.
    static BaseScene* Current();

    std::vector<std::shared_ptr<Popup>> currentPopups;  // top is back()
    std::vector<eng::NodePtr> currentPanels;            // one per popup, same order

    using Opened = std::function<void(Popup&)>;
    // Opens the popup registered under the path over this scene and answers it (null when
    // nothing is registered there). `onOpened` runs once the popup is on the canvas, before
    // its Start connects the buttons.
    std::shared_ptr<Popup> OpenPopup(const std::string& path, Opened onOpened = {},
                                     bool darkenBackground = true);
    // The typed open: `configure(T&)` runs as `onOpened` does. Answers the popup, or null (and
    // opens nothing) when nothing is registered under the path or what is there is not a T.
    //   auto red = scene.OpenPopup<economy::OpenRedPopup4>("Popups/OpenRedPopup4",
    //                                                     [&](auto& p) { p.OnOpen(...); });
    //   co_await red->Closed();
    template <class T, class Configure>
    std::shared_ptr<T> OpenPopup(const std::string& path, Configure&& configure,
                                 bool darkenBackground = true) {
        auto popup = Present(
            path, darkenBackground, false, [](Popup& p) { return dynamic_cast<T*>(&p) != nullptr; },
            [&configure](Popup& p) { configure(static_cast<T&>(p)); });
        OnOpenPopup();
        return std::static_pointer_cast<T>(popup);
    }
    template <class T>
    std::shared_ptr<T> OpenPopup(const std::string& path) {
        return OpenPopup<T>(path, [](T&) {});
    }
    // Whether a popup can be opened under the path.
    static bool CanOpen(const std::string& path);
    // A tutorial overlay: shown like a popup but with no panel and not on the stack.
    void OpenGuide(const std::string& path, Opened onOpened = {}, bool darkenBackground = true);
    void CloseCurrentPopup();
    // Called by a closing popup: takes that popup and its panel off the stacks (the top ones
    // when it is not found there or none is named).
    void ClosePopup(const Popup* closing = nullptr);
    void ShowText(const std::string& text);
    // Shown once per run when progress cannot be saved for now.
    static constexpr const char* kSavingTrouble = "进度暂时无法保存，稍后自动重试";

    // The topmost open popup of type T, or null.
    template <class T>
    T* TopPopup() const {
        return currentPopups.empty() ? nullptr : dynamic_cast<T*>(currentPopups.back().get());
    }
    // The open popups' resource paths, bottom first.
    std::vector<std::string> OpenPopupPaths() const;
    // The open popup whose resource path is `path`, topmost first; null when none is.
    Popup* FindOpenPopup(const std::string& path) const;
    // Messages shown since the previous call (the runner's state).
    std::vector<std::string> TakeShownTexts();

    // The settings button in the top corner; a scene with its own may hide it.
    std::shared_ptr<eng::Button> settingsButton;
    // Keyboard and controller play: the board cursor and the focus ring.
    std::shared_ptr<KeyboardNav> keyboard;

    // Drawing orders on the canvas: popups and their panels above the scene's own UI, scene
    // messages above everything.
    static constexpr int kPopupOrder = 1000;
    static constexpr int kMessageOrder = 2000;

  protected:
    virtual void OnOpenPopup() {}
    virtual void OnClosePopup() {}

  private:
    std::shared_ptr<Popup> Present(const std::string& path, bool darken, bool guide,
                                   const std::function<bool(Popup&)>& accepts, const Opened& onOpened);
    std::vector<std::string> popupPaths_;
    std::vector<std::string> shownTexts_;
};

}  // namespace ui
