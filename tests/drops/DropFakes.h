// Recording doubles for what drops and coins reach (sounds, particles, shakes, the player, the world and HUD,
// the drawing widgets), wired into DropLinks with a recording coin pool; and a way to set an item's price.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "drops/Drop.h"
#include "drops/DropLinks.h"
#include "rooms/RoomDropFakes.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"

namespace qv {

// The tuning table's prices are private; tests set the few they need.
struct GameSettingsTestAccess {
    // Writes straight into the one shared table, indexed by the item's value, and does not put the
    // old prices back, so a test that depends on a price should set it itself.
    static void SetItemPrice(DropItemType item, int32_t basePrice, int32_t lifePrice) {
        GameSettings::Instance()._itemPrices[size_t(item)] = basePrice;
        GameSettings::Instance()._itemHPPrices[size_t(item)] = lifePrice;
    }
};

}  // namespace qv

namespace qv::test {

// What is kept of one shake; force, duration and position are dropped. The address tells which
// object the shake was tied to and is not followed.
struct ShakeCall {
    ScreenShakeType Type;
    const void* Tied;
};

// Appends each call in order and never clears the lists, so Played and Shook answer for the whole
// time since the rig was built. A test that needs to know when or how often something happened has
// to look at the lists themselves.
class RecordingFeedback final : public IDropFeedback {
public:
    void Play(SoundEvent evt) override { Sounds.push_back(evt); }
    void AddParticle(ParticleType model, Vector2 position) override { Particles.push_back({model, position}); }
    void Shake(ScreenShakeForce, ScreenShakeDuration, ScreenShakeType type, Vector2, const void* tied) override {
        Shakes.push_back({type, tied});
    }
    // A recorded shake does not move anything, so positions stay what the drop's own state makes
    // them.
    Vector2 ShakeOffset(ScreenShakeType, const void*) const override { return Vector2::Zero(); }

    bool Played(SoundEvent evt) const { return std::find(Sounds.begin(), Sounds.end(), evt) != Sounds.end(); }
    bool Shook(ScreenShakeType type) const {
        return std::any_of(Shakes.begin(), Shakes.end(), [&](const ShakeCall& s) { return s.Type == type; });
    }
    std::vector<SoundEvent> Sounds;
    std::vector<std::pair<ParticleType, Vector2>> Particles;
    std::vector<ShakeCall> Shakes;
};

// Answers from public fields that a test may change at any moment, and only notes the orders it
// gets: a rebuild or reload raises a count and changes no weapon.
class FakePlayer final : public IDropPlayer {
public:
    bool Exists() const override { return Present; }
    Vector2 Position() const override { return At; }
    void AddBonusFeedback(BonusFeedbackType type) override { Feedbacks.push_back(type); }
    void UpdateWeapon(bool) override { ++Rebuilds; }
    void ReloadWeapon() override { ++Reloads; }
    void SetPlayerWeapon(DropWeaponType weapon, bool, bool) override { Equipped = weapon; }

    bool Present = true;
    Vector2 At{160, 200};
    std::vector<BonusFeedbackType> Feedbacks;
    int Rebuilds = 0, Reloads = 0;
    // Empty until a weapon is handed over, then the last one given; earlier ones are overwritten.
    std::optional<DropWeaponType> Equipped;
};

// Notes each effect on the world instead of carrying it out, and answers the two questions, empty
// shop and mod choice, from fields a test can set.
class RecordingWorld final : public IDropWorld {
public:
    // The three map reveals share one list, told apart as 0 for full, 1 for boss and 2 for random,
    // so that their order is kept too.
    void RevealFullMap() override { Reveals.push_back(0); }
    void RevealBossMap() override { Reveals.push_back(1); }
    void RevealRandomMap() override { Reveals.push_back(2); }
    void HitFeedback(Vector2, bool) override { ++HitFeedbacks; }
    bool IsShopEmpty() const override { return ShopEmpty; }
    void ShouldCashIn() override { ++CashIns; }
    // Sums the tenths, so several small raises and one large raise look the same here.
    void IncreaseCombo(int tenths) override { Combo += tenths; }
    void TalkToDrone(int conversation) override { Conversations.push_back(conversation); }
    void UnlockAchievement(Achievement achievement) override { Achievements.push_back(achievement); }
    void ApplyPendingCombo(bool) override { ++PendingComboApplied; }
    void BlinkMoney() override { ++MoneyBlinks; }
    void BumpWeaponMod(int slot) override { Bumped.push_back(slot); }
    int CurrentModChoice() const override { return ModChoice; }

    std::vector<int> Reveals, Conversations, Bumped;
    std::vector<Achievement> Achievements;
    int HitFeedbacks = 0, CashIns = 0, Combo = 0, PendingComboApplied = 0, MoneyBlinks = 0, ModChoice = -1;
    bool ShopEmpty = false;
};

// Draws nothing unless a test hands it textures.
class FakeDrawing final : public IDropDrawing {
public:
    std::optional<WeaponStatistics> Statistics(DropWeaponType) const override { return std::nullopt; }
    const Texture2D* Common(int id) const override { return TextureSource ? TextureSource(id) : nullptr; }
    const BMFont* Font() const override { return nullptr; }
    // A fixed width for whatever bonus is asked, so a layout built on it does not depend on a
    // font.
    int MeasureBonus(int, int, bool) const override { return 20; }
    void DrawBonus(SpriteBatch&, int, int, int, int, bool) const override {}
    void DrawSlashPrompt(SpriteBatch&, int, int) const override {}
    std::function<const Texture2D*(int)> TextureSource;
};

// The doubles wired together, over a plain run of the shared game state.
struct DropRig {
    ScopedRun Run;
    RecordingFeedback Feedback;
    FakePlayer Player;
    RecordingWorld World;
    FakeDrawing Drawing;
    RecordingMoney Money;
    // Holds the addresses of the members above, so it comes after them, and the rig has to outlive
    // the drops made with it and stay where it was built.
    DropLinks Links{&Feedback, &Player, &World, &Drawing, &Money};

    explicit DropRig(int tileset = 0) : Run(tileset) {
        BindGameRunView();
        // A fixed seed gives every new rig the same run of random numbers, so a failing roll can
        // be repeated.
        Randomizer::Instance().Reseed(77);
        GameStates& s = States();
        // The game state is shared between tests, so these values are put to zero for each rig;
        // the zero money is also what makes a purchase fail unless a test grants some. The list
        // deduces a single type, so a setter can join it only if its signature matches the others.
        for (auto set : {&GameStates::SetPlayerMaxAmmoBonus, &GameStates::SetPlayerReloadBonus,
                         &GameStates::SetPlayerSwordDmgBonus, &GameStates::SetPlayerDroneDmgBonus,
                         &GameStates::SetPlayerStunDmgBonus, &GameStates::SetPlayerSpecialCooldownBonus,
                         &GameStates::SetPlayerSpecialSlash, &GameStates::SetPlayerShield,
                         &GameStates::SetPlayerMoney, &GameStates::SetPlayerPendingMoney})
            (s.*set)(0);
    }

    // The false is the challenge prize flag; a test that wants such a prize builds its Drop
    // directly.
    std::unique_ptr<Drop> Make(int32_t type, DropState state, DropPriceType price = DropPriceType::Money,
                               Vector2 at = {168, 120}) {
        return std::make_unique<Drop>(type, at, state, price, false, Links);
    }
    // For items only; a weapon has no DropItemType and goes through the other overload as
    // WeaponDropIndex plus its own number.
    std::unique_ptr<Drop> Make(DropItemType type, DropState state, DropPriceType price = DropPriceType::Money,
                               Vector2 at = {168, 120}) {
        return Make(int32_t(type), state, price, at);
    }
    static GameStates& States() { return GameStates::Instance(); }
};

// A shop offer on display, past its untouchable time, with the player at it.
inline void ShowOffer(Drop& drop, IRoomGrid& room, const DropList& others) {
    drop.SpawnShop(0);
    // One step of 0.3 outlasts the untouchable quarter second of an offer that appears without
    // delay.
    drop.Update(0.3f, room, others);
    // Set after the update, not before, because updating a drop the player stands at has effects
    // of its own, such as marking a weapon mod as read.
    drop.SetTouchByPlayer(true);
}

// A drop lying at rest where it is, takeable.
inline void LayDown(Drop& drop, IRoomGrid& room, const DropList& others) {
    drop.Update(1.1f, room, others);  // the launch's untouchable second is over; without a launch it does not fall
}

}  // namespace qv::test
