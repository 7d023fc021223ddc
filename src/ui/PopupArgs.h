// What a popup's caller passes when it opens it, read from JSON, so that the scenario runner's
// "open" can open any popup as the game would without knowing its class. A popup whose
// opening step takes something declares, next to its factory, how it reads that step's
// arguments:
//
//   REDTILE_POPUP_ARGS("Popups/AcquirePropPopup", board::AcquirePropPopup, R"("type": Boom, Color or Reset)",
//                      [](const ui::PopupArgs& a) {
//       auto type = PropFromKey(a.String("type"));
//       return [type](board::AcquirePropPopup& p) { p.Open(type); };
//   });
//
// The reader checks every argument before anything opens (a bad one throws PopupArgsError
// naming it) and answers the opening step, which runs once the popup is on the canvas, before
// its buttons are connected, as the game's own callers do. A popup with no reader opens with
// no arguments.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>

#include "ui/Popup.h"

namespace ui {

struct PopupArgsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments object with typed reads; each read without a default requires its field.
class PopupArgs {
  public:
    explicit PopupArgs(const nlohmann::json& args);

    bool Has(const char* field) const { return args_.contains(field); }
    int Int(const char* field) const;
    int Int(const char* field, int def) const;
    double Number(const char* field) const;
    double Number(const char* field, double def) const;
    std::string String(const char* field) const;
    std::string String(const char* field, const std::string& def) const;
    bool Bool(const char* field, bool def) const;
    // An error naming the field, for readers that check a value themselves.
    [[noreturn]] static void Fail(const char* field, const std::string& what);

    const nlohmann::json& Json() const { return args_; }

  private:
    const nlohmann::json& args_;
};

using PopupOpening = std::function<void(Popup&)>;
using PopupArgsReader = std::function<PopupOpening(const PopupArgs&)>;

// `help` names the arguments for `redtile sim --help` ("type": Boom, Color or Reset).
void RegisterPopupArgs(const std::string& path, const std::string& help, PopupArgsReader reader);
// The reader declared for the path, or null when its popup takes no arguments.
const PopupArgsReader* FindPopupArgs(const std::string& path);

namespace detail {
template <class T, class Reader>
PopupArgsReader TypedPopupArgs(Reader reader) {
    return [reader](const PopupArgs& args) -> PopupOpening {
        std::function<void(T&)> step = reader(args);
        return [step](Popup& p) {
            if (auto* typed = dynamic_cast<T*>(&p)) step(*typed);
        };
    };
}
struct PopupArgsRegistrar {
    PopupArgsRegistrar(const char* path, const char* help, PopupArgsReader reader) {
        RegisterPopupArgs(path, help, std::move(reader));
    }
};
}  // namespace detail

}  // namespace ui

#define REDTILE_POPUP_ARGS_CONCAT_INNER(a, b) a##b
#define REDTILE_POPUP_ARGS_CONCAT(a, b) REDTILE_POPUP_ARGS_CONCAT_INNER(a, b)
// Declares how the popup of type T under the path reads its opening arguments (see above);
// `help` lists them for the runner's --help.
#define REDTILE_POPUP_ARGS(path, T, help, ...)                                                            \
    static const ::ui::detail::PopupArgsRegistrar REDTILE_POPUP_ARGS_CONCAT(redtilePopupArgs_, __LINE__)( \
        path, help, ::ui::detail::TypedPopupArgs<T>(__VA_ARGS__))
