// The game's wiring of the world step's seams. The sound service, the room transition, the scene drawing, the
// particles and the bullets are real; every other seam stands for an object not built yet and holds nothing, does
// nothing and draws nothing: no pool has anything in it, no panel is open, no room method answers yes. Each is replaced by the real
// object as it lands.
#include "world/WorldSeams.h"

#include "audio/SoundHelper.h"
#include "input/InputReceivers.h"
#include "projectiles/BulletWorldLink.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticleManager.h"
#include "world/RoomTransitionManager.h"
#include "world/SceneDrawing.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

class GameSound final : public WorldSoundSeam {
public:
    void Play(SoundEvent evt) override { SoundHelper::Instance().Play(evt); }
    void SetMusicGetHit(float getHit) override { SoundHelper::Instance().SetMusicGetHit(getHit); }
    void SetMusicAmbience(float ambience) override { SoundHelper::Instance().SetMusicAmbience(ambience); }
    void SetMusicRoot(float root) override { SoundHelper::Instance().SetMusicRoot(root); }
};

class NoEnemies final : public ActiveEnemyPoolSeam {
public:
    void Update(float, Room&, PlayerSeam&) override {}
    void CashPendingMoney() override {}
    void ClearEnemies() override {}
    void ClearSpawners() override {}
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
};

class NoDialog final : public DialogManagerSeam {
public:
    void Update(float) override {}
    void TalkToDrone(DialogConversation) override {}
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

class NoRoomEntry final : public RoomEntrySeam {
public:
    void InitLevelAndLoadContent() override {}
    void GoToNextRoom(DoorType, bool) override {}
    void InitRoom(DoorType) override {}
};

class NoBattle final : public BattleSeam {
public:
    void Flash(bool) override {}
};

class NoMusic final : public WorldMusicSeam {
public:
    bool UpdateMusicTransition(float) override { return false; }
    void StartMusic() override {}
    void StopSounds() override {}
    void CheckSoundInstances() override {}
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

// The room methods that are still being built beside the step.
class PendingRoomCalls final : public RoomUpdateCall, public RoomClearedCall, public RoomCheckExitCall,
                               public RoomInDoorCall, public RoomEntranceDistanceCall, public RoomDoorPositionCall {
public:
    void Update(Room&, float, float, int, int) override {}
    bool IsRoomCleared(const Room&) const override { return false; }
    bool CheckExit(const Room&, DoorType, Vector2, Vector2) const override { return false; }
    bool IsInDoor(const Room&, const PlayerSeam&) const override { return false; }
    Vector2 GetEntranceDistance(const Room&, DoorType, const PlayerSeam&, float) const override {
        return Vector2::Zero();
    }
    Point GetDoorPosition(const Room&, DoorType) const override { return Point::Zero(); }
};

struct GameSeams {
    GameSound Sound;
    NoEnemies Enemies;
    NoCombo Combo;
    NoInterface UI;
    BulletManagerLink Bullets;
    NoMoneyManager Money;
    NoDistanceField Distance;
    NoDialog Dialog;
    NoTutorial Tutorial;
    NoInteractions Interactions;
    NoUpgradeOffers Upgrades;
    NoMapControl Map;
    NoRoomEntry Entry;
    NoBattle Battle;
    NoMusic Music;
    NoPauseMenu PauseMenu;
    SceneDrawing Scene{SceneParts::Game(), [] { return &WorldManager::Instance(); }};
    PendingRoomCalls Rooms;

    WorldLinks Links() {
        WorldLinks l;
        l.Enemies = &Enemies;
        l.Combo = &Combo;
        l.UI = &UI;
        l.Bullets = &Bullets;
        l.Particles = &ParticleManager::Instance();
        l.ParticleCatalog = &ParticleCatalog::Instance();
        l.Money = &Money;
        l.Distance = &Distance;
        l.Dialog = &Dialog;
        l.Tutorial = &Tutorial;
        l.RoomTransition = &RoomTransitionManager::Instance();
        l.Sound = &Sound;
        l.Interactions = &Interactions;
        l.Upgrades = &Upgrades;
        l.Map = &Map;
        l.Entry = &Entry;
        l.Battle = &Battle;
        l.Music = &Music;
        l.PauseMenu = &PauseMenu;
        l.Scene = &Scene;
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
