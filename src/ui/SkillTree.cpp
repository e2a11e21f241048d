// The skill tree's model and step: which slot is where, what can be bought, how the selection moves, how a
// purchase is paid and an owned skill switched, and the feedback timers the drawing reads. A purchase takes the
// price from the pending skill points (which may go negative) and asks the HUD to bank them; the HUD's cash-in
// multiplies each pending amount only once, so a second purchase before the first is banked creates no points.
#include <algorithm>

#include "app/MathHelper.h"
#include "app/ScreenShaker.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

using A = SkillTreeAtlas;

SkillType SkillAt(int slot) { return GameSettings::Instance().SkillOrder()[size_t(slot)]; }

int BitOf(SkillType skill) { return MathHelper::HighestBit(uint32_t(skill)); }

// The previous node of a slot in its branch; the crown forks both ways from its root.
int Predecessor(int slot) { return slot == 28 ? 26 : slot - 1; }

bool IsBranchRoot(int slot) { return std::find(A::BranchFirst.begin(), A::BranchFirst.end(), slot) != A::BranchFirst.end(); }

// Advances a frame counter by at most one frame per step; true when it moved.
bool Advance(float& time, float dt) {
    time += dt;
    if (time < UIManager::_selectedSkillFrameTime) return false;
    time -= UIManager::_selectedSkillFrameTime;
    return true;
}

Rectangle NodeBox(Point p) {
    const Rectangle base = A::_skillFrameRectangles[0];
    return {p.X - 1, p.Y - 1, base.Width - 2, base.Height - 2};
}

}  // namespace

// The selection, the flashes and the inputs of the last opening stay as they were.
void UIManager::ResetSkillUI() { _currentSkillUnlockCooldown = _skillUnlockCooldown; }

void UIManager::SetSelectedSkill(int skill) {
    skill = std::clamp(skill, int(A::Trunk), A::SlotCount - 1);
    _previousSelectedSkill = _selectedSkill;
    _selectedSkill = skill;
    if (skill != _previousSelectedSkill) Sound(SoundEvent::SkillTreeScroll);
    _selectedSkillFrame = 3;
    _currentSelectedSkillFrameTime = 0;
}

int UIManager::GetSkillBranch(int skillSlotId) {
    for (int b = A::BranchCount - 1; b > 0; --b)
        if (skillSlotId >= A::BranchFirst[size_t(b)]) return b;
    return 0;
}

int UIManager::GetSkillBranchSize(int branch) const {
    if (branch < 0 || branch >= A::BranchCount - 1 || !_links.State) return 0;
    const SkillType owned = _links.State->Skills();
    int count = 0;
    for (int slot = A::BranchLast[size_t(branch)]; slot > A::BranchFirst[size_t(branch)]; --slot) {
        if (Any(owned & SkillAt(slot))) return count;
        ++count;
    }
    return count;
}

bool UIManager::IsSkillAvailable(int skillSlotId) const {
    if (skillSlotId < 0 || skillSlotId >= A::SlotCount || !_links.State) return false;
    if (GetSkillBranch(skillSlotId) >= _links.State->UnlockedSkillBranches()) return false;
    if (IsBranchRoot(skillSlotId)) return true;
    return Any(_links.State->Skills() & SkillAt(Predecessor(skillSlotId)));
}

bool UIManager::UpdateSkillUI(float gameTime, bool up, bool down, bool left, bool right, bool select,
                              bool selectFromMouse) {
    // 1-3. The cursor and the two flashes.
    if (_selectedSkillFrame < 6 && Advance(_currentSelectedSkillFrameTime, gameTime)) ++_selectedSkillFrame;
    if (_currentSkillAcquisitionFrame >= 0 && Advance(_currentSkillAcquisitionFrameTime, gameTime) &&
        ++_currentSkillAcquisitionFrame >= A::AcquisitionFrames)
        _currentSkillAcquisitionFrame = -1;
    if (_currentSkillCantFrame >= 0 && Advance(_currentSkillCantFrameTime, gameTime) &&
        ++_currentSkillCantFrame >= int(A::_skillCantFrames.size()))
        _currentSkillCantFrame = -1;

    // 4. A pointer takes the selection only when it moves, so a resting mouse never undoes a key move.
    if (const std::optional<Point> pointer = Pointer(); pointer && *pointer != _prevMousePosition) {
        const Rectangle trunk = A::_skillFrameRectangles[size_t(std::clamp(_selectedSkillFrame + 5, 7, 11))];
        if (Rectangle(216, 159, trunk.Width, trunk.Height).Contains(*pointer) && _selectedSkill != A::Trunk)
            SetSelectedSkill(A::Trunk);
        for (int slot = 0; slot < A::SlotCount; ++slot)
            if (NodeBox(A::_skillPositions[size_t(slot)]).Contains(*pointer) && slot != _selectedSkill)
                SetSelectedSkill(slot);
        _prevMousePosition = *pointer;
    }

    // 5-6. Moves on new presses; a vertical and a horizontal press in one step make both moves.
    auto move = [this](int target) {
        if (target != A::Stay) SetSelectedSkill(target);
    };
    if (up && !_prevHubUIUp) move(A::NeighboursOf(_selectedSkill).Up);
    else if (down && !_preHubUIDown) move(A::NeighboursOf(_selectedSkill).Down);
    if (left && !_prevHubUILeft) move(A::NeighboursOf(_selectedSkill).Left);
    else if (right && !_prevHubUIRight) move(A::NeighboursOf(_selectedSkill).Right);

    // 7-8. The cool-down, and a click on the back prompt.
    if (_currentSkillUnlockCooldown > 0) _currentSkillUnlockCooldown -= gameTime;
    const bool newSelect = select && !_prevHubUISelect;
    const bool close = newSelect && _isHubUIBackHighlighted && selectFromMouse;

    // 9. The select action.
    if (!close && newSelect && _selectedSkill >= 0 && _currentSkillUnlockCooldown <= 0 && _links.State) {
        GameStates& s = *_links.State;
        const SkillType skill = SkillAt(_selectedSkill);
        const bool owned = Any(s.Skills() & skill), enabled = Any(s.EnabledSkills() & skill);
        auto acquired = [this] {
            _currentSkillCantFrame = -1;
            _currentSkillAcquisitionFrame = 0;
            _currentSkillAcquisitionFrameTime = 0;
            _acquiredSkill = _selectedSkill;
        };
        auto refused = [this] {
            _currentSkillAcquisitionFrame = -1;
            _currentSkillCantFrame = 0;
            _currentSkillCantFrameTime = 0;
            _acquiredSkill = _selectedSkill;
        };
        auto shake = [this](ScreenShakeType type) {
            if (_links.Shaker)
                _links.Shaker->ShakeScreen(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration, type,
                                           Vector2(0, 0), nullptr);
        };
        if (!owned && IsSkillAvailable(_selectedSkill)) {
            const int price = GameSettings::Instance().GetSkillPrice(BitOf(skill));
            if (s.PlayerSkillPoints() + s.PlayerPendingSkillPoints() >= price) {
                s.SetPlayerPendingSkillPoints(s.PlayerPendingSkillPoints() - price);
                ApplyPendingCombo(false);
                acquired();
                s.GiveSkill(skill);
                if (_links.World) _links.World->InitHubBells();
                Sound(SoundEvent::SkillTreeSelect);
                shake(ScreenShakeType::SkillDescription);
                _currentSkillUnlockCooldown = _skillUnlockCooldown;
            } else {
                refused();
                Sound(SoundEvent::SkillTreeDenied);
                shake(ScreenShakeType::SkillPoints);
            }
        } else if (owned) {
            s.SwitchSkill(skill);
            _currentSkillUnlockCooldown = _skillUnlockCooldown;
            if (enabled) {
                refused();
                Sound(SoundEvent::SkillTreeDeSelect);
            } else {
                acquired();
                Sound(SoundEvent::SkillTreeSelect);
                shake(ScreenShakeType::SkillDescription);
            }
        }
    }

    // 10. Only the selected skill's demonstration shows; the others fade and rest at their first frame.
    const int current = _selectedSkill >= 0 ? BitOf(SkillAt(_selectedSkill)) : A::PadlockBit;
    bool shown = false;
    for (int i = 0; i < A::SkillBits; ++i) {
        float& t = _skillTutorialTimes[size_t(i)];
        if (i == current) {
            t = std::min(t + gameTime, _skillTutorialWaitAppearTime + _skillTutorialFadeTime);
        } else {
            t -= gameTime;
            if (t < _skillTutorialWaitAppearTime) t = 0;
        }
        shown = shown || t >= _skillTutorialWaitAppearTime;
    }
    for (int i = 0; i < A::SkillBits; ++i) {
        const SkillTreeAtlas::Clip& clip = A::_skillClips[size_t(i)];
        if (clip.Frames <= 0) continue;
        if (!shown) {
            _currentSkillTutorialFrames[size_t(i)] = 0;
            _currentSkillTutorialFrameTime[size_t(i)] = 0;
            continue;
        }
        float& t = _currentSkillTutorialFrameTime[size_t(i)];
        t += gameTime;
        if (t >= clip.FrameTime) {
            t -= clip.FrameTime;
            _currentSkillTutorialFrames[size_t(i)] = (_currentSkillTutorialFrames[size_t(i)] + 1) % clip.Frames;
        }
    }

    // 11.
    _prevHubUIUp = up;
    _preHubUIDown = down;
    _prevHubUILeft = left;
    _prevHubUIRight = right;
    _prevHubUISelect = select;
    _prevHubUISelectFromMouse = selectFromMouse;
    return close;
}

}  // namespace qv
