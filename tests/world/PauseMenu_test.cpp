// The pause menu's navigation where entries are hidden (hub, before the hub), its confirmation and what each
// choice does to the paused level.
#include <gtest/gtest.h>

#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "screens/ISlideshow.h"
#include "support/MenuLabelInk.h"
#include "support/TestLanguage.h"
#include "world/PauseMenu.h"
#include "world/WorldStepRig.h"

namespace qv::test {
namespace {

// Stands in for the options screen and counts the calls the tests ask about. The results of
// InputSelect and InputCancel tell the pause menu whether to close the options: Cancel answers
// yes, and Select answers whatever CloseOnSelect holds.
class RecordingOptions final : public ITitleOptions {
public:
    void Reset() override { ++Resets; }
    bool InputSelect(bool) override { return CloseOnSelect; }
    bool InputCancel() override { return true; }
    void InputOption() override {}
    void InputUp() override { ++Ups; }
    void InputDown() override {}
    void InputLeft() override {}
    void InputRight() override {}
    void InputTabLeft() override {}
    void InputTabRight() override {}
    int Resets = 0, Ups = 0;
    bool CloseOnSelect = false;
};

// The stages of progress that decide which entries are hidden: ReturnToHub is missing before the
// hub, and both Restart and ReturnToHub are missing in the hub itself.
enum class Where { BeforeHub, Hub, WorldAfterHub };

struct MenuRig : StepRig {
    RecordingOptions Options;
    // The menu gets a function instead of a pointer because this initialiser runs before the
    // constructor body calls Level(); World is looked up when the menu needs it. Options is
    // declared first since the menu is built with it.
    qv::PauseMenu Menu{[this] { return World.get(); }, Options};

    // Progress is set before Level() is called, and the pause flag is set directly afterwards, so
    // a test starts in a paused level without going through the pause input.
    explicit MenuRig(Where where) {
        if (where != Where::BeforeHub) {
            States.SetHasReachedTheHub();
            States.ToNextLevel(true);
            if (where == Where::WorldAfterHub) States.ToNextLevel(false);
        }
        Level();
        Probe.Paused() = true;
    }
    PauseOption Selected() { return Probe.SelectedPauseOption(); }
    bool Confirming() { return Probe.Confirming(); }
    bool ConfirmYes() { return Probe.ConfirmationSelection(); }
    bool InOptions() { return Probe.InOptions(); }
    // Walks down with the menu's own input, wrapping past the last entry if needed. Eight steps
    // are more than the five entries of the longest menu, so asking for a hidden entry ends in the
    // assertion instead of an endless loop.
    void Select(PauseOption option) {
        for (int i = 0; i < 8 && Selected() != option; ++i) Menu.InputPauseDown();
        ASSERT_EQ(Selected(), option);
    }
};

TEST(PauseMenu, MovesSkipTheEntriesHiddenWhereThePlayerIs) {
    struct Case {
        const char* Name;
        Where At;
        std::vector<PauseOption> Down;  // the selection after each Down from Resume
        std::vector<PauseOption> Up;    // the selection after each Up from Resume
    };
    using P = PauseOption;
    // Each list ends on Resume, which also proves the wrap-around: Down from Exit and Up from
    // Settings both arrive there.
    const Case cases[] = {
        {"hub", Where::Hub, {P::Settings, P::Exit, P::Resume}, {P::Exit, P::Settings, P::Resume}},
        {"before the hub", Where::BeforeHub, {P::Settings, P::Restart, P::Exit, P::Resume},
         {P::Exit, P::Restart, P::Settings, P::Resume}},
        {"world after the hub", Where::WorldAfterHub, {P::Settings, P::Restart, P::ReturnToHub, P::Exit, P::Resume},
         {P::Exit, P::ReturnToHub, P::Restart, P::Settings, P::Resume}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MenuRig down(c.At);
        for (PauseOption expected : c.Down) {
            down.Menu.InputPauseDown();
            EXPECT_EQ(down.Selected(), expected);
        }
        // A second rig makes the Up sequence start from Resume even if the Down sequence went
        // wrong.
        MenuRig up(c.At);
        for (PauseOption expected : c.Up) {
            up.Menu.InputPauseUp();
            EXPECT_EQ(up.Selected(), expected);
        }
    }
}

TEST(PauseMenu, ResumeAndCancelUnpauseAndLatchTheirButton) {
    MenuRig rig(Where::WorldAfterHub);
    rig.Menu.InputPauseSelect(false);
    EXPECT_FALSE(rig.Probe.Paused());
    EXPECT_TRUE(rig.Probe.MustReleaseSelect());
    EXPECT_NE(rig.Calls.Find("Player.ResumeSounds"), nullptr);
    EXPECT_NE(rig.Calls.Find("Sound.Play(" + std::to_string(int(SoundEvent::UIUnpause)) + ")"), nullptr);

    // The first rig is no longer paused, so Cancel needs its own. It must latch Back, where
    // choosing Resume latched Select.
    MenuRig cancel(Where::WorldAfterHub);
    cancel.Menu.InputPauseCancel(false);
    EXPECT_FALSE(cancel.Probe.Paused());
    EXPECT_TRUE(cancel.Probe.MustReleaseBack());
}

TEST(PauseMenu, SettingsOpensTheOptionsWhichForwardTheirInputsUntilTheyClose) {
    MenuRig rig(Where::Hub);
    rig.Select(PauseOption::Settings);
    rig.Menu.InputPauseSelect(false);
    EXPECT_TRUE(rig.InOptions());
    EXPECT_EQ(rig.Options.Resets, 1);
    // While the options are open, Up goes to them and the selection underneath stays on Settings.
    rig.Menu.InputPauseUp();
    EXPECT_EQ(rig.Options.Ups, 1);
    EXPECT_EQ(rig.Selected(), PauseOption::Settings);
    rig.Menu.InputPauseSelect(false);
    EXPECT_TRUE(rig.InOptions());  // the options did not ask to close
    rig.Menu.InputPauseCancel(false);
    EXPECT_FALSE(rig.InOptions());
    EXPECT_TRUE(rig.Probe.Paused());
}

TEST(PauseMenu, TheConfirmationStartsOnNoAndNoOrCancelReturnToTheSameEntry) {
    MenuRig rig(Where::WorldAfterHub);
    rig.Select(PauseOption::ReturnToHub);
    // The first round leaves the question by selecting No, the second by cancelling. Running both
    // on one rig also shows that the question can be opened again from the same entry.
    for (int round = 0; round < 2; ++round) {
        rig.Menu.InputPauseSelect(false);
        ASSERT_TRUE(rig.Confirming());
        EXPECT_FALSE(rig.ConfirmYes());
        rig.Menu.InputPauseUp();  // ignored while confirming
        EXPECT_EQ(rig.Selected(), PauseOption::ReturnToHub);
        // Left moves to Yes and Right back to No, so the answer given below is No even though Yes
        // had been highlighted.
        rig.Menu.InputPauseLeft();
        EXPECT_TRUE(rig.ConfirmYes());
        rig.Menu.InputPauseRight();
        if (round == 0) rig.Menu.InputPauseSelect(false);  // No
        else rig.Menu.InputPauseCancel(false);
        EXPECT_FALSE(rig.Confirming());
        EXPECT_EQ(rig.Selected(), PauseOption::ReturnToHub);
        EXPECT_TRUE(rig.Probe.Paused());
        // Resume as the destination means that no exit was requested.
        EXPECT_EQ(rig.World->ExitDestination(), PauseOption::Resume);
    }
}

TEST(PauseMenu, YesEndsTheLevelWithTheChosenDestination) {
    for (PauseOption option : {PauseOption::Restart, PauseOption::ReturnToHub, PauseOption::Exit}) {
        SCOPED_TRACE(int(option));
        // Yes ends the level, so each destination needs a fresh rig.
        MenuRig rig(Where::WorldAfterHub);
        rig.States.SetPlayerHP(5);
        rig.Select(option);
        // The first Select opens the question on No, Left moves to Yes and the second Select
        // confirms. Without the Left the menu would merely return to the entry.
        rig.Menu.InputPauseSelect(false);
        rig.Menu.InputPauseLeft();
        rig.Menu.InputPauseSelect(false);
        EXPECT_FALSE(rig.Probe.Paused());
        EXPECT_TRUE(rig.Probe.MustReleaseSelect());
        EXPECT_EQ(rig.World->ExitDestination(), option);
    }
}

// The menu drawn through the recording back end with the built label sheet.
class DrawnMenu {
public:
    explicit DrawnMenu(Where where) : Rig(where) {
        auto backend = std::make_unique<RecordingBackend>();
        // The pointer is taken before ownership moves to the device; it is used later to read the
        // recorded sprites and relies on _device staying alive.
        _recorder = backend.get();
        _device = std::make_unique<GraphicsDevice>(std::move(backend));
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, _device.get());
        TextureManager::Instance().LoadTexture(TextureManager::PauseSettingsTextureId, TextureType::Common);
        _batch = std::make_unique<SpriteBatch>(*_device);
        qv::PauseMenu::Drawing drawing;
        drawing.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
        // This is a second menu over the rig's world, with the means to draw that Rig.Menu lacks.
        // The tests move the selection through Rig.Menu and draw with this one, so they depend on
        // both seeing the same selection.
        Menu = std::make_unique<qv::PauseMenu>([this] { return Rig.World.get(); }, Rig.Options, drawing);
    }
    // Runs before the members are destroyed, so the textures are released while the graphics
    // device they were loaded with still exists.
    ~DrawnMenu() { TextureManager::Instance().Unload(true); }
    std::vector<SpriteRecord> Draw() {
        // Resetting first keeps the sprites of an earlier frame out of the result, and the
        // recorder is read after End has closed the batch.
        _recorder->Reset();
        _batch->Begin();
        Menu->DrawPauseMenu(*_batch);
        _batch->End();
        return _recorder->Sprites();
    }

    MenuRig Rig;
    std::unique_ptr<qv::PauseMenu> Menu;

private:
    RecordingBackend* _recorder = nullptr;
    std::unique_ptr<GraphicsDevice> _device;
    // Declared after _device so that it is destroyed first, as it is constructed on that device.
    std::unique_ptr<SpriteBatch> _batch;
};

// Every entry in one size, its word centred on the canvas and its highlight fitted to the word, in every language,
// in the hub (four entries) and in a world (five); and the word that heads the confirmation centred as well. The
// letters are the built label sheet's under each drawn label.
TEST(PauseMenuDrawing, EveryEntryStandsInOneSizeCentredWithItsBoxFittedToItsWord) {
    using P = PauseOption;
    struct Case {
        const char* Name;
        Where At;
        std::vector<P> Entries;
    };
    const Case cases[] = {
        {"the hub", Where::Hub, {P::Resume, P::Settings, P::Exit}},
        {"a world", Where::WorldAfterHub, {P::Resume, P::Settings, P::Restart, P::ReturnToHub, P::Exit}},
    };
    // Maps an entry to the label drawn for it, which is also the title of its question. Exit is
    // the one whose label has another name, SaveAndExit.
    const auto labelOf = [](P option) {
        switch (option) {
            case P::Settings: return StaticTextType::Settings;
            case P::Restart: return StaticTextType::Restart;
            case P::ReturnToHub: return StaticTextType::ReturnToHub;
            case P::Exit: return StaticTextType::SaveAndExit;
            default: return StaticTextType::Resume;
        }
    };
    const InterfaceAtlas atlas;
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        // Set before the menu is built and kept for the whole pass, so the labels drawn belong to
        // the language whose row l of the atlas is searched.
        const ScopedLanguage language{Language(l)};
        for (const Case& c : cases) {
            const std::string where = std::string(LanguageCodes[l]) + " in " + c.Name;
            DrawnMenu menu(c.At);
            std::vector<LabelInk> inks;
            for (P selected : c.Entries) {
                menu.Rig.Select(selected);
                const auto sprites = menu.Draw();
                for (P entry : c.Entries) {
                    const std::string name = where + ", " + std::string(LabelNames[size_t(labelOf(entry))]);
                    const DrawnLabel drawn = FindLabel(sprites, atlas.StaticText()[l][size_t(labelOf(entry))]);
                    ASSERT_NE(drawn.Label, nullptr) << name << " not drawn";
                    const LabelInk ink = InkOf(*drawn.Label);
                    ASSERT_FALSE(ink.Empty()) << name << " shows no letters";
                    // Measured just once per entry, while the first entry is selected, so inks[i]
                    // belongs to c.Entries[i] and inks[0] to Resume.
                    if (selected == c.Entries.front()) {
                        inks.push_back(ink);
                        // Left and Right are both inked columns, so a centred word gives 480,
                        // twice the middle at x 240. Letters from 200 to 279 give exactly 480; 200
                        // to 280 give 481, which passes because an odd width can't be centred to
                        // the pixel.
                        EXPECT_LE(std::abs(ink.Left + ink.Right + 1 - 480), 1) << name << " off the centre: " << ink;
                    }
                    if (entry != selected) continue;
                    ASSERT_NE(drawn.Box, nullptr) << name << " highlighted without a box";
                    const Rectangle box = *drawn.Box->Destination;
                    // The box reaches two pixels past the letters on each side, and Right() is the
                    // column after its last. For letters from 200 to 279 it starts at 198 and
                    // Right() is 282, a width of 84 around 80.
                    EXPECT_TRUE(box.X == ink.Left - 2 && box.Right() == ink.Right + 3)
                        << "the box behind " << name << " spans x " << box.X << " to " << box.Right() - 1
                        << " for its " << ink;
                }
            }
            // Sizes are compared by rows of letters against Resume, with a tolerance that depends
            // on the language.
            for (size_t i = 1; i < inks.size(); ++i)
                EXPECT_LE(std::abs(LetterRows(inks[i], Language(l)) - LetterRows(inks[0], Language(l))),
                          LetterRowsApart(Language(l)))
                    << where << ": " << LabelNames[size_t(labelOf(c.Entries[i]))] << " (" << inks[i]
                    << ") not the size of Resume (" << inks[0] << ")";
            if (c.At != Where::WorldAfterHub) continue;
            // These are the entries that ask for confirmation. The world menu has all three, so
            // the hub is skipped.
            for (P leaving : {P::Restart, P::ReturnToHub, P::Exit}) {
                menu.Rig.Select(leaving);
                menu.Menu->InputPauseSelect(false);
                ASSERT_TRUE(menu.Rig.Confirming());
                const auto sprites = menu.Draw();
                const DrawnLabel title = FindLabel(sprites, atlas.StaticText()[l][size_t(labelOf(leaving))]);
                ASSERT_NE(title.Label, nullptr) << where << ": no title over the question";
                const LabelInk ink = InkOf(*title.Label);
                EXPECT_LE(std::abs(ink.Left + ink.Right + 1 - 480), 1)
                    << where << ": the question's title " << LabelNames[size_t(labelOf(leaving))] << " off the centre: "
                    << ink;
                // Cancelling returns to the same entry, so the next Select can walk on from there.
                menu.Menu->InputPauseCancel(false);
            }
        }
    }
}

}  // namespace
}  // namespace qv::test
