// The game's wiring of the world step's seams. The sound service, the room, the player and the level's room
// entry are real; every other seam stands for an object not built yet and holds nothing, does nothing and
// draws nothing: no pool has anything in it, no panel is open. Each is replaced by the real object as it lands.
#include "world/WorldSeams.h"

#include <limits>

#include "app/TransitionManager.h"
#include "audio/SoundHelper.h"
#include "input/InputReceivers.h"
#include "rooms/Room.h"
#include "world/LevelPlayer.h"
#include "world/LevelScene.h"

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

class NoEnemies final : public ActiveEnemyPoolSeam {
public:
    void Update(float, Room&, PlayerSeam&) override {}
    void CashPendingMoney() override {}
    void ClearEnemies() override {}
    void ClearSpawners() override {}
    void InitRoom(Room&, bool) override {}
    float GetBossUIAppearTime() const override { return 0; }
    float GetBossMusicStart() const override { return 0; }
};

class NoCombo final : public ComboManagerSeam {
public:
    void Update(float, float, bool, bool) override {}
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

class NoBullets final : public BulletPoolSeam {
public:
    void Update(float, Room&, PlayerSeam*) override {}
    void CheckHit(PlayerSeam&) override {}
};

class NoBulletManager final : public BulletManagerSeam {
public:
    BulletPoolSeam& PlayerPool() override { return _player; }
    BulletPoolSeam& EnemiesPool() override { return _enemies; }
    void Clean() override {}

private:
    NoBullets _player, _enemies;
};

class NoParticles final : public ParticlePoolSeam {
public:
    void Update(float, Room&) override {}
    void Add(ParticleType, Vector2, float, SpriteEffects, bool, float, int) override {}
    void Add(ParticleType, Vector2, Vector2, bool, float, SpriteEffects, float) override {}
    void Add(ParticleType, const IAttachable&, Vector2, float, SpriteEffects, float) override {}
};

class NoParticleManager final : public ParticleManagerSeam {
public:
    ParticlePoolSeam& HairPool() override { return _hair; }
    ParticlePoolSeam& CommonPool() override { return _common; }
    ParticlePoolSeam& EnvironmentPool() override { return _environment; }
    ParticlePoolSeam& WeaponPool() override { return _weapon; }
    void Clean() override {}

private:
    NoParticles _hair, _common, _environment, _weapon;
};

class NoParticleCatalog final : public ParticleCatalogSeam {
public:
    float PlannedTTL(ParticleType) const override { return 0; }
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

class NoDistanceField final : public PlayerDistanceManagerSeam {
public:
    void Update(const ColliderGrid&, Vector2) override {}
    void Reset() override {}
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

class NoRoomTransition final : public RoomTransitionManagerSeam {
public:
    void Update(float) override {}
    bool IsHidingScene() const override { return false; }
    bool Teleporting() const override { return false; }
    void Appear(DoorType, Point, float) override {}
    void Disappear(DoorType, Point, float) override {}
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

class NoPauseMenu final : public PauseMenuSeam, IPauseInputReceiver {
public:
    IPauseInputReceiver& Inputs() override { return *this; }
    void DrawPauseMenu(SpriteBatch&) override {}

private:
    void InputPauseSelect(bool) override {}
    void InputPauseCancel(bool) override {}
    void InputPauseOption() override {}
    void InputPauseTabLeft() override {}
    void InputPauseTabRight() override {}
    void InputPauseUp() override {}
    void InputPauseDown() override {}
    void InputPauseLeft() override {}
    void InputPauseRight() override {}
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
    NoEnemies Enemies;
    NoCombo Combo;
    NoInterface UI;
    NoBulletManager Bullets;
    NoParticleManager Particles;
    NoParticleCatalog ParticleCatalog;
    NoMoneyManager Money;
    NoDistanceField Distance;
    NoDialog Dialog;
    NoTutorial Tutorial;
    NoRoomTransition RoomTransition;
    NoInteractions Interactions;
    NoUpgradeOffers Upgrades;
    NoMapControl Map;
    NoBattle Battle;
    NoMusic Music;
    NoPauseMenu PauseMenu;
    LiveRoomCalls Rooms;

    WorldLinks Links() {
        WorldLinks l;
        l.Enemies = &Enemies;
        l.Combo = &Combo;
        l.UI = &UI;
        l.Bullets = &Bullets;
        l.Particles = &Particles;
        l.ParticleCatalog = &ParticleCatalog;
        l.Money = &Money;
        l.Distance = &Distance;
        l.Dialog = &Dialog;
        l.Tutorial = &Tutorial;
        l.RoomTransition = &RoomTransition;
        l.Sound = &Sound;
        l.Interactions = &Interactions;
        l.Upgrades = &Upgrades;
        l.Map = &Map;
        l.Entry = nullptr;  // the world manager's own
        l.Battle = &Battle;
        l.Music = &Music;
        l.PauseMenu = &PauseMenu;
        l.Scene = &GameLevelScene();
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
