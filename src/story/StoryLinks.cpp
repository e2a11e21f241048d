/*
 * Forwards the calls that the world step, scene drawing, rooms and player make through abstract
 * interfaces to the one DialogManager and the one TutorialManager. The adapter classes hold no
 * state, so two of them that answer the same question, such as whether the box is hidden, cannot
 * disagree. The accessor functions at the end hand out one lasting instance of each adapter by
 * reference, and callers need only the interface types.
 */
#include "story/StoryLinks.h"

#include "player/PlayerSeams.h"
#include "rooms/RoomUpdateSeams.h"
#include "story/DialogManager.h"
#include "story/TutorialManager.h"
#include "world/SceneDrawing.h"
#include "world/WorldSeams.h"

namespace qv {

namespace {

DialogManager& Box() { return DialogManager::Instance(); }
// Looked up on each call instead of being stored, so creating an adapter builds no manager. The
// first use constructs the TutorialManager, which fetches the DialogManager in its turn.
TutorialManager& Script() { return TutorialManager::Instance(); }

class WorldDialog final : public DialogManagerSeam {
public:
    void Update(float gameTime) override { Box().Update(gameTime); }
    void TalkToDrone(DialogConversation conversation) override { Box().TalkToDrone(conversation); }
    void Hide() override { Box().Hide(); }
    bool IsHidden() const override { return Box().IsHidden(); }
    void Skip() override { Box().Skip(); }
    // The room pointer is passed on unchecked.
    void TalkToHubNPC(const Room* room) override { Box().TalkToHubNPC(room); }
    void TalkToMerchantNPC() override { Box().TalkToMerchantNPC(); }
    void TalkToMerchant2NPC() override { Box().TalkToMerchant2NPC(); }
    void TalkToMerchant3NPC() override { Box().TalkToMerchant3NPC(); }
    void TalkToBossNPC() override { Box().TalkToBossNPC(); }
    void TalkToHelpNPC() override { Box().TalkToHelpNPC(); }
};

class WorldTutorial final : public TutorialManagerSeam {
public:
    void Update(float gameTime) override { Script().Update(gameTime); }
    bool CanMove() const override { return Script().CanMove(); }
    bool CanSlash() const override { return Script().CanSlash(); }
    bool CanDash() const override { return Script().CanDash(); }
    bool CanSmash() const override { return Script().CanSmash(); }
    bool CanDisplayWeapon() const override { return Script().CanDisplayWeapon(); }
    bool CanExit() const override { return Script().CanExit(); }
    void Reset() override { Script().Reset(); }
    void EnterRoom(int x, int y) override { Script().EnterRoom(x, y); }
    // This moves the script and is not a mere query. RoomTutorial forwards to the same method, so
    // two calls at the portal fight advance two steps: PortalCombat to PortalOpening, then to
    // PortalDialog.
    bool FinishCombat() override { return Script().FinishCombat(); }
    bool CanDisplayMap() const override { return Script().CanDisplayMap(); }
};

class SceneTutorial final : public SceneTutorialSeam {
public:
    // Paints the arrival frames after the flash frame; up to and including it, Draw paints them
    // over the cover.
    void DrawUnderlay(SpriteBatch& spriteBatch, Vector2 scenePosition) override {
        Script().DrawUnderlay(spriteBatch, scenePosition);
    }
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) override { Script().Draw(spriteBatch, scenePosition); }
};

class SceneDialog final : public SceneDialogSeam {
public:
    bool IsHidden() const override { return Box().IsHidden(); }
    void Draw(SpriteBatch& spriteBatch) override { Box().Draw(spriteBatch); }
};

class RoomTutorial final : public IRoomTutorial {
public:
    bool FinishCombat() override { return Script().FinishCombat(); }
    bool CanDisplayMap() const override { return Script().CanDisplayMap(); }
};

class RoomDialog final : public IRoomUpdateDialog {
public:
    bool IsHidden() const override { return Box().IsHidden(); }
};

// The three Enter calls count only in the order upper, right, lower right, and only while the
// script has the player in the jumping room. Out of turn they do nothing, so the player may repeat
// them freely.
class PlayerTutorial final : public IPlayerTutorial {
public:
    void EnterLowerRightRoom() override { Script().EnterLowerRightRoom(); }
    void EnterRightRoom() override { Script().EnterRightRoom(); }
    void EnterUpperRoom() override { Script().EnterUpperRoom(); }
    bool CanHairParticle() const override { return Script().CanHairParticle(); }
};

template <class T>
T& One() {
    // One object per adapter type, built at the first request and kept until the program exits.
    // The returned reference therefore stays valid for callers that store it, and nobody deletes
    // it.
    static T instance;
    return instance;
}

}  // namespace

DialogManagerSeam& GameDialogSeam() { return One<WorldDialog>(); }
TutorialManagerSeam& GameTutorialSeam() { return One<WorldTutorial>(); }
SceneTutorialSeam& GameSceneTutorial() { return One<SceneTutorial>(); }
SceneDialogSeam& GameSceneDialog() { return One<SceneDialog>(); }
IRoomTutorial& GameRoomTutorial() { return One<RoomTutorial>(); }
IRoomUpdateDialog& GameRoomDialog() { return One<RoomDialog>(); }
IPlayerTutorial& GamePlayerTutorial() { return One<PlayerTutorial>(); }

}  // namespace qv
