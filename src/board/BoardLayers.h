// The nodes a scene with a board draws on, laid out alike by the classic and the versus
// scene: on the world layer the board with its tiles and, over them, the bursts; on the
// canvas the score texts under the whole interface and the flying icons over them.
#pragma once

#include <memory>

#include "board/GamePools.h"
#include "engine/Scene.h"

namespace board {

struct BoardLayers {
    explicit BoardLayers(eng::Scene& scene);

    std::shared_ptr<eng::Node> board, tiles, effects, textCanvas, iconCanvas;

    GamePoolParents PoolParents() const { return {tiles.get(), effects.get(), iconCanvas.get()}; }
};

}  // namespace board
