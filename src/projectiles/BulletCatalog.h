// Every bullet model of the game, "Content/BulletCatalog": an int32 count N, then N model records; a model's id
// is its place in the file. Read once by the initial loading task, after the particle catalog and before the
// emitter catalog, and only read afterwards: live bullets copy a model's value block and share its actions.
//
// Record: Name (string), TTL (f32), the value block (280 bytes, BulletProperties.h), an int32 action count A,
// then A actions: Replace (bool), PreserveRotation (bool), ActivationTime (f32), RefValues (value block),
// GoToAction (i32, -1 for none), FollowPlayer (bool). The layout is written once, in VisitBulletModel.
//
// Read whole or not at all. Besides the layout, the game refuses only what CheckBulletLoops names (a
// CatalogError naming the file and the record); every other value is checked where it is used: a texture the
// common family lacks draws nothing, an unknown sound plays nothing, a GoToAction outside the model's list ends
// its actions, fragments of a model the catalog lacks are not made, an enemy the emitter cannot prepare is not
// let out, an unknown enumeration value takes none of its members' branches, and an id outside the particle
// catalog shows nothing. The content build refuses them all (CheckBulletModels).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/BinaryIO.h"
#include "projectiles/BulletProperties.h"

namespace qv {

class Bullet;
class BulletPlayerSeam;

// One timed rewrite of a live bullet's values.
struct BulletAction {
    bool Replace = false;
    bool PreserveRotation = false;
    float ActivationTime = 0;  // seconds after the previous action ran (or the bullet started)
    BulletProperties RefValues;
    int32_t GoToAction = 0;    // -1: go on with the next action
    bool FollowPlayer = false;

    // Applies the action to a live bullet; player may be null.
    void Execute(Bullet& bullet, const BulletPlayerSeam* player) const;

    bool operator==(const BulletAction&) const = default;
};

struct BulletModel {
    std::string Name = "Bullet";
    float TTL = 10;  // seconds; 0 lives until something else ends it, negative ends where it is born
    BulletProperties Properties;
    std::vector<BulletAction> Actions;  // empty when the file gives none

    bool operator==(const BulletModel&) const = default;
};

constexpr int32_t MaxClusterFragments = 350;  // a bullet ring's size
constexpr int32_t MaxCarriedEnemies = 30;  // no more enemies are ever alive together (the active pool)

// What the ids of a record are checked against.
struct BulletCatalogLimits {
    int32_t CommonTextureCount = 15;
    int32_t SoundCount = int32_t(SoundEvent::Count);
};

constexpr const char* BulletCatalogFileName = "BulletCatalog";

// The one layout of a model record. `io` has String, Single, Int32, Boolean, Enum and
// Count(int32_t& count, size_t minElementBytes) for the action count, which resizes `model.Actions`.
template <class IO> void VisitBulletModel(IO& io, BulletModel& model) {
    io.String(model.Name);
    io.Single(model.TTL);
    VisitBulletProperties(io, model.Properties);
    int32_t count = int32_t(model.Actions.size());
    io.Count(count, 2 + 4 + BulletPropertiesSize + 4 + 1);
    model.Actions.resize(size_t(count));
    for (BulletAction& a : model.Actions) {
        io.Boolean(a.Replace);
        io.Boolean(a.PreserveRotation);
        io.Single(a.ActivationTime);
        VisitBulletProperties(io, a.RefValues);
        io.Int32(a.GoToAction);
        io.Boolean(a.FollowPlayer);
    }
}

class BulletCatalog {
public:
    static BulletCatalog& Instance();  // the game's, over "Content" beside the executable; empty until loaded

    explicit BulletCatalog(std::filesystem::path contentRoot);
    BulletCatalog(const BulletCatalog&) = delete;
    BulletCatalog& operator=(const BulletCatalog&) = delete;

    // Reads "<content root>/BulletCatalog" whole; on any error the catalog keeps what it had.
    void Load();
    // The models from the reader's position, checked as CheckBulletLoops says; the catalog is replaced only once
    // all have passed.
    void Load(BinaryReader& reader);

    // Once the enemy catalog is loaded: every carried enemy (EnemySpawnCount > 0) must name a template of its
    // size group; groupSize gives the group's length. Throws CatalogError naming the file and the model.
    void CheckEnemySpawns(const std::function<int32_t(EnemySize)>& groupSize) const;

    int32_t Count() const { return int32_t(_models.size()); }
    bool Contains(int32_t id) const { return id >= 0 && size_t(id) < _models.size(); }
    // Throws std::out_of_range for an id outside the table.
    const BulletModel& operator[](int32_t id) const;
    std::span<const BulletModel> Models() const { return _models; }

    // Tests and the bench fill a catalog without a file; the models are checked as a loaded file's are.
    void SetModels(std::vector<BulletModel> models);

private:
    std::filesystem::path _contentRoot;
    std::vector<BulletModel> _models;
};

// Reads N models without checking their ids (the layout alone). Throws FormatError.
std::vector<BulletModel> ReadBulletModels(BinaryReader& reader);
// What the game refuses of a read catalog, each use checking every other value itself: the counts that size a
// loop of their own (fragments above MaxClusterFragments, carried enemies above MaxCarriedEnemies, which would
// hold the game in one step), and a model that ends at birth splitting back into itself through its fragments,
// which would split for ever. Throws FormatError naming the record (the container adds the file).
void CheckBulletLoops(std::span<const BulletModel> models);
// The content build's check: every id of every model within its table, every enumeration a member, and the
// loops above. Throws FormatError naming the record.
void CheckBulletModels(std::span<const BulletModel> models, const BulletCatalogLimits& limits);
// The decompressed data of the given models, and the catalog's file (gzip container).
std::vector<uint8_t> WriteBulletCatalogData(std::span<const BulletModel> models);
std::vector<uint8_t> WriteBulletCatalog(std::span<const BulletModel> models);

}  // namespace qv
