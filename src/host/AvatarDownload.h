// Fetches a picture by address for the WeChat avatar. The address comes from outside the game,
// so only plain http is fetched (the HTTP client refuses https and says so), with a time-out
// and a size limit, and the answer must decode as a PNG picture; any failure reports an error
// and yields no picture.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/Picture.h"

namespace host {

struct AvatarLimits {
    double timeoutSeconds = 15;
    size_t maxBytes = 1u << 20;
    int maxSide = 2048;
};

using AvatarDone = std::function<void(std::optional<Picture> picture, const std::string& error)>;

// The completion runs on the frame loop.
void DownloadAvatar(const std::string& url, AvatarDone done, AvatarLimits limits = {});
// Checks encoded bytes as a PNG picture (the game server's avatars are PNG); its size, or nothing.
std::optional<Picture> DecodePicture(const std::string& encoded, const std::string& source, int maxSide,
                                     std::string& error);

}  // namespace host
