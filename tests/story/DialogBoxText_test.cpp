// The conversation box as the game draws it: the game's own services (its texts, fonts, box art and key
// prompts) on the recording back end, every stroke of its words measured against the pixels around it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Randomizer.h"
#include "gfx/BMFont.h"
#include "state/GameStates.h"
#include "story/DialogManager.h"
#include "support/GameDrawingRig.h"
#include "support/PaintedBackdrop.h"
#include "support/TestLanguage.h"

namespace qv::test {
namespace {

using C = DialogConversation;

// Opens the box and lets it type the current line out.
void Settle(DialogManager& box) {
    for (int i = 0; i < 8; ++i) box.Update(0.05f);
    box.Skip();
    box.Update(0.05f);
}

// Every kind of line (a speaker's, the tutorial's warning, a log's page), with its speaker's name tab and the
// continue prompt, reads on the box wherever the box lies: over the darkest and the brightest room picture.
TEST(DialogBoxText, EveryLineNameAndPromptReadsOverAnyPicture) {
    GameDrawingRig rig;
    GameStates& states = GameStates::Instance();
    DialogManager box(states, Randomizer::Instance(), DialogServices::Game());
    struct Case {
        const char* Name;
        void (*Open)(DialogManager&);
        Color Ink;
    } cases[] = {
        {"a speaker's line", [](DialogManager& b) { b.Pop(C::HubThinking); }, DialogManager::_textColor},
        {"the tutorial's warning", [](DialogManager& b) { b.StartTutorial(TutorialRoom::Dashing, true); },
         DialogManager::_warningTextColor},
        {"a log's page",
         [](DialogManager& b) {
             b.Pop(C::ExpeditionLog1);
             Settle(b);
             b.Skip();  // to the first page
         },
         DialogManager::_logTextColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Open(box);
        Settle(box);
        ASSERT_EQ(box.CurrentFrame(), DialogManager::_visibleFrame);
        ASSERT_EQ(box.LineColor(), c.Ink);
        ASSERT_TRUE(box.ShowsName());
        const auto sprites = rig.Record([&](SpriteBatch& sb) { box.Draw(sb); });
        ASSERT_GT(TextRenderer::Instance().QueuedCount(), 10);
        // The name on the box's top edge and the key on its bottom edge are among the words measured.
        int name = 0, key = 0;
        for (int i = 0; i < TextRenderer::Instance().QueuedCount(); ++i) {
            const float y = TextRenderer::Instance().Queued(i).Position().Y;
            name += y < DialogManager::BoxY + 6;
            key += y > DialogManager::BoxY + 50;
        }
        EXPECT_GT(name, 0);
        EXPECT_GT(key, 0);
        for (Color picture : {Color::Black(), Color::White()})
            EXPECT_EQ(UnreadableGlyphsOnPicture(sprites, PaintedCanvas(picture)), std::vector<std::string>{})
                << "over " << Describe(picture);
        box.Disappear();
        for (int i = 0; i < 8; ++i) box.Update(0.05f);
        ASSERT_TRUE(box.IsHidden());
    }
}

// The game's own texts, fonts, pictures and key glyphs; the world's hooks a talk may call (the helper's gifts,
// the greed encounter, the special shop) do nothing, as no world is running.
class BoxOnlyServices final : public DialogServices {
public:
    std::string Text(DialogsString key) const override { return _game.Text(key); }
    int VisibleCharCount(std::string_view text, Vector2 bound, float scroll) const override {
        return _game.VisibleCharCount(text, bound, scroll);
    }
    float TextHeight(std::string_view text, Vector2 bound) const override { return _game.TextHeight(text, bound); }
    float LineHeight() const override { return _game.LineHeight(); }
    void Play(SoundEvent) override {}
    ShopType CurrentSpecialShop() const override { return ShopType::Normal; }
    bool RoomHasComputer(const Room&) const override { return false; }
    void SpawnHelpItems() override {}
    void ClearGreedBlocking() override {}
    const Texture2D* BoxTexture() const override { return _game.BoxTexture(); }
    float TextWidth(std::string_view text) const override { return _game.TextWidth(text); }
    void DrawText(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color, Vector2 bound,
                  float time, float scroll) override {
        _game.DrawText(spriteBatch, text, position, color, bound, time, scroll);
    }
    int MeasureControlPrompt(OptionEntry option) const override { return _game.MeasureControlPrompt(option); }
    void DrawControlPrompt(SpriteBatch& spriteBatch, OptionEntry option, int x, int y, Color color,
                           Color background) override {
        _game.DrawControlPrompt(spriteBatch, option, x, y, color, background);
    }

private:
    DialogServices& _game = DialogServices::Game();
};

// Every speaker's name in every language and both fonts, on its plate across the box's top edge above the
// speaker's portrait: a name's descenders reach down toward the portrait's frame, and letters that touch it
// sink into it.
TEST(DialogBoxText, EverySpeakersNameReadsAboveItsPortraitInEveryLanguage) {
    GameDrawingRig rig;
    GameStates& states = GameStates::Instance();
    BoxOnlyServices services;
    DialogManager box(states, Randomizer::Instance(), services);
    const struct Speaker {
        const char* Name;
        void (*Talk)(DialogManager&, GameStates&);
    } speakers[] = {
        {"the keeper", [](DialogManager& b, GameStates& s) { s.SetHubNPCState(HubNPCState::Awake); b.TalkToHubNPC(nullptr); }},
        {"the keeper asleep",
         [](DialogManager& b, GameStates& s) { s.SetHubNPCState(HubNPCState::Sleeping); b.TalkToHubNPC(nullptr); }},
        {"the merchant", [](DialogManager& b, GameStates&) { b.TalkToMerchantNPC(); }},
        {"the second merchant", [](DialogManager& b, GameStates&) { b.TalkToMerchant2NPC(); }},
        {"the third merchant", [](DialogManager& b, GameStates&) { b.TalkToMerchant3NPC(); }},
        {"the helper", [](DialogManager& b, GameStates&) { b.TalkToHelpNPC(); }},
        {"the drone", [](DialogManager& b, GameStates&) { b.TalkToDrone(C::TutorialSlashing); }},
    };
    const Language before = UserPreferences::Instance().Language();
    BMFont::UseUserPreferences();  // the layout follows the font and language chosen, as in the game
    int drawn = 0;
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        UseLanguage(Language(l));
        Localization::Instance().Load(Language(l));
        for (bool hd : {false, true}) {
            UserPreferences::Instance().SetHDFont(hd);
            for (const Speaker& speaker : speakers) {
                SCOPED_TRACE(std::string(LanguageCodes[l]) + (hd ? " high definition, " : " pixel, ") + speaker.Name);
                auto typeOut = [&] {
                    for (int i = 0; i < 8; ++i) box.Update(0.05f);
                    if (box.IsTyping()) box.Skip();
                    box.Update(0.05f);
                };
                speaker.Talk(box, states);
                typeOut();
                for (int step = 0; step < 40 && !box.ShowsName() && !box.IsHidden(); ++step) {
                    box.Skip();  // on to the next line: a speaker that has not introduced itself shows no name
                    typeOut();
                }
                ASSERT_TRUE(box.ShowsName());
                ASSERT_EQ(box.CurrentFrame(), DialogManager::_visibleFrame);
                const std::string name = services.Text(box.NameKey());
                const auto sprites = rig.Record([&](SpriteBatch& sb) { box.Draw(sb); });
                for (Color picture : {Color::Black(), Color::White()})
                    EXPECT_EQ(UnreadableGlyphsOnPicture(sprites, PaintedCanvas(picture)), std::vector<std::string>{})
                        << "\"" << name << "\" over " << Describe(picture);
                ++drawn;
                box.Hide();
            }
        }
    }
    UserPreferences::Instance().SetHDFont(false);
    BMFont::SetSettingsSource({});
    UseLanguage(before);
    Localization::Instance().Load(Language::EN);
    EXPECT_EQ(drawn, 12 * 2 * 7);
}

}  // namespace
}  // namespace qv::test
