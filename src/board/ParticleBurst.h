// A burst of small pieces flying out from where a tile was destroyed, in the tile's colour
// (also the Boom prop's explosion, larger). Taken from a pool by the scene; goes back to it
// when the burst is over.
#pragma once

#include "board/ObjectPool.h"
#include "engine/Node.h"
#include "engine/Random.h"

namespace board {

class ParticleBurst : public eng::Node, public Pooled {
  public:
    ParticleBurst(eng::Color color, int pieces, float radius, float pieceSize);
    // Plays once from the node's position; the node returns to its pool afterwards.
    void Play();
    void OnDisable() override;
    // With effects off nobody sees a burst: the random source moves on as if one of `pieces`
    // had played, so the game goes on the same with or without effects.
    static void PassUnseen(eng::Random& random, int pieces);

    static constexpr double kSeconds = 0.45;
    static constexpr double kPieceSteps = 30;  // per second

  private:
    struct Flight {
        float angle, dist;
    };
    // Piece i's way out, of n, as a fraction of the burst's radius.
    static Flight DrawFlight(eng::Random& random, int i, int n);
    float radius_;
};

}  // namespace board
