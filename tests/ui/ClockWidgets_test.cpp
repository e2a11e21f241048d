/*
 * Checks how the interface writes clocks, the in-game timer and the bonus lines, down to the
 * pixel. A rig records a drawing callback and hands back the sprites it drew, while the characters
 * go to the shared text queue and are read afterwards through the rig's static helpers. They must
 * be read before the next recording replaces them. Expected positions are mostly built from widths
 * measured in the rig's own font.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "gfx/TextContrast.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::test;

namespace {

// Restores a tuning step after the test changed it.
class ScopedStep {
public:
    // The initializer saves the old value before the body overwrites the step.
    ScopedStep(float& step, float value) : _step(step), _old(step) { step = value; }
    // Runs also when a failed ASSERT leaves the test early, so a changed step can't leak into
    // later tests.
    ~ScopedStep() { _step = _old; }

private:
    // Held by reference, so the step must outlive this object.
    float& _step;
    float _old;
};

}  // namespace

TEST(ClockWidgets, DigitsOfTheClock) {
    struct Case {
        ClockState Clock;
        const char* Shown;
    };
    // The fields run milliseconds, seconds, minutes, the reverse of the written order. 1000
    // minutes are capped at 999 while the seconds stay as they are.
    const Case cases[] = {
        {{250, 7, 3}, "003'07\"250"},
        {{500, 0, 65}, "065'00\"500"},
        {{0, 1, 1000}, "999'01\"000"},
        {{999, 59, 999}, "999'59\"999"},
    };
    UIRig rig;
    for (const Case& c : cases) {
        rig.Record([&](SpriteBatch& sb) { UIManager::DrawTime(rig.Font, sb, c.Clock, Vector2(10, 20), Color::White()); });
        EXPECT_EQ(UIRig::CharText(), c.Shown);
    }
    struct HoursCase {
        int Minutes;
        const char* Shown;
    };
    // 125 minutes are 2 hours and 5 minutes. 60007 minutes are 1000 hours and 7 minutes, so the
    // hours stop at 999 and the 7 remains.
    for (HoursCase c : {HoursCase{125, "002:05"}, HoursCase{59, "000:59"}, HoursCase{60 * 1000 + 7, "999:07"}}) {
        rig.Record([&](SpriteBatch& sb) {
            UIManager::DrawTimeHours(rig.Font, sb, ClockState{0, 0, c.Minutes}, Vector2(0, 0), Color::White());
        });
        EXPECT_EQ(UIRig::CharText(), c.Shown) << c.Minutes;
    }
}

TEST(ClockWidgets, SeparatorsLeaveOnePixel) {
    UIRig rig;
    rig.Record([&](SpriteBatch& sb) {
        UIManager::DrawTime(rig.Font, sb, ClockState{250, 7, 3}, Vector2(10, 20), Color(1, 2, 3, 255));
    });
    auto chars = UIRig::Chars();
    ASSERT_EQ(chars.size(), 10u);
    EXPECT_EQ(chars[0].Position.X, 10);
    // Every digit is expected to advance by the width of a zero.
    const int digit = int(rig.Font.MeasureInt32(0, 1).X), tick = rig.Width("'");
    EXPECT_EQ(chars[3].Position.X, 10 + 3 * digit);               // after three digits
    EXPECT_EQ(chars[4].Position.X, chars[3].Position.X + tick + 1);  // the separator's width, then one pixel
    for (const QueuedChar& c : chars) EXPECT_EQ(c.Tint, Color(1, 2, 3, 255));
}

TEST(ClockWidgets, TimerStandsStillAndDropsALineWhilePaused) {
    UIRig rig;
    const Vector2 running = UIManager::TimerPosition(rig.Font, false, false);
    const int w = rig.Width("000'00\"000") + 2;
    // Centred on x = 240, with the fraction cut off: a width of 61 would give 209.5 and so 209.
    EXPECT_EQ(running, Vector2(float(int(240 - w * 0.5f)), 0));
    EXPECT_EQ(UIManager::TimerPosition(rig.Font, true, false), Vector2(running.X, 10));
    EXPECT_EQ(UIManager::TimerPosition(rig.Font, true, true), Vector2(running.X, 2)) << "a quarter for the large font";

    rig.Preferences.SetIngameTimer(true);
    rig.Record([&](SpriteBatch& sb) { rig.UI->DrawTimer(sb, false); });
    auto chars = UIRig::Chars();
    ASSERT_EQ(chars.size(), 10u);
    EXPECT_EQ(chars[0].Position.X, running.X);
    rig.Preferences.SetIngameTimer(false);
    // The same call with the preference off must queue nothing; the ten characters of the
    // recording above must be gone too.
    rig.Record([&](SpriteBatch& sb) { rig.UI->DrawTimer(sb, false); });
    EXPECT_TRUE(UIRig::Chars().empty());
}

TEST(ClockWidgets, BonusLines) {
    UIRig rig;
    const int plus = rig.Width("+"), percent = rig.Width("%");
    struct Case {
        int Value, Type;
        bool SkipIcon;
        const char* Shown;
    };
    // Covers a lowering percentage, a plain count without a percent sign, and a percentage without
    // its icon.
    for (Case c : {Case{20, 4, false, "-20%"}, Case{3, 5, false, "+3"}, Case{15, 0, true, "+15%"}}) {
        auto sprites = rig.Record([&](SpriteBatch& sb) { rig.UI->DrawBonus(sb, 100, 50, c.Value, c.Type, c.SkipIcon); });
        EXPECT_EQ(UIRig::CharText(), c.Shown);
        const int iconW = c.SkipIcon ? 0 : 9;
        ASSERT_EQ(sprites.size(), c.SkipIcon ? 0u : 1u);
        if (!c.SkipIcon) {
            EXPECT_EQ(sprites[0].Source, UIManager::_bonusIcons[size_t(c.Type)]);
            EXPECT_EQ(sprites[0].Destination, Rectangle(100, 50, 9, 9));
        }
        auto chars = UIRig::Chars();
        // A lowering bonus is written with the minus sign, as wide as the plus: a hyphen stands apart from its
        // figure in the high-definition font.
        const int sign = c.Shown[0] == '-' ? UIRig::MinusSign : '+';
        // Tells the glyphs apart by their column in the font texture, with 8 pixels to a cell: '+'
        // is 43, so its column starts at 344. The text alone shows a hyphen even where the minus
        // sign is drawn.
        EXPECT_EQ(TextRenderer::Instance().Queued(0).Source().X, sign % 8000 * 8) << c.Shown;
        EXPECT_EQ(chars[0].Position, Vector2(float(100 + iconW + 2), 47 + 1)) << "the sign's slot";
        EXPECT_EQ(chars[1].Position.X, float(100 + iconW + plus + 4));
        // A red, light enough to read on the navy the bonuses stand on.
        for (const QueuedChar& ch : chars) {
            EXPECT_GE(ContrastRatio(ch.Tint, TextureManager::BackgroundColor()), ReadableContrast);
            EXPECT_GT(ch.Tint.R, ch.Tint.G + 60);
        }
        const int valueW = int(rig.Font.MeasureInt32(c.Value, 1).X);
        // For a percentage the 5 extra pixels are 2 before the sign, 2 after it and 1 before the
        // percent sign.
        const int expected = c.Type == 5 ? iconW + plus + valueW + 3 : iconW + plus + valueW + percent + 2 + 3;
        EXPECT_EQ(rig.UI->MeasureBonus(c.Value, c.Type, c.SkipIcon), expected);
        if (c.Type != 5) {
            EXPECT_EQ(chars.back().Position.X + percent, float(100 + expected)) << "measure = extent";
        }
    }
}

TEST(ClockWidgets, BonusColumn) {
    UIRig rig;
    // With a step of 0.1, the reload bonus of 2 set below reads as 20%.
    ScopedStep reload(GameSettings::BonusReloadStep, 0.1f);
    rig.State->SetPlayerReloadBonus(2);
    rig.State->SetPlayerSwordDmgBonus(3);
    auto sprites = rig.Record([&](SpriteBatch& sb) { rig.UI->DrawAllBonus(sb, 20, 30); });
    ASSERT_EQ(sprites.size(), 5u);
    // Types 3 and 5 get no row here and leave no gap: type 4 is the fourth row, at 30 + 33 = 63.
    const int kinds[] = {0, 1, 2, 4, 6};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(sprites[i].Destination->Y, 30 + 11 * int(i));
        EXPECT_EQ(sprites[i].Source, UIManager::_bonusIcons[size_t(kinds[i])]);
    }
    const std::string text = UIRig::CharText();
    EXPECT_EQ(text.substr(0, 4), "+15%") << "3 steps of 0.05, truncated in single precision";
    EXPECT_NE(text.find("-20%"), std::string::npos);
}

TEST(ClockWidgets, NothingWithoutAFont) {
    UIRig rig;
    UILinks links;
    // The font comes through a callable, which here yields null.
    links.Font = [] { return static_cast<const BMFont*>(nullptr); };
    links.Preferences = &rig.Preferences;
    links.State = rig.State.State.get();
    UIManager ui(links);
    EXPECT_EQ(ui.MeasureBonus(10, 0, false), 0);
    auto sprites = rig.Record([&](SpriteBatch& sb) {
        // Type 0 with its icon would otherwise draw a sprite, so the missing font must suppress
        // the icon as well as the text.
        ui.DrawBonus(sb, 0, 0, 10, 0, false);
        ui.DrawTimer(sb, false);
    });
    EXPECT_TRUE(sprites.empty());
    EXPECT_TRUE(UIRig::Chars().empty());
}
