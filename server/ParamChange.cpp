/*
 * Turns the body of a parameter change into a checked key and value, or into a reason for refusing
 * it; the first failed check decides the reason.
 */
#include "ParamChange.h"

namespace server {

std::optional<ParamChange> ReadParamChange(const std::string& body, std::string& error) {
    auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the body is not a JSON object";
        return std::nullopt;
    }
    auto key = j.find("key");
    if (key == j.end() || !key->is_string() || key->get<std::string>().empty() ||
        key->get<std::string>().size() > 128) {
        error = "key must be a text of 1 to 128 characters";
        return std::nullopt;
    }
    // Booleans, null, lists and objects are refused. The text limit counts bytes, not letters.
    auto value = j.find("paramValue");
    if (value == j.end() || !(value->is_string() || value->is_number()) ||
        (value->is_string() && value->get<std::string>().size() > 1024)) {
        error = "paramValue must be a number or a text of at most 1024 characters";
        return std::nullopt;
    }
    return ParamChange{key->get<std::string>(), *value};
}

}  // namespace server
