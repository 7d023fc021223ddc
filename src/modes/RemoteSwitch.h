// The game server's switch out of the versus mode: at every start of the player's turn the
// scene asks the server for one named parameter ("/param/get?key=<name>"); the answer
// {"paramValue":"1"} sends the player to the classic level. The name is the setting
// "versus-switch-key" (default kDefaultKey, the parameter the stand-in server ships with).
#pragma once

#include <string>
#include <string_view>

namespace modes {

struct RemoteSwitch {
    static constexpr const char* kDefaultKey = "pvp_open_game";

    // The parameter asked for.
    static std::string Key();
    // The request for `key` on the server at `base` (ending in "/"), the name percent-encoded
    // so that no name can add to or change the query.
    static std::string Url(const std::string& base, std::string_view key);
    // Whether an answer body says to leave for the classic level: a JSON object whose
    // "paramValue", as text, is "1" (the text "1" or the number 1). Anything else is no.
    static bool SaysClassic(std::string_view body);
};

}  // namespace modes
