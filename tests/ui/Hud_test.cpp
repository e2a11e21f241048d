#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HudFixture.h"
#include "tuning/GameSettings.h"
#include "ui/SkillTreeAtlas.h"

using namespace qv;
using namespace qv::test;

namespace {

void SetCombo(GameStates& s, int high, int low) {
    s.SetPlayerHighCombo(high);
    s.SetPlayerLowCombo(low);
}

void SetLife(GameStates& s, int hp, int maxHP) {
    s.SetPlayerMaxHP(maxHP);
    s.SetPlayerHP(hp);
}

// The sprites drawn with a source rectangle of the given table, in order.
std::vector<SpriteRecord> From(const std::vector<SpriteRecord>& sprites, std::span<const Rectangle> table) {
    std::vector<SpriteRecord> found;
    for (const SpriteRecord& s : sprites)
        if (std::find(table.begin(), table.end(), s.Source) != table.end()) found.push_back(s);
    return found;
}

bool IsFill(const SpriteRecord& s) { return s.Source == TextureManager::WhitePixel() && s.Destination.has_value(); }

}  // namespace

// ---- Cash-in --------------------------------------------------------------------------------------------------

// Money is multiplied about 0.08 s after the arming, skill points about 0.17 s, and both reach the totals about
// 0.83 s in; then the counters animate.
TEST(HudCashIn, MoneyStateMachineTimeline) {
    HudRig rig;
    GameStates& s = rig.S();
    SetCombo(s, 2, 5);
    s.SetPlayerPendingMoney(10);
    s.SetPlayerPendingSkillPoints(4);
    rig.Hud->ApplyPendingCombo(false);
    float moneyAt = -1, pointsAt = -1, transferAt = -1;
    for (int step = 1; step <= 120; ++step) {
        rig.Hud->UpdateIngameUI(HudRig::Step);
        const float t = float(step) * HudRig::Step;
        if (moneyAt < 0 && s.PlayerPendingMoney() == 25) moneyAt = t;
        if (pointsAt < 0 && s.PlayerPendingSkillPoints() == 10) pointsAt = t;
        if (transferAt < 0 && s.PlayerMoney() == 25) transferAt = t;
    }
    EXPECT_NEAR(moneyAt, 0.08f, HudRig::Step);
    EXPECT_NEAR(pointsAt, 0.17f, HudRig::Step);
    EXPECT_NEAR(transferAt, 0.83f, 2 * HudRig::Step);
    EXPECT_EQ(s.PlayerSkillPoints(), 10);
    EXPECT_EQ(s.PlayerPendingMoney(), 0);
    EXPECT_EQ(rig.Hud->MoneyState(), 0);
}

// Re-arming before the transfer adds what came since, multiplied once; what was multiplied stays as it is.
TEST(HudCashIn, ReArmingNeverMultipliesTwice) {
    struct Case {
        const char* What;
        bool IgnoreFirst;
        int ExtraMoney, ExtraPoints;
        int Money, Points;
    };
    const Case cases[] = {
        {"new coins after the first multiplication", false, 5, 0, 20 + 10, 6},
        {"nothing new", false, 0, 0, 20, 6},
        {"points taken from pending since", false, 0, -2, 20, 4},
        {"a skipped multiplication settles the money as it is", true, 5, 1, 10 + 10, 6 + 2},
    };
    for (const Case& c : cases) {
        HudRig rig;
        GameStates& s = rig.S();
        SetCombo(s, 2, 0);
        s.SetPlayerPendingMoney(10);
        s.SetPlayerPendingSkillPoints(3);
        rig.Hud->ApplyPendingCombo(c.IgnoreFirst);
        for (int i = 0; i < 15; ++i) rig.Hud->UpdateIngameUI(HudRig::Step);  // both multiplied (or skipped)
        ASSERT_EQ(s.PlayerPendingSkillPoints(), 6) << c.What;
        s.SetPlayerPendingMoney(s.PlayerPendingMoney() + c.ExtraMoney);
        s.SetPlayerPendingSkillPoints(s.PlayerPendingSkillPoints() + c.ExtraPoints);
        rig.Hud->ApplyPendingCombo(false);
        for (int i = 0; i < 120; ++i) rig.Hud->UpdateIngameUI(HudRig::Step);
        EXPECT_EQ(s.PlayerMoney(), c.Money) << c.What;
        EXPECT_EQ(s.PlayerSkillPoints(), c.Points) << c.What;
    }
}

TEST(HudCashIn, IgnoringTheComboStillMultipliesSkillPoints) {
    HudRig rig;
    GameStates& s = rig.S();
    SetCombo(s, 3, 0);
    s.SetPlayerPendingMoney(7);
    s.SetPlayerPendingSkillPoints(2);
    rig.Hud->ApplyPendingCombo(true);
    rig.Run(60);
    EXPECT_EQ(s.PlayerMoney(), 7);
    EXPECT_EQ(s.PlayerSkillPoints(), 6);
}

// An empty cash-in still ends in state 0 and animates nothing; a blink runs 7, 8, 9 only while idle.
TEST(HudCashIn, EmptyCashInAndBlink) {
    HudRig rig;
    rig.Hud->ApplyPendingCombo(false);
    rig.Run(60);
    EXPECT_EQ(rig.Hud->MoneyState(), 0);
    EXPECT_TRUE(rig.Sounds.empty()) << "no counter rolls";

    rig.Hud->ApplyPendingCombo(false);
    rig.Run(2);
    rig.Hud->BlinkMoney();
    EXPECT_EQ(rig.Hud->MoneyState(), 1) << "a blink during a cash-in does nothing";

    rig.Run(60);
    rig.Hud->BlinkMoney();
    std::vector<int> states;
    for (int i = 0; i < 20; ++i) {
        rig.Hud->UpdateIngameUI(HudRig::Step);
        if (states.empty() || states.back() != rig.Hud->MoneyState()) states.push_back(rig.Hud->MoneyState());
    }
    EXPECT_EQ(states, (std::vector<int>{7, 8, 9, 0}));
}

// A cash-in of 58 onto 42: the counter counts up for half a second, then the units, tens and hundreds settle,
// each with one click.
TEST(HudCashIn, CountersSettleColumnByColumn) {
    HudRig rig;
    GameStates& s = rig.S();
    SetCombo(s, 1, 0);
    s.SetPlayerMoney(42);
    s.SetPlayerPendingMoney(58);
    rig.Hud->ApplyPendingCombo(false);
    for (int i = 0; i < 60 && s.PlayerMoney() != 100; ++i) rig.Run(1);
    ASSERT_EQ(s.PlayerMoney(), 100);
    rig.Run(28);
    EXPECT_EQ(rig.Count(SoundEvent::PlayerBloodCounterUp), 0) << "counting up, nothing settled yet";
    rig.Run(40);
    EXPECT_EQ(rig.Count(SoundEvent::PlayerBloodCounterUp), 3);
}

// The pending amount sits left of its counter, never over the counter's first digit: drawn over it, "+5" beside
// 00000 read as "+5" over a broken digit. The counter is the icon and five digits, the pending glyphs follow; they
// may come as close to the first digit as the counter's digits come to each other, no closer.
TEST(HudMoney, PendingAmountClearsTheCounter) {
    struct Case {
        int Total, Pending, MoneyType;
        bool SkillTree;
    } cases[] = {
        {0, 5, 0, false}, {0, 40, 0, false}, {123, -7, 0, false}, {99999, 12345, 0, false},
        {0, 3, 1, false}, {0, 40, 0, true},  {9, 2, 1, true},
    };
    auto box = [](const SpriteRecord& r) {
        return Rectangle(int(r.Position.X), int(r.Position.Y), r.Source.Width, r.Source.Height);
    };
    for (const Case& c : cases) {
        HudRig rig;
        GameStates& s = rig.S();
        s.SetPlayerMoney(c.Total), s.SetPlayerSkillPoints(c.Total);
        s.SetPlayerPendingMoney(c.Pending), s.SetPlayerPendingSkillPoints(c.Pending);
        const Texture2D* texture = TextureManager::Instance().Get(3, TextureType::Common);
        ASSERT_NE(texture, nullptr);
        const std::vector<SpriteRecord> drawn = rig.Record(
            [&](SpriteBatch& sb) { rig.Hud->DrawMoney(sb, *texture, 12, 233, c.MoneyType, 0, c.SkillTree); });
        const std::string what = std::to_string(c.Pending) + (c.SkillTree ? " on the tree" : " on the HUD");
        ASSERT_GT(drawn.size(), 6u) << what;
        const Rectangle first = box(drawn[5]), second = box(drawn[4]);
        const int digitGap = second.X - first.Right();
        for (size_t i = 6; i < drawn.size(); ++i) {
            const Rectangle glyph = box(drawn[i]);
            EXPECT_GE(first.X - glyph.Right(), digitGap) << what << ": pending glyph " << i - 6;
        }
    }
}

// ---- Health ---------------------------------------------------------------------------------------------------

// Two hits within a second break off as one chunk of both losses, a second after the last hit.
TEST(HudHealth, LossesWithinTheDelayBreakAsOneChunk) {
    HudRig rig;
    GameStates& s = rig.S();
    SetLife(s, 8, 8);
    rig.Hud->SetHP(8, 8);
    rig.Run(1);
    s.SetPlayerHP(6);
    rig.Run(30);
    s.SetPlayerHP(5);
    rig.Run(58);
    EXPECT_EQ(rig.Hud->HPLossAnimations()[0].Frame, -1) << "still waiting";
    rig.Run(4);
    const auto chunk = rig.Hud->HPLossAnimations()[0];
    EXPECT_EQ(chunk.Frame, 0);
    EXPECT_EQ(chunk.SourceX, 29);  // 5 of 8 of the 47-pixel bar
    EXPECT_EQ(chunk.SourceWidth, 47 - 29);
    EXPECT_EQ(chunk.X, UIManager::_lifeBarX + 6 + 29);
    EXPECT_EQ(rig.Hud->HPLossAnimations()[1].Frame, -1);
    rig.Run(25);
    EXPECT_EQ(rig.Hud->HPLossAnimations()[0].Frame, -1) << "four frames of 0.08 s";
}

// A delay that runs out exactly on zero breaks off as well: the lost HP never stay on the bar.
TEST(HudHealth, DelayEndingExactlyOnZeroBreaksOff) {
    HudRig rig;
    GameStates& s = rig.S();
    SetLife(s, 8, 8);
    rig.Hud->SetHP(8, 8);
    rig.Draw();
    s.SetPlayerHP(5);
    rig.Draw();
    for (int i = 0; i < 4; ++i) rig.Hud->UpdateIngameUI(0.25f);  // exactly 1.0 s, exactly representable
    EXPECT_EQ(rig.Hud->HPLossAnimations()[0].Frame, 0);
}

// SetHP drops a loss that has not broken off yet.
TEST(HudHealth, SetHPDropsThePendingLoss) {
    HudRig rig;
    GameStates& s = rig.S();
    SetLife(s, 8, 8);
    rig.Hud->SetHP(8, 8);
    rig.Run(1);
    s.SetPlayerHP(5);
    rig.Run(10);
    rig.Hud->SetHP(5, 8);
    rig.Run(90);
    EXPECT_EQ(rig.Hud->HPLossAnimations()[0].Frame, -1);
}

// The low-life pulse: its period grows with the HP up to 2 s at the threshold; none at 0 HP or above it.
TEST(HudHealth, LowLifeWarningPeriods) {
    struct Case {
        int MaxHP, HP;
        float Period;  // 0: no pulse
    };
    const Case cases[] = {
        {8, 1, 1.0667f}, {8, 3, 2.0f}, {8, 4, 0}, {8, 0, 0}, {20, 4, 2.0f}, {20, 2, 1.3f}, {20, 5, 0}, {2, 1, 0},
    };
    for (const Case& c : cases) {
        HudRig rig;
        SetLife(rig.S(), c.HP, c.MaxHP);
        rig.Hud->SetHP(c.HP, c.MaxHP);
        std::vector<float> pulses;
        float previous = 0;
        for (int step = 1; step <= 400; ++step) {
            rig.Hud->UpdateIngameUI(HudRig::Step);
            if (rig.Hud->LifeWarningTime() < previous) pulses.push_back(float(step) * HudRig::Step);
            previous = rig.Hud->LifeWarningTime();
        }
        if (c.Period == 0) {
            EXPECT_TRUE(pulses.empty()) << c.HP << "/" << c.MaxHP;
            EXPECT_EQ(rig.World.LowHPBlinks, 0);
            continue;
        }
        ASSERT_GE(pulses.size(), 2u) << c.HP << "/" << c.MaxHP;
        EXPECT_NEAR(pulses[1] - pulses[0], c.Period, 1.5f * HudRig::Step) << c.HP << "/" << c.MaxHP;
        EXPECT_EQ(rig.World.LowHPBlinks, int(pulses.size()));
    }
}

// ---- Drawing: spot checks of fixed states ---------------------------------------------------------------------

TEST(HudDrawing, HealthFillWidthAndColour) {
    struct Case {
        int HP, MaxHP, Width, Colour;
    };
    for (Case c : {Case{5, 8, 29, 1}, Case{3, 4, 35, 2}, Case{7, 20, 16, 0}, Case{0, 8, 0, 2}}) {
        HudRig rig;
        SetLife(rig.S(), c.HP, c.MaxHP);
        rig.Hud->SetHP(c.HP, c.MaxHP);
        const auto sprites = rig.Draw();
        const auto fill = std::find_if(sprites.begin(), sprites.end(), [](const SpriteRecord& s) {
            return IsFill(s) && s.Destination->X == UIManager::_lifeBarX + 6 && s.Destination->Y == UIManager::_lifeBarY + 5;
        });
        if (c.Width == 0) {
            EXPECT_EQ(fill, sprites.end()) << c.HP << "/" << c.MaxHP;
            continue;
        }
        ASSERT_NE(fill, sprites.end()) << c.HP << "/" << c.MaxHP;
        EXPECT_EQ(fill->Destination->Width, c.Width);
        EXPECT_EQ(fill->Destination->Height, 7);
        EXPECT_EQ(fill->Tint, UIManager::_lifeBarColors[size_t(c.Colour)]) << c.HP << "/" << c.MaxHP;
    }
}

// The numbers beside the bar: HP, slash, maximum; a maximum of 100 or more shows all of its digits.
TEST(HudDrawing, HealthNumbers) {
    Scoped<int32_t> cap(GameSettings::MaxHP, 150);
    struct Case {
        int HP, MaxHP;
        std::vector<int> Glyphs;
    };
    const Case cases[] = {
        {5, 8, {0, 5, 10, 0, 8}},
        {0, 20, {0, 0, 10, 2, 0}},
        {120, 150, {1, 2, 0, 10, 1, 5, 0}},
    };
    for (const Case& c : cases) {
        HudRig rig;
        SetLife(rig.S(), c.HP, c.MaxHP);
        rig.Hud->SetHP(c.HP, c.MaxHP);
        const auto glyphs = From(rig.Draw(), UIManager::_lifeBarFont);
        std::vector<int> shown;
        for (const SpriteRecord& g : glyphs)
            shown.push_back(int(std::find(UIManager::_lifeBarFont.begin(), UIManager::_lifeBarFont.end(), g.Source) -
                                UIManager::_lifeBarFont.begin()));
        EXPECT_EQ(shown, c.Glyphs) << c.HP << "/" << c.MaxHP;
    }
}

// 42 money with 17 pending: "00042" with the leading zeros from row 0, and "+17" in small digits to its left.
TEST(HudDrawing, MoneyCounterDigits) {
    HudRig rig;
    GameStates& s = rig.S();
    s.SetPlayerMoney(42);
    s.SetPlayerPendingMoney(17);
    const Texture2D& texture = *TextureManager::Instance().Get(0, TextureType::Common);
    const auto sprites = rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawMoney(sb, texture, 12, 233, 0, 0, false); });
    const auto& font = rig.Atlas().MoneyFont();
    ASSERT_EQ(sprites.size(), 1u + 5u + 3u);
    EXPECT_EQ(sprites[0].Source, rig.Atlas().MoneyIcon()[0]);
    const std::vector<Rectangle> digits{font[1][2], font[1][4], font[0][0], font[0][0], font[0][0]};
    for (size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(sprites[1 + i].Source, digits[i]) << "column " << i;
    EXPECT_LT(sprites[2].Position.X, sprites[1].Position.X) << "right to left";
    EXPECT_EQ(int(sprites[1].Position.X) + font[1][2].Width + 1, 480 - 12 - rig.Atlas().MoneyIcon()[0].Width);
    EXPECT_EQ(sprites[6].Source, UIManager::BonusMoneyGlyph(0, 7));
    EXPECT_EQ(sprites[7].Source, UIManager::BonusMoneyGlyph(0, 1));
    EXPECT_EQ(sprites[8].Source, UIManager::BonusMoneyGlyph(0, 10)) << "plus sign";
    EXPECT_EQ(int(sprites[6].Position.Y), 233 - 3);

    s.SetPlayerPendingMoney(-5);
    const auto negative = rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawMoney(sb, texture, 12, 233, 0, 0, false); });
    EXPECT_EQ(negative.back().Source, UIManager::BonusMoneyGlyph(0, 11)) << "minus sign";
}

// The pending amount's glyphs are drawn edge to edge, so none may take in a column of another: a plus a column
// too wide carries the minus's first column beside the digit after it. The run's HUD and the skill tree alike.
TEST(HudDrawing, NoPendingGlyphTakesInAColumnOfAnother) {
    const struct {
        const char* Name;
        Rectangle (*Glyph)(int row, int k);
        int Rows;
    } looks[] = {
        {"HUD", &UIManager::BonusMoneyGlyph, UIManager::BonusMoneyRows},
        {"skill tree", &SkillTreeAtlas::SkillBonusMoneyGlyph, SkillTreeAtlas::SkillBonusMoneyRows},
    };
    for (const auto& look : looks) {
        std::vector<Rectangle> glyphs;
        for (int row = 0; row < look.Rows; ++row)
            for (int k = 0; k < 12; ++k) glyphs.push_back(look.Glyph(row, k));
        for (size_t a = 0; a < glyphs.size(); ++a)
            for (size_t b = a + 1; b < glyphs.size(); ++b)
                EXPECT_FALSE(glyphs[a].Intersects(glyphs[b]))
                    << look.Name << ": glyph " << a % 12 << " of row " << a / 12 << " and glyph " << b % 12 << " of row " << b / 12;
    }
}

// The frame: side panels always, the top band only outside boss rooms, nothing during the special attack.
TEST(HudDrawing, FrameAroundThePlayField) {
    auto bands = [](const std::vector<SpriteRecord>& sprites) {
        std::vector<Rectangle> r;
        for (const SpriteRecord& s : sprites)
            if (IsFill(s) && s.Tint == TextureManager::BackgroundColor()) r.push_back(*s.Destination);
        return r;
    };
    HudRig rig;
    const Rectangle left{0, 0, 72, 270}, right{408, 0, 72, 270}, top{0, 0, 480, 15}, bottom{0, 255, 480, 15};
    EXPECT_EQ(bands(rig.Draw()), (std::vector<Rectangle>{left, right, top, bottom}));
    rig.World.BossRoom = true;
    EXPECT_EQ(bands(rig.Draw()), (std::vector<Rectangle>{left, right, bottom}));
    rig.World.Special = true;
    EXPECT_TRUE(bands(rig.Draw()).empty());
}

// A combo lost to its timer flashes the lost bar: its segments show on lose frames 3, 4 and 6 and give way to the
// emptied bar on the others, while the multiplier blinks instead.
TEST(HudDrawing, LostComboBarFlashes) {
    HudRig rig;
    rig.S().GiveSkill(SkillType::Combo);
    for (int i = 0; i < 3; ++i) rig.Combo->AddCombo(PlayerAttackType::Slash, false);
    for (int i = 0; i < 30; ++i) rig.Combo->Update(HudRig::Step, HudRig::Step, false, false);  // segments settle
    ASSERT_EQ(rig.Combo->Count(), 3);
    auto segments = [&] {
        int n = 0;
        for (const SpriteRecord& s : rig.Draw())
            if (IsFill(s) && s.Tint == UIManager::_comboBarColors[size_t(PlayerAttackType::Slash)]) ++n;
        return n;
    };
    ASSERT_GT(segments(), 0) << "the bar before the loss";
    rig.Combo->SetLimitProgress(0.001f);
    rig.Combo->Update(HudRig::Step, HudRig::Step, false, false);  // the combo's time runs out
    const bool lostBarShown[] = {false, false, true, true, false, true};
    for (int frame = 1; frame <= 6; ++frame) {
        ASSERT_EQ(rig.Combo->ComboLooseState(), frame);
        EXPECT_EQ(segments() > 0, lostBarShown[frame - 1]) << "lose frame " << frame;
        rig.Combo->Update(ComboManager::AnimationFrameTime, ComboManager::AnimationFrameTime, false, false);
    }
}

// ---- Weapon column --------------------------------------------------------------------------------------------

TEST(HudWeapon, SlotSizeFillsAboutTheSameColumn) {
    struct Case {
        int Capacity, Height, Slots;
    };
    for (Case c : {Case{4, 32, 4}, Case{26, 12, 26}, Case{30, 12, 26}, Case{1, 59, 1}}) {
        HudRig rig;
        rig.Hud->SetWeapon(true, c.Capacity, 1, 100);
        EXPECT_EQ(rig.Hud->AmmoCapacity(), c.Slots);
        int slots = 0;
        for (const SpriteRecord& s : rig.Draw())
            if (s.Source.Width == UIManager::AmmoSlotWidth && s.Source.X >= 1922) {
                EXPECT_EQ(s.Source.Height, c.Height) << c.Capacity;
                ++slots;
            }
        EXPECT_EQ(slots, c.Slots);
    }
}

// The slot a picked-up mod would replace: none with a free slot or no mod, else the mods in turn once a second.
TEST(HudWeapon, ModChoiceRotation) {
    using M = PlayerWeaponMod;
    struct Case {
        M A, B, C;
        std::vector<int> Choices;  // at 0, 1, 2 and 3 seconds
    };
    const Case cases[] = {
        {M::Bleeding, M::Phasing, M::Stunning, {0, 1, 2, 0}},
        {M::Bleeding, M::None, M::None, {0, 0, 0, 0}},
        {M::Bleeding, M::FreeSlot, M::None, {-1, -1, -1, -1}},
        {M::None, M::None, M::None, {-1, -1, -1, -1}},
        {M::None, M::Piercing, M::Bouncing, {1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        HudRig rig;
        rig.S().SetPlayerWeapon(DropWeaponType::BasicShotgun, c.A, c.B, c.C);
        rig.Hud->InitModChoice(false);
        std::vector<int> choices{rig.Hud->CurrentModChoice()};
        for (int second = 1; second <= 3; ++second) {
            for (int i = 0; i < 61; ++i) rig.Hud->UpdateIngameUI(HudRig::Step);
            choices.push_back(rig.Hud->CurrentModChoice());
        }
        EXPECT_EQ(choices, c.Choices) << int(c.A) << int(c.B) << int(c.C);
    }
}

// ---- Mouse cursor ---------------------------------------------------------------------------------------------

// Drawn at the pointer less its centre, four times larger on the high-definition text target; during play only
// while paused, with a panel open or when the mouse aims.
TEST(HudCursor, PlaceAndVisibility) {
    struct Case {
        ScreenType Screen;
        bool HDFont;
        MouseAimType Aim;
        std::optional<Rectangle> Drawn;
    };
    const Case cases[] = {
        {ScreenType::Title, false, MouseAimType::Off, Rectangle(92, 42, 17, 17)},
        {ScreenType::Title, true, MouseAimType::Off, Rectangle(368, 168, 68, 68)},
        {ScreenType::Gameplay, false, MouseAimType::Off, std::nullopt},
        {ScreenType::Gameplay, false, MouseAimType::On, Rectangle(92, 42, 17, 17)},
    };
    for (const Case& c : cases) {
        HudRig rig;
        rig.Preferences.SetHDFont(c.HDFont);
        rig.Preferences.SetMouseAiming(c.Aim);
        rig.PointAt(100, 50);
        const auto recorded = rig.Record([&](SpriteBatch& sb) {
            sb.End();  // the cursor takes a pass of its own
            rig.Hud->DrawMouseCursor(sb, c.Screen);
            sb.Begin();
        });
        if (!c.Drawn) {
            EXPECT_TRUE(recorded.empty()) << int(c.Screen);
            continue;
        }
        ASSERT_EQ(recorded.size(), 1u) << int(c.Screen) << c.HDFont;
        EXPECT_EQ(recorded[0].Source, UIManager::_mouseRectangle);
        EXPECT_EQ(*recorded[0].Destination, *c.Drawn) << int(c.Screen) << c.HDFont;
    }
}
