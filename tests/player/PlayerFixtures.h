// A player wired as the world manager builds it: a real game state (seeded, with recording links), real rooms
// and collision grids, and recording doubles for its other neighbours (particles, the drone gun, the combo meter,
// the HUD, the tutorial script). Sounds are recorded too, so that a test can tell which played.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/BinaryIO.h"
#include "player/PlayerDamageWorld.h"
#include "player/Player.h"
#include "rooms/Room.h"
#include "rooms/RoomFixtures.h"
#include "rooms/RoomRecord.h"
#include "state/StateFakes.h"

namespace qv::test {

struct ParticleMade {
    int32_t Id;
    Vector2 Position;
    bool Cropped;
    float Left, Right;
};

struct HairMade {
    int32_t Id;
    Vector2 Position, Inertia;
};

class RecordingPlayerParticles : public IPlayerParticles {
public:
    void Add(int32_t id, Vector2 position) override { Made.push_back({id, position, false, 0, 0}); }
    void AddCropped(int32_t id, Vector2 position, float left, float right) override {
        Made.push_back({id, position, true, left, right});
    }
    void AddCommon(const PlayerParticle& p) override {
        Made.push_back({p.Id, p.Position, p.Cropped, p.Left, p.Right});
        Effects.push_back(p.Effects);
    }
    void AddHair(int32_t id, Vector2 position, Vector2 inertia, SpriteEffects) override {
        Hair.push_back({id, position, inertia});
    }
    void ClearHair() override { ++HairCleared; }
    void AddFollowingPlayer(int32_t id) override { Following.push_back(id); }
    float PlannedTTL(int32_t id) const override {
        auto found = Lifetimes.find(id);
        return found == Lifetimes.end() ? 0 : found->second;
    }
    int Count(int32_t id) const {
        int n = 0;
        for (const ParticleMade& m : Made) n += m.Id == id;
        return n;
    }
    std::vector<ParticleMade> Made;
    std::vector<SpriteEffects> Effects;  // of the particles added with rotation and mirroring
    std::vector<HairMade> Hair;
    int HairCleared = 0;
    std::vector<int32_t> Following;       // particles made to follow the player
    std::map<int32_t, float> Lifetimes;  // planned lifetimes by model; 0 for the others
};

// Instances numbered from 1; each stays valid until a test ends it.
class RecordingPlayerSound : public IPlayerSound {
public:
    EventInstance Play(SoundEvent evt) override {
        Played.push_back(evt);
        EventInstance instance;
        instance.Ref.Index = ++_next;
        instance.Ref.Generation = 1;
        Live[instance.Ref.Index] = true;
        return instance;
    }
    bool IsValid(const EventInstance& i) const override {
        auto it = Live.find(i.Ref.Index);
        return i.Ref.Generation != 0 && it != Live.end() && it->second;
    }
    void Pause(const EventInstance& i) override { Paused.push_back(i.Ref.Index); }
    void Resume(const EventInstance& i) override { Resumed.push_back(i.Ref.Index); }
    void Stop(const EventInstance& i, bool) override {
        Stopped.push_back(i.Ref.Index);
        Live[i.Ref.Index] = false;
    }
    int Count(SoundEvent evt) const {
        int n = 0;
        for (SoundEvent e : Played) n += e == evt;
        return n;
    }
    std::vector<uint32_t> Stopped;
    std::vector<SoundEvent> Played;
    std::vector<uint32_t> Paused, Resumed;
    std::map<uint32_t, bool> Live;

private:
    uint32_t _next = 0;
};

struct Equipped {
    DropWeaponType Weapon;
    bool NewWeapon;
};

class RecordingGun : public IPlayerGun {
public:
    void Equip(DropWeaponType weapon, bool newWeapon) override { Equips.push_back({weapon, newWeapon}); }
    void Reset() override { ++Resets; }
    int MagazineCapacity() const override { return 12; }
    int BulletPerReload() const override { return 3; }
    float FuryToReload() const override { return 10; }
    SoundEvent ReloadSound() const override { return SoundEvent::WeaponShotgunReload; }
    PlayerShot Fire(bool, Vector2, Vector2, Vector2, float, Room*) override { return {}; }
    bool IsFiring() const override { return false; }
    bool IsManual() const override { return true; }
    float Cooldown() const override { return 0; }
    float CurrentCooldown() const override { return 0; }
    int32_t WeaponId() const override { return -1; }
    std::vector<Equipped> Equips;
    int Resets = 0;
};

class RecordingCombo : public IPlayerCombo {
public:
    void SetLimitProgress(float progress) override { Limits.push_back(progress); }
    void Reset() override { ++Resets; }
    void BreakCombo() override {}
    std::vector<float> Limits;
    int Resets = 0;
};

struct ShownWeapon {
    bool Reload;
    int AmmoCapacity, ReloadCount;
    float FuryToReload;
    bool operator==(const ShownWeapon&) const = default;
};

class RecordingHud : public IPlayerInterface {
public:
    void SetHP(int hp, int maxHP) override { Shown.emplace_back(hp, maxHP); }
    void InitModChoice(bool) override {}
    void StopModChoice() override {}
    void SetWeapon(bool reload, int ammoCapacity, int reloadCount, float furyToReload) override {
        Weapons.push_back({reload, ammoCapacity, reloadCount, furyToReload});
    }
    std::vector<std::pair<int, int>> Shown;
    std::vector<ShownWeapon> Weapons;
};

enum class Checkpoint { LowerRight, Right, Upper };

class RecordingTutorial : public IPlayerTutorial {
public:
    void EnterLowerRightRoom() override { Reached.push_back(Checkpoint::LowerRight); }
    void EnterRightRoom() override { Reached.push_back(Checkpoint::Right); }
    void EnterUpperRoom() override { Reached.push_back(Checkpoint::Upper); }
    bool CanHairParticle() const override { return true; }
    std::vector<Checkpoint> Reached;
};

class RecordingTextures : public IPlayerTextures {
public:
    void LoadCommonTexture(int id) override { Loaded.push_back(id); }
    const Texture2D* Common(int id) const override { return id == 0 ? Sheet.get() : nullptr; }
    std::vector<int> Loaded;
    std::shared_ptr<Texture2D> Sheet;  // set by drawing tests
};

// A world with nothing in it: no greed encounter, no boss, no battle, no way out; its effects do nothing.
class FakePlayerWorld : public IPlayerWorld {
public:
    void ShakeGroundPound(Vector2) override {}
    void ReactToExplosion() override {}
    void Vibrate(float, float) override {}
    bool HasSpecialTarget() const override { return false; }
    bool IsGreedBlocking() const override { return false; }
    bool AimsWithStick() const override { return false; }
    void SpecialFlash() override {}
    int DestroyEnemyBullets() override { return 0; }
    void BlinkSpecial() override {}
    void StartBattle() override {}
    void SpecialFreeze() override {}
    void SpecialShake() override {}
    void RearmCashIn() override {}
    Vector2 NextBossDirection() const override { return Vector2::Zero(); }
    bool HasFinishedBattle() const override { return false; }
    bool ShouldGoToNextLevel() const override { return false; }
    bool IsShowingUI() const override { return false; }
    void GoToNextLevel() override {}
    void DisappearToNextLevel(Vector2) override {}
    void OpenRootsUI() override {}
    void HideMap() override {}
};

class RecordingWorld : public FakePlayerWorld {
public:
    void ShakeGroundPound(Vector2) override { ++Shakes; }
    void ReactToExplosion() override { ++Explosions; }
    void Vibrate(float, float) override { ++Rumbles; }
    bool HasSpecialTarget() const override { return Target; }
    bool AimsWithStick() const override { return Stick; }
    bool Stick = false;
    int Shakes = 0, Explosions = 0, Rumbles = 0;
    bool Target = false;
};

// A fight with no fighters and no enemy bullets; its hit-stops and shakes change nothing.
class QuietCombat : public IPlayerCombat {
public:
    std::span<IPlayerTarget* const> Enemies() override { return {}; }
    PlayerSmashedBullets CheckSmash(Vector2, Vector2, float, Vector2, bool) override {
        return PlayerSmashedBullets::None;
    }
    void Freeze(PlayerFreeze) override {}
    void Shake(PlayerShake, Vector2) override {}
    void ShakeDoorSeals() override {}
    void SetTorque(const EventInstance&, float) override {}
};

// The world's side of a hit, doing nothing: no assist, and every gamble roll the lowest.
class QuietDamageWorld : public IPlayerDamageWorld {
public:
    HPAssistType HPAssist() const override { return HPAssistType::None; }
    float NextFloat() override { return 0; }
    void MarkAllEnemies() override {}
    void MarkEnemy(IEnemy&) override {}
    void ShakeHit() override {}
    void Vibrate(float, float) override {}
    void StartBattle() override {}
    void HitSoundFeedback() override {}
    void HitStop() override {}
    void DisappearToGameover(Vector2, SpriteEffects) override {}
    void StopMusicForDeath() override {}
    void StopRoomSounds() override {}
    void BlinkHit() override {}
    void HitFeedback(Vector2, bool) override {}
};

// A collider grid whose rows from `floorRow` down are wall: the floor's top is at floorRow x 8.
inline ColliderGrid FloorGrid(int32_t floorRow) {
    ColliderGrid grid{};
    for (int32_t r = floorRow; r < ColliderGridHeight; ++r)
        for (int32_t c = 0; c < ColliderGridWidth; ++c) grid[size_t(r * ColliderGridWidth + c)] = ColliderType::Wall;
    return grid;
}

struct PlayerRig {
    StateRig State;
    RecordingPlayerSound Sound;
    RecordingPlayerParticles Particles;
    RecordingGun Gun;
    RecordingCombo Combo;
    RecordingHud Hud;
    RecordingTutorial Tutorial;
    RecordingTextures Textures;
    RecordingWorld World;
    QuietCombat Combat;
    QuietDamageWorld Damage;
    TestServices RoomDoubles;  // what a room's special tiles reach; none is used here

    PlayerServices Services() {
        return {State.State.get(), &Sound, &Particles, &Gun, &Combo, &Hud, &Tutorial, &Textures, &World, &Combat, &Damage};
    }
    std::unique_ptr<Player> Build(Vector2 position = {100, 100}) {
        return std::make_unique<Player>(position, Services());
    }
    // A live room read from a catalog record, as the room catalog makes them.
    std::unique_ptr<Room> MakeRoom(int32_t id, RoomType type, const ColliderGrid& collisions) {
        RoomRecord record;
        record.Type = type;
        record.Collisions = collisions;
        BinaryWriter writer;
        WriteRoomRecord(writer, record);
        std::vector<uint8_t> bytes = writer.Take();
        BinaryReader reader(bytes, "Content/RoomCatalog");
        auto room = std::make_unique<Room>(0, 0, ColliderType::Empty, RoomDoubles.Services);
        room->Load(reader, id);
        return room;
    }
    // Forgets what the construction did, so a test sees only its own calls.
    void ForgetCalls() {
        Sound.Played.clear();
        Particles.Made.clear();
        Tutorial.Reached.clear();
    }
};

}  // namespace qv::test
