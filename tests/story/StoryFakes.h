// A conversation box over fixed text metrics (37 characters to a 14-pixel line, three lines to the text area)
// and a recording double of the services the box and the tutorial call.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Randomizer.h"
#include "state/GameStates.h"
#include "story/DialogManager.h"
#include "story/TutorialManager.h"
#include "support/IdleStateLinks.h"

namespace qv::test {

// Tests write Texts, Shop, Computer and Art to steer the box, then read Sounds, Drawn and the
// counters. The double clears none of them itself, so the counts run over the life of the rig.
struct FakeDialogServices : DialogServices {
    static constexpr int CharsPerLine = 37;
    static constexpr float Line = 14;

    std::map<DialogsString, std::string> Texts;
    std::vector<SoundEvent> Sounds;
    int HelpItemsSpawned = 0, GreedReleases = 0;
    ShopType Shop = ShopType::Normal;
    bool Computer = false;

    std::string Text(DialogsString key) const override {
        auto it = Texts.find(key);
        return it == Texts.end() ? std::string("Line ") + std::to_string(int(key)) : it->second;
    }
    // Rounds up: 37 characters give 73 / 37 = 1 line, 38 give 74 / 37 = 2. An empty text still
    // takes one line.
    static int Lines(std::string_view text) { return std::max(1, int((text.size() + CharsPerLine - 1) / CharsPerLine)); }
    // Counts the characters on the whole lines inside the area, leaving out those scrolled past.
    // For 100 characters, a height of 42 and a scroll of 14, first is 1 and shown is 3, so from is
    // 37, to is 100 and the result is 63. The width of the bound is ignored.
    int VisibleCharCount(std::string_view text, Vector2 bound, float scroll) const override {
        const int first = int(scroll / Line), shown = int(bound.Y / Line);
        const int from = std::min(int(text.size()), first * CharsPerLine);
        const int to = std::min(int(text.size()), (first + shown) * CharsPerLine);
        return to - from;
    }
    float TextHeight(std::string_view text, Vector2) const override { return float(Lines(text)) * Line; }
    float LineHeight() const override { return Line; }
    void Play(SoundEvent evt) override { Sounds.push_back(evt); }
    ShopType CurrentSpecialShop() const override { return Shop; }
    bool RoomHasComputer(const Room&) const override { return Computer; }
    void SpawnHelpItems() override { ++HelpItemsSpawned; }
    void ClearGreedBlocking() override { ++GreedReleases; }
    const Texture2D* Art = nullptr;  // the box's texture; none: nothing is drawn
    const Texture2D* BoxTexture() const override { return Art; }
    float TextWidth(std::string_view text) const override { return float(text.size()) * 6; }
    std::vector<std::pair<std::string, Vector2>> Drawn;  // texts and where they were drawn
    void DrawText(SpriteBatch&, std::string_view text, Vector2 at, Color, Vector2, float, float) override {
        Drawn.emplace_back(std::string(text), at);
    }
    int MeasureControlPrompt(OptionEntry) const override { return 12; }
    void DrawControlPrompt(SpriteBatch&, OptionEntry, int, int, Color, Color) override {}

    int CountOf(SoundEvent evt) const { return int(std::count(Sounds.begin(), Sounds.end(), evt)); }
};

struct FakeTutorialServices : TutorialServices {
    std::vector<SoundEvent> Sounds;
    // Ambiences counts the calls to SetAmbience and drops the value passed.
    int MusicStops = 0, TitleHides = 0, MusicStarts = 0, Ambiences = 0, FuryFills = 0;
    void Play(SoundEvent evt) override { Sounds.push_back(evt); }
    void StopMusic() override { ++MusicStops; }
    void HideLevelTitle() override { ++TitleHides; }
    void StartMusic() override { ++MusicStarts; }
    void SetAmbience(bool) override { ++Ambiences; }
    void FillFury() override { ++FuryFills; }
    struct Prompt {
        OptionEntry Option;
        int X, Y;
        Color Colour;
    };
    const Texture2D* Art = nullptr;
    // Held as the opposite of ReduceFlashes(), so flashes are on unless a test turns them off.
    bool Flashes = true;
    // One width for whatever option is asked about; tests change it to imitate shorter or longer
    // key names.
    int PromptWidth = 12;
    std::vector<Prompt> Prompts;
    std::vector<std::pair<Vector2, Color>> Labels;
    const Texture2D* Texture() const override { return Art; }
    bool ReduceFlashes() const override { return !Flashes; }
    int MeasureControlPrompt(OptionEntry) const override { return PromptWidth; }
    void DrawControlPrompt(SpriteBatch&, OptionEntry option, int x, int y, Color color, Color) override {
        Prompts.push_back({option, x, y, color});
    }
    std::string ReloadLabel() const override { return "Reload"; }
    float LabelHeight(std::string_view, Vector2) const override { return 7; }
    void DrawLabel(SpriteBatch&, std::string_view, Vector2 position, Color color, Vector2) override {
        Labels.push_back({position, color});
    }
};

// A box with its own progress flags and a seeded source.
struct DialogRig {
    // Members are built in this order and the later ones are handed the earlier ones, so
    // Neighbours must come before States, and Box after all it uses.
    IdleStateLinks Neighbours;
    GameStates States{Neighbours.Plug()};
    // The fixed seed makes the random remarks the same on each run.
    Randomizer Random{1234};
    FakeDialogServices Services;
    DialogManager Box{States, Random, Services};

    // Steps of 1/60 s until `seconds` have passed.
    void Run(float seconds) {
        // The small slack keeps rounding in the summed float from adding a step: 0.3 s should give
        // 18 steps, not 19.
        for (float t = 0; t < seconds - 1e-6f; t += 1.0f / 60) Box.Update(1.0f / 60);
    }
    void Open() { Run(0.3f); }  // past the opening animation
    // Confirms until the box closes and hides; fails after too many presses.
    int ReadToEnd() {
        int presses = 0;
        while (!Box.IsHidden() && presses < 100) {
            // Presses only while the box stands fully open; during its opening and closing
            // animation the loop just lets time pass.
            if (Box.CurrentFrame() == DialogManager::_visibleFrame) {
                Box.Skip();
                ++presses;
            }
            Box.Update(1.0f / 60);
        }
        return presses;
    }
};

}  // namespace qv::test
