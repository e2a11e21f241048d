/*
 * Collects hits as points in a timed bar and raises the player's combo level by a tenth when the
 * bar is full. The level lives in GameStates; the bar, its clock and the animation frames live
 * here. Two bars trade places: the current one collects while the previous one is kept for the
 * closing animation. A change of bar swaps them, starts one frame counter, clears the others and
 * the shared animation clock, saves the old amount and only then calls Reset, which wipes it.
 * Update runs the clock and the animations.
 */
#include "player/ComboManager.h"

#include <algorithm>
#include <utility>

#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {
constexpr int TutorialTileset = 4;
constexpr int MaxNextComboFrame = 5;
constexpr int MaxBreakFrame = 3;
constexpr int MaxLooseFrame = 6;
constexpr int MaxMaxComboFrame = 15;
}  // namespace

// Frame 0 means idle; frames 1 to 3 play once, and reaching 4 returns to 0, which also ends the
// loop.
void Combo::Update(float elapsed) {
    if (CurrentFrame < 1) return;
    CurrentFrameTime += elapsed;
    while (CurrentFrame >= 1 && CurrentFrameTime >= FrameTime) {
        CurrentFrameTime -= FrameTime;
        if (++CurrentFrame >= 4) CurrentFrame = 0;
    }
}

ComboManager& ComboManager::Instance() {
    static ComboManager instance(GameStates::Instance());
    return instance;
}

ComboManager::ComboManager(GameStates& states) : _states(states) {}

// Levels are in tenths and the index counts from 10, so a maximum of 40 is reached at index 30.
bool ComboManager::IsAtMax() const { return _states.PlayerIndexedCombo() >= _states.MaxCombo() - 10; }

int ComboManager::RequirementAt(int indexedLevel) const {
    // A level the table does not reach (a tuned maximum above it) keeps the last requirement.
    return Requirements[size_t(std::clamp(indexedLevel, 0, int(Requirements.size()) - 1))];
}

int ComboManager::Requirement() const { return IsAtMax() ? 0 : RequirementAt(_states.PlayerIndexedCombo()); }

int ComboManager::PreviousRequirement() const {
    const int index = _states.PlayerIndexedCombo() - 1;
    if (index < 0 || index >= _states.MaxCombo() - 10) return 0;
    return RequirementAt(index);
}

// Runs from 0 just after a hit to 1 when the time is up.
float ComboManager::LimitProgress() const { return IsAtMax() ? 1.0f : 1.0f - _currentComboTimeLimit / TimeLimit; }

int ComboManager::Count() const {
    int n = 0;
    for (int c : *_comboCount) n += c;
    return n;
}

int ComboManager::PreviousCount() const {
    int n = 0;
    for (int c : *_comboCountPrevious) n += c;
    return n;
}

// The id numbers the entries row after row: with counts 2 and 3, id 3 passes the first row as 3 -
// 2 = 1 and finds the second row's entry 1.
Combo ComboManager::Find(const Rows& rows, const Counts& counts, int id) {
    if (id < 0) return {};
    for (int row = 0; row < RowCount; ++row) {
        if (id < counts[size_t(row)]) return rows[size_t(row)][size_t(id)];
        id -= counts[size_t(row)];
    }
    return {};
}

// The bar that becomes current still holds its old counts, so a Reset must follow.
void ComboManager::SwapBars() {
    std::swap(_combos, _combosPrevious);
    std::swap(_comboCount, _comboCountPrevious);
}

void ComboManager::Reset() {
    _comboCount->fill(0);
    _currentComboAmount = 0;
}

// The next-level animation is stopped too, since its frame 3 could start the maximum animation
// again.
void ComboManager::ResetMaxCombo() { _currentNextComboFrame = _currentMaxComboFrame = 0; }

void ComboManager::AddCombo(PlayerAttackType attackType, bool isBonus) {
    const int row = int(attackType);
    if (row < 0 || row >= RowCount) return;  // only the four base attacks have a row
    if (!_states.HasCombo() || _states.Tileset() == TutorialTileset || IsAtMax()) return;
    if (!_states.HasDeadlyCombo()) isBonus = false;

    const int requirement = RequirementAt(_states.PlayerIndexedCombo());
    int32_t& count = (*_comboCount)[size_t(row)];
    // A full row gives no more points, but the hit still restarts the clock below.
    if (count < EntriesPerRow) {
        int points = ComboValues[size_t(count)] * (isBonus ? 2 : 1);
        _currentComboAmount += points;
        if (_currentComboAmount > requirement) {
            // With 18 points, a hit of 5 and a requirement of 20, the sum 23 is 3 over, so the
            // entry keeps 2.
            points -= _currentComboAmount - requirement;  // the bar ends exactly full
            _currentComboAmount = requirement;
        }
        (*_combos)[size_t(row)][size_t(count)] = Combo(attackType, points, isBonus);
        ++count;
    }
    _currentComboTimeLimit = TimeLimit;

    if (_currentComboAmount >= requirement) {
        SwapBars();
        _currentNextComboFrame = 1;
        _currentAnimationFrameTime = 0;
        _currentComboBreakFrame = _currentComboLooseFrame = _currentMaxComboFrame = 0;
        _previousComboAmount = _currentComboAmount;
        Reset();
        _states.SetPlayerLowCombo(_states.PlayerLowCombo() + 1);
    }
}

void ComboManager::IncreaseCombo(int amount) {
    const int room = _states.MaxCombo() - 10 - _states.PlayerIndexedCombo();
    const int step = std::min(amount, room);
    if (step < 1) return;
    SwapBars();
    _currentNextComboFrame = 1;
    _currentAnimationFrameTime = 0;
    _currentComboBreakFrame = _currentComboLooseFrame = _currentMaxComboFrame = 0;
    _previousComboAmount = _currentComboAmount;
    Reset();
    // One tenth at a time: the setter carries a single ten into the whole part per call.
    for (int i = 0; i < step; ++i) _states.SetPlayerLowCombo(_states.PlayerLowCombo() + 1);
}

// Takes away half of what lies above 10, at least one tenth: level 25 loses 15 / 2 = 7 and becomes
// 18, stored as high 1 and low 8. The floor then stops level 10 from falling to 9.
void ComboManager::BreakCombo() {
    const int level = _states.PlayerIndexedCombo() + 10;
    const int loss = std::max(1, (level - 10) / 2);
    int next = level - loss;
    const int floor = _states.HasUltraCombo() ? GameSettings::UltraComboMinimum : 10;
    next = std::max(next, floor);
    _states.SetPlayerLowCombo(next % 10);
    _states.SetPlayerHighCombo(next / 10);

    const bool wasShowingMax = _currentMaxComboFrame > 0;
    SwapBars();
    _currentComboBreakFrame = 1;
    _currentAnimationFrameTime = 0;
    // No points are collected at the maximum, so a full bar stands in. Requirement must be read
    // after the level is lowered, as it is 0 at the maximum.
    _previousComboAmount = wasShowingMax ? Requirement() : _currentComboAmount;
    _currentNextComboFrame = _currentComboLooseFrame = _currentMaxComboFrame = 0;
    Reset();
    // With the clock at 0, Update does not start the loose animation on top of the break.
    _currentComboTimeLimit = 0;
}

// Moves at most one frame per call and keeps the surplus time for the next.
bool ComboManager::Advance(int& frame, float elapsed) {
    _currentAnimationFrameTime += elapsed;
    if (_currentAnimationFrameTime < AnimationFrameTime) return false;
    _currentAnimationFrameTime -= AnimationFrameTime;
    ++frame;
    return true;
}

void ComboManager::Update(float gameTime, float nonFreezedGameTime, bool isRoomCleared, bool isRoomSpecial) {
    if (_currentComboTimeLimit > 0) {
        float elapsed = gameTime;
        if (_states.HasDeepBreath() && isRoomCleared)
            elapsed = isRoomSpecial ? 0.0f : GameSettings::DeepBreathSpeedModifier * gameTime;
        _currentComboTimeLimit -= elapsed;
        if (_currentComboTimeLimit <= 0) {
            // Running out of time costs the collected points, not the level; at the maximum there
            // is no bar to lose, and its animation goes on.
            if (!IsAtMax()) {
                SwapBars();
                _currentComboLooseFrame = 1;
                _currentAnimationFrameTime = 0;
                _currentNextComboFrame = _currentComboBreakFrame = _currentMaxComboFrame = 0;
                _previousComboAmount = _currentComboAmount;
            }
            Reset();
        }
    }

    if (_currentNextComboFrame > 0) {
        // Frame 1 is held until the entries of the filled bar have finished their own animations.
        if (_currentNextComboFrame == 1) {
            bool playing = false;
            for (int row = 0; row < RowCount; ++row)
                for (int i = 0; i < (*_comboCountPrevious)[size_t(row)]; ++i) {
                    Combo& entry = (*_combosPrevious)[size_t(row)][size_t(i)];
                    entry.Update(nonFreezedGameTime);
                    playing = playing || entry.CurrentFrame > 0;
                }
            if (!playing) {
                _currentNextComboFrame = 2;
                _currentAnimationFrameTime = 0;
            }
        } else if (Advance(_currentNextComboFrame, nonFreezedGameTime)) {
            // The maximum animation starts at frame 3 and overlaps the end of this one, so it is
            // stepped here: frames 3, 4, 5 give it 1, 2, 3. Stepping before starting keeps it from
            // skipping its first frame.
            if (_currentMaxComboFrame > 0 && _currentMaxComboFrame < MaxMaxComboFrame) ++_currentMaxComboFrame;
            if (_currentNextComboFrame == 3 && IsAtMax()) _currentMaxComboFrame = 1;
            if (_currentNextComboFrame >= MaxNextComboFrame) _currentNextComboFrame = 0;
        }
    } else if (_currentComboBreakFrame > 0) {
        if (Advance(_currentComboBreakFrame, gameTime) && _currentComboBreakFrame > MaxBreakFrame)
            _currentComboBreakFrame = 0;
    } else if (_currentComboLooseFrame > 0) {
        if (Advance(_currentComboLooseFrame, gameTime) && _currentComboLooseFrame > MaxLooseFrame)
            _currentComboLooseFrame = 0;
    } else if (_currentMaxComboFrame > 0) {
        // Stops at frame 15 and stays there, which BreakCombo reads as the maximum still showing.
        if (_currentMaxComboFrame < MaxMaxComboFrame) Advance(_currentMaxComboFrame, gameTime);
    } else {
        // Entries of the current bar move only while no bar animation plays.
        for (int row = 0; row < RowCount; ++row)
            for (int i = 0; i < (*_comboCount)[size_t(row)]; ++i)
                (*_combos)[size_t(row)][size_t(i)].Update(nonFreezedGameTime);
    }
}

}  // namespace qv
