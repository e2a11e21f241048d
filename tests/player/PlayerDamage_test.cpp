// A hit on the player: its rules in their order (refusal, invulnerability, HP assist, post-game damage, gamble,
// shield, life, second wind) and what it shows the world, over a real game state.
#include <gtest/gtest.h>

#include "player/PlayerDamageWorld.h"
#include "player/PlayerFixtures.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv::test {
namespace {

// Calls Player::Hit on a player built over a real game state, then reads back life, shield,
// upgrades and the calls the hit made. DamageRig swaps its own combo and damage world into the
// player's services: the world double feeds in the HP assist and the gamble roll, and both doubles
// count what comes out. An accepted hit starts invulnerability, so a second hit on the same player
// needs ResetInvulnerability first or it is refused.
class CountingCombo : public RecordingCombo {
public:
    void BreakCombo() override { ++Breaks; }
    int Breaks = 0;
};

// Assist and Roll are inputs a test sets; the other fields add up over the life of the rig, since
// ForgetCalls does not touch them.
class RecordingDamageWorld : public IPlayerDamageWorld {
public:
    HPAssistType HPAssist() const override { return Assist; }
    // The same roll on every call makes the gamble predictable: the table below loses it with 0
    // and wins it with 0.999.
    float NextFloat() override { return Roll; }
    void MarkAllEnemies() override { ++MarkedAll; }
    void MarkEnemy(IEnemy&) override { ++Marked; }
    void ShakeHit() override { ++Shakes; }
    void Vibrate(float, float) override { ++Rumbles; }
    void StartBattle() override { ++Battles; }
    void HitSoundFeedback() override { ++Envelopes; }
    void HitStop() override { ++Stops; }
    void DisappearToGameover(Vector2, SpriteEffects) override { ++GameoverWipes; }
    void StopMusicForDeath() override { ++MusicStops; }
    void StopRoomSounds() override { ++RoomSoundStops; }
    void BlinkHit() override { ++Blinks; }
    void HitFeedback(Vector2, bool shield) override { Sprites.push_back(shield); }
    HPAssistType Assist = HPAssistType::None;
    float Roll = 0.5f;
    int MarkedAll = 0, Marked = 0, Shakes = 0, Rumbles = 0, Battles = 0, Envelopes = 0, Stops = 0;
    int GameoverWipes = 0, MusicStops = 0, RoomSoundStops = 0, Blinks = 0;
    std::vector<bool> Sprites;
};

// The player is handed raw pointers to Combo, World and the parts of Rig, so Body is declared last
// to be destroyed first.
struct DamageRig {
    PlayerRig Rig;
    CountingCombo Combo;
    RecordingDamageWorld World;
    std::unique_ptr<Player> Body;
    explicit DamageRig(int tileset = 2) {
        Rig.State.GoToTileset(tileset);
        PlayerServices services = Rig.Services();
        services.Combo = &Combo;
        services.Damage = &World;
        Body = std::make_unique<Player>(Vector2{100, 100}, services);
        Rig.ForgetCalls();
    }
    GameStates& State() { return *Rig.State.State; }
};

constexpr HitSource Enemy{HitSourceType::SmallEnemy, 3, nullptr};
constexpr HitSource Trap{HitSourceType::SpecialTile, 7, nullptr};
// A hit with no source type passes by the shield, the HP assist, second wind and the damage
// challenge, as the cases below show.
constexpr HitSource Nobody{HitSourceType::None, -1, nullptr};

TEST(PlayerDamage, HitRulesInTheirOrder) {
    struct Case {
        const char* Name;
        HitSource Source;
        int HP, Shield;
        HPAssistType Assist;
        bool Gamble;
        float Roll;
        bool SecondWind;
        int ExpectedHP, ExpectedShield, ExpectedBreaks;
        std::vector<bool> ExpectedSprites;  // the world's hit sprite, shield variant or not
    };
    const Case cases[] = {
        {"plain hit takes a life point", Enemy, 5, 0, HPAssistType::None, false, 0, false, 4, 0, 1, {false}},
        {"shield absorbs and the combo stays", Enemy, 5, 2, HPAssistType::None, false, 0, false, 5, 1, 0, {true}},
        {"no-source hit ignores the shield", Nobody, 5, 2, HPAssistType::None, false, 0, false, 4, 2, 1, {false}},
        {"HP assist: costs nothing, still breaks", Enemy, 5, 0, HPAssistType::Invulnerability, false, 0, false, 5, 0,
         1, {false}},
        {"HP assist ignores a no-source hit", Nobody, 5, 0, HPAssistType::Invulnerability, false, 0, false, 4, 0, 1,
         {false}},
        {"lost gamble hurts more", Enemy, 5, 0, HPAssistType::None, true, 0.0f, false,
         5 - GameSettings::GambleHit, 0, 1, {false}},
        {"won gamble, no shield: 0 damage but a break", Enemy, 5, 0, HPAssistType::None, true, 0.999f, false, 5, 0,
         1, {false}},
        {"won gamble with a shield: shield takes 0", Enemy, 5, 2, HPAssistType::None, true, 0.999f, false, 5, 2, 0,
         {true}},
        {"second wind saves a typed killing hit", Enemy, 1, 0, HPAssistType::None, false, 0, true, -1, 0, 1, {false}},
        {"second wind ignores a no-source hit", Nobody, 1, 0, HPAssistType::None, false, 0, true, 0, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row needs its own rig: invulnerability left by the previous hit would refuse this
        // one, and the counters would carry over.
        DamageRig rig;
        GameStates& s = rig.State();
        s.SetPlayerHP(c.HP);
        s.SetPlayerShield(c.Shield);
        if (c.Gamble) s.GiveUpgrade(UpgradeType::Gamble, nullptr, nullptr, nullptr, false);
        if (c.SecondWind) s.GiveUpgrade(UpgradeType::SecondWind, nullptr, nullptr, nullptr, false);
        rig.World.Assist = c.Assist;
        rig.World.Roll = c.Roll;
        EXPECT_TRUE(rig.Body->Hit(c.Source));
        // A negative ExpectedHP marks the row saved by second wind, whose result depends on
        // maximum life: the share SecondWindHP of it, rounded down, but at least 1.
        const int expectedHP =
            c.ExpectedHP >= 0 ? c.ExpectedHP
                              : std::max(1, int(std::floor(float(s.PlayerMaxHP()) * GameSettings::SecondWindHP)));
        EXPECT_EQ(s.PlayerHP(), expectedHP);
        EXPECT_EQ(s.PlayerShield(), c.ExpectedShield);
        EXPECT_EQ(rig.Combo.Breaks, c.ExpectedBreaks);
        EXPECT_EQ(rig.World.Sprites, c.ExpectedSprites);
        if (c.SecondWind && c.Source.Type != HitSourceType::None) {
            EXPECT_FALSE(s.HasSecondWind());
        }
        // One hit-stop, one shake and some invulnerability are expected in every row, including
        // those where the shield absorbs the hit or no life is lost.
        EXPECT_EQ(rig.World.Stops, 1);
        EXPECT_EQ(rig.World.Shakes, 1);
        EXPECT_GT(rig.Body->CurrentInvulnerabilityTime(), 0);
    }
}

TEST(PlayerDamage, AHitWhileInvulnerableOrDeadIsRefusedAndChangesNothing) {
    DamageRig rig;
    rig.State().SetPlayerHP(5);
    ASSERT_TRUE(rig.Body->Hit(Enemy));
    // Clears the sounds of the first hit so the empty list below speaks for the refused one; the
    // combo count is not cleared and stays at 1 from the first hit.
    rig.Rig.ForgetCalls();
    EXPECT_FALSE(rig.Body->Hit(Enemy));
    EXPECT_EQ(rig.State().PlayerHP(), 4);
    EXPECT_EQ(rig.Combo.Breaks, 1);
    EXPECT_TRUE(rig.Rig.Sound.Played.empty());

    DamageRig dead;
    dead.State().SetPlayerHP(0);
    EXPECT_FALSE(dead.Body->Hit(Nobody));
    EXPECT_EQ(dead.Combo.Breaks, 0);
    EXPECT_EQ(dead.World.Stops, 0);
}

TEST(PlayerDamage, ResetInvulnerabilityLetsTheNextHitCount) {
    DamageRig rig;
    rig.State().SetPlayerHP(5);
    ASSERT_TRUE(rig.Body->Hit(Enemy));
    rig.Body->ResetInvulnerability();
    EXPECT_TRUE(rig.Body->Hit(Enemy));
    EXPECT_EQ(rig.State().PlayerHP(), 3);
}

// HP is the life before the hit, so the row at 4 ends with 3 left and the row at 6 with 5. At low
// life the tutorial's 1.5 also takes the place of the numbing field's time.
TEST(PlayerDamage, InvulnerabilityLastsByUpgradeAndInTheTutorialAtLowLife) {
    struct Case {
        const char* Name;
        int Tileset, HP;
        bool Numbing;
        float Expected;
    };
    const Case cases[] = {
        {"base", 2, 5, false, 0.75f},
        {"numbing field", 2, 5, true, GameSettings::NumbingFieldTime},
        {"tutorial at 4 life", 4, 4, false, 1.5f},
        {"tutorial with numbing field at 3 life", 4, 3, true, 1.5f},
        {"tutorial above 4 life", 4, 6, false, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DamageRig rig(c.Tileset);
        rig.State().SetPlayerHP(c.HP);
        if (c.Numbing) rig.State().GiveUpgrade(UpgradeType::NumbingField, nullptr, nullptr, nullptr, false);
        ASSERT_TRUE(rig.Body->Hit(Enemy));
        EXPECT_FLOAT_EQ(rig.Body->InvulnerabilityTime(), c.Expected);
    }
}

TEST(PlayerDamage, PostGameChallengesRaiseTheDamage) {
    DamageRig rig;  // world 2: one more
    GameStates& s = rig.State();
    s.SetIsPostGame(true);
    s.SwitchPostGame(RootElementType::DamageChallenge);
    s.SetPlayerHP(6);
    ASSERT_NE(s.PostGameDamageChallenge(), PostGameOptionType::Disabled);
    // The base point plus one for world 2 takes 6 to 4; the no-source hit further down costs just
    // the base point, giving 3.
    rig.Body->Hit(Enemy);
    EXPECT_EQ(s.PlayerHP(), 4);
    rig.Body->ResetInvulnerability();
    rig.Body->Hit(Nobody);  // the challenge ignores a hit with no source
    EXPECT_EQ(s.PlayerHP(), 3);

    // A separate rig keeps the damage challenge from adding to the trap result. PostGameTrapDamage
    // is the whole loss, with no base point on top.
    DamageRig traps;
    GameStates& t = traps.State();
    t.SetIsPostGame(true);
    t.SwitchPostGame(RootElementType::TrapChallenge);
    t.SetPlayerHP(7);
    traps.Body->Hit(Trap);
    EXPECT_EQ(t.PlayerHP(), 7 - GameSettings::PostGameTrapDamage);
}

// The killing hit is still accepted: life goes from 1 to 0, and the 3 pending points join the 4
// held to make 7. Death plays its own sound and leaves out the hurt sound, the hit sprite and the
// IsHit state; the second player, going from 3 to 2, gets the hurt sound and IsHit instead.
TEST(PlayerDamage, DeathBanksSkillPointsStartsTheWipeAndRecordsTheKiller) {
    DamageRig rig;
    GameStates& s = rig.State();
    s.SetPlayerHP(1);
    s.SetPlayerSkillPoints(4);
    s.SetPlayerPendingSkillPoints(3);
    ASSERT_TRUE(rig.Body->Hit(Enemy));
    EXPECT_EQ(s.PlayerHP(), 0);
    EXPECT_EQ(s.PlayerSkillPoints(), 7);
    EXPECT_EQ(s.PlayerPendingSkillPoints(), 0);
    EXPECT_EQ(rig.World.GameoverWipes, 1);
    EXPECT_EQ(rig.World.MusicStops, 1);
    EXPECT_EQ(rig.World.Blinks, 1);
    EXPECT_TRUE(rig.World.Sprites.empty());
    EXPECT_EQ(rig.Rig.Sound.Count(SoundEvent::PlayerDeath), 1);
    EXPECT_EQ(rig.Rig.Sound.Count(SoundEvent::PlayerGetHit), 0);
    EXPECT_EQ(s.LastHit().Type, HitSourceType::SmallEnemy);
    EXPECT_FALSE(rig.Body->IsHit());

    DamageRig hurt;
    hurt.State().SetPlayerHP(3);
    hurt.Body->Hit(Enemy);
    EXPECT_TRUE(hurt.Body->IsHit());
    EXPECT_EQ(hurt.Rig.Sound.Count(SoundEvent::PlayerGetHit), 1);
    EXPECT_EQ(hurt.World.GameoverWipes, 0);
}

TEST(PlayerDamage, BitingHarderMarksEveryEnemy) {
    DamageRig rig;
    rig.State().SetPlayerHP(5);
    rig.State().GiveUpgrade(UpgradeType::BitingHarder, nullptr, nullptr, nullptr, false);
    rig.Body->Hit(Enemy);
    EXPECT_EQ(rig.World.MarkedAll, 1);
}

}  // namespace
}  // namespace qv::test
