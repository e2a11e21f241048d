// The four particle rings: hair and bubbles, the common effects, the environment (drawn beneath the room's
// tiles) and weapons. One instance for the game.
#pragma once

#include "projectiles/ParticlePool.h"
#include "world/WorldSeams.h"

namespace qv {

class ParticleManager final : public ParticleManagerSeam {
public:
    static ParticleManager& Instance();  // created on first use with its four pools

    explicit ParticleManager(const ParticleServices& services = ParticleServices::Game());

    ParticlePool& HairPool() override { return _hair; }
    ParticlePool& CommonPool() override { return _common; }
    ParticlePool& EnvironmentPool() override { return _environment; }
    ParticlePool& WeaponPool() override { return _weapon; }
    void Clean() override;  // empties all four: a level is built or the step swaps rooms

private:
    ParticlePool _hair, _common, _environment, _weapon;  // built in this order
};

}  // namespace qv
