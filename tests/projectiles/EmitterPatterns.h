// Firing patterns built in place for the tests: plain bullets (model 0) from one origin at the emitter.
#pragma once

#include <vector>

#include "projectiles/EmitterModel.h"

namespace qv::test {

// One origin at the emitter, one fire per wait, `bullets` plain bullets (model 0) per fire.
inline EmitterModel Pattern(std::vector<float> waits, int bullets = 1, float burstCooldown = 0, int burstCycle = 0) {
    EmitterModel m;
    m.Name = "Test";
    m.Origins = {Vector2::Zero()};
    for (float wait : waits) {
        EmitterFire f;
        f.ActivationTime = wait;
        f.Properties.assign(size_t(bullets), EmitterFireProperties{0, 0});
        m.Fires.push_back(f);
    }
    m.BurstCooldownTime = burstCooldown;
    m.BurstCycle = burstCycle;
    return m;
}

}  // namespace qv::test
