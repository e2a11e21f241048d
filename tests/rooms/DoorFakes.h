// A room for doors to stand in until rooms exist: it records the particles a door adds and the special-tile
// touches it asks for, and says how many enemies are fighting.
#pragma once

#include <vector>

#include "app/Randomizer.h"
#include "rooms/Collision.h"
#include "rooms/IDoorRoom.h"
#include "state/GameStates.h"

namespace qv::test {

class FakeDoorRoom final : public IDoorRoom {
public:
    struct Particle {
        int Model;
        Vector2 Position;
        SpriteEffects Effects;
    };

    void TouchAllSpecialTiles() override { ++Touches; }
    int ActiveEnemyCount() const override { return Enemies; }
    void AddParticle(int modelId, Vector2 position, SpriteEffects effects) override {
        Particles.push_back({modelId, position, effects});
    }
    Rectangle ParticleFirstFrame(int) const override { return DebrisFrame; }
    Vector2 ParticleRotationCenter(int) const override { return DebrisCenter; }

    int Touches = 0;
    int Enemies = 0;
    std::vector<Particle> Particles;
    Rectangle DebrisFrame{0, 0, 20, 12};
    Vector2 DebrisCenter{4, 6};
};

inline ColliderGrid FilledGrid(ColliderType value) {
    ColliderGrid grid;
    grid.fill(value);
    return grid;
}

inline ColliderType Cell(const ColliderGrid& grid, int column, int row) {
    return grid[size_t(row * ColliderGridWidth + column)];
}

// The shared random source from a fixed seed, so that a failure repeats.
inline void ReseedRandom() { Randomizer::Instance().Reseed(1234); }

// Moves the process-wide game state to another tileset than the first world's for one test, and back.
class ScopedLaterTileset {
public:
    ScopedLaterTileset() { GameStates::Instance().ToNextLevel(false); }  // 0 → 2
    ~ScopedLaterTileset() {
        GameStates::Instance().ToNextLevel(true);   // → hub
        GameStates::Instance().ToNextLevel(false);  // → the starting tileset, 0
    }
    ScopedLaterTileset(const ScopedLaterTileset&) = delete;
    ScopedLaterTileset& operator=(const ScopedLaterTileset&) = delete;
};

}  // namespace qv::test
