/*
 * Checks what the tutorial draws by reading the sprites that reached a recording backend and the
 * prompts and labels that the fake services noted. A test steps the script to an arrival frame,
 * shows a panel if it needs one, lets the fade run and then draws one batch. The sprite record is
 * cleared before each draw, but prompts and labels pile up over the life of a rig, so the tests
 * that read those draw once per rig. Expected positions are in a 480 x 270 screen, not in the
 * backend's 1280 x 720.
 */
#include <gtest/gtest.h>

#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "platform/RecordingBackend.h"
#include "story/StoryFakes.h"

namespace qv::test {
namespace {

using P = TutorialPanel;

struct DrawRig : DialogRig {
    FakeTutorialServices Tutorial;
    TutorialManager Script{Box, Tutorial};
    RecordingBackend* Recorder = nullptr;
    std::unique_ptr<GraphicsDevice> Device;
    // Plain white is enough, as the tests compare source rectangles, positions and tints, not
    // pixels.
    std::shared_ptr<Texture2D> Art = Texture2D::SolidColor(2048, 2048, Color::White(), "tutorial");
    static constexpr Vector2 Scene{72, 15};

    DrawRig() {
        auto backend = std::make_unique<RecordingBackend>(1280, 720);
        // Taken before the move below: the device owns the backend from then on, and Recorder may
        // be used only while Device lives.
        Recorder = backend.get();
        Device = std::make_unique<GraphicsDevice>(std::move(backend));
        Tutorial.Art = Art.get();
        Script.Reset();
    }
    // Returns the sprites of this one pass. They are read after End(), when the batch has been
    // handed to the device.
    std::vector<SpriteRecord> Draw(bool underlay = false) {
        Recorder->Reset();
        SpriteBatch batch(*Device);
        batch.Begin();
        if (underlay) Script.DrawUnderlay(batch, Scene);
        else Script.Draw(batch, Scene);
        batch.End();
        return Recorder->Sprites();
    }
    // Frame 60 is the end of the arrival.
    void ToArrivalFrame(int frame) {
        if (Script.State() == TutorialState::ArrivalWaiting) Script.Update(0.1f);
        // Goes forward only; asking for a frame already passed changes nothing. The state check
        // stops the loop when the arrival ends, as with frame 60.
        while (Script.State() == TutorialState::Arrival && Script.ArrivalFrameIndex() < frame)
            Script.Update(TutorialManager::_arrivalFrameTime);
    }
};

// A cover is a single texel stretched over the whole screen, so its tint alone gives the colour.
// Destination is optional and is tested before it is read.
bool IsCover(const SpriteRecord& s) {
    return s.Destination && *s.Destination == Rectangle(0, 0, 480, 270) && s.Source.Width == 1 && s.Source.Height == 1;
}

TEST(TutorialDraw, TheArrivalCoversTheRoomThenFlashesAndFades) {
    const Color ink = TextureManager::BackgroundColor();
    {
        DrawRig rig;  // before the arrival: only the background colour
        auto sprites = rig.Draw();
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_TRUE(IsCover(sprites[0]));
        EXPECT_EQ(sprites[0].Tint, ink);
    }
    for (bool flashes : {true, false}) {
        DrawRig rig;
        rig.Tutorial.Flashes = flashes;
        // The last frame before the flash: the background still hides the room and the beam lies
        // on top.
        rig.ToArrivalFrame(52);
        auto sprites = rig.Draw();
        ASSERT_EQ(sprites.size(), 2u);
        EXPECT_EQ(sprites[0].Tint, ink);
        EXPECT_EQ(sprites[1].Position, Vector2(200, 15));  // the beam over the room
        EXPECT_EQ(sprites[1].Source, TutorialManager::ArrivalFrame(52));

        rig.ToArrivalFrame(53);
        sprites = rig.Draw();
        ASSERT_TRUE(IsCover(sprites[0]));
        // With reduced flashes the cover keeps the background colour in the frame that would
        // otherwise turn white.
        EXPECT_EQ(sprites[0].Tint, flashes ? Color::White() : ink) << flashes;

        rig.ToArrivalFrame(56);  // the flash fades whatever the preference; the frame moves beneath the room's things
        sprites = rig.Draw();
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_TRUE(IsCover(sprites[0]));
        EXPECT_GT(sprites[0].Tint.A, 0);
        EXPECT_LT(sprites[0].Tint.A, 255);
        auto under = rig.Draw(true);
        ASSERT_EQ(under.size(), 1u);
        EXPECT_EQ(under[0].Source, TutorialManager::ArrivalFrame(56));
    }
}

TEST(TutorialDraw, PanelsSitAtTheRightEdgeWithTheirKeys) {
    DrawRig rig;
    rig.ToArrivalFrame(60);
    rig.Script.ShowPanel(P::DashJump);
    // A panel fades in over 0.3 s, so it is drawn here at full strength.
    rig.Script.Update(0.3f);
    auto sprites = rig.Draw();
    ASSERT_EQ(sprites.size(), 1u);
    // x is 480 - 6 - 60 = 414 and y is (270 - 168) / 2 = 51.
    EXPECT_EQ(sprites[0].Position, Vector2(414, 51));  // 60 x 168, 6 pixels from the edge, centred
    ASSERT_EQ(rig.Tutorial.Prompts.size(), 3u);
    // The prompts are listed from the bottom of the panel to the top, which puts Dash last.
    const Point expected[] = {{433, 190}, {433, 153}, {433, 121}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.Tutorial.Prompts[i].X, expected[i].X) << i;
        EXPECT_EQ(rig.Tutorial.Prompts[i].Y, expected[i].Y) << i;
    }
    EXPECT_EQ(rig.Tutorial.Prompts[2].Option, OptionEntry::Dash);

    // Long key names stack the jump-down prompts, the plus sign beside them.
    for (int width : {25, 26}) {
        DrawRig jump;
        jump.Tutorial.PromptWidth = width;
        jump.ToArrivalFrame(60);
        jump.Script.ShowPanel(P::JumpDown);
        jump.Script.Update(0.3f);
        sprites = jump.Draw();
        ASSERT_EQ(sprites.size(), 2u);
        // 25 is the widest prompt that still fits side by side, so the two widths test both sides
        // of the limit. Stacked prompts move to x 444, the middle of a 60-pixel panel at 414.
        const bool stacked = width > 25;
        EXPECT_EQ(sprites[1].Position, stacked ? Vector2(414 + 53, 75 + 25) : Vector2(414 + 28, 75 + 25)) << width;
        ASSERT_EQ(jump.Tutorial.Prompts.size(), 2u);
        EXPECT_EQ(jump.Tutorial.Prompts[0].X, stacked ? 444 : 429) << width;
        EXPECT_EQ(jump.Tutorial.Prompts[1].Y, stacked ? 110 : 103) << width;
    }
}

// Every key lies inside its panel's frame, whatever the length of the key's name; one that fits where the panel
// places it stays there, beside the move it stands for.
TEST(TutorialDraw, KeysStayInsideTheirPanelsFrame) {
    for (P panel : {P::Jump, P::JumpDown, P::Slash, P::Dash, P::DashJump, P::Smash, P::Blast}) {
        for (int width : {9, 13, 25, 37, 49}) {  // a pad button; "W", "LMB", "Space", "L.Shift"
            DrawRig rig;
            rig.Tutorial.PromptWidth = width;
            rig.ToArrivalFrame(60);
            rig.Script.ShowPanel(panel);
            rig.Script.Update(0.3f);
            rig.Draw();
            const Rectangle sprite = TutorialManager::_panels[size_t(panel)];
            const int px = 480 - 6 - sprite.Width;
            const auto& table = TutorialManager::_panelPrompts[size_t(panel)];
            ASSERT_EQ(int(rig.Tutorial.Prompts.size()), table.Count);
            for (size_t i = 0; i < rig.Tutorial.Prompts.size(); ++i) {
                // For a 60-pixel panel at 414 and a key 49 wide, width / 2 is 24, so the checks
                // below ask for x above 439 and below 448.
                const int x = rig.Tutorial.Prompts[i].X;
                // A key cap reaches width / 2 either side of its centre, a pad glyph's shadow one pixel more.
                EXPECT_GT(x - width / 2 - 1, px) << int(panel) << " key " << i << " width " << width;
                EXPECT_LT(x + width / 2 + 1, px + sprite.Width - 1) << int(panel) << " key " << i << " width " << width;
                // Keys this narrow must sit exactly where the table puts them, so that moving long
                // ones inward cannot hide a shift of them all. JumpDown is left out because its
                // layout switches with the width.
                if (width <= 13 && panel != P::JumpDown) {
                    EXPECT_EQ(x, px + table.Positions[i].X) << int(panel) << " key " << i;
                }
            }
        }
    }
}

TEST(TutorialDraw, TheReloadLabelStaysWholeWhileItsPanelFades) {
    DrawRig rig;
    rig.ToArrivalFrame(60);
    rig.Script.ShowPanel(P::BlastReload);
    // Half of the 0.3 s fade.
    rig.Script.Update(0.15f);
    auto sprites = rig.Draw();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Position, Vector2(34, 101));
    // Half of 255 is about 127, so 200 leaves ample room for rounding.
    EXPECT_LT(sprites[0].Tint.A, 200);  // half faded
    ASSERT_EQ(rig.Tutorial.Labels.size(), 1u);
    // The label must carry the full prompt colour, not one scaled by the panel's fade.
    EXPECT_EQ(rig.Tutorial.Labels[0].second, TextureManager::PromptColor());
    EXPECT_EQ(rig.Tutorial.Labels[0].first, Vector2(4, 92));
}

}  // namespace
}  // namespace qv::test
