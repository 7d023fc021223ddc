// Level files (assets/Levels/N.json): the board, its goals and its tiles.
#include "board/Level.h"
#include "FuzzWorld.h"
#include "engine/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto level = board::Level::Parse(fuzz::Text(data, size), "fuzz.json");
    if (level) {
        // What the game does with a level it has read: recolour and turn it.
        eng::Random random(1);
        level->ChangeAllColor(random);
        level->RotateTiles(1);
        for (int c = 0; c < 8; ++c) (void)level->BlockCount(c);
    }
    fuzz::ForgetLog();
    return 0;
}
