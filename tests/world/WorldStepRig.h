// The world step's rig: the real hit-stop, shaker, screen wipe, game state, preferences and rooms, recording
// doubles for the objects not built yet (each call writes one line), a world manager over them and a level.
#pragma once

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Freezer.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "app/TransitionManager.h"
#include "input/FakeInput.h"
#include "platform/BinaryIO.h"
#include "rooms/Room.h"
#include "rooms/RoomRecord.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "support/IdleStateLinks.h"
#include "world/WorldManager.h"
#include "world/WorldMap.h"

namespace qv {

// Sets up a level and reads the step's state.
struct WorldManagerProbe {
    // The probe borrows the world manager and owns nothing, so it must not outlive it. The
    // accessors that return a plain field by reference let a test both read it and set it between
    // steps; the ones that return by value are for reading only.
    WorldManager& W;

    // Takes ownership of the level and the player. Neither room's entry code runs and nothing is
    // logged: the fields are simply put in place. The map and distance grids are not created here,
    // so a test that needs them calls SizeLevelGrids afterwards.
    void Publish(Grid<std::unique_ptr<Room>> level, int x, int y, std::unique_ptr<PlayerSeam> player) {
        W._level.emplace(std::move(level));
        // Current and next room start out equal, so no move to another room is left pending from
        // an earlier level.
        W._currentRoomX = W._nextRoomX = x;
        W._currentRoomY = W._nextRoomY = y;
        W._player = std::move(player);
        // Raised last: the flag is atomic, so a thread that reads true from it also sees the
        // level, the player and the room coordinates stored before it.
        W._isInitialised = true;
    }
    // Takes the level and the player away again (a test that published into the game's world manager).
    void Withdraw() {
        // Lowered before the level goes, so code that tests the flag first finds it down before
        // the pointers are emptied. The shop type, the greed block and the cashed-in flag keep
        // their values here; Unpublish resets those too. Raw pointers to the player or to a room
        // dangle afterwards.
        W._isInitialised = false;
        W._player.reset();
        W._level.reset();
        W._map.reset();
        W._enemiesDistance.reset();
        W._currentRoomX = W._nextRoomX = W._currentRoomY = W._nextRoomY = 0;
    }
    // Returned by reference because an atomic cannot be copied; the test loads or stores through
    // it.
    std::atomic<bool>& Initialised() { return W._isInitialised; }
    bool& Paused() { return W._isPaused; }
    bool& ShowingMessage() { return W._showingMessage; }
    bool& ShowingSkills() { return W._showingSkills; }
    bool& ShowingMap() { return W._showingMap; }
    bool& GreedBlocking() { return W._isGreedBlocking; }
    bool& HasCashedIn() { return W._hasCashedIn; }
    ShopType& SpecialShop() { return W._specialShopType; }
    // Takes the published level back: the game's world manager as before its first level load.
    void Unpublish() {
        // The same teardown as Withdraw, in the same order with the flag first, followed by the
        // three shop fields below.
        W._isInitialised = false;
        W._player.reset();
        W._level.reset();
        W._map.reset();
        W._enemiesDistance.reset();
        W._currentRoomX = W._nextRoomX = W._currentRoomY = W._nextRoomY = 0;
        // These outlive a level, so without the reset a test that changed them would hand its shop
        // state on to the next user of the same world manager.
        W._specialShopType = ShopType::Normal;
        W._isGreedBlocking = W._hasCashedIn = false;
    }
    bool& HasFinishedBattle() { return W._hasFinishedBattle; }
    bool& FromTeleportation() { return W._fromTeleportation; }
    bool& MustReleaseBack() { return W._mustReleaseBackButton; }
    bool& MustReleaseSelect() { return W._mustReleaseSelectButton; }
    bool& MustReleaseOption() { return W._mustReleaseOptionButton; }
    GameplayTransitionState& Transition() { return W._gameplayTransitionState; }
    DoorType& LastExit() { return W._lastExit; }
    // Writes the next room alone. With the player in (1, 1), setting NextX to 2 leaves the current
    // room at (1, 1) and makes (2, 1) the next one, which is a pending move; SetCurrent changes
    // both together.
    int& NextX() { return W._nextRoomX; }
    int& NextY() { return W._nextRoomY; }
    float& ActivationDelay() { return W._currentTimeBeforeRoomActivation; }
    float& DistanceFromDoor() { return W._playerDistanceFromDoor; }
    PauseOption& ExitDestination() { return W._exitDestination; }
    bool& ToNextLevel() { return W._toNextLevel; }
    int PauseFrame() const { return W._currentPauseAnimationFrame; }
    PauseOption& SelectedPauseOption() { return W._selectedPauseOption; }
    bool& Confirming() { return W._isConfirming; }
    bool& ConfirmationSelection() { return W._confirmationSelection; }
    bool& InOptions() { return W._isInOptions; }
    float& MusicRootTime() { return W._currentMusicRootTime; }
    float& BossUITime() { return W._bossUITime; }
    int TotalMiniBoss() const { return W._totalMiniBoss; }
    int BeatenMiniBoss() const { return W._beatenMiniBoss; }
    // Needs a published level. The pointer is borrowed from the grid, and it is null for a cell
    // that holds no room, such as a corner of the rig's level.
    Room* RoomAt(int x, int y) { return W._level->At(x, y).get(); }
    Vector2& LastPlayerPosition() { return W._lastPlayerPosition; }
    // Moves the player's room without leaving or entering one: no entry call is made, nothing is
    // logged and the player's position stays as it was. Next follows current, so no move is
    // pending.
    void SetCurrent(int x, int y) {
        W._currentRoomX = W._nextRoomX = x;
        W._currentRoomY = W._nextRoomY = y;
    }
    // Puts the feedback in its starting state by writing the fields directly, so it also works
    // when the battle is a double. HitFrame reads 0 straight after, and HitSoundTime refers to the
    // same field that gets 1.3 here.
    void StartHitFeedback() {  // as the battle's HitFeedback does
        W._currentHitFeedbackFrame = 0;
        W._currentHitFeedbackFrameTime = 0;
        W._currentHitFeebackSoundTime = 1.3f;
    }
    int HitFrame() const { return W._currentHitFeedbackFrame; }
    // Battle, loot and music state.
    bool& HasStartedBattle() { return W._hasStartedBattle; }
    int& HPDiff() { return W._hpDiff; }
    int& DistanceFromEnemies() { return W._distanceFromEnemies; }
    float& MusicTransition() { return W._musicTransition; }
    float& ToBattleTime() { return W._currentMusicToBattleTransitionTime; }
    float& ToChillTime() { return W._currentMusicToChillTransitionTime; }
    float& AmbienceFadeTime() { return W._currentAmbienceFadeTime; }
    float& TargetAmbience() { return W._targetAmbience; }
    float& PreviousAmbience() { return W._previousAmbience; }
    bool& HasMusicStarted() { return W._hasMusicStarted; }
    float& FlashTime() { return W._currentFlashTime; }
    bool& FlashToDark() { return W._flashToDark; }
    float& MiniBossDialogTime() { return W._currentTimeBeforeMiniBossDialog; }
    float& LevelCompleteDialogTime() { return W._currentTimeBeforeLevelCompleteDialog; }
    Vector2& ItemSpawnPosition() { return W._itemSpawnPosition; }
    Vector2& ItemSpawnDirection() { return W._itemSpawnDirection; }
    float& HitSoundTime() { return W._currentHitFeebackSoundTime; }
    float& MusicGetHitValue() { return W._currentMusicGetHitValue; }
    // The map states and the distance flood's grid and stack, sized for the published level as a load sizes them.
    void SizeLevelGrids() {
        // Reads the size from the level, so Publish has to come first. Calling it again replaces
        // both grids, and references taken from MapAt before that no longer hold.
        const int w = W._level->Width(), h = W._level->Height();
        W._map.emplace(w, h);
        W._enemiesDistance.emplace(w, h);
        W._maxDistanceIteration = w * h;
        // One stack entry per cell, matching the iteration limit above: a 3 x 3 level gets a limit
        // of 9 and a stack of 9 default entries.
        W._distanceIterationStack.assign(size_t(w * h), DistanceIteration{});
    }
    // Valid only after SizeLevelGrids, since publishing a level does not create the map grid.
    MapRoomState& MapAt(int x, int y) { return W._map->At(x, y); }
    // The map's cursor, teleport and latches.
    WorldMap& Map() { return *W._ownMap; }
    int& MapSelectedX() { return W._mapSelectedX; }
    int& MapSelectedY() { return W._mapSelectedY; }
    bool& ShouldTeleport() { return W._shouldTeleport; }
    bool& MustReleaseMap() { return W._mustReleaseMap; }
    // Sets the three drone dialog delays in one go; a test that cares about one of them still has
    // to give a value for the other two.
    void DroneDelays(float miniBoss, float bossDoor, float levelComplete) {
        W._currentTimeBeforeMiniBossDialog = miniBoss;
        W._currentTimeBeforeBossDoorDialog = bossDoor;
        W._currentTimeBeforeLevelCompleteDialog = levelComplete;
    }
};

namespace test {

// --- The recording doubles ---------------------------------------------------------------------------------

struct Call {
    std::string Name;
    // The float arguments of the call in the order the double lists them. They are mostly frame
    // times, but sound values and a transition distance are stored here as well. Empty when the
    // double has nothing to keep.
    std::vector<float> Times;
};

// The doubles of a rig share one log, so the order of Calls is the order in which the step reached
// them, across objects. Nothing clears it except StepNames or the test itself.
struct Log {
    std::vector<Call> Calls;
    void Add(std::string name, std::vector<float> times = {}) { Calls.push_back({std::move(name), std::move(times)}); }
    // Returns copies, so the list stays usable after the log is cleared or grows.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Call& c : Calls) names.push_back(c.Name);
        return names;
    }
    // Gives the first match, or null when there is none. After three steps that means the entry of
    // the first step, not the latest. The pointer goes into the vector, so a later Add or a clear
    // can invalidate it.
    const Call* Find(const std::string& name) const {
        for (const Call& c : Calls)
            if (c.Name == name) return &c;
        return nullptr;
    }
};

// The order of these fields matters: PlayerDouble::Update fills the struct by position.
struct PlayerInputs {
    Vector2 Move, MoveAim, Aiming;
    bool Fire = false, Jump = false, Slash = false, Smash = false, Dash = false, BlockMove = false, Special = false;
};

// A player that never upgrades, cannot be hurt, keeps no sound loops and is not drawn.
class QuietPlayer : public PlayerSeam {
public:
    bool IsUpgrading() const override { return false; }
    bool Hit(HitSource) override { return false; }
    void ResetInvulnerability() override {}
    void CheckSoundInstances() override {}
    void DialogCooldown() override {}
    const ScenePlayerSeam* OnScene() const override { return nullptr; }
};

// A conversation box with nothing to show: the player's confirm and the characters' talks change nothing.
class QuietDialog : public DialogManagerSeam {
public:
    bool IsHidden() const override { return true; }
    void Skip() override {}
    void TalkToHubNPC(const Room*) override {}
    void TalkToMerchantNPC() override {}
    void TalkToMerchant2NPC() override {}
    void TalkToMerchant3NPC() override {}
    void TalkToBossNPC() override {}
    void TalkToHelpNPC() override {}
};

// Adds to the quiet base a log and a state the test sets by hand. The double has no movement of
// its own: its position changes only through InitRoom or when a test writes it.
class PlayerDouble final : public QuietPlayer {
public:
    explicit PlayerDouble(Log& log) : _log(log) {}
    void Update(float gameTime, float nonFreezed, Vector2 move, Vector2 moveAim, Vector2 aiming, bool fire, bool jump,
                bool slash, bool smash, bool dash, bool blockMove, bool special, Room&) override {
        // Times[0] is the game time and Times[1] the non-freezed time, which lets a test compare
        // the two while a hit-stop is running.
        _log.Add("Player.Update", {gameTime, nonFreezed});
        // Filled by position, and seven of the ten values are bools, so swapping two of them would
        // still compile and quietly report the wrong button.
        Last = {move, moveAim, aiming, fire, jump, slash, smash, dash, blockMove, special};
    }
    Vector2 Position() const override { return At; }
    Vector2 PreviousPosition() const override { return Previous; }
    bool IsSpecialAttacking() const override { return SpecialAttacking; }
    bool IsInvulnerable() const override { return Invulnerable; }
    bool HasDived() const override { return Dived; }
    bool IsOnGround() const override { return OnGround; }
    void AvoidOutOfBound() override { _log.Add("Player.AvoidOutOfBound"); }
    void InitRoom(Vector2 position, Room&, DoorType) override {
        _log.Add("Player.InitRoom");
        // Only the current position follows the entry; Previous keeps its old value unless the
        // test moves it too.
        At = position;
    }
    void Ground(const ColliderGrid&) override { _log.Add("Player.Ground"); }
    // The flags and the presence of a room go into the name, so a test can match them by text. A
    // ground pound with no room gives "Player.Land(pound)"; a normal pound with a room gives
    // "Player.Land(-,normal,room)".
    void Land(bool groundPound, bool normalPound, const ColliderGrid&, const Room* room) override {
        _log.Add(std::string("Player.Land(") + (groundPound ? "pound" : "-") + (normalPound ? ",normal" : "") +
                 (room ? ",room)" : ")"));
    }
    void PauseSounds() override { _log.Add("Player.PauseSounds"); }
    void ResumeSounds() override { _log.Add("Player.ResumeSounds"); }

    // Both positions start equal, so the player counts as standing still until a test separates
    // them.
    Vector2 At{100, 100}, Previous{100, 100};
    bool SpecialAttacking = false, Invulnerable = false, Dived = false, OnGround = true;
    PlayerInputs Last;

private:
    // A reference, so the log must outlive the player. The rig sees to that by declaring the log
    // before the world manager that owns the player.
    Log& _log;
};

// Records what the step asks of the enemy pool and simulates no enemies. The two boss values are
// plain fields that a test sets before the step reads them.
class Enemies final : public ActiveEnemyPoolSeam {
public:
    explicit Enemies(Log& log) : _log(log) {}
    void Update(float gameTime, Room&, PlayerSeam&) override { _log.Add("ActiveEnemyPool.Update", {gameTime}); }
    void CashPendingMoney() override { _log.Add("ActiveEnemyPool.CashPendingMoney"); }
    void ClearEnemies() override { _log.Add("ActiveEnemyPool.ClearEnemies"); }
    void ClearSpawners() override { _log.Add("ActiveEnemyPool.ClearSpawners"); }
    void InitRoom(Room&, bool instant) override {
        // The instant flag becomes part of the name, so a search for "ActiveEnemyPool.InitRoom"
        // does not find an instant entry.
        _log.Add(instant ? "ActiveEnemyPool.InitRoom(instant)" : "ActiveEnemyPool.InitRoom");
    }
    float GetBossUIAppearTime() const override { return BossUIAppearTime; }
    float GetBossMusicStart() const override { return BossMusicStart; }
    void StopSounds() override { _log.Add("ActiveEnemyPool.StopSounds"); }
    void CheckSoundInstances() override {}
    float BossUIAppearTime = 1.5f, BossMusicStart = 0;

private:
    Log& _log;
};

class Combo final : public ComboManagerSeam {
public:
    explicit Combo(Log& log) : _log(log) {}
    // Stores game time and non-freezed time in that order, as the player double does; the two
    // flags are dropped.
    void Update(float gameTime, float nonFreezed, bool, bool) override {
        _log.Add("ComboManager.Update", {gameTime, nonFreezed});
    }

private:
    Log& _log;
};

// Logs the updates and gives fixed answers to the questions: the message is not fading out,
// teleporting is allowed, and no map cell is picked through UpdateMapSelection.
class Interface final : public UIManagerSeam {
public:
    explicit Interface(Log& log) : _log(log) {}
    void UpdateIngameUI(float t) override { _log.Add("UIManager.UpdateIngameUI", {t}); }
    void UpdateUpgradeUI(float t, std::span<const UpgradeType>) override { _log.Add("UIManager.UpdateUpgradeUI", {t}); }
    void UpdateMessageUI(float t) override { _log.Add("UIManager.UpdateMessageUI", {t}); }
    bool IsMessageUIFadingOut() const override { return false; }
    void ApplyPendingCombo(bool) override { _log.Add("UIManager.ApplyPendingCombo"); }
    void SetMapSelection(int, int, bool) override { _log.Add("UIManager.SetMapSelection"); }
    void InitBossLife() override { _log.Add("UIManager.InitBossLife"); }
    void StartTeleport() override {}
    bool CanTeleport() const override { return true; }
    std::optional<Point> UpdateMapSelection(const Grid<MapRoomState>&) override { return std::nullopt; }
    bool IsMapBackHighlighted() const override { return false; }

private:
    Log& _log;
};

// One class serves both pools; the name given at construction is the prefix that tells them apart,
// as in "PlayerPool.Update" and "EnemiesPool.Update".
class Bullets final : public BulletPoolSeam {
public:
    Bullets(Log& log, std::string name) : _log(log), _name(std::move(name)) {}
    void Update(float t, Room&, PlayerSeam* player) override {
        _log.Add(_name + ".Update", {t});
        // Kept outside the log because the player pointer may be null. It describes the latest
        // update only.
        WithPlayer = player != nullptr;
    }
    void CheckHit(PlayerSeam&) override { _log.Add(_name + ".CheckHit"); }
    void CleanRoom() override { _log.Add(_name + ".CleanRoom"); }
    void DestroyAll(bool) override { _log.Add(_name + ".DestroyAll"); }
    bool WithPlayer = false;

private:
    Log& _log;
    std::string _name;
};

class BulletManager final : public BulletManagerSeam {
public:
    // The pools are declared before _log and so are built before it. They must be given the
    // parameter; passing _log here would use a reference that is not bound yet.
    explicit BulletManager(Log& log) : Player(log, "PlayerPool"), Enemies(log, "EnemiesPool"), _log(log) {}
    BulletPoolSeam& PlayerPool() override { return Player; }
    BulletPoolSeam& EnemiesPool() override { return Enemies; }
    void Clean() override { _log.Add("BulletManager.Clean"); }
    void CleanRoom() override { _log.Add("BulletManager.CleanRoom"); }
    Bullets Player, Enemies;

private:
    Log& _log;
};

// The particle type is logged as its enum number, so a test builds the expected text with the same
// int conversion. Positions, angles and the other arguments are not kept.
class Particles final : public ParticlePoolSeam {
public:
    Particles(Log& log, std::string name) : _log(log), _name(std::move(name)) {}
    void Update(float t, Room&) override { _log.Add(_name + ".Update", {t}); }
    void Add(ParticleType model, Vector2, float, SpriteEffects, bool, float, int) override {
        _log.Add(_name + ".Add(" + std::to_string(int(model)) + ")");
    }
    // Produces the same text as the overload above, so the log does not show which of the two was
    // called. Only the attached variant below has a name of its own.
    void Add(ParticleType model, Vector2, Vector2, bool, float, SpriteEffects, float) override {
        _log.Add(_name + ".Add(" + std::to_string(int(model)) + ")");
    }
    void Add(ParticleType model, const IAttachable&, Vector2, float, SpriteEffects, float) override {
        _log.Add(_name + ".AddHooked(" + std::to_string(int(model)) + ")");
    }

private:
    Log& _log;
    std::string _name;
};

class ParticleManager final : public ParticleManagerSeam {
public:
    // As in BulletManager, the pools come before _log in the class, so they take the parameter and
    // not the member.
    explicit ParticleManager(Log& log)
        : Hair(log, "HairPool"), Common(log, "CommonPool"), Environment(log, "EnvironmentPool"),
          Weapon(log, "WeaponPool"), _log(log) {}
    ParticlePoolSeam& HairPool() override { return Hair; }
    ParticlePoolSeam& CommonPool() override { return Common; }
    ParticlePoolSeam& EnvironmentPool() override { return Environment; }
    ParticlePoolSeam& WeaponPool() override { return Weapon; }
    void Clean() override { _log.Add("ParticleManager.Clean"); }
    Particles Hair, Common, Environment, Weapon;

private:
    Log& _log;
};

class ParticleCatalog final : public ParticleCatalogSeam {
public:
    // One lifetime for every particle type; changing TTL changes the answer for all of them.
    float PlannedTTL(ParticleType) const override { return TTL; }
    float TTL = 0.5f;
};

// Keeps the coins thrown as data next to the log lines, since the direction would not fit the
// name.
class Coins final : public MoneyPoolSeam {
public:
    explicit Coins(Log& log) : _log(log) {}
    void Update(float t, Vector2) override { _log.Add("MoneyPool.Update", {t}); }
    // Returns what the test put in InFlight. Add does not raise it and Update does not lower it,
    // so a test that waits for the coins to land sets it to 0 itself.
    int Count() const override { return InFlight; }
    void Add(int kind, Vector2, Vector2 direction) override {
        _log.Add("MoneyPool.Add(" + std::to_string(kind) + ")");
        Thrown.push_back({kind, direction});
    }
    struct Thrown {
        int Kind;
        Vector2 Direction;
    };
    // From here on the plain name means this list; the type is then reached as "struct Thrown".
    std::vector<Thrown> Thrown;
    int InFlight = 0;

private:
    Log& _log;
};

class MoneyManager final : public MoneyManagerSeam {
public:
    explicit MoneyManager(Log& log) : Coins(log), _log(log) {}
    MoneyPoolSeam& Pool() override { return Coins; }
    void Clean() override { _log.Add("MoneyManager.Clean"); }
    // The member shares its name with the class, so the class keyword is needed to say that the
    // type is meant.
    class Coins Coins;

private:
    Log& _log;
};

class Distance final : public PlayerDistanceManagerSeam {
public:
    explicit Distance(Log& log) : _log(log) {}
    void Update(const ColliderGrid&, Vector2) override { _log.Add("PlayerDistanceManager.Update"); }
    void Reset() override { _log.Add("PlayerDistanceManager.Reset"); }

private:
    Log& _log;
};

// A drone talk is only recorded. The base still reports the box as hidden afterwards, so a
// conversation does not hold up the steps that follow.
class Dialog final : public QuietDialog {
public:
    explicit Dialog(Log& log) : _log(log) {}
    void Update(float t) override { _log.Add("DialogManager.Update", {t}); }
    void TalkToDrone(DialogConversation c) override {
        _log.Add("DialogManager.TalkToDrone(" + std::to_string(int(c)) + ")");
    }
    void Hide() override { _log.Add("DialogManager.Hide"); }

private:
    Log& _log;
};

// Stands in for the tutorial with a single switch: Gates answers the six permissions that use it
// together, so one action cannot be closed alone. Reset is logged and leaves the switch as it is.
class Tutorial final : public TutorialManagerSeam {
public:
    explicit Tutorial(Log& log) : _log(log) {}
    void Update(float t) override { _log.Add("TutorialManager.Update", {t}); }
    bool CanMove() const override { return Gates; }
    bool CanSlash() const override { return Gates; }
    bool CanDash() const override { return Gates; }
    bool CanSmash() const override { return Gates; }
    bool CanDisplayWeapon() const override { return Gates; }
    bool CanExit() const override { return Gates; }
    void Reset() override { _log.Add("TutorialManager.Reset"); }
    void EnterRoom(int x, int y) override {
        _log.Add("TutorialManager.EnterRoom(" + std::to_string(x) + "," + std::to_string(y) + ")");
    }
    bool FinishCombat() override {
        _log.Add("TutorialManager.FinishCombat");
        // The answer is set by the test beforehand; finishing a combat does not change it.
        return CombatLessonDone;
    }
    bool CanDisplayMap() const override { return true; }
    bool Gates = true, CombatLessonDone = false;

private:
    Log& _log;
};

// Disappear and Appear are logged but start nothing. The test plays the transition by setting
// Hiding and Teleport between steps.
class RoomTransition final : public RoomTransitionManagerSeam {
public:
    explicit RoomTransition(Log& log) : _log(log) {}
    void Update(float t) override { _log.Add("RoomTransitionManager.Update", {t}); }
    bool IsHidingScene() const override { return Hiding; }
    // With both flags down the scene is showing. With only Teleport raised, it is neither hiding
    // nor showing, a middle state that a test can hold for as long as it needs.
    bool IsShowingScene() const override { return !Hiding && !Teleport; }
    bool Teleporting() const override { return Teleport; }
    void Disappear(DoorType to, Point, float distance) override {
        _log.Add("RoomTransitionManager.Disappear(" + std::to_string(int(to)) + ")", {distance});
    }
    void Appear(DoorType from, Point, float) override {
        _log.Add("RoomTransitionManager.Appear(" + std::to_string(int(from)) + ")");
    }
    void Draw(SpriteBatch&, Vector2) override { _log.Add("RoomTransitionManager.Draw"); }
    bool Hiding = false, Teleport = false;

private:
    Log& _log;
};

// Parameter values land in Times, event numbers in the name. StopMusic leaves PlayingMusic as it
// was, so a test that needs silence clears the field.
class Sound final : public WorldSoundSeam {
public:
    explicit Sound(Log& log) : _log(log) {}
    void Play(SoundEvent evt) override { _log.Add("Sound.Play(" + std::to_string(int(evt)) + ")"); }
    void SetMusicGetHit(float v) override { _log.Add("Sound.SetMusicGetHit", {v}); }
    void SetMusicAmbience(float v) override { _log.Add("Sound.SetMusicAmbience", {v}); }
    void SetMusicRoot(float v) override { _log.Add("Sound.SetMusicRoot", {v}); }
    void SetMusicTransition(float v) override { _log.Add("Sound.SetMusicTransition", {v}); }
    bool IsPlayingMusic() const override { return PlayingMusic; }
    void StopMusic() override { _log.Add("Sound.StopMusic"); }
    EventInstance PlayInstance(SoundEvent evt) override {
        _log.Add("Sound.PlayInstance(" + std::to_string(int(evt)) + ")");
        // An empty instance is returned, and Stop does not log which instance it gets, so the log
        // cannot pair a stop with its start.
        return {};
    }
    void Stop(const EventInstance&) override { _log.Add("Sound.Stop"); }
    bool PlayingMusic = true;

private:
    Log& _log;
};

class Interactions final : public RoomInteractionsSeam {
public:
    explicit Interactions(Log& log) : _log(log) {}
    void UpdateMessageInput() override { _log.Add("Interactions.UpdateMessageInput"); }
    void UpdateHubInteractions() override { _log.Add("Interactions.UpdateHubInteractions"); }
    void UpdateRoomInteractions() override { _log.Add("Interactions.UpdateRoomInteractions"); }

private:
    Log& _log;
};

class Upgrades final : public UpgradeOffersSeam {
public:
    explicit Upgrades(Log& log) : _log(log) {}
    void UpdateUpgradeInput() override { _log.Add("Upgrades.UpdateUpgradeInput"); }

private:
    Log& _log;
};

class MapControl final : public MapControlSeam {
public:
    explicit MapControl(Log& log) : _log(log) {}
    // Logged whichever way it answers, so the entry proves that the step asked, not that the map
    // closed.
    bool CloseMapBySelect() override {
        _log.Add("Map.CloseMapBySelect");
        return ClosesBySelect;
    }
    void UpdateMapButton() override { _log.Add("Map.UpdateMapButton"); }
    void UpdateMapCursor(bool) override { _log.Add("Map.UpdateMapCursor"); }
    void HideMap() override { _log.Add("Map.HideMap"); }
    bool ClosesBySelect = false;

private:
    Log& _log;
};

// Records room changes without making them: after GoToNextRoom the level, the rooms and the player
// are untouched. The teleport flag shows up as ",teleport" after the door number.
class Entry final : public RoomEntrySeam {
public:
    explicit Entry(Log& log) : _log(log) {}
    void InitLevelAndLoadContent() override { _log.Add("Entry.InitLevelAndLoadContent"); }
    void GoToNextRoom(DoorType exit, bool fromTeleport) override {
        _log.Add("Entry.GoToNextRoom(" + std::to_string(int(exit)) + (fromTeleport ? ",teleport)" : ")"));
    }
    void InitRoom(DoorType entrance) override { _log.Add("Entry.InitRoom(" + std::to_string(int(entrance)) + ")"); }

private:
    Log& _log;
};

// Plugged in unless the rig is built with its own battle. It only records, so starting or ending a
// battle here leaves the world manager's battle fields alone.
class Battle final : public BattleSeam {
public:
    explicit Battle(Log& log) : _log(log) {}
    void Flash(bool dark) override { _log.Add(dark ? "Battle.Flash(dark)" : "Battle.Flash(light)"); }
    void StartBattle() override { _log.Add("Battle.StartBattle"); }
    void EndBattle() override { _log.Add("Battle.EndBattle"); }
    bool CanUnlockDoor() const override { return true; }
    void SetItemSpawnPosition(Vector2, Vector2) override { _log.Add("Battle.SetItemSpawnPosition"); }
    void DropItems(Vector2) override { _log.Add("Battle.DropItems"); }
    bool CanFitDrop(Vector2) const override { return true; }
    void SpawnHelpItems() override { _log.Add("Battle.SpawnHelpItems"); }

private:
    Log& _log;
};

class Music final : public WorldMusicSeam {
public:
    explicit Music(Log& log) : _log(log) {}
    // Always reports false, whatever time it is given.
    bool UpdateMusicTransition(float t) override {
        _log.Add("Music.UpdateMusicTransition", {t});
        return false;
    }
    void StartMusic() override { _log.Add("Music.StartMusic"); }
    void StopSounds() override { _log.Add("Music.StopSounds"); }
    void CheckSoundInstances() override { _log.Add("Music.CheckSoundInstances"); }
    void SetAmbience(bool) override { _log.Add("Music.SetAmbience"); }
    int ComputeDistanceFromEnemies() override {
        _log.Add("Music.ComputeDistanceFromEnemies");
        // A fixed distance chosen by the test; no flood over the rooms is run, so the distance
        // grid is not needed with this double.
        return EnemyDistance;
    }
    int EnemyDistance = 3;

private:
    Log& _log;
};

// Panels that close at once; no message ever shows.
class ClosedPanels final : public HubPanelsSeam {
public:
    void ResetSkillUI() override {}
    void ResetLogsUI(const PanelInputs&) override {}
    void ResetRootUI(const PanelInputs&) override {}
    bool UpdateSkillUI(float, const PanelInputs&) override { return true; }
    bool UpdateRootUI(float, const PanelInputs&) override { return true; }
    bool UpdateLogsUI(float, const PanelInputs&, bool) override { return true; }
    bool LogsUIBackInput() override { return true; }
    void PopMessageUI(MessageUIType) override {}
    bool HideMessageUI(bool) override { return true; }
    bool IsMessageVisible() const override { return true; }
    bool IsMessageSelectHighlighted() const override { return false; }
    bool IsMessageCancelHighlighted() const override { return false; }
    void PopUpgradeUI(bool) override {}
    void SetSelectedUpgrade(int) override {}
    bool IsUpgradeRerollHighlighted() const override { return false; }
};

// An altar that offers nothing and plays no music.
class EmptyAltar final : public UpgradeRulesSeam {
public:
    // Overwrites the whole span, so no offer from an earlier call is left in it.
    void GetDroppableUpgrades(std::span<UpgradeType> upgrades, bool, bool) override {
        std::fill(upgrades.begin(), upgrades.end(), UpgradeType::None);
    }
    SoundEvent TilesetMusic(int) const override { return SoundEvent::None; }
};

class PauseMenu final : public PauseMenuSeam {
public:
    IPauseInputReceiver& Inputs() override { return Screen; }
    void DrawPauseMenu(SpriteBatch&) override {}
    testing::ScreenLog Screen;
};

class Scene final : public SceneDrawingSeam {
public:
    void Draw(SpriteBatch&) override {}
    void DrawMenus(SpriteBatch&) override {}
};

// Stands in for six room functions in one object. The rooms themselves are real, but through these
// calls their answers come from the fields below, and Update is logged without running a room.
class RoomMethods final : public RoomUpdateCall, public RoomClearedCall, public RoomCheckExitCall,
                          public RoomInDoorCall, public RoomEntranceDistanceCall, public RoomDoorPositionCall {
public:
    explicit RoomMethods(Log& log) : _log(log) {}
    void Update(Room&, float t, float nonFreezed, int, int) override { _log.Add("Room.Update", {t, nonFreezed}); }
    bool IsRoomCleared(const Room& room) const override {
        auto it = Cleared.find(&room);
        // A room that was never entered in the map counts as not cleared, so a test lists just the
        // rooms it wants cleared.
        return it != Cleared.end() && it->second;
    }
    bool CheckExit(const Room&, DoorType door, Vector2, Vector2) const override {
        // Looks at the door alone: a door in the list counts as taken from every room and every
        // position until it is removed.
        return std::find(Exits.begin(), Exits.end(), door) != Exits.end();
    }
    bool IsInDoor(const Room&, const PlayerSeam&) const override { return InDoor; }
    // Fixed values, like the door position below, so a test can compute the expected player
    // position without a real door.
    Vector2 GetEntranceDistance(const Room&, DoorType, const PlayerSeam&, float) const override { return {40, 50}; }
    Point GetDoorPosition(const Room&, DoorType) const override { return {0, 112}; }

    std::map<const Room*, bool> Cleared;
    std::vector<DoorType> Exits;
    bool InDoor = false;

private:
    Log& _log;
};

// A device whose inputs are set by hand; it records what the step asked of it.
class ScriptedDevice final : public IInputHandler {
public:
    explicit ScriptedDevice(Log& log) : _log(log) {}
    bool HandleIngameInputs(Vector2, bool, InputHandlerTypes, GameplayInputs& world) override {
        _log.Add("Device.HandleIngameInputs");
        // The copy of Held replaces the whole struct, including the previous scroll value that
        // belongs to the world. Saving it here and restoring it after keeps the scroll history
        // unbroken.
        const int scroll = world.PrevMouseScroll;
        world = Held;
        world.PrevMouseScroll = scroll;
        return true;
    }
    bool HandlePauseInputs(bool, IPauseInputReceiver&, GameplayInputs& world) override {
        _log.Add("Device.HandlePauseInputs");
        // Only the pause button passes through while paused; the other inputs keep what the world
        // had before. The menu receiver is ignored, so this device never moves the menu selection.
        world.Pause = Held.Pause;
        return true;
    }
    bool HandleGameoverInputs(bool, IGameoverInputReceiver&) override { return false; }
    bool HandleTitleInputs(bool, IMenuInputReceiver&) override { return false; }
    bool HandleOutroInputs(bool, IOutroInputReceiver&) override { return false; }
    bool UpdateTransitionMouse(bool) override { return false; }
    int PlayerIndex() const override { return 0; }
    bool IsConnected() const override { return true; }
    bool IsPriorityGamepadConnected() const override { return GamepadConnected; }
    bool HasBackButton() override { return false; }
    InputHandlerTypes HandlerPriority() const override { return Priority; }
    std::optional<Point> PointerPosition() const override { return std::nullopt; }
    bool DetectKeyboardPress(Keys&, MouseButton&, KeyboardMappingType&) override { return false; }
    bool DetectGamepadPress(GamePadButton&) override { return false; }
    void ClearRebindPress() override {}
    void UpdateMapping() override {}
    void Update(float) override {}
    void Vibrate(float, float) override {}
    void Stop() override {}
    // The three cancel calls are logged but do not clear the inputs, so a held button stays held
    // until the test changes Held.
    void CancelBackGameplay(GameplayInputs&) override { _log.Add("Device.CancelBackGameplay"); }
    void CancelSelectGameplay(GameplayInputs&) override { _log.Add("Device.CancelSelectGameplay"); }
    void CancelOptionGameplay(GameplayInputs&) override { _log.Add("Device.CancelOptionGameplay"); }

    GameplayInputs Held;
    // Separate from IsConnected, which stays true: clearing this one reports that the priority
    // gamepad is gone while the device itself remains.
    bool GamepadConnected = true;
    InputHandlerTypes Priority = InputHandlerTypes::GamePad;

private:
    Log& _log;
};

// Counts the run snapshots the game state takes.
class SnapshotCounter final : public IdleStateWorld {
public:
    // Counts the request and then offers no level. The method is const, which is why the counter
    // has to be mutable.
    const ISnapshotLevel* SnapshotLevel() const override {
        ++Taken;
        return nullptr;
    }
    mutable int Taken = 0;
};

// --- The rig: the real services, the doubles, a world manager over them and a 3 x 3 level -------------------

constexpr float Step = 1.0f / 60.0f;

// Builds a room the way a load does: a record holding only the type is written to bytes and read
// back through Room::Load, so the room gets its state from the real loading code. Fields not set
// here keep the record's defaults.
inline std::unique_ptr<Room> MakeRoom(const RoomServices& services, RoomType type, int32_t id) {
    RoomRecord record;
    record.Type = type;
    BinaryWriter writer;
    WriteRoomRecord(writer, record);
    auto room = std::make_unique<Room>(0, 0, ColliderType::Empty, services);
    BinaryReader reader(writer.Bytes(), "Content/RoomCatalog");
    room->Load(reader, id);
    return room;
}

// Declaration order is construction order here. The services and doubles come first, then the
// world manager that points at them; destruction runs the other way, so the manager and its player
// go while the log still exists.
struct StepRig {
    std::filesystem::path Folder;
    // A fixed seed makes every rig draw the same sequence. The game state and the world manager
    // point at this one generator, so an extra draw by one shifts what the other gets next.
    Randomizer Random{1234};
    Freezer HitStop;
    ScreenShaker Shaker{Random};
    TransitionManager Wipe;
    SnapshotCounter Snapshots;
    IdleStateLinks Neighbours;
    // Points at Snapshots and Random and goes through Neighbours, so all three have to be declared
    // above it.
    GameStates States{Neighbours.Plug(GameStateLinks{.World = &Snapshots, .Random = &Random, .SaveFolder = {}})};
    UserPreferences Preferences;

    Log Calls;
    Enemies EnemyPool{Calls};
    Combo ComboMeter{Calls};
    Interface UI{Calls};
    BulletManager BulletPools{Calls};
    ParticleManager ParticlePools{Calls};
    ParticleCatalog Catalog;
    MoneyManager Money{Calls};
    Distance DistanceField{Calls};
    Dialog Conversation{Calls};
    Tutorial Script{Calls};
    RoomTransition Transition{Calls};
    Sound Sounds{Calls};
    Interactions Panels{Calls};
    Upgrades Offers{Calls};
    MapControl Map{Calls};
    Entry RoomEntry{Calls};
    Battle Fight{Calls};
    Music Tunes{Calls};
    PauseMenu Pause;
    ClosedPanels Closed;
    EmptyAltar Altar;
    Scene Drawing;
    RoomMethods Rooms{Calls};
    ScriptedDevice Pad{Calls};
    // Read anew at each request, so a test can plug in a device with Device = &Pad, or take it out
    // again with null, after the world manager is built.
    IInputHandler* Device = nullptr;  // none until a test plugs one in

    // Has to stay above Probe: Links reads it while the world manager is being built, and lower
    // down it would not be set yet.
    bool OwnBattleAndMusic = false;  // the world manager's own battle and music instead of the doubles
    std::unique_ptr<WorldManager> World;
    // This initialiser also creates the world manager. World has to be declared just before it,
    // because World's own null initialisation would otherwise run later and destroy the manager
    // that the probe refers to.
    WorldManagerProbe Probe{*(World = std::make_unique<WorldManager>(Services(), Links()))};
    // Borrowed from the world manager, as Current is. Both are null until Level runs, and both
    // dangle once the probe withdraws the level.
    PlayerDouble* Player = nullptr;
    Room* Current = nullptr;

    explicit StepRig(bool ownBattleAndMusic = false)
        : Folder(MakeFolder()), Preferences(Folder, {}, Language::EN), OwnBattleAndMusic(ownBattleAndMusic) {}
    ~StepRig() {
        // The error code overload keeps a failed removal from throwing out of the destructor. This
        // body runs before the members are destroyed, so the folder is gone while Preferences
        // still exists.
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }

    static std::filesystem::path MakeFolder() {
        static int counter = 0;
        auto dir = std::filesystem::temp_directory_path() /
                   ("qv-worldstep-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        return dir;
    }

    WorldServices Services() {
        WorldServices s;
        s.HitStop = &HitStop;
        s.Shaker = &Shaker;
        s.Wipe = &Wipe;
        s.States = &States;
        s.Preferences = &Preferences;
        s.Random = &Random;
        // Captures the rig itself, not the current pointer, so later changes to Device are seen.
        // The rig must stay at its address, which its unique_ptr member and its destructor already
        // ensure by ruling out copies and moves.
        s.Device = [this] { return Device; };
        return s;
    }

    WorldLinks Links() {
        WorldLinks l;
        l.Enemies = &EnemyPool;
        l.Combo = &ComboMeter;
        l.UI = &UI;
        l.Bullets = &BulletPools;
        l.Particles = &ParticlePools;
        l.ParticleCatalog = &Catalog;
        l.Money = &Money;
        l.Distance = &DistanceField;
        l.Dialog = &Conversation;
        l.Tutorial = &Script;
        l.RoomTransition = &Transition;
        l.Sound = &Sounds;
        l.Interactions = &Panels;
        l.Upgrades = &Offers;
        l.Panels = &Closed;
        l.UpgradeRules = &Altar;
        l.Map = &Map;
        l.Entry = &RoomEntry;
        // With own battle and music both links are null. Fight and Tunes still exist but are not
        // connected, so they add no log lines and setting EnemyDistance has no effect.
        l.Battle = OwnBattleAndMusic ? nullptr : &Fight;
        l.Music = OwnBattleAndMusic ? nullptr : &Tunes;
        l.PauseMenu = &Pause;
        l.Scene = &Drawing;
        // The same object fills all six places, since RoomMethods implements each of the call
        // interfaces.
        l.Rooms = {&Rooms, &Rooms, &Rooms, &Rooms, &Rooms, &Rooms};
        return l;
    }

    // A cross of five rooms in a 3 x 3 grid; the player stands in the middle one, of the given type and id.
    void Level(RoomType middle = RoomType::Normal, int32_t middleId = 1) {
        // The four corners are never filled and stay null; only the middle and its four direct
        // neighbours hold rooms.
        Grid<std::unique_ptr<Room>> level(3, 3);
        level.At(1, 1) = MakeRoom(RoomServices::Game(), middle, middleId);
        level.At(0, 1) = MakeRoom(RoomServices::Game(), RoomType::Normal, 2);
        level.At(2, 1) = MakeRoom(RoomServices::Game(), RoomType::Normal, 3);
        level.At(1, 0) = MakeRoom(RoomServices::Game(), RoomType::Normal, 4);
        level.At(1, 2) = MakeRoom(RoomServices::Game(), RoomType::Normal, 0);
        // Taken before the level is moved away. The move hands over the owning pointers while the
        // room stays where it is, so this address remains good. The player pointer below works the
        // same way.
        Current = level.At(1, 1).get();
        auto player = std::make_unique<PlayerDouble>(Calls);
        Player = player.get();
        // A second call to Level replaces the earlier level and player and points Current and
        // Player at the new ones; pointers a test saved from before are then stale.
        Probe.Publish(std::move(level), 1, 1, std::move(player));
    }

    // Adds to the log without clearing it, so entries from several steps pile up. Zero steps do
    // nothing.
    void Run(int steps = 1, bool active = true) {
        for (int i = 0; i < steps; ++i) World->Update(Step, active);
    }
    std::vector<std::string> StepNames(bool active = true) {
        // Clearing first limits the result to this one step. Entries from setup or earlier runs
        // are lost, so a test that needs them reads the log before calling this.
        Calls.Calls.clear();
        Run(1, active);
        return Calls.Names();
    }
};

}  // namespace test
}  // namespace qv
