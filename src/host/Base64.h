// Base64 for the picture bytes kept inside JSON records (the WeChat user record).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

std::string Base64Encode(std::string_view bytes);
// Nothing when the text is not valid base64.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace host
