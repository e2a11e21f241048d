// The game's wiring of the world step's seams. The sound service, the room, the player, the enemy pool, the
// level's room entry, the room transition, the scene drawing, the particles, the bullets, the combo meter and
// the pause menu are real; every other seam stands for an object not built yet and holds nothing, does nothing
// and draws nothing: no pool has anything in it, no panel is open. Each is replaced by the real object as it lands.
#include "world/WorldSeams.h"

#include <limits>

#include "app/TransitionManager.h"
#include "audio/SoundHelper.h"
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
#include "world/LevelPlayer.h"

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

class NoInterface final : public UIManagerSeam {
public:
    void UpdateIngameUI(float) override {}
    void UpdateUpgradeUI(float, std::span<const UpgradeType>) override {}
    void UpdateMessageUI(float) override {}
    bool IsMessageUIFadingOut() const override { return false; }
    void ApplyPendingCombo(bool) override {}
    void SetMapSelection(int, int, bool) override {}
    void InitBossLife() override {}
};

class NoCoins final : public MoneyPoolSeam {
public:
    void Update(float, Vector2) override {}
    int Count() const override { return 0; }
};

class NoMoneyManager final : public MoneyManagerSeam {
public:
    MoneyPoolSeam& Pool() override { return _pool; }
    void Clean() override {}

private:
    NoCoins _pool;
};

class NoDialog final : public DialogManagerSeam {
public:
    void Update(float) override {}
    void TalkToDrone(DialogConversation) override {}
    void Hide() override {}
};

// No script: nothing is gated.
class NoTutorial final : public TutorialManagerSeam {
public:
    void Update(float) override {}
    bool CanMove() const override { return true; }
    bool CanSlash() const override { return true; }
    bool CanDash() const override { return true; }
    bool CanSmash() const override { return true; }
    bool CanDisplayWeapon() const override { return true; }
    bool CanExit() const override { return true; }
    void Reset() override {}
    void EnterRoom(int, int) override {}
};

class NoInteractions final : public RoomInteractionsSeam {
public:
    void UpdateMessageInput() override {}
    void UpdateHubInteractions() override {}
    void UpdateRoomInteractions() override {}
};

class NoUpgradeOffers final : public UpgradeOffersSeam {
public:
    void UpdateUpgradeInput() override {}
};

class NoMapControl final : public MapControlSeam {
public:
    bool CloseMapBySelect() override { return false; }
    void UpdateMapButton() override {}
    void UpdateMapCursor(bool) override {}
    void HideMap() override {}
};

class NoBattle final : public BattleSeam {
public:
    void Flash(bool) override {}
    void StartBattle() override {}
};

class NoMusic final : public WorldMusicSeam {
public:
    bool UpdateMusicTransition(float) override { return false; }
    // Of the level music's start only this: the level's title card goes away, or the scene would stay hidden.
    void StartMusic() override { TransitionManager::Instance().HideLevelTitle(); }
    void StopSounds() override {}
    void CheckSoundInstances() override {}
    void SetAmbience(bool) override {}
    // No fighters anywhere: the nearest fight is out of reach.
    int ComputeDistanceFromEnemies() override { return std::numeric_limits<int>::max(); }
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
    NoInterface UI;
    BulletManagerLink Bullets;
    NoMoneyManager Money;
    NoDialog Dialog;
    NoTutorial Tutorial;
    NoInteractions Interactions;
    NoUpgradeOffers Upgrades;
    NoMapControl Map;
    NoBattle Battle;
    NoMusic Music;
    SceneDrawing Scene{SceneParts::Game(), [] { return &WorldManager::Instance(); }};
    LiveRoomCalls Rooms;

    WorldLinks Links() {
        WorldLinks l;
        l.Enemies = &ActiveEnemyPool::Instance();
        l.Combo = &Combo;
        l.UI = &UI;
        l.Bullets = &Bullets;
        l.Particles = &ParticleManager::Instance();
        l.ParticleCatalog = &ParticleCatalog::Instance();
        l.Money = &Money;
        l.Distance = &PlayerDistanceManager::Instance();
        l.Dialog = &Dialog;
        l.Tutorial = &Tutorial;
        l.RoomTransition = &RoomTransitionManager::Instance();
        l.Sound = &Sound;
        l.Interactions = &Interactions;
        l.Upgrades = &Upgrades;
        l.Map = &Map;
        l.Entry = nullptr;  // the world manager's own
        l.Battle = &Battle;
        l.Music = &Music;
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
