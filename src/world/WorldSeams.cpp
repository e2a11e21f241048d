// The game's wiring of the world step's seams: the sound service, the room, the player, the enemy pool, the
// room transition, the scene drawing, the particles, the bullets, the combo meter, the coins, the distance field,
// the interface and its panels, the pause menu, the conversation box and the tutorial. The level's room entry,
// battle, music and map, the interactions and the upgrade offers are the world manager's own.
#include "world/WorldSeams.h"

#include "app/TransitionManager.h"
#include "audio/SoundHelper.h"
#include "drops/MoneyManager.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/PlayerDistanceManager.h"
#include "input/InputReceivers.h"
#include "player/ComboManager.h"
#include "projectiles/BulletWorldLink.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticleManager.h"
#include "world/RoomTransitionManager.h"
#include "world/PauseMenu.h"
#include "world/SceneDrawing.h"
#include "world/WorldManager.h"
#include "rooms/Room.h"
#include "story/StoryLinks.h"
#include "ui/UIWorldLink.h"
#include "world/HubPanels.h"
#include "world/LevelPlayer.h"
#include "state/GameStates.h"

namespace qv {

namespace {

class GameSound final : public WorldSoundSeam {
public:
    void Play(SoundEvent evt) override { SoundHelper::Instance().Play(evt); }
    void SetMusicGetHit(float getHit) override { SoundHelper::Instance().SetMusicGetHit(getHit); }
    void SetMusicAmbience(float ambience) override { SoundHelper::Instance().SetMusicAmbience(ambience); }
    void SetMusicRoot(float root) override { SoundHelper::Instance().SetMusicRoot(root); }
    void SetMusicTransition(float transition) override { SoundHelper::Instance().SetMusicTransition(transition); }
    bool IsPlayingMusic() const override { return SoundHelper::Instance().IsPlayingMusic(); }
    void StopMusic() override {
        SoundHelper& sound = SoundHelper::Instance();
        sound.Stop(sound.MusicInstance(), false);
    }
    EventInstance PlayInstance(SoundEvent evt) override { return SoundHelper::Instance().Play(evt); }
    void Stop(const EventInstance& instance) override {
        if (instance.IsValid()) SoundHelper::Instance().Stop(instance, false);
    }
};

class GameCombo final : public ComboManagerSeam {
public:
    void Update(float gameTime, float nonFreezedGameTime, bool isRoomCleared, bool isSpecialRoom) override {
        ComboManager::Instance().Update(gameTime, nonFreezedGameTime, isRoomCleared, isSpecialRoom);
    }
};

// The step's room calls, answered by the room itself.
class LiveRoomCalls final : public RoomUpdateCall, public RoomClearedCall, public RoomCheckExitCall,
                            public RoomInDoorCall, public RoomEntranceDistanceCall, public RoomDoorPositionCall {
public:
    void Update(Room& room, float gameTime, float nonFreezedGameTime, int miniBossCount, int beatenMiniBoss) override {
        room.Update(gameTime, nonFreezedGameTime, miniBossCount, beatenMiniBoss);
    }
    bool IsRoomCleared(const Room& room) const override { return room.IsRoomCleared(); }
    bool CheckExit(const Room& room, DoorType door, Vector2 position, Vector2 previous) const override {
        return room.CheckExit(door, position, previous);
    }
    bool IsInDoor(const Room& room, const PlayerSeam& player) const override {
        return room.IsInDoor(ExitView(player));
    }
    Vector2 GetEntranceDistance(const Room& room, DoorType entrance, const PlayerSeam& player,
                                float lastDistance) const override {
        return room.GetEntranceDistance(entrance, ExitView(player), lastDistance);
    }
    Point GetDoorPosition(const Room& room, DoorType door) const override { return room.GetDoorPosition(door); }
};

struct GameSeams {
    GameSound Sound;
    GameCombo Combo;
    BulletManagerLink Bullets;
    SceneDrawing Scene{SceneParts::Game(), [] { return &WorldManager::Instance(); }};
    LiveRoomCalls Rooms;

    WorldLinks Links() {
        WorldLinks l;
        l.Enemies = &ActiveEnemyPool::Instance();
        l.Combo = &Combo;
        l.UI = &GameUIManagerSeam();
        l.Bullets = &Bullets;
        l.Particles = &ParticleManager::Instance();
        l.ParticleCatalog = &ParticleCatalog::Instance();
        l.Money = &MoneyManager::Instance();
        l.Distance = &PlayerDistanceManager::Instance();
        l.Dialog = &GameDialogSeam();
        l.Tutorial = &GameTutorialSeam();
        l.RoomTransition = &RoomTransitionManager::Instance();
        l.Sound = &Sound;
        l.Interactions = nullptr;  // the world manager's own
        l.Upgrades = nullptr;      // the world manager's own
        l.Panels = &GameHubPanels();
        l.UpgradeRules = &GameUpgradeRules();
        l.Map = nullptr;           // the world manager's own
        l.Entry = nullptr;  // the world manager's own
        l.Battle = nullptr;  // the world manager's own
        l.Music = nullptr;   // the world manager's own
        l.PauseMenu = &PauseMenu::Game();
        l.Scene = &Scene;
        l.Players = &GamePlayerFactory();
        l.Rooms = {&Rooms, &Rooms, &Rooms, &Rooms, &Rooms, &Rooms};
        return l;
    }
};

}  // namespace

const WorldLinks& WorldLinks::Game() {
    static GameSeams seams;
    static const WorldLinks links = seams.Links();
    return links;
}

}  // namespace qv
