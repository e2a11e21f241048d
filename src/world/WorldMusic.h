// The level music as the world manager steers it: its start once per level (which also takes the level's title
// card away, spills the hub's kept skill points and opens the first world's greeting), the timed move between
// calm (0) and battle (1), the ambience that grows with the door distance to the nearest room still holding
// enemies, and the sound housekeeping of the gameplay screen. The per-step fades run in the step.
//
// Game thread only, but for what room entry asks during a level load (the distance and the ambience target),
// which runs on the loading task while the step stands idle.
#pragma once

#include "world/WorldSeams.h"

namespace qv {

class WorldManager;

class WorldMusic final : public WorldMusicSeam {
public:
    static constexpr int SkillPointCoin = 4, EmptyCoin = 0;
    static constexpr int MinEmptyCoins = 8, MaxEmptyCoins = 12;  // Next(8, 12): 8 to 11

    explicit WorldMusic(WorldManager& world) : _world(world) {}

    void StartMusic() override;
    void SetAmbience(bool force) override;
    bool UpdateMusicTransition(float nonFreezedGameTime) override;
    int ComputeDistanceFromEnemies() override;
    void StopSounds() override;
    void CheckSoundInstances() override;

private:
    void SpillCrystallizedSkillPoints();
    int DistanceMax() const;

    WorldManager& _world;
};

}  // namespace qv
