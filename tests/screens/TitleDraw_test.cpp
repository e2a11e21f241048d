/*
 * Draws the title screen into a recorder instead of a window and checks the sprites and queued
 * glyphs that result. Each test builds a rig, brings the title to the wanted state through Reset,
 * Engage, inputs and Run, and then calls the fixture's Draw, which returns the pictures while the
 * text stays in the shared TextRenderer queue. Expected places are computed from the interface
 * atlas and the measured letters of each label, so the tests follow the built content rather than
 * copied coordinates. Both the texture manager and the text queue are process-wide, which is why
 * textures are unloaded after each test and the queue is flushed before each drawing.
 */
#include <gtest/gtest.h>

#include "TitleRig.h"
#include "gfx/Localization.h"
#include "gfx/TestFont.h"
#include "gfx/TextRenderer.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "support/MenuLabelInk.h"
#include "support/TextBackdrop.h"
#include "ui/UIManager.h"

using namespace qv;
using namespace qv::test;

namespace {

// The title drawn through the recording back end with the built content's common texture 2, the English
// strings and a small synthetic font.
class TitleDrawing : public ::testing::Test {
protected:
    // The order matters: the device must exist before the texture manager is initialized with it,
    // and the texture is loaded only after that. The UI links hold lambdas over this fixture and a
    // pointer to its atlas, so the UI manager must not outlive either.
    void SetUp() override {
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before the move, since the device owns the backend afterwards and this pointer
        // only observes it.
        _recorder = backend.get();
        _device = std::make_unique<GraphicsDevice>(std::move(backend));
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, _device.get());
        TextureManager::Instance().LoadTexture(TitleScreenManager::_textureId, TextureType::Common);
        _batch = std::make_unique<SpriteBatch>(*_device);
        _strings.Load(Language::EN);
        UILinks ui;
        ui.Font = [this] { return &_font; };
        ui.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
        ui.Atlas = &_atlas;
        _ui = std::make_unique<UIManager>(ui);
    }
    // Runs while the fixture's members are still alive, so the textures go before the device they
    // were loaded on.
    void TearDown() override { TextureManager::Instance().Unload(true); }

    // Every rig of a test shares the fixture's strings, font and UI manager by pointer or
    // reference. A rig must therefore end before the fixture does, as a local of the test body
    // will.
    std::unique_ptr<TitleRig> MakeRig() {
        TitleLinks links;
        links.Font = [this] { return &_font; };
        links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
        links.Strings = &_strings;
        links.UI = _ui.get();
        return std::make_unique<TitleRig>("", std::move(links));
    }
    // Clears both the recorder and the text queue first, so the result and a following Text()
    // describe this one drawing. The glyphs are left queued for the caller; the next call discards
    // them.
    std::vector<SpriteRecord> Draw(TitleRig& rig) {
        _recorder->Reset();
        TextRenderer::Instance().Flush();
        _batch->Begin();
        rig->Draw(*_batch);
        _batch->End();
        return _recorder->Sprites();
    }
    // Gives the first sprite cut from this source, or null. The pointer leads into the caller's
    // vector, so that vector must stay alive and unchanged while it is used.
    static const SpriteRecord* Find(const std::vector<SpriteRecord>& sprites, Rectangle source) {
        for (const SpriteRecord& s : sprites)
            if (s.Source == source) return &s;
        return nullptr;
    }
    static std::string Text() {
        std::string s;
        // Recovers each character from its glyph's place in the font texture: a source X of 640
        // gives 640 / 8 = 80, which is 'P'. Characters come in queue order, so shadows appear as
        // repeated text.
        for (int i = 0; i < TextRenderer::Instance().QueuedCount(); ++i)
            s += char(TextRenderer::Instance().Queued(i).Source().X / 8);
        return s;
    }
    const InterfaceAtlas& Atlas() const { return _atlas; }

private:
    RecordingBackend* _recorder = nullptr;
    std::unique_ptr<GraphicsDevice> _device;
    std::unique_ptr<SpriteBatch> _batch;
    BMFont _font = LoadFont(TestFontFile());
    ScopedTextSettings _text{TextSettings{}};
    Localization _strings{QV_CONTENT_DIR};
    InterfaceAtlas _atlas;
    std::unique_ptr<UIManager> _ui;
};

// Label tints: Ink for the selected entry, which stands on a white box, and Orange for the others.
constexpr Color Orange{255, 173, 59, 255}, Ink{31, 24, 51, 255};

}  // namespace

TEST_F(TitleDrawing, PressAKeyTextBlinks) {
    auto rig = MakeRig();
    Draw(*rig);
    EXPECT_EQ(Text(), "") << "the text first shows after half a second";
    rig->Run(30);
    auto sprites = Draw(*rig);
    EXPECT_EQ(Text(), "Press any buttonPress any buttonPress any button") << "two shadows, then the text";
    ASSERT_FALSE(sprites.empty());
    // The first sprite submitted, so the picture that everything else is laid over.
    EXPECT_EQ(sprites[0].Source, TitleScreenManager::_engagementRectangles[0]);
    EXPECT_NE(Find(sprites, TitleScreenManager::_engagementRectangles[1]), nullptr) << "the default logo";
}

TEST_F(TitleDrawing, MenuEntriesAtRestAndSelected) {
    auto rig = MakeRig();
    (*rig)->Reset();
    rig->Run(20);  // the selection's animation has come to rest
    auto sprites = Draw(*rig);
    const auto& en = Atlas().StaticText()[size_t(Language::EN)];
    const StaticTextType labels[] = {StaticTextType::Newgame, StaticTextType::Settings, StaticTextType::Credits,
                                     StaticTextType::Exit};
    for (int i = 0; i < 4; ++i) {
        const Rectangle l = en[size_t(labels[i])];
        // The labels are pictures, so they are looked for among the sprites and not in Text().
        const SpriteRecord* s = Find(sprites, l);
        ASSERT_NE(s, nullptr) << i;
        // Bottom on y + 12 for a label whose bottom lies on its row's line.
        const Rectangle d(17, 186 + 19 * i + 12 - l.Height + (l.Bottom() - 1035), l.Width, l.Height);
        // For Settings (i = 1) the line is 186 + 19 + 12 = 217. A label 14 high whose bottom in
        // the atlas is 1037, two below 1035, gets Y 217 - 14 + 2 = 205 and ends at 219, keeping
        // those two pixels below the line.
        EXPECT_EQ(s->Destination, d) << i;
        EXPECT_EQ(s->Tint, i == 0 ? Ink : Orange) << i;
        if (i == 0) {
            // The box fits the word's letters, not the room its picture leaves after them.
            const Rectangle word = TextureManager::Instance().LabelInk(Language::EN, labels[i]);
            // Relies on the box being submitted directly before its label, which also puts it
            // underneath.
            const SpriteRecord& box = *(s - 1);
            EXPECT_EQ(box.Source, TextureManager::TitleWhitePixel());
            // Two pixels of margin on each side. Letters 30 wide that begin one pixel into a
            // picture at X 17 cover 18 to 47, and the box starts at 16 with width 34, covering 16
            // to 49.
            EXPECT_EQ(box.Destination, Rectangle(d.X + word.X - l.X - 2, d.Y - 2, word.Width + 4, d.Height + 4));
            EXPECT_EQ(box.Tint, Color::White());
        }
    }
    EXPECT_EQ(Text(), "Community");
    // On its teal box the word is white: the dark ink would read at under 3:1 there.
    EXPECT_EQ(TextRenderer::Instance().Queued(0).Tint(), Color::White());
}

TEST_F(TitleDrawing, TraditionalChineseTakesItsOwnRowAndTheLargerStep) {
    auto rig = MakeRig();
    while (rig->Preferences.Language() != Language::CHT)
        rig->Preferences.SetLanguage(Language(int(rig->Preferences.Language()) + 1));
    // Drawn before Reset, while the title still shows its engagement screen; the menu is drawn
    // separately below.
    auto engagement = Draw(*rig);
    EXPECT_NE(Find(engagement, TitleScreenManager::_engagementRectangles[3]), nullptr) << "logo version 3";
    (*rig)->Reset();
    rig->Run(20);
    auto sprites = Draw(*rig);
    const auto& cht = Atlas().StaticText()[size_t(Language::CHT)];
    const Rectangle settings = cht[size_t(StaticTextType::Settings)];
    const SpriteRecord* s = Find(sprites, settings);
    ASSERT_NE(s, nullptr);
    // Settings is the second entry, so its line is 172 + 24 + 12 = 208, where English has 186 + 19
    // + 12 = 217. In the atlas this language's line lies 32 * 23 = 736 below the English one, at
    // 1771.
    EXPECT_EQ(s->Destination->Y, 172 + 24 + 12 - settings.Height + (settings.Bottom() - (1035 + 32 * 23)));
}

TEST_F(TitleDrawing, ContinueShowsTheStoredWorld) {
    auto rig = MakeRig();
    rig->SetReplayIntro(ReplayIntroType::Never);
    // The save must be written before Engage, after which the run state is expected to be loaded.
    rig->WriteSave(StartedSave());
    rig->Engage();
    ASSERT_TRUE(rig->State->HasRunState());
    const int tileset = rig->State->GetRunState().CurrentTileset;
    auto sprites = Draw(*rig);
    const Rectangle l = Atlas().StaticText()[size_t(Language::EN)][size_t(StaticTextType::Continue)];
    const SpriteRecord* label = Find(sprites, l);
    ASSERT_NE(label, nullptr);
    const SpriteRecord* number = Find(sprites, rig->Wipe.GetTilesetNumber(tileset));
    ASSERT_NE(number, nullptr);
    // Beside the word, not beside the room its picture leaves after it.
    const Rectangle word = TextureManager::Instance().LabelInk(Language::EN, StaticTextType::Continue);
    // With the label at 17 and letters 40 wide beginning one pixel in, the number stands at 17 + 1
    // + 40 + 4 = 62, leaving four empty pixels after the word.
    EXPECT_EQ(number->Destination->X, label->Destination->X + word.X - l.X + word.Width + 4);
    EXPECT_EQ(number->Destination->Y, label->Destination->Y);

    // A second rig without a save is searched for the same tileset's number, which shows that the
    // number comes from the stored run.
    auto fresh = MakeRig();
    (*fresh)->Reset();
    auto plain = Draw(*fresh);
    EXPECT_EQ(Find(plain, fresh->Wipe.GetTilesetNumber(tileset)), nullptr) << "no stored run, no number";
}

TEST_F(TitleDrawing, PromptsVeilTheMenu) {
    auto rig = MakeRig();
    (*rig)->Reset();
    (*rig)->InputSelect(false);  // a first New Game: the difficulty notice
    ASSERT_TRUE((*rig)->IsDifficultOpen());
    auto sprites = Draw(*rig);
    const SpriteRecord* veil = nullptr;
    // Source and destination are both compared, because the white pixel also serves for the
    // selection box.
    for (const SpriteRecord& s : sprites)
        if (s.Destination == Rectangle(0, 0, 480, 270) && s.Source == TextureManager::TitleWhitePixel()) veil = &s;
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->Tint, Color(26, 20, 43, 216));
    const std::string text = Text();
    // Searched for as a part, since the queue holds all the text of the drawing in one string.
    EXPECT_NE(text.find("Welcome!"), std::string::npos) << text;
    EXPECT_NE(text.find("OK"), std::string::npos) << text;
}

// The title's words stand on boxes and veils of their own over a painted picture, so each must read whatever
// that picture shows under it: it is measured over the darkest and the brightest backdrop alike.
TEST_F(TitleDrawing, EveryBoxedWordReadsOverAnyPicture) {
    struct Case {
        const char* Name;
        bool Difficult;  // the first New Game's notice
    } cases[] = {{"menu", false}, {"difficulty notice", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new rig for each case, so an opened notice does not carry over.
        auto rig = MakeRig();
        (*rig)->Reset();
        if (c.Difficult) (*rig)->InputSelect(false);
        rig->Run(20);
        const auto sprites = Draw(*rig);
        // Without any queued glyph the readability check below would have nothing to judge and
        // could pass emptily.
        ASSERT_GT(TextRenderer::Instance().QueuedCount(), 0);
        for (Color backdrop : {Color::Black(), Color::White()})
            EXPECT_EQ(UnreadableGlyphs(sprites, backdrop), std::vector<std::string>{});
    }
}

// Every entry of the menu in one size, its letters on one left edge and its highlight fitted to them, in every
// language, with and without a stored game (New Game reads Continue then). The letters are the built label
// sheet's under each drawn label.
TEST_F(TitleDrawing, EveryEntryStandsInOneSizeOnOneEdgeWithItsBoxFittedToItsWord) {
    for (size_t l = 0; l < size_t(Language::Count); ++l)
        for (const bool stored : {false, true}) {
            const std::string where = std::string(LanguageCodes[l]) + (stored ? ", with a stored game" : ", no save");
            auto rig = MakeRig();
            rig->Preferences.ParseText("Language=" + std::to_string(l));
            // Confirms that the parsed setting took effect, so a refused value cannot leave
            // another language tested under this one's name.
            ASSERT_EQ(rig->Preferences.Language(), Language(l));
            if (stored) rig->WriteSave(StartedSave());
            rig->Engage();
            ASSERT_EQ(rig->State->HasStartedGame(), stored) << where;
            const auto& row = Atlas().StaticText()[l];
            const StaticTextType labels[] = {stored ? StaticTextType::Continue : StaticTextType::Newgame,
                                             StaticTextType::Settings, StaticTextType::Credits, StaticTextType::Exit};
            const char* names[] = {stored ? "Continue" : "New Game", "Settings", "Credits", "Exit"};
            std::vector<LabelInk> inks;
            std::vector<int> highlighted(4, 0);
            // Five presses for four pictured labels: a stop that highlights none of them is
            // allowed, as labels without a box are passed over below.
            for (int step = 0; step < 5; ++step) {
                (*rig)->InputDown();  // one entry after another, round the menu
                rig->Run(20);         // the highlight's animation comes to rest
                const auto sprites = Draw(*rig);
                for (int i = 0; i < 4; ++i) {
                    const DrawnLabel drawn = FindLabel(sprites, row[size_t(labels[i])]);
                    ASSERT_NE(drawn.Label, nullptr) << where << ": " << names[i] << " not drawn";
                    const LabelInk ink = InkOf(*drawn.Label);
                    ASSERT_FALSE(ink.Empty()) << where << ": " << names[i] << " shows no letters";
                    // Measured once, on the first step, in label order, so that inks[i] belongs to
                    // names[i] in the comparisons after the loop.
                    if (step == 0) inks.push_back(ink);
                    if (!drawn.Box) continue;
                    ++highlighted[size_t(i)];
                    const Rectangle box = *drawn.Box->Destination;
                    // Ink.Right is the last column with letters, while box.Right() is one past the
                    // box. Letters from 18 to 47 need a box from 16 to a Right() of 50, which is
                    // two pixels of margin on both sides.
                    EXPECT_TRUE(box.X == ink.Left - 2 && box.Right() == ink.Right + 3)
                        << where << ": the box behind " << names[i] << " spans x " << box.X << " to "
                        << box.Right() - 1 << " for its " << ink;
                }
            }
            // Counts the entries that never had a box; without this the box check could be skipped
            // for an entry unnoticed.
            EXPECT_EQ(std::count(highlighted.begin(), highlighted.end(), 0), 0)
                << where << ": an entry never highlighted in a round of the menu";
            for (int i = 1; i < 4; ++i) {
                EXPECT_EQ(inks[size_t(i)].Left, inks[0].Left)
                    << where << ": " << names[i] << " (" << inks[size_t(i)] << ") off the column of " << names[0]
                    << " (" << inks[0] << ")";
                // Sizes are compared by rows of letters against the first entry, within a
                // tolerance that depends on the language.
                EXPECT_LE(std::abs(LetterRows(inks[size_t(i)], Language(l)) - LetterRows(inks[0], Language(l))),
                          LetterRowsApart(Language(l)))
                    << where << ": " << names[i] << " (" << inks[size_t(i)] << ") not the size of " << names[0]
                    << " (" << inks[0] << ")";
            }
        }
}
