// What a live enemy does to the room and leaves around it in its frame step beyond moving and attacking: the
// weapon-mod glows, the reinforcement and alert waves it calls in, its touches of special tiles, its facing
// while it aims, and the blood of a hurt enemy and its idle particle.
#include <algorithm>
#include <limits>

#include "app/Randomizer.h"
#include "enemies/Enemy.h"
#include "gfx/TextureManager.h"
#include "projectiles/ParticleType.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

bool IsAiming(EnemyAnimationState s) {
    return s == EnemyAnimationState::Charging || s == EnemyAnimationState::ChargeBlinking ||
           s == EnemyAnimationState::Firing;
}

bool InWarpLevel() {
    const int tileset = GameStates::Instance().Tileset();
    return tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis;
}

bool InsideTiles(int32_t column, int32_t row) {
    return column >= 0 && column < SpecialTileColumns && row >= 0 && row < SpecialTileRows;
}

float SquaredDistance(Vector2 a, Vector2 b) {
    const Vector2 d = a - b;
    return d.X * d.X + d.Y * d.Y;
}

}  // namespace

void Enemy::UpdateModEffects(float gameTime) {
    if (_currentSwordDamageModTime <= 0 && _currentTranquilizingTime <= 0) return;
    const TextureManager& textures = TextureManager::Instance();
    Randomizer& random = *_services->Random;

    const size_t size = size_t(Size());
    const FrameList* glow = size < textures.EnemyGlowRectangles().size() ? textures.EnemyGlowRectangles()[size] : nullptr;
    const int n = glow ? int(glow->size()) : 0;
    _currentGlowTime += gameTime;
    if (_currentGlowTime >= ModGlowTime) {
        _currentGlowTime -= ModGlowTime;
        // A ping-pong needs two frames at least; with fewer the glow holds its first.
        if (n < 2) {
            _currentGlowFrame = 0;
        } else if (!_currentGlowDirection) {
            if (++_currentGlowFrame >= n) {
                _currentGlowFrame = n - 2;
                _currentGlowDirection = true;
            }
        } else if (--_currentGlowFrame < 0) {
            _currentGlowFrame = 1;
            _currentGlowDirection = false;
        }
    }

    if (_currentSwordDamageModTime > 0) {
        _currentModParticleTime += gameTime;
        if (_currentModParticleTime >= ModParticleTime) {
            _currentModParticleTime -= ModParticleTime;
            if (!IsHiding()) {
                const RectangleCollider& c = _record.MoveCollider;
                const float r1 = random.NextFloat(), r2 = random.NextFloat();
                Links().AddParticle(int32_t(ParticleType::WeaponModEffect),
                                    _position + Vector2{c.X + r1 * c.Width * 0.8f, c.Y + r2 * c.Height * 0.8f}, 0);
            }
        }
    }

    if (_currentTranquilizingTime > 0) {
        _currentTranquilizedFrameTime += gameTime;
        if (_currentTranquilizedFrameTime >= TranquilizedFrameTime) {
            _currentTranquilizedFrameTime -= TranquilizedFrameTime;
            const size_t frames = textures.EnemyTranquilizedRectangles()[0].size();
            _currentTranquilizedFrame = frames > 0 ? int((size_t(_currentTranquilizedFrame) + 1) % frames) : 0;
        }
    }
}

void Enemy::UpdateReinforcements(float gameTime, const IEnemyPlayer& player, Room& room) {
    if (_hp <= 0) return;
    Randomizer& random = *_services->Random;
    if (_currentReinforcementsTime > 0 && room.AreReinforcementsCleared() &&
        (_record.ReinforcementsSpawnWhenAttacking || !IsAiming(_animationState))) {
        _currentReinforcementsTime -= gameTime;
        if (_currentReinforcementsTime <= 0) {
            _currentReinforcementsTime = _record.MinReinforcementsTime +
                                         random.NextFloat() * (_record.MaxReinforcementsTime - _record.MinReinforcementsTime);
            room.InitReinforcementsWave(random.Next(_record.MinReinforcementsWave, _record.MaxReinforcementsWave + 1),
                                        player.Position());
        }
    }
    // The alert compares with the life the enemy started with, raised as the post-game raised it.
    const float maxLife = MaxLife();
    if (_record.AlertDamageThreshold > 0 && maxLife > 0 && room.AreReinforcementsCleared() &&
        _damageTakenSinceLastAttack / maxLife >= _record.AlertDamageThreshold) {
        _damageTakenSinceLastAttack = 0;
        room.InitReinforcementsWave(random.Next(_record.MinAlertWave, _record.MaxAlertWave + 1), player.Position());
    }
}

void Enemy::TouchSpecialTiles(Room& room) {
    if (_position == _previousPosition) return;  // only a moving enemy rattles what it stands on
    SpecialTileGrid* grid = room.SpecialTiles();
    if (!grid) return;
    const int32_t column = int32_t(_position.X * 0.0625f), row = int32_t(_position.Y * 0.0625f);
    if (!InsideTiles(column, row)) return;
    const SpecialTileObject* here = (*grid)[size_t(row * SpecialTileColumns + column)].get();
    if (!here || !here->Properties()) return;
    // Every tile of the object shares these properties: the cells that hold them are the object.
    const std::shared_ptr<SpecialTileProperties> properties = here->Properties();
    const Rectangle r = here->Range();
    const Vector2 centre = SpecialTileObjectCenter(column, row, r);
    const CollisionAttackType attack = _forceHitFromSmash && _currentForcedHitPlayerTime > 0
                                           ? CollisionAttackType::CloseRangeSmash
                                           : CollisionAttackType::NoneEnemy;
    // Only the room's own cells of an object of any size, whatever place in it the tile claims.
    const SpecialTileCells cells = ObjectCells(column, row, r);
    for (int32_t c = cells.Left; c < cells.Right; ++c)
        for (int32_t w = cells.Top; w < cells.Bottom; ++w) {
            const SpecialTileObject* cell = (*grid)[size_t(w * SpecialTileColumns + c)].get();
            if (cell && cell->Properties() == properties) properties->Touch(centre, attack);
        }
}

void Enemy::FaceAttackDirection(Vector2 playerPosition) {
    if (_record.IsFlippable != FlippableType::AttackDirection || !IsAiming(_animationState)) return;
    float targetX = 0;
    if (_currentSeeingPlayerTime > 0) {
        Vector2 target = playerPosition;
        if (InWarpLevel()) {
            // The nearest copy of the player in sight; ties keep the earlier one, the player itself first.
            float best = std::numeric_limits<float>::max();
            if (_isVisibleToPlayer) best = SquaredDistance(_position, playerPosition);
            for (size_t i = 0; i < _isVisibleToPlayerCopy.size(); ++i) {
                if (!_isVisibleToPlayerCopy[i]) continue;
                const Vector2 copy = playerPosition + WarpCopyOffsets[i];
                const float d = SquaredDistance(_position, copy);
                if (d < best) {
                    best = d;
                    target = copy;
                }
            }
        }
        targetX = target.X - _position.X;
    } else {
        targetX = _lockedAimingDirection.X;
    }
    if (targetX < 0) _orientation = SpriteEffects::FlipHorizontally;
    else if (targetX > 0) _orientation = SpriteEffects::None;
}

void Enemy::UpdateParticles(float gameTime) {
    Randomizer& random = *_services->Random;
    const RectangleCollider& c = _record.MoveCollider;
    const float maxLife = MaxLife();
    const float ratio = maxLife > 0 ? _hp / maxLife : 1;
    if (ratio <= BloodThreshold) {
        // Far below no life (a dying mini-boss) the interval falls under a step: it bleeds every step.
        const float interval = ratio * (MinBloodTime - MaxBloodTime) + MaxBloodTime;
        _currentBloodParticleTime += gameTime;
        if (_currentBloodParticleTime >= interval) {
            _currentBloodParticleTime -= interval;
            if (_aiMoveState != AIMoveState::Hiding) {
                const float r1 = random.NextFloat(), r2 = random.NextFloat();
                const ParticleType blood =
                    _record.Family == EnemyFamily::Construct ? ParticleType::Spark : ParticleType::Blood;
                Links().AddParticle(int32_t(blood),
                                    _position + Vector2{c.X + r1 * c.Width * 0.8f, c.Y + r2 * c.Height * 0.8f}, 0);
            }
        }
    }
    if (_animationState == EnemyAnimationState::Idle && _record.IdleParticle >= 0) {
        _currentIdleParticleTime += gameTime;
        if (_currentIdleParticleTime >= _record.IdleParticleTime) {
            _currentIdleParticleTime -= _record.IdleParticleTime;
            Links().AddParticle(_record.IdleParticle, _position + Vector2{c.X + c.Width * 0.5f, c.Y + c.Height * 0.5f}, 0);
        }
    }
}

}  // namespace qv
