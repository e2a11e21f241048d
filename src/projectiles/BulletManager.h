// The two bullet rings and the objects they share. 700 bullets are built once, 350 per ring, plus a few spares
// that stand in a ring's free slot while a bullet is being destroyed (one per nesting level of destruction,
// more only if content ever nests deeper). Play never allocates otherwise.
#pragma once

#include <memory>
#include <vector>

#include "projectiles/BulletPool.h"

namespace qv {

class BulletManager {
public:
    static BulletManager& Instance();  // the game's, over BulletServices::Game(); created on first use

    explicit BulletManager(const BulletServices& services);
    BulletManager(const BulletManager&) = delete;
    BulletManager& operator=(const BulletManager&) = delete;

    BulletPool& PlayerPool() { return *_playerPool; }
    BulletPool& EnemiesPool() { return *_enemiesPool; }
    BulletPool& Pool(BulletPoolType type) { return type == BulletPoolType::Player ? PlayerPool() : EnemiesPool(); }
    void Clean();      // both rings emptied, no end effect
    void CleanRoom();  // the battle's end: enemy bullets that go with the room

    Bullet* TakeSpare();
    void GiveSpare(Bullet* bullet) { _spares.push_back(bullet); }

private:
    Bullet* NewBullet();

    const BulletServices& _services;
    std::vector<std::unique_ptr<Bullet>> _objects;
    std::vector<Bullet*> _spares;
    std::unique_ptr<BulletPool> _playerPool, _enemiesPool;
};

}  // namespace qv
