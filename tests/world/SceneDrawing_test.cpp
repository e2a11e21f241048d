// The scene's layers in order, through the recording back end: each object drawn stands for itself with a
// one-pixel texture named after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "WorldStepRig.h"
#include "platform/RecordingBackend.h"
#include "world/SceneDrawing.h"

using namespace qv;
using namespace qv::test;

namespace {

// Every layer draws one sprite with its own texture.
struct Layers {
    // Shared by every fake layer of one rig. It keeps each texture alive from its first use, so
    // the reference handed to the sprite batch stays good until the drawing is recorded and read
    // back.
    std::map<std::string, std::shared_ptr<Texture2D>> Textures;
    // Makes the texture on the first request and returns the same one afterwards. The name given
    // to SolidColor is what later comes back as SpriteRecord::TextureName, so it is the only link
    // between a layer's call and the list a test compares.
    const Texture2D& Get(const std::string& name) {
        auto& t = Textures[name];
        if (!t) t = Texture2D::SolidColor(1, 1, Color::White(), name);
        return *t;
    }
    // The sprite goes to the origin whatever place the layer was asked to draw at, so the recorded
    // sprites tell order only. A test that cares about a place needs its own record, as
    // InterfaceLayer keeps for prompts.
    void Mark(SpriteBatch& sb, const std::string& name) { sb.Draw(Get(name), Vector2(0, 0), Color::White()); }
};

// One object plays two parts: the world owns it as its player, and OnScene hands the same object
// out as the seam the scene draws from. A flag set through SceneRig::Player is therefore seen by
// the next draw.
class ScenePlayer final : public test::QuietPlayer, public ScenePlayerSeam {
public:
    explicit ScenePlayer(Layers& layers) : _layers(layers) {}
    void Update(float, float, Vector2, Vector2, Vector2, bool, bool, bool, bool, bool, bool, bool, Room&) override {}
    Vector2 PreviousPosition() const override { return {100, 100}; }
    bool IsInvulnerable() const override { return false; }
    bool HasDived() const override { return false; }
    bool IsOnGround() const override { return true; }
    void AvoidOutOfBound() override {}
    void InitRoom(Vector2, Room&, DoorType) override {}
    void Ground(const ColliderGrid&) override {}
    void Land(bool, bool, const ColliderGrid&, const Room*) override {}
    void PauseSounds() override {}
    void ResumeSounds() override {}
    const ScenePlayerSeam* OnScene() const override { return this; }

    void Draw(SpriteBatch& sb, Vector2) const override { _layers.Mark(sb, "player"); }
    void DrawSuperAttackRange(SpriteBatch& sb, Vector2) const override { _layers.Mark(sb, "special range"); }
    // Fixed, because the prompt test computes its expected point from it: 100 + 72 = 172 across.
    Vector2 Position() const override { return {100, 100}; }
    Vector2 SpecialAim() const override { return {1, 0}; }
    bool IsHit() const override { return Hit; }
    bool IsSpecialAttacking() const override { return Special; }
    bool IsTouchingSkillStone() const override { return false; }
    bool IsTouchingShopNPC() const override { return false; }
    bool IsTouchingBossNPC() const override { return false; }
    bool IsTouchingLogComputer() const override { return false; }
    bool IsTouchingStela() const override { return false; }
    bool IsTouchingSink() const override { return false; }
    bool IsTouchingChest() const override { return false; }
    bool IsTouchingHubNPC() const override { return TouchingHubNPC; }
    bool IsTouchingHelpNPC() const override { return false; }

    // Cases set these between building the rig and calling Drawn. With all three false the scene
    // takes its plain path, the one DrawsTheLayersInOrder spells out.
    bool Hit = false, Special = false, TouchingHubNPC = false;

private:
    Layers& _layers;
};

class EnemiesLayer final : public SceneEnemiesSeam {
public:
    explicit EnemiesLayer(Layers& l) : _l(l) {}
    // The two passes get different names because other layers come between them: the big enemies
    // go under the hair and the player, the small ones over both.
    void Draw(SpriteBatch& sb, Vector2, bool big) override { _l.Mark(sb, big ? "big enemies" : "small enemies"); }
    void DrawSpecialTarget(SpriteBatch& sb, Vector2, Vector2, Vector2) override { _l.Mark(sb, "special target"); }
    void DrawWarning(SpriteBatch& sb, Vector2) override { _l.Mark(sb, "warnings"); }
    int GetBossCatalogId() const override { return 0; }
    int GetBossPhase() const override { return 0; }
    float GetBossLife() const override { return 1; }

private:
    Layers& _l;
};

class InterfaceLayer final : public SceneInterfaceSeam {
public:
    explicit InterfaceLayer(Layers& l) : _l(l) {}
    void DrawBossUI(SpriteBatch& sb, Vector2, float, int, int, float, bool) override { _l.Mark(sb, "boss bar"); }
    // Keeps the coordinates as well as the mark, since the marked sprite itself always sits at (0,
    // 0).
    void DrawControlPrompt(SpriteBatch& sb, int x, int y, Color, Color) override {
        _l.Mark(sb, "prompt");
        Prompts.push_back({x, y});
    }
    void DrawIngameUI(SpriteBatch& sb) override { _l.Mark(sb, "hud"); }
    void DrawHubUI(SpriteBatch& sb) override { _l.Mark(sb, "hub hud"); }
    void DrawUpgradeUI(SpriteBatch& sb, std::span<const UpgradeType>, int, bool) override { _l.Mark(sb, "upgrades"); }
    void DrawFullMap(SpriteBatch& sb) override { _l.Mark(sb, "map"); }
    void DrawSkillUI(SpriteBatch& sb) override { _l.Mark(sb, "skills"); }
    void DrawRootUI(SpriteBatch& sb) override { _l.Mark(sb, "roots"); }
    void DrawLogsUI(SpriteBatch& sb) override { _l.Mark(sb, "logs"); }
    void DrawMessageUI(SpriteBatch& sb) override { _l.Mark(sb, "message"); }
    bool IsMessageUIFadingOut() const override { return false; }
    void DrawTimer(SpriteBatch& sb, bool) override { _l.Mark(sb, "clock"); }
    // Grows by one entry per prompt and is not emptied by Drawn, so a case that draws twice has to
    // clear it in between.
    std::vector<Point> Prompts;

private:
    Layers& _l;
};

// One class serves all six pools of the rig; the name given at construction is what tells them
// apart in the recorded order.
class PoolLayer final : public ScenePoolSeam {
public:
    PoolLayer(Layers& l, std::string name) : _l(l), _name(std::move(name)) {}
    void Draw(SpriteBatch& sb, Vector2) override { _l.Mark(sb, _name); }

private:
    Layers& _l;
    std::string _name;
};

class TutorialLayer final : public SceneTutorialSeam {
public:
    explicit TutorialLayer(Layers& l) : _l(l) {}
    void DrawUnderlay(SpriteBatch& sb, Vector2) override { _l.Mark(sb, "tutorial underlay"); }
    void Draw(SpriteBatch& sb, Vector2) override { _l.Mark(sb, "tutorial"); }

private:
    Layers& _l;
};

class DialogLayer final : public SceneDialogSeam {
public:
    explicit DialogLayer(Layers& l) : _l(l) {}
    bool IsHidden() const override { return Hidden; }
    void Draw(SpriteBatch& sb) override { _l.Mark(sb, "dialog"); }
    // Affects the prompts and not the dialog's own drawing: the menus pass calls Draw even while
    // this is true, as the panels case shows.
    bool Hidden = true;

private:
    Layers& _l;
};

class TransitionLayer final : public SceneTransitionSeam {
public:
    explicit TransitionLayer(Layers& l) : _l(l) {}
    bool IsShowingScene() const override { return true; }
    bool Teleporting() const override { return false; }
    void Draw(SpriteBatch& sb, Vector2) override { _l.Mark(sb, "wipe"); }

private:
    Layers& _l;
};

// Members are built in the order they are declared, and that order matters: the layers take a
// reference to L, and Scene takes the layers' addresses through Parts(). Device likewise comes
// before Batch, which draws through it and so must be destroyed first.
struct SceneRig {
    StepRig Step;
    Layers L;
    EnemiesLayer Enemies{L};
    InterfaceLayer UI{L};
    PoolLayer Hair{L, "hair"}, Common{L, "common particles"}, Weapon{L, "weapon particles"}, Coins{L, "coins"},
        PlayerBullets{L, "player bullets"}, EnemyBullets{L, "enemy bullets"};
    TutorialLayer Tutorial{L};
    DialogLayer Dialog{L};
    TransitionLayer Transition{L};
    // The only real sheet the scene can ask for. Its name, "common 0", shows up in a list when the
    // scene draws from the sheet itself and not through one of the fake layers.
    std::shared_ptr<Texture2D> CommonSheet = Texture2D::SolidColor(2048, 2048, Color::White(), "common 0");
    // The scene gets a function for finding the world, which reads Step.World at the time of the
    // call.
    SceneDrawing Scene{Parts(), [this] { return Step.World.get(); }};
    ScenePlayer* Player = nullptr;
    // Does not own the back end; Device does, after the constructor moves it in.
    RecordingBackend* Recorder = nullptr;
    std::unique_ptr<GraphicsDevice> Device;
    std::unique_ptr<SpriteBatch> Batch;

    SceneRig() {
        auto recorder = std::make_unique<RecordingBackend>(480, 270);
        // Taken before the move on the next line, which leaves the local pointer null. The player
        // below is handled the same way.
        Recorder = recorder.get();
        Device = std::make_unique<GraphicsDevice>(std::move(recorder));
        Batch = std::make_unique<SpriteBatch>(*Device);
        // The smallest level that can be played: one cell holding one normal room, entered at (0,
        // 0).
        Grid<std::unique_ptr<Room>> level(1, 1);
        level.At(0, 0) = MakeRoom(RoomServices::Game(), RoomType::Normal, 1);
        auto player = std::make_unique<ScenePlayer>(L);
        Player = player.get();
        Step.Probe.Publish(std::move(level), 0, 0, std::move(player));
    }
    // Bundles the addresses of the rig's own members, so the result is good only as long as the
    // rig stays where it is. Sheet ids other than 0 give null.
    SceneParts Parts() {
        return {&Enemies, &UI, &Hair, &Common, &Weapon, &Coins, &PlayerBullets, &EnemyBullets, &Tutorial, &Dialog,
                &Transition, [this](int id) { return id == 0 ? CommonSheet.get() : nullptr; }};
    }
    // The layers drawn, each named once per run of sprites.
    std::vector<std::string> Drawn(bool menus = false) {
        // Drops the sprites of an earlier call, so the list covers one pass only even when a case
        // draws several times.
        Recorder->Reset();
        if (menus) Scene.DrawMenus(*Batch);
        else Scene.Draw(*Batch);
        std::vector<std::string> names;
        // Only neighbours are merged: sprites named a, a, b, a give a, b, a. A layer drawn again
        // after another one is thus still visible, while two calls in a row to the same layer look
        // like one.
        for (const SpriteRecord& s : Recorder->Sprites())
            if (names.empty() || names.back() != s.TextureName) names.emplace_back(s.TextureName);
        return names;
    }
};

using Names = std::vector<std::string>;

// Compares the whole list, so an extra or missing layer fails as surely as a swapped one. The
// other cases are best read as differences from this order.
TEST(SceneDrawing, DrawsTheLayersInOrder) {
    SceneRig rig;
    EXPECT_EQ(rig.Drawn(), (Names{"big enemies", "hair", "player", "small enemies", "common particles", "coins",
                                  "warnings", "player bullets", "enemy bullets", "weapon particles", "hud"}));
}

// Enemy bullets and beams are the last of the actors, over the player, the enemies and the player's own shots:
// a shot about to land is never hidden behind what it will hit.
TEST(SceneDrawing, EnemyBulletsAndBeamsGoOverThePlayerAndItsShots) {
    SceneRig rig;
    const Names drawn = rig.Drawn();
    // Gives the index of the first match, or drawn.size() for a name that was not drawn. That is
    // why each lower layer is first asserted to be below the size.
    const auto at = [&](const char* name) { return std::find(drawn.begin(), drawn.end(), name) - drawn.begin(); };
    for (const char* under : {"player", "small enemies", "player bullets"}) {
        ASSERT_LT(at(under), std::ptrdiff_t(drawn.size())) << under;
        EXPECT_LT(at(under), at("enemy bullets")) << under;
    }
    // Also guards the comparisons above: were the enemy bullets missing, their index would be the
    // size of the list and every lower layer would still pass.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "enemy bullets"), 1);
}

TEST(SceneDrawing, TheSpecialAttackReplacesThePlayerByAPromptAndHidesBullets) {
    SceneRig rig;
    rig.Player->Special = true;
    EXPECT_EQ(rig.Drawn(), (Names{"special range", "big enemies", "prompt", "small enemies", "special target",
                                  "common particles", "coins", "weapon particles", "hud"}));
    // An assertion, because the next check reads the first element and would go out of range on an
    // empty list.
    ASSERT_EQ(rig.UI.Prompts.size(), 1u);
    // The prompt bobs at the player's place on the canvas: (100, 100) + (72, 15) + the first frame's -2.
    EXPECT_EQ(rig.UI.Prompts[0], Point(172, 113));
}

// The hit feedback draws straight from the common sheet, so its texture name stands in the list
// where the actors would be. The HUD still follows it.
TEST(SceneDrawing, AHitPlayerLeavesOnlyTheFeedbackAndTheInterface) {
    SceneRig rig;
    rig.Player->Hit = true;
    rig.Step.Probe.StartHitFeedback();
    EXPECT_EQ(rig.Drawn(), (Names{"common 0", "hud"}));
}

TEST(SceneDrawing, LeavingTheRoomHidesThePlayerAndItsHair) {
    SceneRig rig;
    // Everything else in the expected list keeps its usual place; only "hair" and "player" drop
    // out.
    rig.Step.Probe.Transition() = GameplayTransitionState::ToNextRoom;
    EXPECT_EQ(rig.Drawn(), (Names{"big enemies", "small enemies", "common particles", "coins", "warnings",
                                  "player bullets", "enemy bullets", "weapon particles", "hud"}));
}

TEST(SceneDrawing, PromptsGoWithTheConversationAndTheLife) {
    SceneRig rig;
    rig.Player->TouchingHubNPC = true;
    rig.Drawn();
    ASSERT_EQ(rig.UI.Prompts.size(), 1u);
    // This prompt hangs on a place of its own, (280, 160), and not on the player at (100, 100).
    // With the same (72, 15) offset it lands on (352, 175).
    EXPECT_EQ(rig.UI.Prompts[0], Point(280 + 72, 160 + 15));
    // Without this the prompt from the first draw would still be there and the final check would
    // fail.
    rig.UI.Prompts.clear();
    rig.Dialog.Hidden = false;
    rig.Drawn();
    EXPECT_TRUE(rig.UI.Prompts.empty());
}

TEST(SceneDrawing, NothingIsDrawnWhileALevelLoads) {
    SceneRig rig;
    rig.Step.Probe.Initialised() = false;
    EXPECT_TRUE(rig.Drawn().empty());
    EXPECT_TRUE(rig.Drawn(true).empty());
    // Drawing nothing must not leave the batch open either, in the scene pass or the menus pass.
    EXPECT_FALSE(rig.Batch->IsBegun());
}

// Two panels are switched on and come out map first, then message. The dialog and the clock need
// no switch here and close the pass.
TEST(SceneDrawing, ThePanelsLayerEndsWithTheConversationAndTheClock) {
    SceneRig rig;
    rig.Step.Probe.ShowingMap() = true;
    rig.Step.Probe.ShowingMessage() = true;
    EXPECT_EQ(rig.Drawn(true), (Names{"map", "message", "dialog", "clock"}));
}

}  // namespace
