// The body of POST /param/set: {"key":"versus_switch","paramValue":1}. Read on its own, away
// from the HTTP handler, so the fuzzing targets can try it.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace server {

struct ParamChange {
    std::string key;       // 1 to 128 bytes
    nlohmann::json value;  // a number, or a text of at most 1024 bytes
};

// The change the body asks for; nothing, with the reason for the 400 answer in `error`, when
// the body is not one.
std::optional<ParamChange> ReadParamChange(const std::string& body, std::string& error);

}  // namespace server
