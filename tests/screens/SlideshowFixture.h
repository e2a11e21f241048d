// What the slideshow and credits tests share: the built content's textures and fonts on the recording back
// end, a small string table with known texts, a recording double of the slideshows' services, and a reader
// that turns the queued glyphs back into the lines of text they spell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextRenderer.h"
#include "gfx/TextureManager.h"
#include "input/InputReceivers.h"
#include "platform/BinaryIO.h"
#include "platform/RecordingBackend.h"
#include "screens/SlideshowServices.h"
#include "state/UserPreferences.h"
#include "support/TestLanguage.h"

namespace qv::test {

struct PromptCall {
    int EndX, Y;
    ActionPromptType Prompt;
    std::string Text;
    std::optional<Point> Pointer;
};

class RecordingSlideshowServices final : public SlideshowServices {
public:
    EventInstance Play(SoundEvent evt) override {
        Played.push_back(evt);
        return {};
    }
    void FadeOut(EventInstance) override { ++FadeOuts; }
    void HandleOutroInputs(bool, IOutroInputReceiver& outro) override {
        ++InputPolls;
        for (; PendingConfirms > 0; --PendingConfirms) outro.Proceed();
    }
    std::optional<Point> PointerPosition() const override { return Pointer; }
    void DrawStandardMenuPrompt(SpriteBatch&, int endX, int y, ActionPromptType prompt, std::string_view text,
                                std::optional<Point> mousePosition) override {
        Prompts.push_back({endX, y, prompt, std::string(text), mousePosition});
    }
    int Count(SoundEvent evt) const { return int(std::count(Played.begin(), Played.end(), evt)); }

    std::vector<SoundEvent> Played;
    int FadeOuts = 0;
    int InputPolls = 0;
    int PendingConfirms = 0;  // confirms the device delivers at its next outro step
    std::optional<Point> Pointer;
    std::vector<PromptCall> Prompts;
};

// The dialogue texts the slideshows read, short and known.
inline const std::map<DialogsString, std::string>& SlideTexts() {
    static const std::map<DialogsString, std::string> texts{
        {DialogsString::Intro_1, "Rust sky."},
        {DialogsString::Intro_2, "Towers rose overnight and nobody slept."},
        {DialogsString::Intro_3, "Last pilot."},
        {DialogsString::Intro_4, "A blade."},
        {DialogsString::Intro_5, "Climb."},
        {DialogsString::Intro_6, "And so you climbed."},
        {DialogsString::Intro_PROCEED, "Go on"},
        {DialogsString::EndingA_1, "A one."},
        {DialogsString::EndingA_2, "A two."},
        {DialogsString::EndingB_1, "B one."},
        {DialogsString::EndingB_2, "B two, a little longer."},
        {DialogsString::EndingC_1, "C one."},
        {DialogsString::EndingC_2, "C two."},
    };
    return texts;
}

class SlideshowTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserPreferences::Instance().SetHDFont(false);  // the pixel font, whatever an earlier test chose
        TextureManager& textures = TextureManager::Instance();
        textures.Initialize(QV_CONTENT_DIR, &_device);
        textures.LoadFont();
        for (int id : {0, 2, 11, 13}) textures.LoadTexture(id, TextureType::Common);
        BMFont::UseUserPreferences();
        BMFont::SetShadowPixel(textures.Get(0, TextureType::Common), TextureManager::WhitePixel());
        LoadTexts(SlideTexts());
    }
    void TearDown() override {
        UserPreferences::Instance().SetHDFont(false);
        TextureManager::Instance().Unload(true);
        BMFont::SetSettingsSource({});
        TextRenderer::Instance().Flush();
    }

    static void LoadTexts(const std::map<DialogsString, std::string>& texts) {
        StringTables tables(static_cast<size_t>(StringType::Count));
        StringTable dialogs(static_cast<size_t>(DialogsString::Count));
        for (const auto& [key, text] : texts) dialogs[size_t(key)] = text;
        tables[size_t(StringType::DIALOGS)] = dialogs;
        const std::vector<uint8_t> bytes = WriteStringTables(tables);
        BinaryReader reader(bytes, "slideshow texts");
        Localization::Instance().Load(reader);
    }

    static const BMFont& Font() { return *TextureManager::Instance().Font(); }
    static const Texture2D* Common(int id) { return TextureManager::Instance().Get(id, TextureType::Common); }
    static float WritingTime(DialogsString key) {
        return float(Font().GetVisibleCharCount(SlideTexts().at(key), {0, 0}, 0, 1) + 7) * 0.025f;
    }

    // What one Draw submits: its sprites and the text it queued, read back as lines.
    template <class Paint> std::vector<SpriteRecord> Drawn(Paint paint) {
        _recorder.Reset();
        TextRenderer::Instance().Flush();
        _batch.Begin();
        paint(_batch);
        _batch.End();
        return _recorder.Sprites();
    }
    static std::vector<SpriteRecord> With(const std::vector<SpriteRecord>& sprites, const Texture2D* texture,
                                          Rectangle source) {
        std::vector<SpriteRecord> out;
        for (const auto& s : sprites)
            if (s.Texture == texture && s.Source == source) out.push_back(s);
        return out;
    }

    struct QueuedLine {
        std::string Text;  // without spaces: they queue no glyph
        float X = 1e9f;    // left edge of the first glyph (its offset included)
        Color Tint;
    };
    // The queued glyphs grouped by line top (the glyph's y less its offset), each line read left to right.
    static std::map<int, QueuedLine> QueuedLines() {
        const BMFont& font = Font();
        std::map<std::tuple<int, int, int, int>, char> byGlyph;
        for (char c = 33; c < 127; ++c)
            if (const CharInfo* g = font.Glyph(char16_t(c)))
                byGlyph.emplace(std::tuple{g->Glyph.X, g->Glyph.Y, g->Glyph.Width, g->Glyph.Height}, c);
        std::map<int, std::vector<std::pair<float, char>>> rows;
        std::map<int, Color> tints;
        const TextRenderer& queue = TextRenderer::Instance();
        for (int i = 0; i < queue.QueuedCount(); ++i) {
            const CharDrawInfo& glyph = queue.Queued(i);
            const Rectangle s = glyph.Source();
            auto found = byGlyph.find({s.X, s.Y, s.Width, s.Height});
            if (found == byGlyph.end()) continue;
            const CharInfo* info = font.Glyph(char16_t(found->second));
            const int top = int(std::lround(glyph.Position().Y)) - info->YOffset;
            rows[top].push_back({glyph.Position().X - float(info->XOffset), found->second});
            tints[top] = glyph.Tint();
        }
        std::map<int, QueuedLine> lines;
        for (auto& [top, glyphs] : rows) {
            std::sort(glyphs.begin(), glyphs.end());
            QueuedLine& line = lines[top];
            line.X = glyphs.front().first;
            line.Tint = tints[top];
            for (const auto& g : glyphs) line.Text += g.second;
        }
        return lines;
    }
    static std::string NoSpaces(std::string s) {
        std::erase(s, ' ');
        return s;
    }

    ScopedLanguage _english{Language::EN};  // the pixel font and the texts' English pictures
    std::unique_ptr<RecordingBackend> _owned = std::make_unique<RecordingBackend>();
    RecordingBackend& _recorder = *_owned;
    GraphicsDevice _device{std::move(_owned)};
    SpriteBatch _batch{_device};
    RecordingSlideshowServices _services;
};

}  // namespace qv::test
