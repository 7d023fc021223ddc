/*
 * Names the parameter to ask for, builds the request and reads the answer, with no state kept
 * between the three steps and a doubtful body read as no.
 */
#include "modes/RemoteSwitch.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Options.h"
#include "core/World.h"

REDTILE_OPTION("versus-switch-key", "NAME", modes::RemoteSwitch::kDefaultKey,
               "the game server's parameter the versus mode asks at the start of each of the player's "
               "turns; \"1\" sends the player to the classic mode");

namespace modes {

std::string RemoteSwitch::Key() {
    const std::string key = core::World::Current().Options().Setting("versus-switch-key");
    return key.empty() ? kDefaultKey : key;
}

std::string RemoteSwitch::Url(const std::string& base, std::string_view key) {
    std::string encoded;
    // Taken as unsigned, a byte above 127 stays positive and formats as two hex digits; "a b"
    // becomes "a%20b", and UTF-8 text is escaped byte by byte.
    for (unsigned char c : key) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            encoded += static_cast<char>(c);
        else
            encoded += fmt::format("%{:02X}", c);
    }
    return base + "param/get?key=" + encoded;
}

bool RemoteSwitch::SaysClassic(std::string_view body) {
    // The false turns exceptions off, so a body that is not JSON comes back discarded and is
    // caught on the next line.
    const auto answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) return false;
    const auto value = answer.find("paramValue");
    if (value == answer.end()) return false;
    if (value->is_string()) return value->get<std::string>() == "1";
    return value->is_number_integer() && value->get<int64_t>() == 1;
}

}  // namespace modes
