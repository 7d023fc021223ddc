// The first scene of every run: it starts the server clock, has the player record initialised
// as soon as the server time is known, initialises the WeChat service, fills its progress bar
// for one second and then switches to the classic level while the server tuning is fetched.
// Registered as "LoadingScene"; the engine owns it while it is the current scene.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "ui/BaseScene.h"

namespace app {

class LoadingScene : public ui::BaseScene {
  public:
    LoadingScene();

    std::shared_ptr<eng::ImageFill> imgPro;  // filled from its set-up value to full
    std::string id;                          // project id from the host
    // The optional login gate; the start-up steps do not use it.
    std::shared_ptr<eng::Button> btnLogin;
    std::shared_ptr<eng::Label> txtLogining;
    bool isLoging = false;
    eng::TweenPtr tween;  // the repeating network notice of CheckAgain

    void Start() override;
    void OnLeave() override;

    void OnLogin();
    void SetLogin(bool show);
    void CheckAgain();

  private:
    void Awake();
    // Start-up steps 2 to 4: project id, progress fill, scene switch and tuning request.
    void LoadGame();
    void OnProgressFull();

    eng::TweenPtr fill_;
    bool switched_ = false;
};

}  // namespace app
