// The game configuration (assets/game_configuration.json): scores, zoom levels, shop items.
#include "FuzzWorld.h"
#include "board/GameConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto config = board::GameConfiguration::Parse(fuzz::Text(data, size), "fuzz.json");
    if (config) {
        for (int w : {1, 720, 1080, 4000})
            for (int h : {1, 1280, 2400}) (void)config->GetZoomLevel(w, h);
    }
    fuzz::ForgetLog();
    return 0;
}
