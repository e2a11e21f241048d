// The combo meter: a streak of enemy hits fills a bar, a full bar raises the run's money multiplier by a tenth,
// three seconds without a hit empties the bar, and being hurt knocks the multiplier back. The multiplier itself
// lives in the game state (whole part and tenths); this object owns the bar and the four animations the HUD
// draws from it. One process-wide instance, game thread only.
#pragma once

#include <array>
#include <cstdint>

#include "player/PlayerAttackType.h"
#include "player/PlayerSeams.h"

namespace qv {

class GameStates;

// One hit's share of the bar, with its pop-in animation.
struct Combo {
    static constexpr float FrameTime = 0.05f;

    PlayerAttackType AttackType = PlayerAttackType::Slash;
    int32_t Amount = 0;
    bool IsBonus = false;
    int32_t CurrentFrame = 0;  // 1 to 3 while popping in, 0 when done
    float CurrentFrameTime = 0;

    Combo() = default;
    Combo(PlayerAttackType attackType, int32_t amount, bool isBonus)
        : AttackType(attackType), Amount(amount), IsBonus(isBonus), CurrentFrame(1) {}
    void Update(float elapsed);
};

class ComboManager final : public IPlayerCombo {
public:
    static constexpr int RowCount = 4;      // slash, dash, smash, blast
    static constexpr int EntriesPerRow = 10;
    static constexpr float TimeLimit = 3.0f;
    static constexpr float AnimationFrameTime = 0.08f;
    // Points of the n-th hit of one row: repeating one attack pays less and less.
    static constexpr std::array<int32_t, EntriesPerRow> ComboValues = {10, 6, 4, 3, 3, 3, 3, 3, 3, 3};
    // Points that fill the bar, by multiplier level above x1.0.
    static constexpr std::array<int32_t, 20> Requirements = {60,  64,  68,  72,  76,  80,  84,  88,  92,  96,
                                                             100, 102, 104, 106, 108, 110, 112, 114, 116, 118};

    static ComboManager& Instance();  // over the game's state
    explicit ComboManager(GameStates& states);

    void AddCombo(PlayerAttackType attackType, bool isBonus);
    void IncreaseCombo(int amount);  // tenths, stopping at the maximum
    void BreakCombo() override;
    void Update(float gameTime, float nonFreezedGameTime, bool isRoomCleared, bool isRoomSpecial);
    void Reset() override;  // the current bar empties; the animations go on
    void ResetMaxCombo();  // the multiplier was set outright: the level-up animations stop

    // What the HUD reads.
    int Count() const;
    int PreviousCount() const;
    int PreviousAmount() const { return _previousComboAmount; }
    int CurrentAmount() const { return _currentComboAmount; }
    int Requirement() const;
    int PreviousRequirement() const;
    Combo GetCombo(int id) const { return Find(*_combos, *_comboCount, id); }
    Combo GetPreviousCombo(int id) const { return Find(*_combosPrevious, *_comboCountPrevious, id); }
    int NextComboState() const { return _currentNextComboFrame; }
    int ComboBreakState() const { return _currentComboBreakFrame; }
    int ComboLooseState() const { return _currentComboLooseFrame; }
    int MaxComboState() const { return _currentMaxComboFrame; }
    float LimitProgress() const;
    void SetLimitProgress(float value) override { _currentComboTimeLimit = value; }
    float TimeLeft() const { return _currentComboTimeLimit; }

private:
    using Rows = std::array<std::array<Combo, EntriesPerRow>, RowCount>;
    using Counts = std::array<int32_t, RowCount>;

    static Combo Find(const Rows& rows, const Counts& counts, int id);
    bool IsAtMax() const;
    int RequirementAt(int indexedLevel) const;
    void SwapBars();
    bool Advance(int& frame, float elapsed);  // one frame per AnimationFrameTime; true when a frame passed

    GameStates& _states;
    Rows _rowsA{}, _rowsB{};
    Counts _countA{}, _countB{};
    Rows* _combos = &_rowsA;
    Rows* _combosPrevious = &_rowsB;
    Counts* _comboCount = &_countA;
    Counts* _comboCountPrevious = &_countB;
    int _previousComboAmount = 0;
    int _currentComboAmount = 0;
    float _currentComboTimeLimit = 0;
    float _currentAnimationFrameTime = 0;
    int _currentNextComboFrame = 0;
    int _currentComboBreakFrame = 0;
    int _currentComboLooseFrame = 0;
    int _currentMaxComboFrame = 0;
};

}  // namespace qv
