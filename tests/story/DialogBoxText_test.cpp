// The conversation box as the game draws it: the game's own services (its texts, fonts, box art and key
// prompts) on the recording back end, every stroke of its words measured against the pixels around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Randomizer.h"
#include "state/GameStates.h"
#include "story/DialogManager.h"
#include "support/GameDrawingRig.h"
#include "support/PaintedBackdrop.h"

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

}  // namespace
}  // namespace qv::test
