// Puts the player mid-action, as only the step can, and asks its private rules directly.
#pragma once

#include "player/Player.h"

namespace qv {

// Puts the player mid-action, as only the step can.
class PlayerProbe {
public:
    // Takes the two states apart, so a test can set up a change of state between steps; Place
    // makes them equal.
    static void SetPhysics(Player& p, PlayerState state, PlayerState previous) {
        p._physicsState = state;
        p._previousPhysicsState = previous;
    }
    static void SetSubState(Player& p, PlayerState state) { p._subState = state; }
    static void SetWallJumpDirection(Player& p, float direction) { p._wallJumpDirection = direction; }
    static void FaceLeft(Player& p) { p._orientation = SpriteEffects::FlipHorizontally; }
    // Sets the direction and the time left but leaves the dash's full time and distance as they
    // were; SetDashing sets those as well.
    static void Dash(Player& p, Vector2 direction, float remaining) {
        p._dashDirection = direction;
        p._currentDashTime = remaining;
    }
    // Raises all three contact flags at once, so a test can see which of them get cleared.
    static void Touch(Player& p) { p._touchingChest = p._touchingSink = p._touchingHubNPC = true; }
    static void SetSpecial(Player& p, int32_t slashes, float anticipation) {
        p._currentSpecialSlashRemaining = slashes;
        p._currentSpecialAnticipationTime = anticipation;
    }
    // One strike's choice of target among the player's enemies, aimed along `aim` when the skill allows.
    static IPlayerTarget* ChooseSpecialTarget(Player& p, Vector2 aim) { return p.ChooseSpecialTarget(p.Targets(), aim); }
    // Returns the player's own loop, not a copy: changes made through it reach the player, and the
    // reference is good only while the player lives.
    static PlayerLoopSound& Sliding(Player& p) { return p._slidingSound; }
    static float StickAimTime(const Player& p) { return p._currentStickAimTime; }
    static Vector2 StickAimDirection(const Player& p) { return p._stickAimingDirection; }
    // Writes the previous values too, so the next step finds no movement and no change of state
    // behind it.
    static void Place(Player& p, Vector2 at, PlayerState state) {
        p._position = p._previousPosition = at;
        p._physicsState = p._previousPhysicsState = state;
    }
    static void SetSmashDashing(Player& p, Vector2 direction, float time) {
        // A smash dash is an ordinary dash plus its own flag and number, so the dash fields are
        // filled in first.
        SetDashing(p, direction, time);
        p._isSmashDashing = true;
        p._smashId = 9;
    }
    static void SetDashing(Player& p, Vector2 direction, float time) {
        p._dashDirection = direction;
        p._dashTime = p._currentDashTime = time;
        // Scales the distance with the time so the speed stays the default one: 0.2 s gives 160
        // pixels and 0.1 s gives 80, both at 800 a second.
        p._dashDistance = Player::_dashDefaultDistance * time / Player::_dashDefaultTime;
    }
    static void SetSlashAnimation(Player& p, float time, bool tick) {
        p._currentSlashAnimationTime = time;
        p._slashAnimationTick = tick;
    }
    // Both timers are written together, so pass zero for the phase that is not running.
    static void SetSmash(Player& p, float anticipation, float recovery, bool up) {
        p._currentSmashAnticipation = anticipation;
        p._currentSmashRecovery = recovery;
        p._smashUp = up;
    }
    static void SetPoundLanding(Player& p, float time) { p._currentPoundSlashLandingTime = time; }
    static void SetFallingFromLightFloor(Player& p, bool v) { p._fallingFromLightFloor = v; }
    static void SetCanDoubleJump(Player& p, bool v) { p._canDoubleJump = v; }
    static void SetInvulnerability(Player& p, float remaining) { p._currentInvulnerabilityTime = remaining; }
    static void SetUpgrade(Player& p, PlayerUpgradeState s) { p._upgradeState = s; }
    static void SetDived(Player& p) { p._hasDived = true; }
    // Minus one is the frame value that stands for no spin; zero would be a frame.
    static void SetDroneNotSpinning(Player& p) { p._currentUpgradeDroneSpinningFrame = -1; }
    // The animation the step would choose for the state set up, with the step's vertical input.
    static PlayerState Animation(const Player& p, float inputY) {
        // Starts from default step values and fills in just the direction, so the choice rests on
        // the player's state and inputY. The player is const and is not advanced.
        Player::StepValues step;
        step.MoveDirection = Vector2(0, inputY);
        return p.ChooseAnimation(step);
    }
    static PlayerLoopSound& Smash(Player& p) { return p._smashSound; }
    static void SetLongDashTolerance(Player& p, float t) { p._currentLongDashTolerance = t; }
    static float SmashDashCooldown(const Player& p) { return p._currentSmashDashCooldown; }
    static void SetSmashDashCooldown(Player& p, float t) { p._currentSmashDashCooldown = t; }
    // Runs the recharge alone, without the rest of the step, so a test can pass exact slices of
    // time around the moment the cooldown ends.
    static void RechargeSmashDash(Player& p, float gameTime) { p.RechargeSmashDash(gameTime); }
};

}  // namespace qv
