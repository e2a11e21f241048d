// What the end-of-run screen tests share: the built content's textures and pixel font on the recording back end,
// a small gameplay string table with known texts, a run state of the test's own, small enemy and boss templates,
// and a recording double of the screen's services.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bosses/Boss.h"
#include "bosses/BossCatalog.h"
#include "enemies/EnemyCatalog.h"
#include "enemies/EnemyRecord.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextRenderer.h"
#include "gfx/TextureManager.h"
#include "platform/BinaryIO.h"
#include "platform/RecordingBackend.h"
#include "screens/GameoverManager.h"
#include "screens/GameoverServices.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "support/IdleStateLinks.h"
#include "support/TestLanguage.h"

namespace qv::test {

struct GameoverPromptCall {
    int EndX, Y;
    ActionPromptType Prompt;
    std::string Text;
};

// A template of the given sprite side (32 small, 48 medium, 64 large) with a four-frame idle pose.
inline EnemyRecord GameoverTestEnemy(int side) {
    EnemyRecord r;
    auto frames = std::make_shared<EnemyFrames>();
    // The idle frames lie side by side in one row, so for side 48 they start at x 0, 48, 96 and
    // 144.
    for (int f = 0; f < 4; ++f) frames->Frames[size_t(EnemyAnimationState::Idle)].push_back({f * side, 0, side, side});
    frames->FrameTimes[size_t(EnemyAnimationState::Idle)] = 0.1f;
    r.Animations = frames;
    r.RotationCenter = {float(side / 2), float(side / 2)};
    r.BestiaryOffsetX = 100;
    r.BestiaryOffsetY = 200;
    return r;
}

// Answers the screen's questions from public fields that a test can set, and logs what the screen
// asks for. Nothing is reset between calls except the pending inputs, so a test or the fixture
// clears the logs itself.
class GameoverTestServices final : public GameoverServices {
public:
    // An id is an index into its group, so these counts fix which ids exist: small 0 to 2, medium
    // 0 to 4, large 0 only, bosses 0 to 2. The killer tests use the first id past each end as a
    // stale one, so adding a template here changes their outcome.
    GameoverTestServices() {
        for (int i = 0; i < 3; ++i) Small.push_back(GameoverTestEnemy(32));
        for (int i = 0; i < 5; ++i) Medium.push_back(GameoverTestEnemy(48));
        Large.push_back(GameoverTestEnemy(64));
        for (int i = 0; i < 3; ++i) {
            auto boss = std::make_unique<Boss>();
            Boss::Settings s;
            s.Name = "BOSS" + std::to_string(i);
            s.Icon = {48 * i, 0, 48, 48};
            boss->SetSettings(s);
            Bosses.push_back(std::move(boss));
        }
    }
    // Returns a pointer into the group's vector, or null for an id outside it or a size without a
    // group, such as Boss. The pointer holds only until that vector grows. The sign is tested
    // before the cast, since -1 as size_t would be a huge index.
    const EnemyRecord* EnemyTemplate(EnemySize size, int32_t id) const override {
        if (GameCatalogs) return EnemyCatalog::Instance().Template(size, id);
        const std::vector<EnemyRecord>* group = size == EnemySize::Small    ? &Small
                                                : size == EnemySize::Medium ? &Medium
                                                : size == EnemySize::Large  ? &Large
                                                                            : nullptr;
        return group && id >= 0 && size_t(id) < group->size() ? &(*group)[size_t(id)] : nullptr;
    }
    const Boss* BossTemplate(int32_t id) const override {
        // The game's catalog is indexed directly, so the range is checked here first.
        if (GameCatalogs) return id >= 0 && id < BossCatalog::Instance().Count() ? &BossCatalog::Instance()[id] : nullptr;
        return id >= 0 && size_t(id) < Bosses.size() ? Bosses[size_t(id)].get() : nullptr;
    }
    const GameStates& State() const override { return Run; }
    void Play(SoundEvent evt) override { Played.push_back(evt); }
    // Counts the poll even when nothing is pending, which lets a test tell whether an update
    // reached its input step. The inputs run in the order they were queued and are then dropped.
    // An input must not queue another one, as that would change the vector while it is being
    // walked.
    void HandleGameoverInputs(bool, IGameoverInputReceiver& screen) override {
        ++InputPolls;
        for (auto& input : Pending) input(screen);
        Pending.clear();
    }
    std::optional<Point> PointerPosition() const override { return Pointer; }
    bool IsShowingScene() const override { return ShowingScene; }
    void LeaveScreen() override { ++Leaves; }
    // The width depends only on the text length, so layout can be worked out by hand: an
    // eight-letter text is 28 wide.
    int MeasureStandardMenuPrompt(ActionPromptType, std::string_view text) const override {
        return 20 + int(text.size());
    }
    // Logs the call and reports the width and whether the pointer is on the prompt. The prompt
    // ends at endX and is 12 high, so with endX 400 and a width of 28 its hit area starts at x
    // 372.
    MenuPromptProperty DrawStandardMenuPrompt(SpriteBatch&, int endX, int y, ActionPromptType prompt,
                                              std::string_view text, std::optional<Point> pointer) override {
        Prompts.push_back({endX, y, prompt, std::string(text)});
        const int width = MeasureStandardMenuPrompt(prompt, text);
        return {width, pointer && Rectangle(endX - width, y, width, 12).Contains(*pointer)};
    }
    // Wider for larger bonuses, so a bonus of 3 takes 13 and neighbouring bonuses can be told
    // apart by their spacing.
    int MeasureBonus(int bonus, int) const override { return 10 + bonus; }
    void DrawBonus(SpriteBatch&, int x, int y, int bonus, int type) override { Bonuses.push_back({x, y, bonus, type}); }

    int Count(SoundEvent evt) const { return int(std::count(Played.begin(), Played.end(), evt)); }

    struct BonusCall {
        int X, Y, Bonus, Type;
        bool operator==(const BonusCall&) const = default;
    };
    bool GameCatalogs = false;  // the game's own catalogs (loaded by the test) instead of the small templates
    std::vector<EnemyRecord> Small, Medium, Large;
    std::vector<std::unique_ptr<Boss>> Bosses;
    // Must stay above Run: members are built in declaration order, and Run's initializer calls
    // Plug() on this object.
    IdleStateLinks Neighbours;
    GameStates Run{Neighbours.Plug()};
    std::vector<SoundEvent> Played;
    int InputPolls = 0;
    std::vector<std::function<void(IGameoverInputReceiver&)>> Pending;  // delivered at the next input step
    std::optional<Point> Pointer;
    // Starts as true so that a confirm works at once; a test sets it to false to act during the
    // wipe.
    bool ShowingScene = true;
    int Leaves = 0;
    std::vector<GameoverPromptCall> Prompts;
    std::vector<BonusCall> Bonuses;
};

// Enemy texts come in pairs, name then description, so an enemy's name key is the group's first
// key plus twice its id. The fifth medium enemy has id 4 and therefore uses offsets 8 and 9. The
// number of lines in a description matters too, because the scrolling tests rely on it.
inline const std::map<GameplayString, std::string>& GameoverTexts() {
    static const std::map<GameplayString, std::string> texts{
        {GameplayString::Gameover_ATTEMPT, "Attempt"},
        {GameplayString::Gameover_JUDGEBY, "Judged by"},
        {GameplayString::Gameover_BLESSINGS, "Blessings"},
        {GameplayString::Gameover_CONTINUE, "Continue"},
        {GameplayString::Gameover_TIME, "Time"},
        {GameplayString::Gameover_ROOMS, "Rooms"},
        {GameplayString::Root_BEST, "Best"},
        {GameplayString::Boss_FULLNAME3, "Third Judge"},
        {GameplayString::Boss_DESCRIPTION3, "Two\nlines"},
        {GameplayString(int(GameplayString::MediumEnemy1_NAME) + 8), "Fifth Medium"},
        {GameplayString(int(GameplayString::MediumEnemy1_NAME) + 9), "One\nTwo\nThree\nFour\nFive"},
        {GameplayString::SmallEnemy1_NAME, "First Small"},
        {GameplayString(int(GameplayString::SmallEnemy1_NAME) + 1), "One\nTwo\nThree\nFour"},
        {GameplayString::W3Trap2_NAME, "Cloud"},
        {GameplayString::W3Trap2_DESCRIPTION, "Gas"},
    };
    return texts;
}

class GameoverTest : public ::testing::Test {
protected:
    // Order matters here: the HD font preference is turned off before the font loads, and the
    // textures are initialized before the font is loaded from them.
    void SetUp() override {
        UserPreferences::Instance().SetHDFont(false);
        TextureManager& textures = TextureManager::Instance();
        textures.Initialize(QV_CONTENT_DIR, &_device);
        textures.LoadFont();
        BMFont::UseUserPreferences();
        BMFont::SetShadowPixel(nullptr, TextureManager::WhitePixel());
        StringTables tables(static_cast<size_t>(StringType::Count));
        StringTable gameplay(static_cast<size_t>(GameplayString::Count));
        // Keys that are not in the map keep the blank entry the table was sized with.
        for (const auto& [key, text] : GameoverTexts()) gameplay[size_t(key)] = text;
        tables[size_t(StringType::GAMEPLAY)] = gameplay;
        // The texts are written to bytes and read back, so they enter Localization through its
        // reader and not by a back door.
        const std::vector<uint8_t> bytes = WriteStringTables(tables);
        BinaryReader reader(bytes, "end-of-run texts");
        Localization::Instance().Load(reader);
    }
    // Undoes what reaches past the test: the textures, the font's settings source and any text
    // still queued, which the next test would otherwise find.
    void TearDown() override {
        TextureManager::Instance().Unload(true);
        BMFont::SetSettingsSource({});
        TextRenderer::Instance().Flush();
    }

    // The screen loaded after a hit of the given kind, stepped once so its description limit is known.
    void Load(HitSourceType type, int32_t id) {
        _services.Run.RegisterHit({type, id, nullptr});
        _screen.PrepareLoading();
        _screen.LoadAndInit();
        // A step of zero seconds moves no animation, but it does poll the inputs once, so
        // InputPolls is no longer 0 after this.
        _screen.Update(0, true);
        // Drops the death sound that the load plays, so a test's sound counts start from zero.
        _services.Played.clear();
    }
    void Step() { _screen.Update(1.0f / 60, true); }
    // The input is queued first because the update inside Step() is what hands it to the screen;
    // on return it has been handled.
    void Deliver(std::function<void(IGameoverInputReceiver&)> input) {
        _services.Pending.push_back(std::move(input));
        Step();
    }

    // Runs one paint between Begin and End and returns its sprites in drawing order. The recorder,
    // text queue, prompts and bonuses are emptied first, so what they hold afterwards belongs to
    // this paint alone. The text stays queued, ready for QueuedLines().
    template <class Paint> std::vector<SpriteRecord> Drawn(Paint paint) {
        _recorder.Reset();
        TextRenderer::Instance().Flush();
        _services.Prompts.clear();
        _services.Bonuses.clear();
        _batch.Begin();
        paint(_batch);
        _batch.End();
        return _recorder.Sprites();
    }
    std::vector<SpriteRecord> DrawScreen() {
        return Drawn([&](SpriteBatch& b) { _screen.Draw(b); });
    }
    static const BMFont& Font() { return *TextureManager::Instance().Font(); }
    static int Width(std::string_view text) { return int(Font().MeasureString(text, {}, 0, 0, false, 1).X); }
    static int Width(int value) { return int(Font().MeasureInt32(value, 1).X); }
    static const Texture2D* Common(int id) { return TextureManager::Instance().Get(id, TextureType::Common); }
    static std::vector<SpriteRecord> With(const std::vector<SpriteRecord>& sprites, const Texture2D* texture,
                                          Rectangle source) {
        std::vector<SpriteRecord> out;
        for (const auto& s : sprites)
            if (s.Texture == texture && s.Source == source) out.push_back(s);
        return out;
    }
    // A sprite drawn without a destination gives an empty rectangle, so a comparison fails where a
    // dereference would be invalid.
    static Rectangle Placed(const SpriteRecord& s) { return s.Destination ? *s.Destination : Rectangle(); }

    // Queued glyphs grouped by their line's top, read left to right (no spaces), with their left edge.
    struct QueuedLine {
        std::string Text;
        float X = 1e9f, Right = -1e9f;
        Color Tint;
    };
    // Turns queued glyphs back into text. A glyph carries only its source rectangle, so the font's
    // printable characters are first indexed by rectangle and each glyph is looked up there.
    // Space, character 32, is left out, so "Judged by" reads as "Judgedby".
    static std::map<int, std::vector<QueuedLine>> QueuedLines() {
        const BMFont& font = Font();
        std::map<std::tuple<int, int, int, int>, char> byGlyph;
        for (char c = 33; c < 127; ++c)
            if (const CharInfo* g = font.Glyph(char16_t(c)))
                byGlyph.emplace(std::tuple{g->Glyph.X, g->Glyph.Y, g->Glyph.Width, g->Glyph.Height}, c);
        struct Glyph {
            float X, Right;
            char C;
            Color Tint;
        };
        std::map<int, std::vector<Glyph>> rows;
        const TextRenderer& queue = TextRenderer::Instance();
        for (int i = 0; i < queue.QueuedCount(); ++i) {
            const CharDrawInfo& glyph = queue.Queued(i);
            const Rectangle s = glyph.Source();
            auto found = byGlyph.find({s.X, s.Y, s.Width, s.Height});
            // Anything that is not one of the indexed characters is skipped.
            if (found == byGlyph.end()) continue;
            const CharInfo* info = font.Glyph(char16_t(found->second));
            // Taking off the glyph's own offset gives the top of its line, so tall and short
            // letters share a row. A letter drawn at y 53 with offset 3 and one at y 50 with
            // offset 0 both belong to row 50.
            const int top = int(std::lround(glyph.Position().Y)) - info->YOffset;
            const float x = glyph.Position().X - float(info->XOffset);
            rows[top].push_back({x, glyph.Position().X + float(s.Width), found->second, glyph.Tint()});
        }
        // A row may hold several texts of different tints: split where the tint changes or a gap opens.
        std::map<int, std::vector<QueuedLine>> lines;
        for (auto& [top, glyphs] : rows) {
            // The queue's order need not run left to right, and both the text and the gap test
            // below depend on it.
            std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.X < b.X; });
            for (const Glyph& g : glyphs) {
                auto& row = lines[top];
                // The gap runs from the right edge of the last glyph to the left of this one. With
                // the last edge at 100, a glyph at 112 continues the line and one at 113 starts a
                // new one, so the space between words must stay within 12 pixels.
                if (row.empty() || !(row.back().Tint == g.Tint) || g.X - row.back().Right > 12) row.push_back({});
                QueuedLine& line = row.back();
                line.X = std::min(line.X, g.X);
                line.Right = std::max(line.Right, g.Right);
                line.Tint = g.Tint;
                line.Text += g.C;
            }
        }
        return lines;
    }
    // Finds the topmost line with exactly this text, written without spaces, or null. The result
    // points into the given map, so keep that map in a variable for as long as the pointer is
    // used.
    static const QueuedLine* FindLine(const std::map<int, std::vector<QueuedLine>>& lines, const std::string& text) {
        for (const auto& [top, row] : lines)
            for (const QueuedLine& line : row)
                if (line.Text == text) return &line;
        return nullptr;
    }
    // Gives the row's top in pixels, or -1 when no line has this text.
    static int TopOf(const std::map<int, std::vector<QueuedLine>>& lines, const std::string& text) {
        for (const auto& [top, row] : lines)
            for (const QueuedLine& line : row)
                if (line.Text == text) return top;
        return -1;
    }

    ScopedLanguage _english{Language::EN};  // the pixel font and the English banners
    std::unique_ptr<RecordingBackend> _owned = std::make_unique<RecordingBackend>();
    // Taken before _owned is moved into the device. The move hands over the pointer but leaves the
    // backend where it is, so this reference stays good while the device lives. The declaration
    // order of these three members must not change.
    RecordingBackend& _recorder = *_owned;
    GraphicsDevice _device{std::move(_owned)};
    SpriteBatch _batch{_device};
    GameoverTestServices _services;
    // Declared after the services it refers to, so it is destroyed before them.
    GameoverManager _screen{_services};
};

}  // namespace qv::test
