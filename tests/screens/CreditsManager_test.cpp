// The credits roll: its still second, its speed, its end where the measured roll runs out, the wrap, the two
// orders of the core team, and what a frame submits from the title and after an ending.
#include "SlideshowFixture.h"
#include "gfx/TestFont.h"
#include "screens/CreditsManager.h"
#include "support/TextBackdrop.h"

namespace qv {
namespace {

using test::SlideshowTest;

class Credits : public SlideshowTest {
protected:
    // The roll's headings and roles are the shipped tables' texts, here in English.
    void SetUp() override {
        SlideshowTest::SetUp();
        Localization::Instance().Load(Language::EN);
        _credits.LoadFontCredits(QV_CONTENT_DIR);
    }
    const Texture2D* Texture() const { return Common(CreditsManager::_textureId); }
    Rectangle TitleImage() const {
        return TextureManager::Instance().StaticText()[size_t(Language::EN)][size_t(StaticTextType::Credits)];
    }
    std::map<int, QueuedLine> DrawnLines() {
        Drawn([&](SpriteBatch& b) { _credits.Draw(b); });
        return QueuedLines();
    }
    static std::string Joined(const std::map<int, QueuedLine>& lines) {
        std::string all;
        for (const auto& [top, line] : lines) all += line.Text + "|";
        return all;
    }
    CreditsManager _credits{false};
};

TEST_F(Credits, FromTheTitleTheRollStandsStillForASecondThenScrollsAtTwentyFourPixelsASecond) {
    _credits.Reset(false);
    EXPECT_TRUE(_credits.CreditsPing()) << "every reset flips the order";
    EXPECT_EQ(_credits.Scrolling(), 0);
    _credits.Update(0.5f);
    _credits.Update(0.49f);
    EXPECT_EQ(_credits.Scrolling(), 0);
    _credits.Update(0.25f);
    EXPECT_FLOAT_EQ(_credits.Scrolling(), -6) << "the step that reaches the second scrolls by its whole length";
    _credits.Update(0.5f);
    EXPECT_FLOAT_EQ(_credits.Scrolling(), -18);

    _credits.Reset(false);
    _credits.Update(0.8f);
    _credits.Update(0.5f);
    EXPECT_FLOAT_EQ(_credits.Scrolling(), -12);
}

TEST_F(Credits, TheFirstTitleFrameShowsTheBackdropTheTitleAndWhatFitsAboveTheBottom) {
    _credits.Reset(false);
    auto sprites = Drawn([&](SpriteBatch& b) { _credits.Draw(b); });
    ASSERT_GE(sprites.size(), 4u);
    EXPECT_EQ(sprites[0].Texture, Texture());
    EXPECT_EQ(sprites[0].Source, TextureManager::TitleWhitePixel());
    EXPECT_EQ(sprites[0].Destination, Rectangle(0, 0, 480, 270));
    EXPECT_EQ(sprites[0].Tint, Color(24, 19, 40, 204));
    const Rectangle title = TitleImage();
    EXPECT_EQ(sprites[1].Source, title);
    // Its word is centred, not the picture whose room a short word leaves mostly empty.
    const Rectangle word = TextureManager::Instance().LabelInk(Language::EN, StaticTextType::Credits);
    EXPECT_EQ(sprites[1].Destination,
              Rectangle((480 - word.Width) / 2 - (word.X - title.X), 30, title.Width, title.Height));
    EXPECT_EQ(sprites[1].Tint, CreditsManager::NameColor);
    EXPECT_EQ(sprites[2].Source, CreditsManager::SeparatorSource);
    EXPECT_EQ(sprites[2].Destination->Y, 30 + title.Height + 5);
    EXPECT_EQ(sprites[3].Destination->X, 240) << "the two team pictures meet at the centre line";
    EXPECT_EQ(sprites[4].Destination->X, 81);
    EXPECT_EQ(sprites[3].Destination->Y, sprites[4].Destination->Y);

    const auto lines = QueuedLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.begin()->second.Text, "-THEQUILLVANETEAM-");
    EXPECT_EQ(lines.begin()->second.Tint, CreditsManager::NameColor);
    for (const auto& [top, line] : lines) EXPECT_LE(top, 270);
    EXPECT_EQ(lines.begin()->first, sprites[2].Destination->Y + 2 + 15);
}

TEST_F(Credits, ARowPutsThePartyLeftOfTheCentreAndItsRoleRightOfIt) {
    _credits.Reset(false);  // ping true: the second listed row comes first
    const auto lines = DrawnLines();
    const std::string rolls = Joined(lines);
    const size_t second = rolls.find("EngineersGamecode"), first = rolls.find("Leadengineer");
    ASSERT_NE(second, std::string::npos) << rolls;
    ASSERT_NE(first, std::string::npos) << rolls;
    EXPECT_LT(second, first);
    for (const auto& [top, line] : lines) {
        if (line.Text.find("Leadengineer") == std::string::npos) continue;
        // The party and its role lie on one line: party in the name colour ending 2 px left of the centre.
        const int width = int(Font().MeasureString("Lead engineer", {0, 0}, 0, 0, false, 1).X);
        EXPECT_FLOAT_EQ(line.X, float(int((480 - width) * 0.5f - width * 0.5f - 2)));
        EXPECT_EQ(line.Text, "LeadengineerDirection,reviewandreleases");
    }
}

TEST_F(Credits, EachShowingSwapsTheFirstTwoCoreTeamRows) {
    std::vector<bool> leadFirst;
    for (int showing = 0; showing < 3; ++showing) {
        _credits.Reset(false);
        const std::string all = Joined(DrawnLines());
        leadFirst.push_back(all.find("Leadengineer") < all.find("EngineersGamecode"));
    }
    EXPECT_EQ(leadFirst, (std::vector<bool>{false, true, false}));
}

TEST_F(Credits, TheRollEndsWhenItsLastLineHasLeftTheTopAndStartsAgainFromBelow) {
    _credits.Reset(false);
    const int end = _credits.RollEnd();
    const int lineHeight = int(Font().MeasureString("A", {0, 0}, 0, 0, false, 1).Y);
    // Just before the end the last line is the only thing on the canvas, its bottom one pixel below the top.
    const float before = float(end - 1) / 24;
    ASSERT_EQ(before * 24, float(end - 1)) << "the step lands on a whole pixel";
    _credits.Update(before);
    EXPECT_FALSE(_credits.HasFinished());
    auto lines = DrawnLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.begin()->second.Text, "themakingofQuillvane,weswear.");
    EXPECT_EQ(lines.begin()->first, 1 - lineHeight);

    _credits.Update(1.0f / 24);  // its bottom reaches the top edge: the end counts
    EXPECT_TRUE(_credits.HasFinished());
    EXPECT_EQ(_credits.Scrolling(), CreditsManager::RestartScrolling);
    auto sprites = Drawn([&](SpriteBatch& b) { _credits.Draw(b); });
    EXPECT_EQ(sprites.size(), 1u) << "only the backdrop: the title waits 10 px below the bottom";
    for (int i = 0; i < 60; ++i) _credits.Update(1.0f / 60);
    EXPECT_TRUE(_credits.HasFinished()) << "it stays finished while the roll repeats";
    EXPECT_NEAR(_credits.Scrolling(), 226, 0.01f);
    sprites = Drawn([&](SpriteBatch& b) { _credits.Draw(b); });
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1].Destination->Y, 30 + 226);
}

TEST_F(Credits, ATallerFontMakesALongerRollThatStillEndsAtItsLastLine) {
    auto fontOfHeight = [](int lineHeight) {
        BMFontFile file = test::TestFontFile();
        file.LineHeight = uint16_t(lineHeight);
        return test::LoadFont(file);
    };
    const BMFont shortFont = fontOfHeight(10), tallFont = fontOfHeight(16);
    const int texts = int(std::count_if(_credits.Roll().begin(), _credits.Roll().end(), [](auto& e) {
        return e.Kind == CreditsElementKind::Line || e.Kind == CreditsElementKind::Row;
    }));
    int ends[2] = {};
    for (int f = 0; f < 2; ++f) {
        const BMFont* font = f == 0 ? &shortFont : &tallFont;
        CreditsManager credits(false, [font] { return font; });
        credits.LoadFontCredits(QV_CONTENT_DIR);
        credits.Reset(false);
        ends[f] = credits.RollEnd();
        float previous = 0;
        int steps = 0;
        while (!credits.HasFinished() && steps < 100000) {
            previous = credits.Scrolling();
            credits.Update(1.0f / 60);
            ++steps;
        }
        SCOPED_TRACE(f);
        EXPECT_GT(previous, -float(ends[f])) << "not a step too early";
        EXPECT_LE(previous - 24.0f / 60, -float(ends[f])) << "nor a step too late";
        EXPECT_NEAR(float(steps) / 60, 1 + float(ends[f]) / 24, 2.0f / 60);
    }
    EXPECT_EQ(ends[1] - ends[0], texts * 6) << "every text line of the roll is one line of the font";
}

TEST_F(Credits, AfterAnEndingTheRollHasNoBackdropAndEntersFromTheBottomEdge) {
    _credits.Reset(true);
    EXPECT_TRUE(_credits.IsEnding());
    EXPECT_EQ(_credits.Scrolling(), 270);
    EXPECT_TRUE(Drawn([&](SpriteBatch& b) { _credits.Draw(b); }).empty());
    _credits.Update(1.0f);
    _credits.Update(0.125f);  // 243: the title's top at 273
    EXPECT_TRUE(Drawn([&](SpriteBatch& b) { _credits.Draw(b); }).empty());
    _credits.Update(0.125f);  // 240: its top on the bottom edge counts as on screen
    auto sprites = Drawn([&](SpriteBatch& b) { _credits.Draw(b); });
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Destination->Y, 270);
    EXPECT_EQ(sprites[0].Source, TitleImage());

    // From below, the whole roll has to pass: 270 pixels more than from the title.
    _credits.Reset(true);
    int steps = 0;
    while (!_credits.HasFinished() && steps < 100000) {
        _credits.Update(1.0f / 60);
        ++steps;
    }
    EXPECT_NEAR(float(steps) / 60, 1 + float(270 + _credits.RollEnd()) / 24, 2.0f / 60);
}

// The fonts come from the content and are judged against fonts.json (tests/tools/FontCredits_test.cpp).
TEST_F(Credits, TheRollCreditsTheSoftwareThisProgramIsBuiltWithUnderTheirLicences) {
    // Each work and its licence on one line; a licence too long for one line goes on the next.
    struct Credit {
        const char* Work;
        const char* Licence;
    };
    const Credit credits[] = {
        {"SDL2", "zlib License"},
        {"libepoxy", "MIT License"},
        {"zlib (", "zlib License"},
        {"LZ4", "BSD 2-Clause License"},
        {"stb", "public domain / MIT License"},
        {"Niels Lohmann", "MIT License"},
        {"FreeType", "FreeType License"},
        {"libcurl", "curl License"},
        {"OpenSSL libcrypto", "Apache License 2.0"},
        {"GoogleTest", "BSD 3-Clause License"},
        {"Google Benchmark", "Apache License 2.0"},
    };
    const auto roll = _credits.Roll();
    for (const Credit& c : credits) {
        bool found = false;
        for (size_t i = 0; i < roll.size(); ++i) {
            const std::string_view line = roll[i].Left;
            if (line.find(c.Work) == std::string_view::npos) continue;
            const std::string_view next = i + 1 < roll.size() ? roll[i + 1].Left : std::string_view();
            found = line.find(c.Licence) != std::string_view::npos || next.find(c.Licence) != std::string_view::npos;
            break;
        }
        EXPECT_TRUE(found) << c.Work << " with " << c.Licence;
    }
}

// The headings, the team's roles and the closing lines speak the player's language; the names of the works and
// their licences stay as their authors wrote them. Every line fits the canvas in every language and either font.
TEST_F(Credits, TheRollsHeadingsAndRolesAreWrittenInThePlayersLanguage) {
    std::vector<std::string> english;  // each heading, party and role
    for (const CreditsElement& e : _credits.Roll()) {
        if (e.LeftKey != CreditsElement::Untranslated) english.emplace_back(e.LeftText());
        if (e.RightKey != CreditsElement::Untranslated) english.emplace_back(e.RightText());
    }
    ASSERT_GE(english.size(), 10u);
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        const test::ScopedLanguage language{Language(l)};
        Localization::Instance().Load(Language(l));
        size_t keyed = 0;
        for (bool hd : {false, true}) {
            UserPreferences::Instance().SetHDFont(hd);
            keyed = 0;
            for (const CreditsElement& e : _credits.Roll()) {
                if (e.Kind == CreditsElementKind::TitleImage || e.Kind == CreditsElementKind::Image) continue;
                const std::string_view left = e.LeftText(), right = e.RightText();
                const std::string where = std::string(LanguageCodes[l]) + (hd ? " high definition: " : " pixel: ");
                for (const auto& [key, text] : {std::pair{e.LeftKey, left}, std::pair{e.RightKey, right}}) {
                    if (key == CreditsElement::Untranslated) continue;
                    EXPECT_NE(text, Localization::_notLoadedString) << where << GameplayStringNames[size_t(key)];
                    EXPECT_FALSE(text.empty()) << where << GameplayStringNames[size_t(key)];
                    if (Language(l) != Language::EN && keyed < english.size()) {
                        EXPECT_NE(text, english[keyed]) << where << "still in English";
                    }
                    ++keyed;
                }
                const float width = Font().MeasureString(left, {0, 0}, 0, 0, false, 1).X;
                if (e.Kind == CreditsElementKind::Line) {
                    EXPECT_LE(width, 470) << where << left;
                }
                if (e.Kind == CreditsElementKind::Row) {
                    EXPECT_LE(width, 236) << where << left;
                    EXPECT_LE(Font().MeasureString(right, {0, 0}, 0, 0, false, 1).X, 236) << where << right;
                }
            }
        }
        EXPECT_EQ(keyed, english.size());
    }
    UserPreferences::Instance().SetHDFont(false);
    Localization::Instance().Load(Language::EN);

    // As the roll draws it: the French heading, the French role beside its party.
    const test::ScopedLanguage french(Language::FR);
    Localization::Instance().Load(Language::FR);
    _credits.Reset(false);
    const std::string all = Joined(DrawnLines());
    Localization::Instance().Load(Language::EN);
    // The lines read back hold the printable ASCII glyphs only: "É" and "é" are left out.
    EXPECT_NE(all.find("-L'QUIPEDEQUILLVANE-|"), std::string::npos) << all;
    EXPECT_NE(all.find("|IngnieursCodedujeu,outilsettests|"), std::string::npos) << all;
}

// From the title the roll passes over a veil on the title's dark picture: every line, names and roles alike,
// reads on the veil over black and over the game's navy, all the way down the roll.
TEST_F(Credits, EveryLineFromTheTitleReadsOverAnyPicture) {
    _credits.Reset(false);
    int frames = 0;
    while (!_credits.HasFinished() && frames < 400) {
        SCOPED_TRACE("at " + std::to_string(_credits.Scrolling()));
        const auto sprites = Drawn([&](SpriteBatch& b) { _credits.Draw(b); });
        if (frames == 0) { ASSERT_GT(TextRenderer::Instance().QueuedCount(), 0); }
        for (Color backdrop : {Color::Black(), TextureManager::BackgroundColor()})
            EXPECT_EQ(test::UnreadableGlyphs(sprites, backdrop), std::vector<std::string>{});
        _credits.Update(2.0f);
        ++frames;
    }
    EXPECT_GT(frames, 5);
}

}  // namespace
}  // namespace qv
