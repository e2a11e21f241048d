// Whether a live enemy sees the player: a clear ray to it, or in warp levels to one of its eight copies one play
// field away; an enemy counts as seeing the player only after it has had it in sight for a moment.
#include "enemies/Enemy.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

void Enemy::UpdateSight(Vector2 playerPosition, const ColliderGrid& collisions, float gameTime) {
    const float delay = _record.SpriteSize() < LargeSize ? 0.5f : 0.1f;  // mini-bosses notice faster
    _isVisibleToPlayer = ColliderHelper::RaycastObstacle(_position, playerPosition, collisions, true, false).Distance < 0;
    _isVisibleToPlayerCopy.fill(false);
    const int tileset = GameStates::Instance().Tileset();
    const bool warp = tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis;
    bool anyClear = _isVisibleToPlayer;
    if (warp) {
        for (size_t i = 0; i < _isVisibleToPlayerCopy.size(); ++i) {
            const Vector2 copy = playerPosition + WarpCopyOffsets[i];
            _isVisibleToPlayerCopy[i] = ColliderHelper::RaycastObstacle(_position, copy, collisions, true, true).Distance < 0;
            anyClear = anyClear || _isVisibleToPlayerCopy[i];
        }
    }
    if (!anyClear) _currentSeeingPlayerTime = 0;
    else if (_currentSeeingPlayerTime < delay) _currentSeeingPlayerTime += gameTime;
    _isSeeingPlayer = _currentSeeingPlayerTime >= delay || !_record.MustSeePlayerToAttack;
}

}  // namespace qv
