// The world manager's own interactions and upgrade offers driven through the world step: recording panels, the
// altar's rules, a conversation box double, a live room whose challenge reaches recording doubles, and a player
// double whose touching flags a test sets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>

#include "WorldStepRig.h"
#include "rooms/RoomDropFakes.h"
#include "rooms/RoomEnemySeams.h"
#include "rooms/RoomUpdateFixtures.h"
#include "ui/UIManager.h"

namespace qv::test {
namespace {

// The panels: each call leaves a line; a test decides what the panels answer.
class InteractPanels final : public HubPanelsSeam {
public:
    void ResetSkillUI() override { Calls.push_back("ResetSkillUI"); }
    void ResetLogsUI(const PanelInputs&) override { Calls.push_back("ResetLogsUI"); }
    // Keeps a copy of what was held as the root panel opened. A later reset overwrites it.
    void ResetRootUI(const PanelInputs& held) override {
        Calls.push_back("ResetRootUI");
        HeldAtReset = held;
    }
    // The three panel updates share CloseNow as their answer. It is not cleared after use, so a
    // test that reopens a panel must set it back to false or the first update answers true again.
    bool UpdateSkillUI(float, const PanelInputs&) override {
        Calls.push_back("UpdateSkillUI");
        return CloseNow;
    }
    bool UpdateRootUI(float, const PanelInputs&) override {
        Calls.push_back("UpdateRootUI");
        return CloseNow;
    }
    // Only the latest step's inputs and scroll flag are kept, while the call list grows with each
    // step.
    bool UpdateLogsUI(float, const PanelInputs& inputs, bool scrolled) override {
        Calls.push_back("UpdateLogsUI");
        LogsInputs = inputs;
        LogsScrolled = scrolled;
        return CloseNow;
    }
    // Has its own answer, separate from CloseNow, so a test can refuse the back button while the
    // panel's update behaves as usual.
    bool LogsUIBackInput() override {
        Calls.push_back("LogsUIBackInput");
        return TerminalLetsBackClose;
    }
    // Goes to Messages and not to Calls, so Count cannot find it and its order relative to the
    // other calls is not recorded.
    void PopMessageUI(MessageUIType type) override { Messages.push_back(type); }
    bool HideMessageUI(bool confirm) override {
        Calls.push_back(confirm ? "HideMessageUI(confirm)" : "HideMessageUI(cancel)");
        return true;
    }
    // Does not follow PopMessageUI or HideMessageUI: a message counts as visible from the start
    // and after it was hidden.
    bool IsMessageVisible() const override { return true; }
    bool IsMessageSelectHighlighted() const override { return false; }
    bool IsMessageCancelHighlighted() const override { return false; }
    // The two forms leave different lines, so Count("PopUpgradeUI") leaves out the rerolled
    // offers.
    void PopUpgradeUI(bool reroll) override { Calls.push_back(reroll ? "PopUpgradeUI(reroll)" : "PopUpgradeUI"); }
    void SetSelectedUpgrade(int upgrade) override { Selected.push_back(upgrade); }
    bool IsUpgradeRerollHighlighted() const override { return RerollHighlighted; }

    // Compares whole lines, so the text has to match exactly, including any part in parentheses.
    int Count(const std::string& call) const { return int(std::count(Calls.begin(), Calls.end(), call)); }

    std::vector<std::string> Calls;
    std::vector<MessageUIType> Messages;
    std::vector<int> Selected;
    PanelInputs HeldAtReset, LogsInputs;
    bool LogsScrolled = false;
    bool CloseNow = false, TerminalLetsBackClose = true, RerollHighlighted = false;
};

// A conversation box that opens on any talk and closes on the skip.
class InteractDialog final : public QuietDialog {
public:
    void Update(float) override {}
    void TalkToDrone(DialogConversation) override {}
    // Closes the box without adding to Skips, which lets a test tell a plain hide from a skip by
    // the player.
    void Hide() override { Open = false; }
    bool IsHidden() const override { return !Open; }
    void Skip() override {
        ++Skips;
        Open = false;
    }
    // A null room is recorded as "hub(no room)", a real one as "hub". The other talks take no room
    // and never get the suffix.
    void TalkToHubNPC(const Room* room) override { Talk("hub", room != nullptr); }
    void TalkToMerchantNPC() override { Talk("merchant"); }
    void TalkToMerchant2NPC() override { Talk("merchant2"); }
    void TalkToMerchant3NPC() override { Talk("merchant3"); }
    void TalkToBossNPC() override { Talk("boss"); }
    void TalkToHelpNPC() override { Talk("help"); }

    // Records the speaker and opens the box even when it is already open, so repeated talks each
    // add an entry.
    void Talk(const std::string& who, bool withRoom = true) {
        Talks.push_back(who + (withRoom ? "" : "(no room)"));
        Open = true;
    }
    bool Open = false;
    int Skips = 0;
    std::vector<std::string> Talks;
};

// Answers each touching question by looking for a word in Touching. A word that no method looks
// for has no effect and raises no error.
class InteractOnScene final : public ScenePlayerSeam {
public:
    void Draw(SpriteBatch&, Vector2) const override {}
    void DrawSuperAttackRange(SpriteBatch&, Vector2) const override {}
    Vector2 Position() const override { return {100, 100}; }
    Vector2 SpecialAim() const override { return {}; }
    bool IsHit() const override { return false; }
    bool IsSpecialAttacking() const override { return false; }
    bool IsTouchingSkillStone() const override { return Touching.count("stone") != 0; }
    bool IsTouchingShopNPC() const override { return Touching.count("shop") != 0; }
    bool IsTouchingBossNPC() const override { return Touching.count("boss") != 0; }
    bool IsTouchingLogComputer() const override { return Touching.count("computer") != 0; }
    bool IsTouchingStela() const override { return Touching.count("stela") != 0; }
    bool IsTouchingSink() const override { return Touching.count("sink") != 0; }
    bool IsTouchingChest() const override { return Touching.count("chest") != 0; }
    // The word here is "keeper", while the talk that the dialog double records for the hub
    // character is "hub".
    bool IsTouchingHubNPC() const override { return Touching.count("keeper") != 0; }
    bool IsTouchingHelpNPC() const override { return Touching.count("help") != 0; }
    std::set<std::string> Touching;
};

// Stands still: its position and previous position are the same fixed point, it is always on the
// ground, and landing or entering a room changes nothing. What it touches comes from Scene alone.
class InteractPlayer final : public QuietPlayer {
public:
    void Update(float, float, Vector2, Vector2, Vector2, bool, bool slash, bool, bool, bool, bool, bool,
                Room&) override {
        // Overwritten on each update, so it tells whether the slash reached the player in the
        // latest one and not whether it ever did.
        Slashed = slash;
    }
    Vector2 Position() const override { return {100, 100}; }
    Vector2 PreviousPosition() const override { return {100, 100}; }
    bool IsSpecialAttacking() const override { return false; }
    bool IsInvulnerable() const override { return false; }
    bool HasDived() const override { return false; }
    bool IsOnGround() const override { return true; }
    void AvoidOutOfBound() override {}
    void InitRoom(Vector2, Room&, DoorType) override {}
    void Ground(const ColliderGrid&) override {}
    void Land(bool, bool, const ColliderGrid&, const Room*) override {}
    void PauseSounds() override {}
    void ResumeSounds() override {}
    void DialogCooldown() override { ++Cooldowns; }
    // Points into the player itself, so it is valid only as long as the player is.
    const ScenePlayerSeam* OnScene() const override { return &Scene; }
    InteractOnScene Scene;
    bool Slashed = false;
    int Cooldowns = 0;
};

// What a room's challenge reaches: a fight that starts, a pool that fills.
class InteractRoomWorld final : public IRoomWorld {
public:
    bool CanUnlockDoor() const override { return true; }
    void StartBattle() override { ++Battles; }
    void RevealSecretRoom(DoorType) override {}
    bool IsGreedBlocking() const override { return false; }
    ShopType CurrentSpecialShop() const override { return ShopType::Normal; }
    void ShowEndMessage(bool) override {}
    void PopUpgradeUI(bool) override {}
    void ActivateUpgrade() override {}
    void ShouldCashIn() override {}
    // Null, so a room gets no player through this interface. The touching flags travel through the
    // player's Scene instead.
    IRoomUpdatePlayer* Player() override { return nullptr; }
    int Battles = 0;
};
// The altar's rules: the offers a test sets, and how often they were drawn.
class InteractRules final : public UpgradeRulesSeam {
public:
    // Each call is counted as a draw or a reroll, never both.
    void GetDroppableUpgrades(std::span<UpgradeType> upgrades, bool reroll, bool) override {
        (reroll ? Rerolls : Draws)++;
        // A reroll without a list of its own falls back to Offers, so a test sets Rerolled only
        // when the second offer should differ.
        const std::vector<UpgradeType>& from = reroll && !Rerolled.empty() ? Rerolled : Offers;
        // Slots beyond the list become None and surplus entries are ignored: two offers for three
        // slots fill the first two and leave the third None.
        for (size_t i = 0; i < upgrades.size(); ++i) upgrades[i] = i < from.size() ? from[i] : UpgradeType::None;
    }
    SoundEvent TilesetMusic(int) const override { return SoundEvent::MusicWorld1; }
    std::vector<UpgradeType> Offers, Rerolled;
    int Draws = 0, Rerolls = 0;
};

// Discards whatever is added and always reports itself empty and cleared, so no enemy in the pool
// can hold up a room.
class InteractEnemyPool final : public IActiveEnemyPool {
public:
    void AddEnemy(std::shared_ptr<IEnemy>, Room&, bool) override {}
    void AddSpawner(std::shared_ptr<IEnemy>, Vector2) override {}
    void InitRoom(Room&, bool) override {}
    int32_t Count() const override { return 0; }
    bool IsReallyCleared() const override { return true; }
};

// Its members point at one another and the world manager holds pointers to them, so a rig must not
// be moved. World is declared after the doubles and services and is therefore destroyed before
// them.
struct InteractRig {
    StepRig Base;
    InteractPanels Panels;
    InteractDialog Talk;
    InteractRules Rules;
    InteractRoomWorld RoomWorld;
    InteractEnemyPool Pool;
    // Connects just the enemy pool and the room world. The other four places stay null.
    LiveRoomSeams Live{nullptr, &Pool, nullptr, nullptr, &RoomWorld, nullptr};
    RecordingDropFactory Drops;       // a broken terminal's loot
    RecordingParticles RoomParticles;  // an opened chest's burst
    // Starts from the game's own drop services and swaps in the recording factory, leaving the
    // rest as the game has it.
    RoomDropServices DropSide = [this] {
        RoomDropServices s = RoomDropServices::Game();
        s.Drops = &Drops;
        return s;
    }();
    // The same approach for the room: the game's services, with the live doubles, the drop
    // services above and the recording particles put in their place.
    RoomServices RoomSide = [this] {
        RoomServices s = RoomServices::Game();
        s.Live = &Live;
        s.DropSide = &DropSide;
        s.CommonParticles = &RoomParticles;
        return s;
    }();
    std::unique_ptr<WorldManager> World;
    std::unique_ptr<WorldManagerProbe> Probe;
    // Player and Current are plain pointers to objects the world manager owns once they are
    // published, so they are valid only while it keeps them.
    InteractPlayer* Player = nullptr;
    Room* Current = nullptr;

    // tileset: 0 world 1, 1 the hub, 4 the tutorial.
    InteractRig(int tileset, RoomType type, int32_t id = 1, int32_t chestX = -1) {
        // The game state is moved to the right place before the world manager is built on it.
        // Tileset 0 matches neither case and leaves the state as the base rig set it up.
        if (tileset == WorldManager::HubTileset) Base.States.ToNextLevel(true);
        if (tileset == WorldManager::TutorialTileset) Base.States.SetNewGame(false);
        WorldLinks links = Base.Links();
        // Null for these two makes the world manager use its own interactions and upgrade offers,
        // which are what the tests exercise. The panels, dialog and rules set below are the
        // doubles those then reach.
        links.Interactions = nullptr;
        links.Upgrades = nullptr;
        links.Panels = &Panels;
        links.Dialog = &Talk;
        links.UpgradeRules = &Rules;
        World = std::make_unique<WorldManager>(Base.Services(), links);
        Probe = std::unique_ptr<WorldManagerProbe>(new WorldManagerProbe{*World});

        RoomRecord record;
        record.Type = type;
        record.ChestX = chestX;
        // The row follows from the column: chestX 5 puts the chest at (5, 10), while the default
        // of -1 gives (-1, -1), a room without a chest.
        record.ChestY = chestX >= 0 ? 10 : -1;
        // A room is loaded from a reader, so the record is written to memory and read back.
        // Nothing comes from disk; the catalog name given to the reader is only a label.
        BinaryWriter writer;
        WriteRoomRecord(writer, record);
        auto room = std::make_unique<Room>(0, 0, ColliderType::Empty, RoomSide);
        BinaryReader reader(writer.Bytes(), "Content/RoomCatalog");
        room->Load(reader, id);
        // Taken before the room is moved into the grid, as the player's pointer is before the
        // player is handed over.
        Current = room.get();
        // A single cell, so the room has no neighbours to walk to.
        Grid<std::unique_ptr<Room>> level(1, 1);
        level.At(0, 0) = std::move(room);
        auto player = std::make_unique<InteractPlayer>();
        Player = player.get();
        // Puts the finished level, the current cell and the player straight into the world
        // manager, in place of a level load.
        Probe->Publish(std::move(level), 0, 0, std::move(player));
        Base.Device = &Base.Pad;
    }

    // A reference to the pad's inputs: whatever a test sets stays held over all further steps
    // until it is cleared.
    GameplayInputs& Held() { return Base.Pad.Held; }
    // Replaces the whole set, so the player touches one thing at a time. For several at once, fill
    // Player->Scene.Touching directly.
    void Touch(const std::string& what) { Player->Scene.Touching = {what}; }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) World->Update(test::Step, true);
    }
    // A press of the action button: one step held, one released.
    void PressAction() {
        // Only Slash changes here, so other inputs a test holds stay held through both steps.
        // Ending on a released step lets the next call begin a new press.
        Held().Slash = true;
        Step();
        Held().Slash = false;
        Step();
    }
    // Counts by the exact name in the base rig's log, whatever numeric arguments were recorded
    // with the call.
    int Logged(const std::string& name) const {
        int n = 0;
        for (const Call& c : Base.Calls.Calls) n += c.Name == name;
        return n;
    }
    // The log names a sound by its enum value, so an event whose value is 5 is looked up as
    // "Sound.Play(5)".
    int Played(SoundEvent evt) const { return Logged("Sound.Play(" + std::to_string(int(evt)) + ")"); }
};

}  // namespace
}  // namespace qv::test
