/*
 * Owns every bullet object in _objects for both rings and the spares, which hold plain pointers to
 * them; an object is never freed while the manager lives, only moved between them.
 */
#include "projectiles/BulletManager.h"

namespace qv {

namespace {
constexpr size_t InitialSpares = 8;  // deeper than any nesting the shipped content reaches
}

BulletManager& BulletManager::Instance() {
    static BulletManager instance(BulletServices::Game());
    return instance;
}

BulletManager::BulletManager(const BulletServices& services) : _services(services) {
    _objects.reserve(2 * BulletPool::_maxBullets + InitialSpares);
    std::array<Bullet*, BulletPool::_maxBullets> player{}, enemies{};
    for (Bullet*& b : player) b = NewBullet();
    for (Bullet*& b : enemies) b = NewBullet();
    for (size_t k = 0; k < InitialSpares; ++k) _spares.push_back(NewBullet());
    // The pools get this manager before both exist, so the other ring may be asked for only after
    // construction.
    _playerPool = std::make_unique<BulletPool>(BulletPoolType::Player, *this, services, player);
    _enemiesPool = std::make_unique<BulletPool>(BulletPoolType::Enemy, *this, services, enemies);
}

Bullet* BulletManager::NewBullet() {
    _objects.push_back(std::make_unique<Bullet>(*this, _services));
    return _objects.back().get();
}

Bullet* BulletManager::TakeSpare() {
    // Running out is no error: the new object joins _objects for good.
    if (_spares.empty()) return NewBullet();
    Bullet* spare = _spares.back();
    _spares.pop_back();
    return spare;
}

void BulletManager::Clean() {
    PlayerPool().Clean();
    EnemiesPool().Clean();
}

void BulletManager::CleanRoom() { EnemiesPool().CleanRoom(); }

}  // namespace qv
