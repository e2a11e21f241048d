// The player's one way of being hurt. The order of the rules is the behaviour: refusal, invulnerability, the
// HP assist, the post-game challenges, the gamble, the shield, the life, then the feedback, a second wind and
// the outcome.
#include <algorithm>
#include <cmath>

#include "audio/SoundEvent.h"
#include "player/Player.h"
#include "player/PlayerDamageWorld.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {
constexpr int TutorialTileset = 4;
constexpr int TutorialLowHP = 4;
constexpr float TutorialInvulnerabilityTime = 1.5f;
constexpr float HitVibrationForce = 1.0f, HitVibrationTime = 0.25f;

// One more point of damage per threshold the current world has passed.
int ChallengeDamage(int tileset) {
    // Tileset 4 passes 2 and 3 and adds 2 points; tileset 7 passes all five thresholds and adds 5,
    // so a base hit of 1 becomes 6.
    int extra = 0;
    for (int threshold : {2, 3, 5, 6, 7}) extra += tileset >= threshold;
    return extra;
}
}  // namespace

// Returns false with nothing changed when the hit is refused, and true once it is accepted, even
// if it costs no life.
bool Player::Hit(HitSource source) {
    GameStates& state = *_services.State;
    IPlayerDamageWorld& world = *_services.Damage;
    if (_currentInvulnerabilityTime > 0 || state.PlayerHP() <= 0) return false;

    const bool typed = source.Type != HitSourceType::None;
    // The full length is kept beside the running timer because DrawBody measures the hit pose from
    // it.
    _invulnerabilityTime = state.HasNumbingField() ? GameSettings::NumbingFieldTime : _baseInvulnerabilityTime;
    if (state.Tileset() == TutorialTileset && state.PlayerHP() <= TutorialLowHP)
        _invulnerabilityTime = TutorialInvulnerabilityTime;
    _currentInvulnerabilityTime = _invulnerabilityTime;
    _currentInvulnerabilityBlinkTime = 0;
    _invulnerabilityBlink = true;
    bool shieldHit = false;

    // The assist swallows typed hits only; an untyped one goes on to the life below, past the
    // shield too.
    if (world.HPAssist() == HPAssistType::Invulnerability && typed) {
        _services.Combo->BreakCombo();
    } else {
        int damage = 1;
        if (state.IsPostGame()) {
            if (state.PostGameDamageChallenge() != PostGameOptionType(0) && typed)
                damage += ChallengeDamage(state.Tileset());
            if (state.PostGameTrapChallenge() != PostGameOptionType(0) && source.Type == HitSourceType::SpecialTile)
                damage = std::max(damage, GameSettings::PostGameTrapDamage);
        }
        if (state.HasGamble()) {
            // With the roll in [0, 1), a chance of 0 always avoids the damage and a chance of 1
            // never does. A lost roll swaps the base point for GambleHit and keeps whatever was
            // added above it.
            const float roll = world.NextFloat();
            if (roll >= state.PlayerGamebleChance()) damage = 0;
            else damage = damage + GameSettings::GambleHit - 1;
        }
        // The shield takes the whole hit and passes no remainder on: with shield 1 and damage 3,
        // life is untouched and the combo holds.
        if (state.PlayerShield() > 0 && typed) {
            state.SetPlayerShield(state.PlayerShield() - damage);
            shieldHit = true;
        } else {
            state.SetPlayerHP(state.PlayerHP() - damage);
            _services.Combo->BreakCombo();
        }
    }

    state.RegisterHit(source);
    if (state.HasBitingHarder()) world.MarkAllEnemies();
    else if (state.HasDyingHard() && source.Enemy) world.MarkEnemy(*source.Enemy);
    world.ShakeHit();
    world.Vibrate(HitVibrationForce, HitVibrationTime);
    world.StartBattle();
    world.HitSoundFeedback();
    world.HitStop();

    // Runs before the outcome is read, so a revived player takes the surviving branch. The floor
    // can give 0 for a small maximum, hence the minimum of 1.
    if (state.HasSecondWind() && state.PlayerHP() <= 0 && typed) {
        state.SetPlayerHP(std::max(1, int(std::floor(float(state.PlayerMaxHP()) * GameSettings::SecondWindHP))));
        state.ResetUpgrades();
    }

    if (state.PlayerHP() <= 0) {
        world.DisappearToGameover(_position, _orientation);
        world.StopMusicForDeath();
        world.StopRoomSounds();
        // Pending points are banked before they are cleared: 5 held and 3 pending become 8 and 0.
        state.SetPlayerSkillPoints(state.PlayerSkillPoints() + state.PlayerPendingSkillPoints());
        state.SetPlayerPendingSkillPoints(0);
        _slidingSound.Stop(*_services.Sound, false);
        _smashSound.Stop(*_services.Sound, false);
        _services.Sound->Play(SoundEvent::PlayerDeath);
        world.BlinkHit();
    } else {
        _services.Sound->Play(SoundEvent::PlayerGetHit);
        _currentHitFeedbackFrame = 0;
        _currentHitFeedbackFrameTime = 0;
        world.HitFeedback(_position, shieldHit);
    }
    return true;
}

}  // namespace qv
