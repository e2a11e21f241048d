// The world step's and the rooms' bullet seams over the game's bullet manager. The world hands the step's player as its own
// seam; the bullets hit it when that object is also a BulletPlayerSeam (the level's player is), and find no
// target otherwise.
#pragma once

#include "projectiles/BulletManager.h"
#include "rooms/RoomEnemySeams.h"
#include "world/WorldSeams.h"

namespace qv {

class BulletPoolLink final : public BulletPoolSeam {
public:
    explicit BulletPoolLink(BulletPoolType type) : _type(type) {}
    void Update(float gameTime, Room& room, PlayerSeam* player) override {
        BulletManager::Instance().Pool(_type).Update(gameTime, &room, dynamic_cast<BulletPlayerSeam*>(player));
    }
    void CheckHit(PlayerSeam& player) override {
        if (auto* target = dynamic_cast<BulletPlayerSeam*>(&player)) BulletManager::Instance().Pool(_type).CheckHit(*target);
    }
    void CleanRoom() override { BulletManager::Instance().Pool(_type).CleanRoom(); }
    void DestroyAll(bool cleanSpawnBullets) override { BulletManager::Instance().Pool(_type).DestroyAll(cleanSpawnBullets); }

private:
    BulletPoolType _type;
};

class BulletManagerLink final : public BulletManagerSeam {
public:
    BulletPoolSeam& PlayerPool() override { return _player; }
    BulletPoolSeam& EnemiesPool() override { return _enemies; }
    void Clean() override { BulletManager::Instance().Clean(); }
    void CleanRoom() override { BulletManager::Instance().CleanRoom(); }

private:
    BulletPoolLink _player{BulletPoolType::Player}, _enemies{BulletPoolType::Enemy};
};

// A room asks whether a battle's end must still wait for the bullets.
class RoomBulletPoolLink final : public IBulletPool {
public:
    explicit RoomBulletPoolLink(BulletPoolType type) : _type(type) {}
    bool HasMoneyOrEnemy() const override { return BulletManager::Instance().Pool(_type).HasMoneyOrEnemy(); }

private:
    BulletPoolType _type;
};

}  // namespace qv
