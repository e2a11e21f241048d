// What a hit on the player reaches beyond the player and the game state: the preferences and the dice, the
// enemies it marks, the shake, the hit-stop, the battle and music reactions, the game-over wipe and the world's
// hit sprite. A null seam is a world with none of these (tests of the rules alone).
#pragma once

#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "state/PreferenceTypes.h"

namespace qv {

class IEnemy;

class IPlayerDamageWorld {
public:
    virtual ~IPlayerDamageWorld() = default;
    virtual HPAssistType HPAssist() const = 0;
    virtual float NextFloat() = 0;                  // [0, 1)
    virtual void MarkAllEnemies() = 0;
    virtual void MarkEnemy(IEnemy& enemy) = 0;
    virtual void ShakeHit() = 0;                    // small force, medium length, on the gameplay scene
    virtual void Vibrate(float force, float time) = 0;
    virtual void StartBattle() = 0;
    virtual void HitSoundFeedback() = 0;            // the music's hit envelope
    virtual void HitStop() = 0;                     // long stop, long slow
    virtual void DisappearToGameover(Vector2 position, SpriteEffects facing) = 0;
    virtual void StopMusicForDeath() = 0;           // transition parameter to 0, the music fades out
    virtual void StopRoomSounds() = 0;              // the enemies' and the room's loops
    virtual void BlinkHit() = 0;                    // the room's background blinks
    virtual void HitFeedback(Vector2 position, bool shield) = 0;  // the world's hit sprite
};

// The running game's (the world manager's side of a hit).
IPlayerDamageWorld& GamePlayerDamageWorld();

}  // namespace qv
