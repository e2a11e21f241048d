// The process-wide game state, wired to the tuning table's rules. Kept apart so that tests, which build
// their own GameStates, do not pull in the process-wide singletons.
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

class GameSettingsRules final : public IStateRules {
public:
    PlayerWeaponMod GetWeaponMod(DropWeaponType type, PlayerWeaponMod mod1, PlayerWeaponMod mod2, PlayerWeaponMod mod3,
                                 bool fullyModded, bool isInstantMod) override {
        return GameSettings::Instance().GetWeaponMod(type, mod1, mod2, mod3, fullyModded, isInstantMod);
    }
    DropWeaponType GetUpgradedVersion(DropWeaponType type) override {
        return GameSettings::Instance().GetUpgradedVersion(type);
    }
    int GetSkillPrice(int skillId) const override { return GameSettings::Instance().GetSkillPrice(skillId); }
    uint32_t SkillBranch(int branch) const override {
        const GameSettings& settings = GameSettings::Instance();
        switch (branch) {
            case 1: return settings.SkillBranch1();
            case 2: return settings.SkillBranch2();
            case 3: return settings.SkillBranch3();
            case 4: return settings.SkillBranch4();
            case 5: return settings.SkillBranch5();
            case 6: return settings.SkillBranch6();
            default: return settings.SkillBranch7();
        }
    }
    int PlayerCompatibleWeapon(int weapon) const override {
        const auto& table = GameSettings::Instance().PlayerCompatibleWeapons();
        return weapon >= 0 && size_t(weapon) < table.size() ? table[size_t(weapon)] : -1;
    }
};

}  // namespace

// No lock: the first use happens on the initial loading task before the game thread reads it.
GameStates& GameStates::Instance() {
    static GameSettingsRules rules;
    static GameStates instance(GameStateLinks{.Rules = &rules});
    return instance;
}

}  // namespace qv
