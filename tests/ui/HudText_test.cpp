// The HUD's counters and the boss bar as drawn with the built textures and the game's pixel font: the health,
// money, skill point and pending digits (painted as art), the reload count, the boss's spelled letters and its
// name, each stroke measured against the pixels around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "gfx/Localization.h"
#include "support/PaintedBackdrop.h"

namespace qv::test {
namespace {

using U = UIManager;

class HudTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextureManager::Instance().LoadFont();
        rig.GameFont = TextureManager::Instance().PixelatedFont();
        Localization::Instance().Load(Language::EN);
    }
    void TearDown() override {
        const std::vector<uint8_t> none = WriteStringTables(StringTables(size_t(StringType::Count)));
        BinaryReader reader(none, "no texts");
        Localization::Instance().Load(reader);  // the other tests read no strings
        GameStates& s = rig.S();
        s.SetPlayerMoney(0), s.SetPlayerPendingMoney(0), s.SetPlayerSkillPoints(0), s.SetPlayerPendingSkillPoints(0);
    }
    HudRig rig;
};

// A digit of the health bar, of the money and skill point counters in any of their looks, or of the pending
// amount beside them.
bool IsCounterDigit(const SpriteRecord& s) {
    if (s.TextureName != "common_0") return false;
    for (const Rectangle& r : U::_lifeBarFont)
        if (s.Source == r) return true;
    for (const FrameList& row : TextureManager::Instance().MoneyFont())
        for (const Rectangle& r : row)
            if (s.Source == r) return true;
    for (int row = 0; row < U::BonusMoneyRows; ++row)
        for (int k = 0; k < 12; ++k)
            if (s.Source == U::BonusMoneyGlyph(row, k)) return true;
    return false;
}

bool IsBossLetter(const SpriteRecord& s) {
    const int x = s.Source.X - U::BossLettersX, y = s.Source.Y - U::BossLettersY;
    return s.TextureName == "common_3" && s.Source.Width == 24 && s.Source.Height == 40 && x >= 0 && y >= 0 &&
           y < 26 * 40;
}

// The counters read at every health (each colour of the bar, a hit's white flash), with padding zeros, with
// pending amounts, over the HUD's navy panels in a run and over whatever the hub shows behind its counter.
TEST_F(HudTextTest, EveryCounterDigitReadsOnWhatLiesAroundIt) {
    GameStates& s = rig.S();
    rig.Hud->SetWeapon(false, 6, 3, 1.0f);
    struct Case {
        const char* Name;
        int HP, MaxHP, Money, Pending, Points;
    } cases[] = {
        {"full health, padding zeros", 8, 8, 7, 0, 0},
        {"middle health, pending money", 5, 8, 1234, 56, 12},
        {"low health, five digits", 2, 8, 99999, 0, 3},
        {"a hundred and more", 120, 150, 0, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        s.SetPlayerMaxHP(c.MaxHP), s.SetPlayerHP(c.HP), rig.Hud->SetHP(c.HP, c.MaxHP);
        s.SetPlayerMoney(c.Money), s.SetPlayerPendingMoney(c.Pending), s.SetPlayerSkillPoints(c.Points);
        rig.Run(3);
        const auto run = rig.Draw();
        ASSERT_GT(std::count_if(run.begin(), run.end(), IsCounterDigit), 12);
        for (Color picture : {Color::Black(), Color::White()}) {
            SCOPED_TRACE("over " + Describe(picture));
            EXPECT_EQ(UnreadableArtText(run, PaintedCanvas(picture), IsCounterDigit), std::vector<std::string>{});
            EXPECT_EQ(UnreadableGlyphsOnPicture(run, PaintedCanvas(picture)), std::vector<std::string>{});
            const auto hub = rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawHubUI(sb); });
            EXPECT_EQ(UnreadableArtText(hub, PaintedCanvas(picture), IsCounterDigit), std::vector<std::string>{});
        }
    }
    // A hit: the bar flashes white under the digits.
    s.SetPlayerMaxHP(8), s.SetPlayerHP(8), rig.Hud->SetHP(8, 8);
    rig.Run(2);
    s.SetPlayerHP(6);
    const auto hit = rig.Draw();
    EXPECT_EQ(UnreadableArtText(hit, PaintedCanvas(Color::Black()), IsCounterDigit), std::vector<std::string>{});
}

// The boss's letters, spelled out and blinking, and its name over the bar read over the darkest and the
// brightest room picture, for every boss and the second phase's own name. (The letters' last frames dissolve
// them on purpose.)
TEST_F(HudTextTest, TheBossLettersAndNameReadOverAnyPicture) {
    constexpr Vector2 scene{72, 15};
    for (int boss = 0; boss < 7; ++boss)
        for (bool alt : {false, true}) {
            SCOPED_TRACE("boss " + std::to_string(boss) + (alt ? ", second phase" : ""));
            // The moment the last letter has appeared (as the presentation's clock counts it), the blink's
            // frames after it, then the bar with the name.
            using G = GameplayString;
            constexpr G spelledNames[] = {G::Boss_NAME_ENGLISH1, G::Boss_NAME_ENGLISH2, G::Boss_NAME_ENGLISH3,
                                          G::Boss_NAME_ENGLISH4, G::Boss_NAME_ENGLISH5, G::Boss_NAME_ENGLISH6,
                                          G::Boss_NAME_ENGLISH7};
            const std::string& spelled = Localization::Instance()[spelledNames[boss]];
            const auto characters = std::count_if(spelled.begin(), spelled.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; });
            const float whole = U::_bossUIFrameTime * float(characters + U::_bossMaxAppearFrame);
            std::vector<float> times{whole - 0.01f, 4.0f};
            for (int f = 0; f < U::_bossMaxAfterBlinkFrame - U::_bossMaxAppearFrame; ++f)
                times.push_back(whole + U::_bossUIFrameTime * (float(f) + 0.5f));
            for (float time : times) {
                const auto sprites =
                    rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawBossUI(sb, scene, time, boss, alt, 0.6f, false); });
                if (time < 4.0f && !alt) { ASSERT_TRUE(std::any_of(sprites.begin(), sprites.end(), IsBossLetter)); }
                for (Color picture : {Color::Black(), Color::White()}) {
                    SCOPED_TRACE("over " + Describe(picture) + " at " + std::to_string(time));
                    EXPECT_EQ(UnreadableArtText(sprites, PaintedCanvas(picture), IsBossLetter), std::vector<std::string>{});
                    EXPECT_EQ(UnreadableGlyphsOnPicture(sprites, PaintedCanvas(picture)), std::vector<std::string>{});
                }
            }
        }
}

}  // namespace
}  // namespace qv::test
