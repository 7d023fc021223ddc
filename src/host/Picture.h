// A picture the game got at run time (the WeChat avatar) or names by resource ("Game/tx"):
// the encoded image bytes when it was downloaded, with its size and pivot.
#pragma once

#include <string>

#include "engine/Math.h"

namespace host {

struct Picture {
    std::string resource;  // resource path, or the address it was downloaded from
    std::string encoded;   // PNG/JPEG bytes of a downloaded picture; empty for a resource
    int width = 0, height = 0;
    eng::Vec2 pivot{0.5f, 0.5f};

    bool operator==(const Picture& o) const { return resource == o.resource && encoded == o.encoded; }
    bool Downloaded() const { return !encoded.empty(); }
};

}  // namespace host
