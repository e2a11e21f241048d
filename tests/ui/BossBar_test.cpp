// The boss bar drawn through the recording back end: the spelled name's letters and their frames along the
// presentation's clock, the centring, the bar's grow-in and fill, the lost-life segment's hold, flash, shrink and
// shake, and what a dead boss, a nameless one, the alternate phase and the special attack show.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "HudFixture.h"
#include "gfx/Localization.h"

namespace qv::test {
namespace {

using U = UIManager;
constexpr Vector2 Scene{72, 15};
constexpr int BarX = 72 + 59, BarY = 15 + 6;

class BossBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Boss 0 has a six-letter name; boss 1 holds what cannot be spelled.
        LoadTexts({{GameplayString::Boss_NAME_ENGLISH1, "Warden"},
                   {GameplayString::Boss_FULLNAME1, "The Warden"},
                   {GameplayString::Boss_NAME_ENGLISH2, "r2-d x"},
                   {GameplayString::Boss_FULLNAME2, "Rd X"},
                   {GameplayString::Boss_FULLNAME5, "The Regent"},
                   {GameplayString::Boss_FULLNAME5_ALT, "Unbound"}});
    }
    void TearDown() override { LoadTexts({}); }

    static void LoadTexts(const std::map<GameplayString, std::string>& texts) {
        StringTables tables(static_cast<size_t>(StringType::Count));
        StringTable gameplay(static_cast<size_t>(GameplayString::Count));
        for (const auto& [key, text] : texts) gameplay[size_t(key)] = text;
        tables[size_t(StringType::GAMEPLAY)] = gameplay;
        const std::vector<uint8_t> bytes = WriteStringTables(tables);
        BinaryReader reader(bytes, "boss names");
        Localization::Instance().Load(reader);
    }

    std::vector<SpriteRecord> Draw(float time, int boss = 0, bool alt = false, float life = 0.5f,
                                   bool special = false) {
        return rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawBossUI(sb, Scene, time, boss, alt, life, special); });
    }

    HudRig rig;
};

struct Letter {
    char C;
    int Frame, X, Y;
};

// The letters drawn, in drawing order: a 24×40 cell of the letter grid.
std::vector<Letter> Letters(const std::vector<SpriteRecord>& sprites) {
    std::vector<Letter> letters;
    for (const SpriteRecord& s : sprites) {
        const int x = s.Source.X - U::BossLettersX, y = s.Source.Y - U::BossLettersY;
        if (s.Source.Width == 24 && s.Source.Height == 40 && x >= 0 && y >= 0 && y + 40 <= 26 * 40)
            letters.push_back({char('A' + y / 40), x / 24, int(s.Position.X), int(s.Position.Y)});
    }
    return letters;
}

// The bar's pieces: drawn from the bar image, told apart by their tint.
std::optional<SpriteRecord> Piece(const std::vector<SpriteRecord>& sprites, Color tint) {
    for (const SpriteRecord& s : sprites)
        if (s.Source.Y == U::_bossLifeBar.Y && s.Source.Height == U::_bossLifeBar.Height && s.Tint == tint) return s;
    return std::nullopt;
}
std::optional<SpriteRecord> LostLife(const std::vector<SpriteRecord>& sprites) {
    if (auto white = Piece(sprites, Color::White())) return white;
    return Piece(sprites, U::_bossNameColor);
}

// A six-letter name: T = 0.7 s. Letter i starts at 0.05 i; the blink runs from 0.7 to 1.7, the fade to 1.85; the
// bar and the full name come at 1.8 and fill in 0.4 s. Times sit inside frames, clear of their edges.
TEST_F(BossBarTest, PresentationTimeline) {
    struct Case {
        float Time;
        int Letters, FirstFrame, LastFrame;
        bool Bar, Background;
        int Fill;  // pixels of remaining life
    };
    const float growing = EasingHelper::Quad::Out(0.02f, 0, 1, 0.4f);
    for (const Case c : {
             Case{-0.01f, 0, -1, -1, false, false, 0},
             Case{0.01f, 1, 0, 0, false, false, 0},
             Case{0.26f, 6, 5, 0, false, false, 0},
             Case{0.63f, 6, 7, 7, false, false, 0},
             Case{0.72f, 6, 8, 8, false, false, 0},
             Case{1.69f, 6, 12, 12, false, false, 0},
             Case{1.72f, 6, 13, 13, false, false, 0},
             Case{1.79f, 6, 14, 14, false, false, 0},
             Case{1.82f, 6, 15, 15, true, false, int(217 * growing)},
             Case{1.87f, 0, -1, -1, true, false, -1},
             Case{2.21f, 0, -1, -1, true, true, 108},
         }) {
        SCOPED_TRACE(c.Time);
        const auto sprites = Draw(c.Time);
        const auto letters = Letters(sprites);
        ASSERT_EQ(int(letters.size()), c.Letters);
        if (c.Letters > 0) {
            EXPECT_EQ(letters.front().Frame, c.FirstFrame);
            EXPECT_EQ(letters.back().Frame, c.LastFrame);
        }
        const auto life = Piece(sprites, U::_lifeBarColor);
        EXPECT_EQ(life.has_value(), c.Bar);
        EXPECT_EQ(Piece(sprites, U::_lifeBarBgColor).has_value(), c.Background);
        if (life && c.Fill >= 0) {
            EXPECT_EQ(life->Source.Width, c.Fill);
        }
        EXPECT_EQ(rig.CharText(), c.Bar ? "The Warden" : "");
    }
}

// The name is centred on the play field: six letters take 116 pixels, so the pen starts at scene x + 106, each
// letter 20 pixels after the one before (the glyphs overlap by 4), 7 pixels above the play field.
TEST_F(BossBarTest, LettersAreCentredAndSpellTheName) {
    const auto letters = Letters(Draw(0.5f));
    ASSERT_EQ(letters.size(), 6u);
    std::string spelled;
    for (size_t i = 0; i < letters.size(); ++i) {
        spelled += letters[i].C;
        EXPECT_EQ(letters[i].X, 72 + 106 + 20 * int(i));
        EXPECT_EQ(letters[i].Y, 15 - 7);
    }
    EXPECT_EQ(spelled, "WARDEN");
}

// "r2-d x": six characters count for the centring and the timing, but the digit and the dash take no room and
// draw nothing; the space takes room. Lower case is spelled in capitals.
TEST_F(BossBarTest, UnspellableCharactersTakeNoRoom) {
    const int start = 72 + (336 - (20 * 6 - 4)) / 2 - 4;
    auto letters = Letters(Draw(0.17f, 1));  // the 'd' (character 3) has started, the 'x' (5) has not
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0].C, 'R');
    EXPECT_EQ(letters[0].X, start);
    EXPECT_EQ(letters[1].C, 'D');
    EXPECT_EQ(letters[1].X, start + 20);
    letters = Letters(Draw(0.26f, 1));
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_EQ(letters[2].C, 'X');
    EXPECT_EQ(letters[2].X, start + 60);
    // Six characters: the blink starts at 0.7 s, as for six letters.
    EXPECT_EQ(Letters(Draw(0.69f, 1))[0].Frame, 7);
    EXPECT_EQ(Letters(Draw(0.71f, 1))[0].Frame, 8);
}

// The bar sits centred on the play field, six pixels down, the full name 3 pixels in and 13 above it.
TEST_F(BossBarTest, BarAndFullNamePlace) {
    const auto sprites = Draw(3.0f, 0, false, 0.25f);
    const auto background = Piece(sprites, U::_lifeBarBgColor);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->Position, Vector2(BarX, BarY));
    EXPECT_EQ(background->Source, U::_bossLifeBar);
    const auto life = Piece(sprites, U::_lifeBarColor);
    ASSERT_TRUE(life);
    EXPECT_EQ(life->Position, Vector2(BarX, BarY));
    EXPECT_EQ(life->Source, Rectangle(U::_bossLifeBar.X, U::_bossLifeBar.Y, 54, 6));
    const auto chars = UIRig::Chars();
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars.front().Tint, U::_bossNameColor);
    EXPECT_EQ(chars.front().Position.X, float(BarX + 3));
    EXPECT_LT(chars.front().Position.Y, float(BarY)) << "above the bar";
}

TEST_F(BossBarTest, ALivingBossKeepsOnePixel) {
    for (const float life : {0.002f, 0.0001f}) {
        const auto bar = Piece(Draw(3.0f, 0, false, life), U::_lifeBarColor);
        ASSERT_TRUE(bar) << life;
        EXPECT_EQ(bar->Source.Width, 1) << life;
    }
    // At the very start of the grow-in too.
    const auto start = Piece(Draw(1.8001f, 0, false, 0.9f), U::_lifeBarColor);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Source.Width, 1);
}

// A dead boss: no full name, no background and, once grown, no remaining life; only the segment still shrinking.
// The special attack brings the background back, during the grow-in as well.
TEST_F(BossBarTest, DeadBossAndSpecialAttack) {
    rig.Hud->AddBossLostLife(0.2f);
    auto sprites = Draw(3.0f, 0, false, 0);
    EXPECT_FALSE(Piece(sprites, U::_lifeBarColor));
    EXPECT_FALSE(Piece(sprites, U::_lifeBarBgColor));
    EXPECT_EQ(rig.CharText(), "");
    const auto segment = LostLife(sprites);
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->Source.X, U::_bossLifeBar.X);
    EXPECT_EQ(segment->Source.Width, 43);

    sprites = Draw(3.0f, 0, false, -0.5f, true);
    EXPECT_TRUE(Piece(sprites, U::_lifeBarBgColor)) << "special attack after the death";
    sprites = Draw(1.9f, 0, false, 0.5f, true);
    EXPECT_TRUE(Piece(sprites, U::_lifeBarBgColor)) << "special attack during the grow-in";
    EXPECT_FALSE(Piece(Draw(1.9f, 0, false, 0.5f, false), U::_lifeBarBgColor));
}

// In the alternate phase the letters are gone and the bar comes on the same clock. Only the fifth boss's second
// phase has a name of its own, as on the terminal; every other boss keeps its name.
TEST_F(BossBarTest, AlternatePhase) {
    EXPECT_TRUE(Letters(Draw(0.3f, 0, true)).empty());
    EXPECT_FALSE(Piece(Draw(1.79f, 0, true), U::_lifeBarColor));
    const auto sprites = Draw(2.5f, 0, true);
    EXPECT_TRUE(Piece(sprites, U::_lifeBarColor));
    EXPECT_TRUE(Letters(sprites).empty());
    const struct {
        int boss;
        bool alt;
        const char* name;
    } cases[] = {
        {0, true, "The Warden"}, {1, true, "Rd X"}, {4, false, "The Regent"}, {4, true, "Unbound"},
    };
    for (const auto& c : cases) {
        Draw(4.0f, c.boss, c.alt);
        EXPECT_EQ(rig.CharText(), c.name) << "boss " << c.boss << (c.alt ? ", second phase" : "");
    }
}

// No boss: no names, and the bar comes at 1.5 s (an empty name's T is 0.4).
TEST_F(BossBarTest, NamelessBoss) {
    for (const int id : {-1, 7}) {
        EXPECT_FALSE(Piece(Draw(1.49f, id), U::_lifeBarColor)) << id;
        const auto sprites = Draw(1.51f, id);
        EXPECT_TRUE(Piece(sprites, U::_lifeBarColor)) << id;
        EXPECT_TRUE(Letters(sprites).empty()) << id;
        EXPECT_EQ(rig.CharText(), "") << id;
    }
}

// Two hits 0.5 s apart: the segment holds both until 0.8 s after the second, flashing white for the first 0.1 s
// after each, then shrinks to nothing in 0.3 s. It stands right of the remaining life and shakes on its own.
TEST_F(BossBarTest, LostLifeHoldsFlashesAndShrinks) {
    constexpr float Step = HudRig::Step;
    auto stepFor = [&](float seconds) {
        for (int i = 0; i < int(seconds / Step + 0.5f); ++i) {
            rig.Hud->UpdateIngameUI(Step);
            rig.Shaker.Update(Step);
        }
    };
    auto segment = [&](float life) { return LostLife(Draw(3.0f, 0, false, life)); };

    rig.Hud->AddBossLostLife(0.1f);
    stepFor(1.0f / 30);
    auto s = segment(0.9f);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Tint, Color::White());
    stepFor(0.1f);
    s = segment(0.9f);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Tint, U::_bossNameColor);
    stepFor(0.5f - 0.1f - 1.0f / 30);

    rig.Hud->AddBossLostLife(0.05f);
    EXPECT_FLOAT_EQ(rig.Hud->BossLostLife(), 0.15f);
    s = segment(0.85f);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Tint, Color::White()) << "each hit flashes";
    const int p = int(217 * 0.85f);
    EXPECT_EQ(s->Source.X, U::_bossLifeBar.X + p);
    EXPECT_EQ(s->Source.Width, int(217 * (0.85f + 0.15f)) - p);

    stepFor(0.75f);  // still holding: 0.8 s from the second hit
    EXPECT_FLOAT_EQ(rig.Hud->BossLostLife(), 0.15f);
    stepFor(0.1f + 0.15f);  // the hold is over and half of the shrink has run
    EXPECT_GT(rig.Hud->BossLostLife(), 0.0f);
    EXPECT_LT(rig.Hud->BossLostLife(), 0.15f);
    stepFor(0.2f);
    EXPECT_NEAR(rig.Hud->BossLostLife(), 0.0f, 1e-5f) << "shrunk to nothing in 0.3 s";
    EXPECT_FALSE(segment(0.85f)) << "nothing left to show";
    // So the next hit shows all of what it took.
    rig.Hud->AddBossLostLife(0.1f);
    s = segment(0.75f);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Source.Width, int(217 * (0.75f + 0.1f)) - int(217 * 0.75f));
}

// The shrink runs in whole steps while anything is left: a long last step carries it below nothing, where it
// stays, and the next hit's segment is that much shorter.
TEST_F(BossBarTest, TheShrinkMayEndBelowNothingAndTheNextHitAddsToWhatIsLeft) {
    rig.Hud->AddBossLostLife(0.3f);
    rig.Hud->UpdateIngameUI(0.8f);  // the hold: shrinking at 1 a second from here
    const float steps[] = {0.2f, 0.2f, 0.2f};
    for (float dt : steps) rig.Hud->UpdateIngameUI(dt);
    EXPECT_NEAR(rig.Hud->BossLostLife(), -0.1f, 1e-5f);
    EXPECT_FALSE(LostLife(Draw(3.0f, 0, false, 0.5f)));
    rig.Hud->AddBossLostLife(0.3f);
    EXPECT_NEAR(rig.Hud->BossLostLife(), 0.2f, 1e-5f);
}

TEST_F(BossBarTest, OnlyTheSegmentShakes) {
    rig.Hud->AddBossLostLife(0.3f);
    Vector2 shake;
    for (int i = 0; i < 15 && int(shake.X) == 0 && int(shake.Y) == 0; ++i) {
        rig.Shaker.Update(HudRig::Step);
        shake = rig.Shaker[int(ScreenShakeType::BossLifeBar)];
    }
    ASSERT_TRUE(int(shake.X) != 0 || int(shake.Y) != 0) << "a hit shakes the boss bar";
    EXPECT_EQ(rig.Shaker[int(ScreenShakeType::GameplayScene)], Vector2(0, 0)) << "and nothing else";
    const auto sprites = Draw(3.0f, 0, false, 0.5f);
    const auto s = LostLife(sprites);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Position, Vector2(float(BarX + 108 + int(shake.X)), float(BarY + int(shake.Y))));
    EXPECT_EQ(Piece(sprites, U::_lifeBarColor)->Position, Vector2(BarX, BarY));
}

// The segment never reads past the bar's right end, whatever the caller's sums come to.
TEST_F(BossBarTest, SegmentStaysWithinTheBar) {
    rig.Hud->AddBossLostLife(0.7f);
    const auto s = LostLife(Draw(3.0f, 0, false, 0.6f));
    ASSERT_TRUE(s);
    EXPECT_LE(s->Source.Right(), U::_bossLifeBar.Right());
}

}  // namespace
}  // namespace qv::test
