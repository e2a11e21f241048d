// Hand-made rooms for the collision and special-tile tests: a 42 x 30 grid filled by rectangles, special tiles
// placed from records, drops, and recording doubles for the particle pool, the emitters, the sound service
// and the player (those subsystems are not built yet).
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/Randomizer.h"
#include "rooms/ColliderHelper.h"
#include "rooms/RoomGrid.h"
#include "rooms/RoomServices.h"
#include "rooms/SpecialTileObject.h"

namespace qv::test {

// The arguments of one Add call. RecordingParticles fills it by position in braces, so the field
// order must follow that list.
struct ParticleAdd {
    int32_t Model;
    Vector2 Position;
    float Rotation, Scale;
};

class RecordingParticles : public IParticlePool {
public:
    void Add(int32_t modelId, Vector2 position, float rotation, float scale) override {
        Added.push_back({modelId, position, rotation, scale});
    }
    int32_t ModelCount() const override { return Models; }
    std::vector<ParticleAdd> Added;
    // What ModelCount reports; Add does not check ids against it.
    int32_t Models = 200;
};

// Shared by an emitter and the factory that made it, so a test can still read it after the owner
// of the emitter has destroyed it.
struct EmitterState {
    std::vector<bool> Firing;  // the firing flag of each update
    bool IsFiring = false;
    int Cancels = 0;
    // Overwritten by each update, while Firing grows by one entry, so these belong to the last
    // entry of Firing.
    Vector2 LastDirection, LastTarget, LastPosition;
};

class RecordingEmitter : public IBulletEmitter {
public:
    explicit RecordingEmitter(std::shared_ptr<EmitterState> state) : _state(std::move(state)) {}
    // The third vector and the final float are dropped; the direction kept is the fourth argument.
    void Update(bool firing, Vector2 position, Vector2, Vector2 direction, Vector2 playerPosition, float) override {
        _state->Firing.push_back(firing);
        _state->LastDirection = direction;
        _state->LastTarget = playerPosition;
        _state->LastPosition = position;
    }
    // Returns what the test has set, not the flag last passed to Update.
    bool IsFiring() const override { return _state->IsFiring; }
    void CancelAttack() override { ++_state->Cancels; }

private:
    std::shared_ptr<EmitterState> _state;
};

class RecordingEmitters : public IBulletEmitterFactory {
public:
    // The interface makes this const, hence the mutable lists. Both grow together, so Created[i]
    // and States[i] describe the same emitter. An emitter is returned for whatever id is asked,
    // without a look at Models.
    std::unique_ptr<IBulletEmitter> Create(int32_t id, HitSource source) const override {
        Created.push_back({id, source});
        States.push_back(std::make_shared<EmitterState>());
        return std::make_unique<RecordingEmitter>(States.back());
    }
    int32_t ModelCount() const override { return Models; }
    mutable std::vector<std::pair<int32_t, HitSource>> Created;
    mutable std::vector<std::shared_ptr<EmitterState>> States;
    int32_t Models = 50;
};

// Hands out instances numbered from 1; an instance stays valid until stopped.
class RecordingSound : public ITileSound {
public:
    EventInstance Play(SoundEvent evt) override {
        // None gives back a default instance and leaves no trace: nothing in Played and no number
        // used up.
        if (evt == SoundEvent::None) return {};
        Played.push_back(evt);
        EventInstance instance;
        // Incremented before use, so the first sound gets 1 and index 0 is never handed out.
        instance.Ref.Index = ++_next;
        instance.Ref.Generation = 1;
        _valid[instance.Ref.Index] = true;
        return instance;
    }
    bool IsValid(const EventInstance& instance) const override {
        // Looked up with find because the method is const and an unknown index must count as not
        // valid instead of being added.
        auto it = _valid.find(instance.Ref.Index);
        return instance.Ref.Generation != 0 && it != _valid.end() && it->second;
    }
    void SetHubBellImpact(EventInstance instance, float impact) override {
        Impacts.push_back({instance.Ref.Index, impact});
    }
    void SetRamp(EventInstance instance, float ramp) override { Ramps.push_back({instance.Ref.Index, ramp}); }
    void Stop(EventInstance instance, bool immediate) override {
        Stopped.push_back(instance.Ref.Index);
        // Stays true once any stop was immediate, whatever the later ones are.
        StoppedImmediately = StoppedImmediately || immediate;
        _valid[instance.Ref.Index] = false;
    }
    // The number of the latest sound, or 0 before the first.
    uint32_t LastInstance() const { return _next; }
    int Count(SoundEvent evt) const { return int(std::count(Played.begin(), Played.end(), evt)); }

    std::vector<SoundEvent> Played;
    std::vector<std::pair<uint32_t, float>> Impacts, Ramps;
    std::vector<uint32_t> Stopped;
    bool StoppedImmediately = false;

private:
    uint32_t _next = 0;
    std::map<uint32_t, bool> _valid;
};

class FixedPlayer : public IRoomPlayer {
public:
    bool Exists() const override { return Present; }
    Vector2 Position() const override { return At; }
    bool Present = true;
    Vector2 At{100, 200};
};

// The doubles above wired together, with a seeded random source.
struct TestServices {
    RecordingParticles Particles;
    RecordingEmitters Emitters;
    RecordingSound Sound;
    FixedPlayer Player;
    Randomizer Random{1234};
    // Holds the addresses of the members above, so those must be declared first and the struct
    // must stay where it is: a copy would still point at the original's doubles.
    RoomServices Services{&Particles, &Emitters, &Sound, &Player, &Random};
};

class TestDrop : public IRoomDrop {
public:
    explicit TestDrop(Vector2 position) : At(position) {}
    bool IsAlive() const override { return Alive; }
    bool IsDropped() const override { return Dropped; }
    bool IsTouchByPlayer() const override { return TouchedByPlayer; }
    bool IsPurchaseable(const IRoomGrid&) const override { return Purchaseable; }
    Vector2 Position() const override { return At; }
    // Recorded before the answer is given, so touches the drop refuses are listed too. The vector
    // passed with the touch is not kept.
    bool Touch(Vector2, CollisionAttackType type) override {
        Touches.push_back(type);
        return Accepts;
    }
    // Ignored on purpose of the double: TouchedByPlayer changes only when a test sets it directly.
    void SetTouchByPlayer(bool) override {}
    void SetIsAlone(bool) override {}
    int32_t DropIndex() const override { return -1; }
    Vector2 At;
    bool Alive = true, Dropped = true, TouchedByPlayer = false, Purchaseable = false, Accepts = true;
    std::vector<CollisionAttackType> Touches;
};

class TestRoom : public IRoomGrid {
public:
    // Only a reference to the services is kept, so they must outlive the room.
    explicit TestRoom(const RoomServices& services) : _services(services) { _grid.fill(ColliderType::Empty); }

    // Cells columns c0..c1, rows r0..r1 inclusive.
    TestRoom& Fill(int32_t c0, int32_t r0, int32_t c1, int32_t r1, ColliderType type) {
        // Cells are stored row by row, so both corners must lie inside the grid. Giving the same
        // corner twice fills one cell, which is how Set works.
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c) _grid[size_t(r * ColliderGridWidth + c)] = type;
        return *this;
    }
    TestRoom& Set(int32_t c, int32_t r, ColliderType type) { return Fill(c, r, c, r, type); }
    ColliderType Cell(int32_t c, int32_t r) const { return _grid[size_t(r * ColliderGridWidth + c)]; }

    // Places a group and fills the cells under its tiles with `under`; returns the shared properties.
    std::shared_ptr<SpecialTileProperties> Place(const SpecialTileGroup& group,
                                                 ColliderType under = ColliderType::Empty) {
        // Created by the first placement; until then SpecialTiles returns null, as in a room that
        // has no special tiles.
        if (!_tiles) _tiles = std::make_unique<SpecialTileGrid>();
        PlaceSpecialTiles(std::span(&group, 1), _services, *_tiles);
        // A tile covers two by two cells: tile (3, 2) fills columns 6 to 7 and rows 4 to 5. This
        // runs after the placement, so `under` has the last word on those cells.
        for (const SpecialTilePlacement& t : group.Tiles) Fill(2 * t.Column, 2 * t.Row, 2 * t.Column + 1, 2 * t.Row + 1, under);
        // The group needs at least one tile, as front is undefined on an empty list.
        const auto& first = group.Tiles.front();
        return (*_tiles)[size_t(first.Row * SpecialTileColumns + first.Column)]->Properties();
    }
    // The room does not own the drop; the caller keeps it alive for as long as the room is used.
    void AddDrop(TestDrop* drop) { _drops.push_back(drop); }

    ColliderGrid& Collisions() override { return _grid; }
    const ColliderGrid& Collisions() const override { return _grid; }
    SpecialTileGrid* SpecialTiles() override { return _tiles.get(); }
    std::span<IRoomDrop* const> Drops() override { return _drops; }
    int32_t Tileset() const override { return TilesetIndex; }
    bool IsInDoor(int32_t column, int32_t row) const override {
        for (const Rectangle& door : Doors)
            if (door.Contains(column, row)) return true;
        return false;
    }
    const RoomServices& Services() const override { return _services; }

    int32_t TilesetIndex = 0;
    std::vector<Rectangle> Doors;  // in cells

private:
    const RoomServices& _services;
    ColliderGrid _grid{};
    std::unique_ptr<SpecialTileGrid> _tiles;
    std::vector<IRoomDrop*> _drops;
};

// A plain record: one frame, not a trap, no particles, no weapon, 32 tiles per row.
inline SpecialTileRecord PlainRecord(int32_t width = 1, int32_t height = 1) {
    SpecialTileRecord r;
    r.Id = 7;
    r.FrameCount = 1;
    r.ObjectWidth = width;
    r.ObjectHeight = height;
    r.TilesPerRow = 32;
    r.DestroyParticle = r.IdleParticle = r.ChargeParticle = r.TouchParticle = -1;
    r.DamageStart = r.DamageEnd = -1;
    r.WeaponId = -1;
    return r;
}

// Every tile of an object whose top-left tile is at (column, row).
inline SpecialTileGroup ObjectAt(const SpecialTileRecord& record, int32_t column, int32_t row, int32_t startTile = 0) {
    SpecialTileGroup group{record, {}};
    // Goes row by row, so the top-left tile comes first. Moving down one row adds TilesPerRow to
    // the tile number: a 2 x 2 object with start tile 10 and 32 per row uses 10, 11, 42 and 43.
    for (int32_t y = 0; y < record.ObjectHeight; ++y)
        for (int32_t x = 0; x < record.ObjectWidth; ++x)
            group.Tiles.push_back({column + x, row + y, startTile + x + y * record.TilesPerRow, x, y});
    return group;
}

}  // namespace qv::test
