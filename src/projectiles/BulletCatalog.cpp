/*
 * Reads, writes and checks the table of bullet models and holds the table that lookups by id use.
 * VisitBulletModel walks a model's fields for both ModelReader and ModelWriter, so reading and
 * writing share one layout. Load and SetModels build or take a table aside, run CheckBulletLoops
 * on it and only then store it, so a throw leaves the former table in place. CheckBulletModels is
 * the wider check against limits the caller supplies. CheckEnemySpawns looks at the stored models,
 * so it has to come after loading.
 */
#include "projectiles/BulletCatalog.h"

#include "platform/ContentManager.h"
#include "world/CatalogContainer.h"

namespace qv {

namespace {

// Lower bound on the bytes of one stored model, passed to CheckCount with the stored count before
// the vector is sized by it.
constexpr size_t MinModelBytes = 1 + 4 + BulletPropertiesSize + 4;

// Its method names and signatures must match ModelWriter's, because VisitBulletModel is called
// with either one.
class ModelReader {
public:
    explicit ModelReader(BinaryReader& r) : _r(r) {}
    void String(std::string& v) { v = _r.ReadString(); }
    void Single(float& v) { v = _r.ReadSingle(); }
    void Int32(int32_t& v) { v = _r.ReadInt32(); }
    void Boolean(bool& v) { v = _r.ReadBoolean(); }
    // Stores whatever number was read; the ranges of the enum fields are tested in
    // BlockChecker::Check.
    template <class E> void Enum(E& v) { v = E(_r.ReadInt32()); }
    void Count(int32_t& v, size_t minElementBytes) { v = int32_t(_r.CheckCount(_r.ReadInt32(), minElementBytes)); }

private:
    BinaryReader& _r;
};

// Takes mutable references though it changes nothing, to fit the signatures the visitor needs for
// reading.
class ModelWriter {
public:
    explicit ModelWriter(BinaryWriter& w) : _w(w) {}
    void String(std::string& v) { _w.WriteString(v); }
    void Single(float& v) { _w.WriteSingle(v); }
    void Int32(int32_t& v) { _w.WriteInt32(v); }
    void Boolean(bool& v) { _w.WriteBoolean(v); }
    template <class E> void Enum(E& v) { _w.WriteInt32(int32_t(v)); }
    void Count(int32_t& v, size_t) { _w.WriteInt32(v); }

private:
    BinaryWriter& _w;
};

// The checks of one value block: where names the record (and the action) in the message.
class BlockChecker {
public:
    // Keeps a reference to the limits, so they must outlive the checker.
    BlockChecker(const BulletCatalogLimits& limits, int32_t modelCount, std::string where)
        : _limits(limits), _modelCount(modelCount), _where(std::move(where)) {}

    // The particle ids are not checked: the particle pool starts nothing for an id outside its catalog.
    void Check(const BulletProperties& p) const {
        Range("TextureId", p.TextureId, 0, _limits.CommonTextureCount - 1);
        for (auto [name, s] : {std::pair{"WallContactSound", p.WallContactSound},
                               {"EnemyContactSound", p.EnemyContactSound}, {"AirContactSound", p.AirContactSound},
                               {"EnemySpawnSound", p.EnemySpawnSound}, {"InvertionSound", p.InvertionSound},
                               {"ReboundSound", p.ReboundSound}, {"SpawnSound", p.SpawnSound}})
            Range(name, int32_t(s), 0, _limits.SoundCount - 1);
        Range("FreezeTime", int32_t(p.FreezeTime), 0, 3);
        Range("SlowTime", int32_t(p.SlowTime), 0, 3);
        Range("ShakeForce", int32_t(p.ShakeForce), 0, 2);
        Range("ShakeDuration", int32_t(p.ShakeDuration), 0, 2);
        Range("RotationType", int32_t(p.RotationType), 0, 2);
        Range("LaserType", int32_t(p.LaserType), 0, 2);
        Range("IsSmashable", int32_t(p.IsSmashable), 0, 2);
        // More fragments than a ring holds would only overwrite each other.
        Range("Clustering", p.Clustering, 0, MaxClusterFragments);
        // The id is tested only when there are fragments to make, so a model with Clustering 0 may
        // carry any id.
        if (p.Clustering > 0) Range("ClusterBulletId", p.ClusterBulletId, 0, _modelCount - 1);
        Range("EnemySpawnCount", p.EnemySpawnCount, 0, MaxCarriedEnemies);
        if (p.EnemySpawnCount > 0) {
            Range("EnemySpawnSize", int32_t(p.EnemySpawnSize), 0, 2);
            // Only negative ids are refused here; the upper end depends on the size group and is
            // tested by CheckEnemySpawns.
            Range("EnemySpawnId", p.EnemySpawnId, 0, INT32_MAX);
        }
        // An emitter keeps this many copies of the released kind ready; more than can live together is no use.
        Range("MaxEnemySpawn", p.MaxEnemySpawn, 0, MaxCarriedEnemies);
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // times.
        if (p.FrameCount > 0 && !(p.FrameTime > 0)) Fail("FrameTime must be above 0 for an animation");
    }

    // Both ends are inclusive. With a texture count of 10 the ids 0 to 9 pass; with a count of 0
    // the range is 0 to -1 and every id fails.
    void Range(const std::string& name, int32_t v, int32_t lo, int32_t hi) const {
        if (v < lo || v > hi)
            Fail(name + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    [[noreturn]] void Fail(const std::string& what) const { throw FormatError(_where + ": " + what); }

private:
    const BulletCatalogLimits& _limits;
    int32_t _modelCount;
    std::string _where;
};

std::string RecordName(std::span<const BulletModel> models, size_t id) {
    return "bullet model " + std::to_string(id) + " \"" + models[id].Name + "\"";
}

// A model that ends where it is born splits at once; if its fragments do the same, round and round, the
// split never ends.
void CheckBirthSplitChains(std::span<const BulletModel> models) {
    for (size_t start = 0; start < models.size(); ++start) {
        size_t id = start;
        // A chain without a repeat has at most models.size() links, so reaching that step proves a
        // loop, even one that never returns to start. With three models splitting 0 to 1, 1 to 2
        // and 2 to 1, the walk from 0 never sees 0 again and is stopped at step 3.
        for (size_t steps = 0; steps <= models.size(); ++steps) {
            const BulletModel& m = models[id];
            // The chain ends at a model that lives for a while (TTL zero or more) or makes no
            // fragments.
            if (!(m.TTL < 0) || m.Properties.Clustering <= 0) break;
            // Fragments of a model the catalog lacks are never made.
            if (m.Properties.ClusterBulletId < 0 || size_t(m.Properties.ClusterBulletId) >= models.size()) break;
            id = size_t(m.Properties.ClusterBulletId);
            if (id == start || steps == models.size())
                throw FormatError(RecordName(models, start) +
                                  ": ends where it is born and its fragments split back into it for ever");
        }
    }
}

// The counts that size a loop of their own: fragments made at once and enemies let out at once.
void CheckLoopCounts(const BulletProperties& p, const std::string& where) {
    // Only the upper bound is tested here; BlockChecker also refuses negative counts.
    if (p.Clustering > MaxClusterFragments)
        throw FormatError(where + ": Clustering " + std::to_string(p.Clustering) + " is above " +
                          std::to_string(MaxClusterFragments));
    if (p.EnemySpawnCount > MaxCarriedEnemies)
        throw FormatError(where + ": EnemySpawnCount " + std::to_string(p.EnemySpawnCount) + " is above " +
                          std::to_string(MaxCarriedEnemies));
}

}  // namespace

// Needs no BulletCatalogLimits, so it can run on every load. The first fault found ends it with a
// FormatError.
void CheckBulletLoops(std::span<const BulletModel> models) {
    for (size_t id = 0; id < models.size(); ++id) {
        const std::string where = RecordName(models, id);
        CheckLoopCounts(models[id].Properties, where);
        for (size_t a = 0; a < models[id].Actions.size(); ++a)
            CheckLoopCounts(models[id].Actions[a].RefValues, where + ", action " + std::to_string(a));
    }
    CheckBirthSplitChains(models);
}

namespace {
// The reader's source name goes in front, as it does for damage to the layout.
void CheckChecked(const BinaryReader& reader, std::span<const BulletModel> models) {
    try {
        CheckBulletLoops(models);
    } catch (const FormatError& e) {
        throw FormatError(reader.SourceName() + ": " + e.what());
    }
}
}  // namespace

std::vector<BulletModel> ReadBulletModels(BinaryReader& reader) {
    std::vector<BulletModel> models(reader.CheckCount(reader.ReadInt32(), MinModelBytes));
    ModelReader io(reader);
    for (BulletModel& m : models) VisitBulletModel(io, m);
    return models;
}

void CheckBulletModels(std::span<const BulletModel> models, const BulletCatalogLimits& limits) {
    const int32_t count = int32_t(models.size());
    for (size_t id = 0; id < models.size(); ++id) {
        const BulletModel& m = models[id];
        const std::string where = RecordName(models, id);
        BlockChecker(limits, count, where).Check(m.Properties);
        for (size_t a = 0; a < m.Actions.size(); ++a) {
            BlockChecker actionCheck(limits, count, where + ", action " + std::to_string(a));
            actionCheck.Check(m.Actions[a].RefValues);
            // -1 is allowed besides the model's own action indices: with three actions, -1 to 2
            // pass.
            actionCheck.Range("GoToAction", m.Actions[a].GoToAction, -1, int32_t(m.Actions.size()) - 1);
        }
    }
    // CheckLoopCounts is not needed here, since BlockChecker has already held both counts to the
    // same maximums.
    CheckBirthSplitChains(models);
}

std::vector<uint8_t> WriteBulletCatalogData(std::span<const BulletModel> models) {
    BinaryWriter writer;
    writer.WriteInt32(int32_t(models.size()));
    ModelWriter io(writer);
    // Copies each model because the visitor takes mutable references and the span is const.
    for (BulletModel m : models) VisitBulletModel(io, m);
    return writer.Take();
}

std::vector<uint8_t> WriteBulletCatalog(std::span<const BulletModel> models) {
    return WriteCatalog(WriteBulletCatalogData(models));
}

// Built on the first call, and the constructor only stores the path; models arrive through Load or
// SetModels.
BulletCatalog& BulletCatalog::Instance() {
    static BulletCatalog instance(ContentManager::TitleDirectory() / "Content");
    return instance;
}

BulletCatalog::BulletCatalog(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}

void BulletCatalog::Load() {
    std::vector<BulletModel> models;
    ReadCatalogFile(_contentRoot, BulletCatalogFileName, [&](BinaryReader& reader) {
        models = ReadBulletModels(reader);
        // Runs inside the callback, where the reader is at hand to name the source in the message.
        CheckChecked(reader, models);
    });
    // Replacing the table ends the life of the old models, so references obtained earlier from
    // operator[] must not be used afterwards.
    _models = std::move(models);
}

void BulletCatalog::Load(BinaryReader& reader) {
    std::vector<BulletModel> models = ReadBulletModels(reader);
    CheckChecked(reader, models);
    _models = std::move(models);
}

void BulletCatalog::SetModels(std::vector<BulletModel> models) {
    try {
        CheckBulletLoops(models);
    } catch (const FormatError& e) {
        // There is no reader to name a source here, so the catalog's own file name goes in front
        // and the error becomes a CatalogError.
        throw CatalogError(CatalogSourceName(BulletCatalogFileName) + ": " + e.what());
    }
    _models = std::move(models);
}

void BulletCatalog::CheckEnemySpawns(const std::function<int32_t(EnemySize)>& groupSize) const {
    for (size_t id = 0; id < _models.size(); ++id) {
        auto check = [&](const BulletProperties& p, const std::string& where) {
            // groupSize gives the number of enemies in a size group, so in a group of 5 the id 4
            // passes and 5 throws. Blocks that spawn nothing are skipped.
            if (p.EnemySpawnCount > 0 && p.EnemySpawnId >= groupSize(p.EnemySpawnSize))
                throw CatalogError(CatalogSourceName(BulletCatalogFileName) + ": " + where + ": EnemySpawnId " +
                                   std::to_string(p.EnemySpawnId) + " is no enemy of its size group");
        };
        const std::string where = RecordName(_models, id);
        check(_models[id].Properties, where);
        for (size_t a = 0; a < _models[id].Actions.size(); ++a)
            check(_models[id].Actions[a].RefValues, where + ", action " + std::to_string(a));
    }
}

// The reference points into the stored table and lasts until the next successful Load or
// SetModels.
const BulletModel& BulletCatalog::operator[](int32_t id) const {
    if (!Contains(id)) throw std::out_of_range("no bullet model " + std::to_string(id));
    return _models[size_t(id)];
}

}  // namespace qv
