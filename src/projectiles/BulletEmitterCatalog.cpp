/*
 * Reads, checks, writes and serves the table of firing patterns. One field walk,
 * VisitEmitterModel, runs with a ModelReader to fill records and with a ModelWriter to put them
 * out, so both directions share one layout. Both Loads and SetModels fill a separate vector, pass
 * it through CheckEmitterLoops and hand it to Replace, which derives each pattern from the bullet
 * catalog and only then takes the vector over. The bullet catalog must therefore be filled first,
 * and a throw on the way leaves the old table in place.
 */
#include "projectiles/BulletEmitterCatalog.h"

#include <cmath>
#include <stdexcept>

#include "platform/ContentManager.h"
#include "projectiles/BulletCatalog.h"
#include "world/CatalogContainer.h"

namespace qv {

namespace {

// More passes than this per burst is no pattern anyone fires; the bound keeps the cycle sum short.
constexpr int32_t MaxBurstCycle = 1024;

// Its methods must match ModelWriter's in name and parameters, since the same walk is run with
// either; a new kind of field needs a method in both.
class ModelReader {
public:
    explicit ModelReader(BinaryReader& r) : _r(r) {}
    void String(std::string& v) { v = _r.ReadString(); }
    void Ignored() { (void)_r.ReadString(); }
    void Single(float& v) { v = _r.ReadSingle(); }
    void Int32(int32_t& v) { v = _r.ReadInt32(); }
    void Boolean(bool& v) { v = _r.ReadBoolean(); }
    template <class E> void Enum(E& v) { v = E(_r.ReadInt32()); }
    void Count(int32_t& v, size_t minElementBytes) { v = int32_t(_r.CheckCount(_r.ReadInt32(), minElementBytes)); }

private:
    BinaryReader& _r;
};

class ModelWriter {
public:
    explicit ModelWriter(BinaryWriter& w) : _w(w) {}
    void String(std::string& v) { _w.WriteString(v); }
    // The reader throws this text away, so there is nothing to put back; the empty string keeps
    // the field's place, and the fields after it still line up.
    void Ignored() { _w.WriteString(""); }
    void Single(float& v) { _w.WriteSingle(v); }
    void Int32(int32_t& v) { _w.WriteInt32(v); }
    void Boolean(bool& v) { _w.WriteBoolean(v); }
    template <class E> void Enum(E& v) { _w.WriteInt32(int32_t(v)); }
    void Count(int32_t& v, size_t) { _w.WriteInt32(v); }

private:
    BinaryWriter& _w;
};

// The content build checks every value (`limits` set); the game only what no use could survive: a number that
// is not finite where it reaches a bullet's or a shooter's position, and a burst cycle long enough to hold the
// game while its cycle time is summed. Every other value is checked where it is used.
class RecordChecker {
public:
    RecordChecker(const EmitterCatalogLimits* limits, std::string where) : _limits(limits), _where(std::move(where)) {}

    void Check(const EmitterModel& m) const {
        // Without limits the lower bound is INT32_MIN, so a negative cycle passes and only the
        // upper bound of 1024 holds; with limits the range is 0 to 1024.
        Range("BurstCycle", m.BurstCycle, _limits ? 0 : INT32_MIN, MaxBurstCycle);
        Finite("RotationSpeed", m.RotationSpeed);
        Finite("RotationAcceleration", m.RotationAcceleration);
        Finite("RotationSineAmplitude", m.RotationSineAmplitude);
        for (const Vector2& o : m.Origins) {
            Finite("origin X", o.X);
            Finite("origin Y", o.Y);
        }
        if (_limits) {
            Time("BurstCooldownTime", m.BurstCooldownTime);
            if (m.BurstCooldownTime > 0 && m.BurstCycle == 0)
                Fail("a burst pause needs a BurstCycle of at least 1, or the pattern bursts for ever");
            Range("MagazineCapacity", m.MagazineCapacity, 0, INT32_MAX);
            Range("BulletPerReload", m.BulletPerReload, 0, INT32_MAX);
            Time("FuryToReload", m.FuryToReload);
            Range("ReloadSound", int32_t(m.ReloadSound), 0, _limits->SoundCount - 1);
            Range("RotationSymmetryType", int32_t(m.RotationSymmetryType), 0, 4);
        }
        // Each fire gets a checker of its own whose place text also names the fire, so a message
        // ends like: fire 0: Spread is not a finite number.
        for (size_t i = 0; i < m.Fires.size(); ++i) RecordChecker(_limits, _where + ", fire " + std::to_string(i)).Check(m.Fires[i]);
    }

    void Check(const EmitterFire& f) const {
        Finite("Spread", f.Spread);
        Finite("FiringRecoil", f.FiringRecoil);
        Finite("RecoilTime", f.RecoilTime);
        Finite("RecoilReboundFactor", f.RecoilReboundFactor);
        Finite("StaticUnidirectionalDirection", f.StaticUnidirectionalDirection);
        if (!_limits) return;
        Range("Direction", int32_t(f.Direction), 0, 5);
        Time("ActivationTime", f.ActivationTime);
        Range("ScreenShakeDuration", int32_t(f.ScreenShakeDuration), 0, 2);
        Range("ScreenShakeForce", int32_t(f.ScreenShakeForce), 0, 2);
        Range("FireSound", int32_t(f.FireSound), 0, _limits->SoundCount - 1);
        // Only the upper end is tested: with 172 particles, 171 passes and 172 fails, while a
        // negative id is let through.
        if (f.MuzzleFlashParticle >= _limits->ParticleCount)
            Fail("MuzzleFlashParticle " + std::to_string(f.MuzzleFlashParticle) + " is no particle");
        for (const EmitterFireProperties& p : f.Properties)
            if (p.BulletModelId < 0 || p.BulletModelId >= _limits->BulletCount)
                Fail("bullet model " + std::to_string(p.BulletModelId) + " is outside the bullet catalog (" +
                     std::to_string(_limits->BulletCount) + " models)");
    }

private:
    void Range(const std::string& name, int32_t v, int32_t lo, int32_t hi) const {
        if (v < lo || v > hi)
            Fail(name + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    void Finite(const std::string& name, float v) const {
        if (!std::isfinite(v)) Fail(name + " is not a finite number");
    }
    void Time(const std::string& name, float v) const {
        // The finite test is needed beside the comparison: NaN < 0 is false, so NaN would pass
        // without it, as would positive infinity.
        if (!std::isfinite(v) || v < 0) Fail(name + " must be a finite number of at least 0");
    }
    [[noreturn]] void Fail(const std::string& what) const { throw FormatError(_where + ": " + what); }

    const EmitterCatalogLimits* _limits;
    std::string _where;
};

std::string RecordName(std::span<const EmitterModel> models, size_t id) {
    return "emitter model " + std::to_string(id) + " \"" + models[id].Name + "\"";
}

}  // namespace

void CheckEmitterLoops(std::span<const EmitterModel> models) {
    for (size_t id = 0; id < models.size(); ++id) RecordChecker(nullptr, RecordName(models, id)).Check(models[id]);
}

std::vector<EmitterModel> ReadEmitterModels(BinaryReader& reader) {
    std::vector<EmitterModel> models(reader.CheckCount(reader.ReadInt32(), EmitterModelMinBytes));
    ModelReader io(reader);
    for (EmitterModel& m : models) VisitEmitterModel(io, m);
    return models;
}

void CheckEmitterModels(std::span<const EmitterModel> models, const EmitterCatalogLimits& limits) {
    for (size_t id = 0; id < models.size(); ++id) RecordChecker(&limits, RecordName(models, id)).Check(models[id]);
}

std::vector<uint8_t> WriteEmitterCatalogData(std::span<const EmitterModel> models) {
    BinaryWriter writer;
    writer.WriteInt32(int32_t(models.size()));
    ModelWriter io(writer);
    // Copied per record because the walk takes its fields by non-const reference, for the reader's
    // sake, while the span is const.
    for (EmitterModel m : models) VisitEmitterModel(io, m);
    return writer.Take();
}

std::vector<uint8_t> WriteEmitterCatalog(std::span<const EmitterModel> models) {
    return WriteCatalog(WriteEmitterCatalogData(models));
}

// Building the instance reads no file; the table is empty, and operator[] throws for every id,
// until Load or SetModels has run.
BulletEmitterCatalog& BulletEmitterCatalog::Instance() {
    static BulletEmitterCatalog instance(ContentManager::TitleDirectory() / "Content", BulletCatalog::Instance());
    return instance;
}

BulletEmitterCatalog::BulletEmitterCatalog(std::filesystem::path contentRoot, const BulletCatalog& bullets)
    : _contentRoot(std::move(contentRoot)), _bullets(bullets) {}

void BulletEmitterCatalog::Load() {
    std::vector<EmitterModel> models;
    ReadCatalogFile(_contentRoot, EmitterCatalogFileName, [&](BinaryReader& reader) {
        models = ReadEmitterModels(reader);
        try {
            CheckEmitterLoops(models);
        } catch (const FormatError& e) {
            throw FormatError(reader.SourceName() + ": " + e.what());
        }
    });
    // Reached only once ReadCatalogFile has returned, so an error it raises after the records were
    // read still keeps the old table.
    Replace(std::move(models));
}

void BulletEmitterCatalog::Load(BinaryReader& reader) {
    std::vector<EmitterModel> models = ReadEmitterModels(reader);
    try {
        CheckEmitterLoops(models);
    } catch (const FormatError& e) {
        throw FormatError(reader.SourceName() + ": " + e.what());
    }
    Replace(std::move(models));
}

void BulletEmitterCatalog::SetModels(std::vector<EmitterModel> models) {
    try {
        CheckEmitterLoops(models);
    } catch (const FormatError& e) {
        throw CatalogError(CatalogSourceName(EmitterCatalogFileName) + ": " + e.what());
    }
    Replace(std::move(models));
}

// Taking over the new vector ends the old records: a reference or span got from operator[] or
// Models() must not be used across this call.
void BulletEmitterCatalog::Replace(std::vector<EmitterModel> models) {
    // The bounds start the wrong way round, so that the first finite value replaces both. A NaN
    // FuryToReload, which CheckEmitterLoops lets through, changes neither, as its comparisons are
    // false. An empty table leaves lowest above highest, which GetWeaponSpeed answers with 0.
    float lowest = 3.4028235e38f, highest = -3.4028235e38f;
    for (EmitterModel& m : models) {
        m.Derive(_bullets);
        lowest = std::min(lowest, m.FuryToReload);
        highest = std::max(highest, m.FuryToReload);
    }
    _catalog = std::move(models);
    _lowestReloadRequirement = lowest;
    _highestReloadRequirement = highest;
}

const EmitterModel& BulletEmitterCatalog::operator[](int32_t id) const {
    if (!Contains(id)) throw std::out_of_range("no emitter model " + std::to_string(id));
    return _catalog[size_t(id)];
}

int32_t BulletEmitterCatalog::GetWeaponSpeed(float furyToReload) const {
    const float span = _highestReloadRequirement - _lowestReloadRequirement;
    if (!(span > 0) || !std::isfinite(span) || !std::isfinite(furyToReload)) return 0;
    // With a lowest of 10 and a highest of 60, a fury of 35 gives (25 / 50) / 0.2 = 2.5, so 2. The
    // highest itself gives 5 and is held at 4.
    const float s = ((furyToReload - _lowestReloadRequirement) / span) / 0.2f;
    if (!(s > 0)) return 0;
    // The cap must come before the conversion, because a float too large for int32_t has no
    // defined result.
    if (s >= 4) return 4;
    return int32_t(s);  // toward zero
}

}  // namespace qv
