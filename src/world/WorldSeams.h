// What the world manager's step calls of the objects that own the rest of play: the player, the enemies, the
// combo meter, the interface, the bullets, the particles, the coins, the distance field, the conversation box,
// the tutorial, the room-to-room wipe, and the world manager's own concerns that are built elsewhere (panels,
// map, room entry, battle, music, pause menu, scene drawing). Each is a narrow seam named after the type it
// stands for, with the methods the step calls by their own names. WorldLinks::Game() plugs in the real objects;
// tests bring recording doubles.
//
// The room is real: the step reaches the room methods it asks every step through one-method seams (RoomCalls),
// which the game answers from the Room itself and tests answer as a situation needs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"
#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "projectiles/IAttachable.h"
#include "projectiles/ParticleType.h"
#include "rooms/Collision.h"
#include "rooms/DoorTypes.h"
#include "state/NeighbourTypes.h"
#include "state/RunState.h"
#include "state/UpgradeTypes.h"
#include "story/DialogTypes.h"

namespace qv {

class Room;
class SpriteBatch;
class IPauseInputReceiver;
class HubPanelsSeam;
class UpgradeRulesSeam;


// --- Objects of other subsystems -----------------------------------------------------------------------------

// The player as the scene draws it: its own drawing and what the scene asks before drawing around it.
class ScenePlayerSeam {
public:
    virtual ~ScenePlayerSeam() = default;
    virtual void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const = 0;
    virtual void DrawSuperAttackRange(SpriteBatch& spriteBatch, Vector2 scenePosition) const = 0;
    virtual Vector2 Position() const = 0;
    virtual Vector2 SpecialAim() const = 0;
    virtual bool IsHit() const = 0;
    virtual bool IsSpecialAttacking() const = 0;
    virtual bool IsTouchingSkillStone() const = 0;
    virtual bool IsTouchingShopNPC() const = 0;
    virtual bool IsTouchingBossNPC() const = 0;
    virtual bool IsTouchingLogComputer() const = 0;
    virtual bool IsTouchingStela() const = 0;
    virtual bool IsTouchingSink() const = 0;
    virtual bool IsTouchingChest() const = 0;
    virtual bool IsTouchingHubNPC() const = 0;
    virtual bool IsTouchingHelpNPC() const = 0;
};

// `Player`: the level's player character.
class PlayerSeam : public IAttachable {
public:
    // Inputs in the order the step passes them; the first time is frozen by the hit-stop, the second is not.
    virtual void Update(float gameTime, float nonFreezedGameTime, Vector2 moveDirection, Vector2 moveAimDirection,
                        Vector2 aimingDirection, bool fire, bool jump, bool slash, bool smash, bool dash,
                        bool blockMove, bool special, Room& room) = 0;
    virtual Vector2 PreviousPosition() const = 0;
    virtual bool IsSpecialAttacking() const = 0;
    virtual bool IsInvulnerable() const = 0;
    virtual bool HasDived() const = 0;
    virtual bool IsOnGround() const = 0;
    virtual void AvoidOutOfBound() = 0;
    virtual void InitRoom(Vector2 position, Room& room, DoorType entrance) = 0;
    virtual void Ground(const ColliderGrid& collisions) = 0;
    virtual bool IsUpgrading() const = 0;  // in the altar's upgrade pose
    virtual void Land(bool groundPound, bool normalPound, const ColliderGrid& collisions, const Room* room) = 0;
    virtual void PauseSounds() = 0;
    virtual void ResumeSounds() = 0;
    // One hit on the player; true when it counted. A player that cannot be hurt refuses every hit.
    virtual bool Hit(HitSource source) = 0;
    virtual void ResetInvulnerability() = 0;
    virtual void CheckSoundInstances() = 0;  // forgets the loops the sound engine has ended
    virtual void DialogCooldown() = 0;  // the press that closed a conversation line does not slash
    // The same player for the scene drawing; null draws no player.
    virtual const ScenePlayerSeam* OnScene() const = 0;
};

// Makes the level's player: one per level load, built on the loading task.
class PlayerFactorySeam {
public:
    virtual ~PlayerFactorySeam() = default;
    virtual std::unique_ptr<PlayerSeam> Create(Vector2 position) = 0;
    virtual void LoadAssets(PlayerSeam& player) = 0;  // its sprite sheet
};

// `ActiveEnemyPool`: the current room's fighters, waves and spawners.
class ActiveEnemyPoolSeam {
public:
    virtual ~ActiveEnemyPoolSeam() = default;
    virtual void Update(float gameTime, Room& room, PlayerSeam& player) = 0;
    virtual void CashPendingMoney() = 0;
    virtual void ClearEnemies() = 0;
    virtual void ClearSpawners() = 0;
    virtual void InitRoom(Room& room, bool instant) = 0;  // the entered room's fighters and spawners
    virtual float GetBossUIAppearTime() const = 0;  // seconds before the boss bar shows
    virtual float GetBossMusicStart() const = 0;    // seconds before the boss music starts
    virtual void StopSounds() = 0;           // the fighters' and the spawners' loops
    virtual void CheckSoundInstances() = 0;  // forgets the loops the sound engine has ended
};

// `ComboManager`: the combo meter.
class ComboManagerSeam {
public:
    virtual ~ComboManagerSeam() = default;
    virtual void Update(float gameTime, float nonFreezedGameTime, bool isRoomCleared, bool isSpecialRoom) = 0;
};

// `UIManager`: the HUD and the panels.
class UIManagerSeam {
public:
    virtual ~UIManagerSeam() = default;
    virtual void UpdateIngameUI(float gameTime) = 0;
    virtual void UpdateUpgradeUI(float gameTime, std::span<const UpgradeType> upgrades) = 0;
    virtual void UpdateMessageUI(float gameTime) = 0;
    virtual bool IsMessageUIFadingOut() const = 0;
    virtual void ApplyPendingCombo(bool ignoreCombo) = 0;
    virtual void SetMapSelection(int x, int y, bool fromAppear) = 0;
    virtual void InitBossLife() = 0;
    // The full map's teleport beam and pointer.
    virtual void StartTeleport() = 0;
    virtual bool CanTeleport() const = 0;  // no beam is running
    // The visited cell under a pointer that moved; none for no pick.
    virtual std::optional<Point> UpdateMapSelection(const Grid<MapRoomState>& map) = 0;
    virtual bool IsMapBackHighlighted() const = 0;
};

// `BulletPool`: one of the two bullet rings.
class BulletPoolSeam {
public:
    virtual ~BulletPoolSeam() = default;
    virtual void Update(float gameTime, Room& room, PlayerSeam* player) = 0;  // the player pool gets no player
    virtual void CheckHit(PlayerSeam& player) = 0;
    virtual void CleanRoom() = 0;                         // the bullets that go with a cleared room
    virtual void DestroyAll(bool cleanSpawnBullets) = 0;  // every bullet ends with its effect
};

// `BulletManager`: the player's and the enemies' pools.
class BulletManagerSeam {
public:
    virtual ~BulletManagerSeam() = default;
    virtual BulletPoolSeam& PlayerPool() = 0;
    virtual BulletPoolSeam& EnemiesPool() = 0;
    virtual void Clean() = 0;
    virtual void CleanRoom() = 0;  // a battle's end: the bullets that go with the room
};

// `ParticlePool`: one of the four particle rings; the three ways to start a particle.
class ParticlePoolSeam {
public:
    virtual ~ParticlePoolSeam() = default;
    virtual void Update(float gameTime, Room& room) = 0;
    virtual void Add(ParticleType model, Vector2 position, float rotation, SpriteEffects spriteEffects, bool smashed,
                     float manualTTL, int explosionRange) = 0;
    virtual void Add(ParticleType model, Vector2 position, Vector2 inertia, bool smashed, float rotation,
                     SpriteEffects spriteEffects, float codeTTL) = 0;
    virtual void Add(ParticleType model, const IAttachable& hook, Vector2 offset, float rotation,
                     SpriteEffects spriteEffects, float manualTTL) = 0;
};

// `ParticleManager`: the four pools.
class ParticleManagerSeam {
public:
    virtual ~ParticleManagerSeam() = default;
    virtual ParticlePoolSeam& HairPool() = 0;
    virtual ParticlePoolSeam& CommonPool() = 0;
    virtual ParticlePoolSeam& EnvironmentPool() = 0;
    virtual ParticlePoolSeam& WeaponPool() = 0;
    virtual void Clean() = 0;
};

// `ParticleCatalog`: the particle models.
class ParticleCatalogSeam {
public:
    virtual ~ParticleCatalogSeam() = default;
    virtual float PlannedTTL(ParticleType model) const = 0;  // seconds a particle of that model lives
};

// `MoneyPool`: the coins in flight.
class MoneyPoolSeam {
public:
    virtual ~MoneyPoolSeam() = default;
    virtual void Update(float gameTime, Vector2 playerPosition) = 0;
    virtual int Count() const = 0;
    // A coin of that kind (0 worthless, 4 a skill point) thrown from the position in the direction.
    virtual void Add(int kind, Vector2 position, Vector2 direction) = 0;
};

// `MoneyManager`: the coin pool and its clean-up.
class MoneyManagerSeam {
public:
    virtual ~MoneyManagerSeam() = default;
    virtual MoneyPoolSeam& Pool() = 0;
    virtual void Clean() = 0;  // credits every coin still in flight
};

// `PlayerDistanceManager`: the walking-distance field toward the player.
class PlayerDistanceManagerSeam {
public:
    virtual ~PlayerDistanceManagerSeam() = default;
    virtual void Update(const ColliderGrid& collisions, Vector2 playerPosition) = 0;
    virtual void Reset() = 0;  // a new room: the field is built again
};

// `DialogManager`: the conversation box.
class DialogManagerSeam {
public:
    virtual ~DialogManagerSeam() = default;
    virtual void Update(float gameTime) = 0;
    virtual void TalkToDrone(DialogConversation conversation) = 0;
    virtual void Hide() = 0;
    virtual bool IsHidden() const = 0;  // no conversation is showing
    virtual void Skip() = 0;  // the player's confirm
    // A character's conversation, chosen from the save's progress.
    virtual void TalkToHubNPC(const Room* room) = 0;
    virtual void TalkToMerchantNPC() = 0;
    virtual void TalkToMerchant2NPC() = 0;
    virtual void TalkToMerchant3NPC() = 0;
    virtual void TalkToBossNPC() = 0;
    virtual void TalkToHelpNPC() = 0;
};

// `TutorialManager`: the tutorial's script and its gates.
class TutorialManagerSeam {
public:
    virtual ~TutorialManagerSeam() = default;
    virtual void Update(float gameTime) = 0;
    virtual bool CanMove() const = 0;
    virtual bool CanSlash() const = 0;
    virtual bool CanDash() const = 0;
    virtual bool CanSmash() const = 0;
    virtual bool CanDisplayWeapon() const = 0;
    virtual bool CanExit() const = 0;
    virtual void Reset() = 0;                // the script starts over with the level
    virtual void EnterRoom(int x, int y) = 0;  // the room the script is in
    // A fight, the altar's pick-up or the portal's opening ended; true when the room's portal must now open.
    virtual bool FinishCombat() = 0;
    virtual bool CanDisplayMap() const = 0;  // the map input is allowed
};

// `RoomTransitionManager`: the room-to-room wipe. Room entry starts the halves, the step advances it and swaps
// the rooms while it hides the scene, the scene drawing draws it over the room while it is not showing the scene.
class RoomTransitionManagerSeam {
public:
    virtual ~RoomTransitionManagerSeam() = default;
    virtual void Update(float gameTime) = 0;
    virtual bool IsHidingScene() const = 0;
    virtual bool IsShowingScene() const = 0;
    virtual bool Teleporting() const = 0;
    virtual void Disappear(DoorType whereTo, Point doorPosition, float playerDistanceFromDoor) = 0;
    virtual void Appear(DoorType whereFrom, Point doorPosition, float playerDistanceFromDoor) = 0;
    virtual void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) = 0;  // scenePosition: the field's corner
};

// The sound service as the step uses it.
class WorldSoundSeam {
public:
    virtual ~WorldSoundSeam() = default;
    virtual void Play(SoundEvent evt) = 0;
    virtual void SetMusicGetHit(float getHit) = 0;
    virtual void SetMusicAmbience(float ambience) = 0;
    virtual void SetMusicRoot(float root) = 0;
    virtual void SetMusicTransition(float transition) = 0;
    virtual bool IsPlayingMusic() const = 0;
    virtual void StopMusic() = 0;  // the current music, with its fade
    virtual EventInstance PlayInstance(SoundEvent evt) = 0;  // a sound kept to be stopped later
    virtual void Stop(const EventInstance& instance) = 0;    // with its fade; an empty handle is ignored
};

// --- The world manager's own concerns built elsewhere ------------------------------------------------------

// Hub, characters, terminal and message panel. The game leaves it null: the world manager's own
// (WorldInteractions.cpp).
class RoomInteractionsSeam {
public:
    virtual ~RoomInteractionsSeam() = default;
    virtual void UpdateMessageInput() = 0;       // while the message panel is open
    virtual void UpdateHubInteractions() = 0;    // skills, roots and logs panels, hub objects and character
    virtual void UpdateRoomInteractions() = 0;   // a world room's objects and characters
};

// The upgrade altar's offers. The game leaves it null: the world manager's own (UpgradeOffers.cpp).
class UpgradeOffersSeam {
public:
    virtual ~UpgradeOffersSeam() = default;
    virtual void UpdateUpgradeInput() = 0;  // while the offers are shown
};

// The level map, its cursor and the teleport.
class MapControlSeam {
public:
    virtual ~MapControlSeam() = default;
    virtual bool CloseMapBySelect() = 0;              // true when select closed the map in this step
    virtual void UpdateMapButton() = 0;
    virtual void UpdateMapCursor(bool mapWasOpen) = 0;  // closing, cursor and teleport
    virtual void HideMap() = 0;
};

// Level load and room entry. The game leaves it null: the world manager's own (LevelLoad.cpp, RoomEntry.cpp).
class RoomEntrySeam {
public:
    virtual ~RoomEntrySeam() = default;
    virtual void InitLevelAndLoadContent() = 0;  // the loading task
    virtual void GoToNextRoom(DoorType exit, bool fromTeleport) = 0;
    virtual void InitRoom(DoorType entrance) = 0;
};

// Battle, loot and feedback. The game leaves it null: the world manager's own (WorldBattle).
class BattleSeam {
public:
    virtual ~BattleSeam() = default;
    virtual void Flash(bool dark) = 0;
    virtual void StartBattle() = 0;
    virtual void EndBattle() = 0;  // the room holds no enemy any more; later calls check the cash-in
    virtual bool CanUnlockDoor() const = 0;
    virtual void SetItemSpawnPosition(Vector2 position, Vector2 direction) = 0;
    virtual void DropItems(Vector2 direction) = 0;
    virtual bool CanFitDrop(Vector2 position) const = 0;
    virtual void SpawnHelpItems() = 0;
};

// Music and ambience. The game leaves it null: the world manager's own (WorldMusic).
class WorldMusicSeam {
public:
    virtual ~WorldMusicSeam() = default;
    virtual bool UpdateMusicTransition(float nonFreezedGameTime) = 0;
    virtual void StartMusic() = 0;
    virtual void StopSounds() = 0;
    virtual void CheckSoundInstances() = 0;
    virtual void SetAmbience(bool instant) = 0;
    virtual int ComputeDistanceFromEnemies() = 0;  // rooms between the player and the nearest fight
};

// The pause menu: its inputs and its drawing.
class PauseMenuSeam {
public:
    virtual ~PauseMenuSeam() = default;
    virtual IPauseInputReceiver& Inputs() = 0;
    virtual void DrawPauseMenu(SpriteBatch& spriteBatch) = 0;
};

// The scene and the menus layer.
class SceneDrawingSeam {
public:
    virtual ~SceneDrawingSeam() = default;
    virtual void Draw(SpriteBatch& spriteBatch) = 0;
    virtual void DrawMenus(SpriteBatch& spriteBatch) = 0;
};

// --- Room methods the step asks ----------------------------------------------------------------------------

class RoomUpdateCall {
public:
    virtual ~RoomUpdateCall() = default;
    virtual void Update(Room& room, float gameTime, float nonFreezedGameTime, int miniBossCount,
                        int beatenMiniBoss) = 0;
};
class RoomClearedCall {
public:
    virtual ~RoomClearedCall() = default;
    virtual bool IsRoomCleared(const Room& room) const = 0;
};
class RoomCheckExitCall {
public:
    virtual ~RoomCheckExitCall() = default;
    virtual bool CheckExit(const Room& room, DoorType door, Vector2 playerPosition,
                           Vector2 previousPlayerPosition) const = 0;
};
class RoomInDoorCall {
public:
    virtual ~RoomInDoorCall() = default;
    virtual bool IsInDoor(const Room& room, const PlayerSeam& player) const = 0;
};
class RoomEntranceDistanceCall {
public:
    virtual ~RoomEntranceDistanceCall() = default;
    virtual Vector2 GetEntranceDistance(const Room& room, DoorType entrance, const PlayerSeam& player,
                                        float lastDistance) const = 0;
};
class RoomDoorPositionCall {
public:
    virtual ~RoomDoorPositionCall() = default;
    virtual Point GetDoorPosition(const Room& room, DoorType door) const = 0;
};

struct RoomCalls {
    RoomUpdateCall* Update = nullptr;
    RoomClearedCall* IsRoomCleared = nullptr;
    RoomCheckExitCall* CheckExit = nullptr;
    RoomInDoorCall* IsInDoor = nullptr;
    RoomEntranceDistanceCall* GetEntranceDistance = nullptr;
    RoomDoorPositionCall* GetDoorPosition = nullptr;
};

// Every seam of the step. All members must be set, but Map, Entry, Battle, Music, Interactions and Upgrades (null:
// the world manager's own); the world manager refuses links without UpgradeRules.
struct WorldLinks {
    ActiveEnemyPoolSeam* Enemies = nullptr;
    ComboManagerSeam* Combo = nullptr;
    UIManagerSeam* UI = nullptr;
    BulletManagerSeam* Bullets = nullptr;
    ParticleManagerSeam* Particles = nullptr;
    ParticleCatalogSeam* ParticleCatalog = nullptr;
    MoneyManagerSeam* Money = nullptr;
    PlayerDistanceManagerSeam* Distance = nullptr;
    DialogManagerSeam* Dialog = nullptr;
    TutorialManagerSeam* Tutorial = nullptr;
    RoomTransitionManagerSeam* RoomTransition = nullptr;
    WorldSoundSeam* Sound = nullptr;
    RoomInteractionsSeam* Interactions = nullptr;
    UpgradeOffersSeam* Upgrades = nullptr;
    MapControlSeam* Map = nullptr;
    RoomEntrySeam* Entry = nullptr;
    BattleSeam* Battle = nullptr;
    WorldMusicSeam* Music = nullptr;
    PauseMenuSeam* PauseMenu = nullptr;
    SceneDrawingSeam* Scene = nullptr;
    PlayerFactorySeam* Players = nullptr;
    RoomCalls Rooms;
    // The panels the interactions open and the altar's rules.
    HubPanelsSeam* Panels = nullptr;
    UpgradeRulesSeam* UpgradeRules = nullptr;

    // The game's wiring (WorldSeams.cpp). Built once, on first use.
    static const WorldLinks& Game();
};

}  // namespace qv
