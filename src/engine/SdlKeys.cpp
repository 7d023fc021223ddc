/*
 * Turns SDL keyboard and controller events into the game's small set of keys, and keeps the list
 * of open controllers up to date from the same event stream. OpenControllers starts the subsystem
 * that produces the controller events. Translate then needs the connect and disconnect events as
 * well as the presses, although it returns nothing for them.
 */
#include "engine/SdlKeys.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"

namespace eng {

void SdlKeys::OpenControllers() {
    if (started_) return;
    // Set before the attempt, so a failed start is not repeated by later calls.
    started_ = true;
    // Without a controller subsystem the keyboard still plays; nothing else depends on it.
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystem_) log::Info("game controllers are not available: {}", SDL_GetError());
}

SdlKeys::~SdlKeys() {
    // Controllers are closed while their subsystem is still running. It is quit only if its start
    // succeeded, which keeps SDL's reference count balanced.
    for (auto* c : controllers_) SDL_GameControllerClose(c);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<Key> SdlKeys::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            const auto sym = e.key.keysym.sym;
            // Held arrows and Tab walk on; a held Enter or Escape does not press again.
            const bool repeats = sym == SDLK_LEFT || sym == SDLK_RIGHT || sym == SDLK_UP ||
                                 sym == SDLK_DOWN || sym == SDLK_TAB;
            // Holding Enter gives one Confirm from the first event and nothing from the repeats,
            // whereas a held arrow gives a key each time.
            if (e.key.repeat && !repeats) return std::nullopt;
            switch (sym) {
                case SDLK_LEFT:
                    return Key::Left;
                case SDLK_RIGHT:
                    return Key::Right;
                case SDLK_UP:
                    return Key::Up;
                case SDLK_DOWN:
                    return Key::Down;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_SPACE:
                    return Key::Confirm;
                case SDLK_TAB:
                    // KMOD_SHIFT covers both Shift keys, so either one reverses Tab.
                    return (e.key.keysym.mod & KMOD_SHIFT) ? Key::Previous : Key::Next;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    return Key::Back;
                default:
                    return std::nullopt;
            }
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In this event `which` is a device index, as the open call expects; in the removal
            // event it is an instance id. SDL also sends this event for controllers already
            // plugged in at startup, so no separate scan is needed.
            if (auto* c = SDL_GameControllerOpen(e.cdevice.which)) {
                controllers_.push_back(c);
                log::Info("game controller connected: {}",
                          SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
            }
            return std::nullopt;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto gone = std::find_if(controllers_.begin(), controllers_.end(), [&](auto* c) {
                return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which;
            });
            // A device that was never opened here has no entry, and its removal changes nothing.
            if (gone != controllers_.end()) {
                SDL_GameControllerClose(*gone);
                controllers_.erase(gone);
            }
            return std::nullopt;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    return Key::Left;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    return Key::Right;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    return Key::Up;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    return Key::Down;
                case SDL_CONTROLLER_BUTTON_A:
                    return Key::Confirm;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                    return Key::Back;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                    return Key::Next;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    return Key::Previous;
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

}  // namespace eng
