// The HUD's timers and the money state machine: the world and the player start them, UpdateIngameUI runs them
// down once per step. The drawing starts a few of them too, by comparing a value with the one it drew last.
#include <algorithm>

#include "app/ScreenShaker.h"
#include "input/IInputHandler.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// Adds dt to `time`; true (and one period off the time, the rest kept) once a whole period has gone.
bool Tick(float& time, float period, float dt) {
    // At most one period is taken off per call. With a period of 0.1, a dt of 0.25 returns true
    // once and leaves 0.15, so the next call returns true as well and the animation catches up a
    // frame at a time.
    time += dt;
    if (time < period) return false;
    time -= period;
    return true;
}

bool HoldsMod(PlayerWeaponMod mod) { return mod != PlayerWeaponMod::None && mod != PlayerWeaponMod::FreeSlot; }

constexpr int HeartFrames = 4, ChunkFrames = 4, OverlayFrames = 3, CashInSparkleFrames = 5;
constexpr int SpecialIconFrames = 12, SpecialRechargeLoopStart = 8;

}  // namespace

// ---- Operations ------------------------------------------------------------------------------------------------

void UIManager::SetHP(int currentHP, int /*maxHP*/) {
    // Drops a loss still waiting to break off the bar; chunks already moving run on.
    _previousHP = currentHP;
    _currentHPLossDelay = 0;
    _currentHPLossDelayTime = 0;
}

void UIManager::SetWeapon(bool reload, int ammoCapacity, int reloadCount, float furyToReload) {
    // A count of 0 makes the next DrawAmmoBar see the rounds as new and play the reload wave.
    // Without a reload the present count is stored, so that changing weapons looks like neither a
    // shot nor a refill.
    _previousAmmo = reload || !_links.State ? 0 : _links.State->PlayerAmmo();
    _ammoCapacity = std::clamp(ammoCapacity, 0, MaxAmmo);
    for (int i = 0; i < _ammoCapacity; ++i) {
        _currentAmmoStates[size_t(i)] = 0;
        _currentAmmoStateTimes[size_t(i)] = 0;
    }
    // Taking over the new weapon's count keeps DrawReloadGauge from reading the difference between
    // two weapons as a spent or gained reload.
    _previousReloadCount = reloadCount;
    _furyToReload = furyToReload;
    _currentReloadBarState = 0;
    _furyGain = 0;
}

void UIManager::GainFury(float fury, bool hitThreshold) {
    // A weapon that needs no fury has nothing to show the gain against.
    if (_furyToReload > 0) _furyGain += fury / _furyToReload;
    _currentFuryGrainFrameTime = 0;
    if (hitThreshold) {
        _currentReloadThresholdBlinkTime = _reloadThresholdBlinkTime;
        _currentReloadThresholdColor = 2;
    }
}

void UIManager::BumpWeaponMod(int mod) {
    if (mod < 0 || mod > 2) return;
    _currentWeaponModFrame[size_t(mod)] = 0;
    _currentWeaponModBumpTime[size_t(mod)] = 0;
}

void UIManager::InitModChoice(bool /*isNewSlot*/) {
    _currentWeaponModRotationTime = 0;
    if (!_links.State) return;
    const GameStates& s = *_links.State;
    const std::array<PlayerWeaponMod, 3> mods{s.PlayerWeaponMod1(), s.PlayerWeaponMod2(), s.PlayerWeaponMod3()};
    _currentWeaponModRotation = -1;
    // A free slot leaves the rotation off at -1, since no held mod has to be singled out.
    if (std::find(mods.begin(), mods.end(), PlayerWeaponMod::FreeSlot) != mods.end()) return;
    for (int i = 0; i < 3; ++i)
        if (HoldsMod(mods[size_t(i)])) {
            _currentWeaponModRotation = i;
            return;
        }
}

void UIManager::ApplyPendingCombo(bool ignoreCombo) {
    // This restarts the sequence from whatever state it is in, a blink or a wait included, and
    // with a full wait. Money still pending from before stays pending and is cashed in together
    // with the new amount.
    _currentMoneyState = 1;
    _currentMoneyStateTime = 0;
    _currentWaitBeforeCashInTime = _waitBeforeCashInTime;
    _shouldIgnoreCombo = ignoreCombo;
}

void UIManager::BlinkMoney() {
    // A blink may start only from idle; otherwise it would overwrite a running sequence and its
    // CashIn would not come.
    if (_currentMoneyState != 0) return;
    _currentMoneyState = 7;
    _currentMoneyStateTime = 0;
}

void UIManager::CashIn() {
    if (!_links.State) return;
    GameStates& s = *_links.State;
    // The amounts are copied before the totals change below. The player's money is complete at
    // once, and the copies keep the old figures for the animation.
    _moneyToCashIn = s.PlayerPendingMoney();
    _moneyBeforeCashIn = s.PlayerMoney();
    _skillPointsToCashIn = s.PlayerPendingSkillPoints();
    _skillPointsBeforeCashIn = s.PlayerSkillPoints();
    if (_moneyToCashIn != 0 || _skillPointsToCashIn != 0) {
        _currentCashInTime = _cashInTime + _cashInRollTime;
        _currentCashInFrame = 0;
    }
    s.SetPlayerMoney(s.PlayerMoney() + s.PlayerPendingMoney());
    s.SetPlayerPendingMoney(0);
    s.SetPlayerSkillPoints(s.PlayerSkillPoints() + s.PlayerPendingSkillPoints());
    s.SetPlayerPendingSkillPoints(0);
    // With nothing pending any more, an old settled amount would exempt the next earnings from
    // their multiplication.
    _settledPendingMoney = 0;
    _settledPendingSkillPoints = 0;
}

void UIManager::AddBossLostLife(float life) {
    // Hits during the delay add up to one loss, and each restarts the delay.
    _currentBossLostLife += life;
    _currentBossLostLifeTime = _bossLostLifeTime;
    if (_links.Shaker)
        _links.Shaker->ShakeScreen(ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration,
                                   ScreenShakeType::BossLifeBar, Vector2(0, 0), nullptr);
}

void UIManager::SetMapSelection(int x, int y, bool fromAppear) {
    if (x != _mapSelectX || y != _mapSelectY) Sound(SoundEvent::MapScroll);
    _previousMapSelectX = _mapSelectX;
    _previousMapSelectY = _mapSelectY;
    _mapSelectX = x;
    _mapSelectY = y;
    _currentMapSelectFrame = fromAppear ? 2 : 1;
    _currentMapSelectFrameTime = 0;
    // A new selection cancels a running teleport animation, and with it the flash UpdateMapTimers
    // gives at its end.
    _currentMapTeleportFrame = -1;
    _currentMapTeleportFrameTime = 0;
}

// ---- The step -------------------------------------------------------------------------------------------------

void UIManager::UpdateIngameUI(float dt) {
    UpdateMapTimers(dt);
    UpdateHealthTimers(dt);
    if (_links.State) UpdateLowLifeWarning(dt, _links.State->PlayerHP(), _links.State->PlayerMaxHP());
    if (_currentLifeWarningFrame > 0 && Tick(_currentLifeWarningFrameTime, _lifeWarningFrameTime, dt) &&
        ++_currentLifeWarningFrame >= OverlayFrames)
        _currentLifeWarningFrame = 0;
    UpdateWeaponTimers(dt);
    UpdateMoneyStateMachine(dt);
    UpdateMoneyAnimations(dt);

    if (Tick(_currentSpecialFrameTime, _specialFrameTime, dt)) {
        // While the bloop runs through 1, 2 and 3, the ordinary nine-frame cycle stands still; it
        // resumes once the bloop is back at 0.
        if (_currentSpecialBloopFrame > 0) _currentSpecialBloopFrame = (_currentSpecialBloopFrame + 1) % 4;
        else _currentSpecialFrame = (_currentSpecialFrame + 1) % 9;
        // The recharge runs from 2 to 11 once and then repeats 8 to 11.
        if (_currentSpecialRechargeFrame > 0 && ++_currentSpecialRechargeFrame >= SpecialIconFrames)
            _currentSpecialRechargeFrame = SpecialRechargeLoopStart;
    }

    if (_currentBossLostLifeTime > 0) {
        _currentBossLostLifeTime -= dt;
        // The speed is worked out again on each step of the delay, so it covers the final sum. A
        // loss of 30 with a speed time of 0.5 drains at 60 per second: big and small losses take
        // equally long.
        _bossLostLifeSpeed = _currentBossLostLife / _bossLostLifeSpeedTime;
    } else if (_currentBossLostLife > 0) {
        // The last step may carry it a little below nothing; the next hit adds to what is left.
        _currentBossLostLife -= _bossLostLifeSpeed * dt;
    }
}

void UIManager::UpdateMapTimers(float dt) {
    if (Tick(_currentMapBlinkTime, _mapBlinkTime, dt)) _mapBlink = !_mapBlink;
    if (_currentMapSelectFrame > 0 && Tick(_currentMapSelectFrameTime, _mapSelectFrameTime, dt))
        _currentMapSelectFrame = (_currentMapSelectFrame + 1) % _mapCursorFrames;
    if (_currentMapTeleportFrame >= 0 && Tick(_currentMapTeleportFrameTime, _mapTeleportFrameTime, dt) &&
        ++_currentMapTeleportFrame >= _mapTeleportFrames) {
        _currentMapTeleportFrame = -1;
        if (_links.World) _links.World->Flash(true);
    }
}

void UIManager::UpdateHealthTimers(float dt) {
    if (_currentHPLossFrame > 0 && Tick(_currentHPLossFrameTime, _hpLossFrameTime, dt) &&
        ++_currentHPLossFrame >= HeartFrames)
        _currentHPLossFrame = 0;
    for (HPLossAnimation& chunk : _hpLossAnimations)
        if (chunk.Frame >= 0 && Tick(chunk.FrameTime, _hpLossFrameTime, dt) && ++chunk.Frame >= ChunkFrames)
            chunk.Frame = -1;

    if (_currentHPLossDelayTime <= 0 || !_links.State) return;
    _currentHPLossDelayTime -= dt;
    // A delay that lands exactly on 0 has run out too: waiting for it to go below would keep the lost HP on
    // the bar for ever.
    if (_currentHPLossDelayTime > 0) return;
    // The lost HP break off the bar as one chunk; a maximum of 0 has no bar to break.
    const int hp = _links.State->PlayerHP(), maxHP = std::max(_links.State->PlayerMaxHP(), 1);
    // A chunk still moving is passed to the second place, replacing what was there, so at most two
    // are in motion.
    if (_hpLossAnimations[0].Frame >= 0) _hpLossAnimations[1] = _hpLossAnimations[0];
    HPLossAnimation& chunk = _hpLossAnimations[0];
    chunk.X = _currentHPLossX;
    chunk.Frame = 0;
    chunk.FrameTime = 0;
    chunk.SourceX = int(float(hp) / float(maxHP) * float(_lifeBarWidth));
    // Both ends are truncated separately and subtracted, so the chunk meets the remaining bar
    // without a gap. With 3 HP left, 1 lost, a maximum of 4 and a bar 80 wide, it starts at 60 and
    // is 80 - 60 = 20 wide.
    chunk.SourceWidth = int(float(_currentHPLossDelay + hp) / float(maxHP) * float(_lifeBarWidth)) - chunk.SourceX;
    _currentHPLossDelayTime = 0;
    _currentHPLossDelay = 0;
}

// Reads _links.State unchecked, so callers have to test it first, as UpdateIngameUI does.
int UIManager::LowLifeWarningThreshold(int maxHP) const {
    const GameStates& s = *_links.State;
    if (s.IsPostGame() && s.PostGameMaxHP() != PostGameOptionType::Disabled)
        return (s.PostGameMaxHP() == PostGameOptionType::Enabled ? GameSettings::PostGameMaxHPBig
                                                                 : GameSettings::PostGameMaxHPBigger) - 1;
    if (maxHP < 10) return std::max(0, int(float(maxHP) * _lowLifeWarningRatioThreslhold));
    return _lowLifeWarningThreshold;
}

void UIManager::UpdateLowLifeWarning(float dt, int hp, int maxHP) {
    const int threshold = LowLifeWarningThreshold(maxHP);
    if (threshold <= 0 || hp < 1 || hp > threshold) return;
    // The warning quickens as HP fall. With a threshold of 4 and times from 0.2 to 1.0, 4 HP give
    // a period of 1.0 and 1 HP gives 0.25 * 0.8 + 0.2 = 0.4.
    const float period = float(hp) / float(threshold) * (_lowLifeWarningMaxTime - _lowLifeWarningMinTime) +
                         _lowLifeWarningMinTime;
    _currentLifeWarningTime += dt;
    if (_currentLifeWarningTime < period) return;
    _currentLifeWarningTime -= period;
    _currentLifeWarningFrame = 1;
    _currentLifeWarningFrameTime = 0;
    if (_links.Shaker)
        _links.Shaker->ShakeScreen(ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration,
                                   ScreenShakeType::LifeBar, Vector2(0, 0), nullptr);
    if (_links.World && _links.World->HasPlayer() && !_links.World->IsSpecialAttacking())
        _links.World->BlinkBackgroundLowHP();
    if (const IInputHandler* device = _links.Device ? _links.Device() : nullptr)
        const_cast<IInputHandler*>(device)->Vibrate(0.6f, 0.15f);
}

void UIManager::UpdateWeaponTimers(float dt) {
    for (int i = 0; i < _ammoCapacity; ++i) {
        int& state = _currentAmmoStates[size_t(i)];
        // A shot begins at 3, so it shows states 3, 4 and 5 before the slot is at rest again.
        if (state > 0 && Tick(_currentAmmoStateTimes[size_t(i)], _ammoStateTime, dt) && ++state >= 6) state = 0;
    }
    // The ammunition wave holds still while the gauge is in state 8.
    if (_currentAmmoReloadTime > 0 && _currentReloadBarState < 8) {
        _currentAmmoReloadTime -= dt;
        if (_currentAmmoReloadTime < 0) _currentAmmoReloadTime = 0;
    }
    if (_currentReloadBarState == 5) {
        _currentBarTransferTime -= dt;
        if (_currentBarTransferTime < 0) {
            _currentBarTransferTime = 0;
            // Filling up the state's time makes the Tick below succeed in this same step, so state
            // 5 ends together with the transfer instead of waiting out its period.
            _currentBarStateTime = _barStateTime;
        }
    }
    if (_currentReloadBarState > 0 && Tick(_currentBarStateTime, _barStateTime, dt)) {
        --_currentReloadBarState;
        // States count down. A transfer runs 8, 7, 6, then 5 for as long as its timer lasts, then
        // 4 and 3, and jumps from 2 to idle. The highlight starts at 2 and therefore still passes
        // through 1.
        if (_currentReloadBarState == 4 && _currentBarTransferTime > 0) _currentReloadBarState = 5;
        else if (_currentReloadBarState == 2) _currentReloadBarState = 0;
    }
    if (_furyGain > 0 && Tick(_currentFuryGrainFrameTime, _furyGainFrameTime, dt)) _furyGain = 0;
    if (_currentReloadThresholdBlinkTime > 0) {
        _currentReloadThresholdBlinkTime -= dt;
        if (_currentReloadThresholdBlinkTime <= 0) _currentReloadThresholdColor = 0;
    }
    for (size_t m = 0; m < 3; ++m)
        if (_currentWeaponModFrame[m] < _weaponModMaxFrame &&
            Tick(_currentWeaponModBumpTime[m], _weaponModBumpTime, dt))
            ++_currentWeaponModFrame[m];

    if (_currentWeaponModRotation < 0) return;
    _currentWeaponModRotationTime += dt;
    if (_currentWeaponModRotationTime < _weaponModRotationTime) return;
    _currentWeaponModRotationTime -= _weaponModRotationTime;
    const int current = _currentWeaponModRotation;
    _currentWeaponModRotation = -1;
    if (!_links.State) return;
    const GameStates& s = *_links.State;
    const std::array<PlayerWeaponMod, 3> mods{s.PlayerWeaponMod1(), s.PlayerWeaponMod2(), s.PlayerWeaponMod3()};
    // Looks for the next held mod after the current slot, wrapping round: from 2 it tries 0, 1 and
    // then 2 again, so a single mod keeps the rotation. If none is held, it stays at -1 and stops.
    for (int step = 1; step <= 3; ++step) {
        const int slot = (current + step) % 3;
        if (HoldsMod(mods[size_t(slot)])) {
            _currentWeaponModRotation = slot;
            return;
        }
    }
}

// States: 0 idle, 1 armed, 2 money multiplied, 3 skill points multiplied, 4 pause, 5 waiting, 6 transfer
// (back to 5 while the wait runs), 7 to 9 the counter's blink.
void UIManager::UpdateMoneyStateMachine(float dt) {
    if (_currentMoneyState == 5) {
        _currentWaitBeforeCashInTime -= dt;
        if (_currentWaitBeforeCashInTime < 0) {
            _currentWaitBeforeCashInTime = 0;
            // As with the gauge's transfer, this lets the state advance in the same step the wait
            // ends.
            _currentMoneyStateTime = _moneyStateTime;
        }
    }
    if (_currentMoneyState <= 0) return;
    _currentMoneyStateTime += dt;
    if (_currentMoneyStateTime < _moneyStateTime) return;
    _currentMoneyStateTime -= _moneyStateTime;
    ++_currentMoneyState;
    if (_currentMoneyState == 2) {
        // The skip applies to the money alone and is used up here; skill points are multiplied in
        // the next state either way.
        ApplyCombo(true, !_shouldIgnoreCombo);
        _shouldIgnoreCombo = false;
    } else if (_currentMoneyState == 3) {
        ApplyCombo(false, true);
    } else if (_currentMoneyState == 6) {
        if (_currentWaitBeforeCashInTime > 0) {
            _currentMoneyState = 5;
        } else {
            _currentMoneyState = 0;
            CashIn();
        }
    } else if (_currentMoneyState > 9) {
        _currentMoneyState = 0;
    }
}

// Multiplies what is pending beyond the amount an earlier multiplication (or its skip) settled; an amount that
// shrank since (a price paid from it) is settled as it stands.
void UIManager::ApplyCombo(bool money, bool multiply) {
    if (!_links.State) return;
    GameStates& s = *_links.State;
    // With 100 settled and 150 pending, 100 is handed on as the part already dealt with. The
    // pending amount is read again after the multiplication, so a second pass cannot multiply it
    // twice.
    int& settled = money ? _settledPendingMoney : _settledPendingSkillPoints;
    if (multiply) {
        if (money) s.ApplyMoneyCombo(settled);
        else s.ApplySkillPointsCombo(settled);
    }
    settled = std::max(money ? s.PlayerPendingMoney() : s.PlayerPendingSkillPoints(), 0);
}

void UIManager::UpdateMoneyAnimations(float dt) {
    if (_currentCashInTime > 0) {
        _currentCashInTime -= dt;
        // The sparkle advances once per call, whatever dt is.
        _currentCashInFrame = (_currentCashInFrame + 1) % CashInSparkleFrames;
    }
    for (size_t counter = 0; counter < 2; ++counter)
        for (size_t column = 0; column < size_t(MoneyPrintableDigits); ++column) {
            int& frame = _moneyRollingFrames[counter][column];
            if (frame > 0 && Tick(_moneyRollingTimes[counter][column], _moneyRollingTime, dt) && ++frame > 2)
                frame = 0;
        }
}

}  // namespace qv
