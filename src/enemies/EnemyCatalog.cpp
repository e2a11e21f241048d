/*
 * Turns enemy records into bytes and back, checks their values, and hands out enemies built from
 * them. RecordReader and RecordWriter are both driven by VisitEnemyRecord, so a single field order
 * serves both directions. The records sit in small, medium and large groups, and a record's id is
 * its place in its group. EnemyCatalog keeps the groups after Load or SetGroups, and its lookups
 * and copies all start from Template, except for bosses, which come from BossCatalog. The range
 * checks are a separate pass through CheckEnemyGroups, which neither Load nor SetGroups runs.
 */
#include "enemies/EnemyCatalog.h"

#include <cmath>
#include <string>

#include "bosses/BossCatalog.h"
#include "enemies/Enemy.h"
#include "platform/ContentManager.h"
#include "world/CatalogContainer.h"

namespace qv {

namespace {

// Four 32-bit integers of 4 bytes each: X, Y, Width and Height.
constexpr size_t RectangleBytes = 16;
// Every fixed row plus 28 empty frame counts: no count can ask for more records than the bytes left can hold.
constexpr size_t MinRecordBytes = 400;

// Fills a record field by field as VisitEnemyRecord passes each one in. Every method must read
// exactly what its namesake in RecordWriter writes, or all later fields shift.
class RecordReader {
public:
    explicit RecordReader(BinaryReader& r) : _r(r) {}
    void Boolean(bool& v) { v = _r.ReadBoolean(); }
    void Int16(int16_t& v) { v = _r.ReadInt16(); }
    void Int32(int32_t& v) { v = _r.ReadInt32(); }
    void Single(float& v) { v = _r.ReadSingle(); }
    // The number is cast without a range check, so an enum may hold a value it does not name until
    // RecordChecker has looked at it.
    template <class E> void Enum(E& v) { v = E(_r.ReadInt32()); }
    void Vector(Vector2& v) {
        v.X = _r.ReadSingle();
        v.Y = _r.ReadSingle();
    }
    void Collider(RectangleCollider& c) {
        const float x = _r.ReadSingle(), y = _r.ReadSingle(), w = _r.ReadSingle(), h = _r.ReadSingle();
        c = RectangleCollider(x, y, w, h);
    }
    // Builds a fresh frame set and publishes it only when complete, as shared and const, so copies
    // of a record can use the same frames without copying them.
    void Frames(std::shared_ptr<const EnemyFrames>& shared) {
        auto frames = std::make_shared<EnemyFrames>();
        for (int s = 0; s < EnemyAnimationCount; ++s) {
            // The count is checked against the bytes left before the list is resized, so a damaged
            // count cannot demand a huge allocation: 100 frames need at least 1600 bytes.
            const size_t n = _r.CheckCount(_r.ReadInt32(), RectangleBytes);
            // An animation without frames has no time stored after its count; reading one anyway
            // would swallow the next animation's count.
            if (n != 0) frames->FrameTimes[size_t(s)] = _r.ReadSingle();
            std::vector<Rectangle>& list = frames->Frames[size_t(s)];
            list.resize(n);
            for (Rectangle& f : list) {
                f.X = _r.ReadInt32();
                f.Y = _r.ReadInt32();
                f.Width = _r.ReadInt32();
                f.Height = _r.ReadInt32();
            }
        }
        shared = std::move(frames);
    }

private:
    BinaryReader& _r;
};

// Mirror of RecordReader. The parameters are non-const only because the same visit also serves the
// reader; nothing here changes them.
class RecordWriter {
public:
    explicit RecordWriter(BinaryWriter& w) : _w(w) {}
    void Boolean(bool& v) { _w.WriteBoolean(v); }
    void Int16(int16_t& v) { _w.WriteInt16(v); }
    void Int32(int32_t& v) { _w.WriteInt32(v); }
    void Single(float& v) { _w.WriteSingle(v); }
    template <class E> void Enum(E& v) { _w.WriteInt32(int32_t(v)); }
    void Vector(Vector2& v) {
        _w.WriteSingle(v.X);
        _w.WriteSingle(v.Y);
    }
    void Collider(RectangleCollider& c) {
        for (float v : {c.X, c.Y, c.Width, c.Height}) _w.WriteSingle(v);
    }
    // The frame time of an empty animation is not written, so it is lost in a round trip. The
    // frame set itself must exist, as it is used without a null test.
    void Frames(std::shared_ptr<const EnemyFrames>& shared) {
        for (int s = 0; s < EnemyAnimationCount; ++s) {
            const std::vector<Rectangle>& list = shared->Frames[size_t(s)];
            _w.WriteInt32(int32_t(list.size()));
            if (!list.empty()) _w.WriteSingle(shared->FrameTimes[size_t(s)]);
            for (const Rectangle& f : list)
                for (int32_t v : {f.X, f.Y, f.Width, f.Height}) _w.WriteInt32(v);
        }
    }

private:
    BinaryWriter& _w;
};

// Throws a FormatError at the first bad value, with the given record name in front of the message.
// It keeps only a reference to the limits, so they must outlive it.
class RecordChecker {
public:
    RecordChecker(const EnemyCatalogLimits& limits, std::string where) : _limits(limits), _where(std::move(where)) {}

    void Check(const EnemyRecord& r, EnemySize group) const {
        // Any texture number at all: one the common family lacks is looked up where it is drawn, as none.
        Range("TextureId", r.TextureId, 0, INT32_MAX);
        // Both ends are allowed: with 5 emitters the valid ids run from -1 to 4.
        Range("EmitterModelId", r.EmitterModelId, -1, _limits.EmitterCount - 1);
        Range("AltEmitterModelId", r.AltEmitterModelId, -1, _limits.EmitterCount - 1);
        Range("DualWeaponBehavior", int32_t(r.DualWeaponBehavior), 0, 4);
        Range("DualWeaponDefault", int32_t(r.DualWeaponDefault), 0, 2);
        Range("MoveType", int32_t(r.MoveType), 0, 7);
        Range("AttackType", int32_t(r.AttackType), 0, 5);
        Range("Family", int32_t(r.Family), 0, 2);
        Range("ForceHitEasingSmash", int32_t(r.ForceHitEasingSmash), 0, EasingCurveCount - 1);
        Range("ForceHitEasingTypeSmash", int32_t(r.ForceHitEasingTypeSmash), 0, EasingTypeCount - 1);
        Range("IsFlippable", int32_t(r.IsFlippable), 0, 2);
        Range("RespondToAttack", int32_t(r.RespondToAttack), 0, 5);
        // The last argument says whether None is accepted. The default and game-over poses must be
        // real animations, while activation and footstep may be None.
        Animation("DefaultAnimation", r.DefaultAnimation, r, false);
        Animation("ActivationAnimation", r.ActivationAnimation, r, true);
        Animation("FootstepAnimation", r.FootstepAnimation, r, true);
        Animation("GameoverAnimation", r.GameoverAnimation, r, false);
        for (auto [name, id] : {std::pair{"ExplosionParticle", r.ExplosionParticle},
                                {"ContactExplosionParticle", r.ContactExplosionParticle},
                                {"IdleParticle", r.IdleParticle}, {"ChargingParticle", r.ChargingParticle},
                                {"AltChargingParticle", r.AltChargingParticle}})
            Range(name, id < 0 ? -1 : id, -1, _limits.ParticleCount - 1);
        const std::pair<const char*, SoundEvent> sounds[] = {
            {"ChargeSound", r.ChargeSound}, {"AttackSound", r.AttackSound},
            {"AttackMaintainSound", r.AttackMaintainSound}, {"AttackStartSound", r.AttackStartSound},
            {"AltChargeSound", r.AltChargeSound}, {"AltAttackSound", r.AltAttackSound},
            {"AltAttackMaintainSound", r.AltAttackMaintainSound}, {"AltAttackStartSound", r.AltAttackStartSound},
            {"CooldownSound", r.CooldownSound}, {"AltCooldownSound", r.AltCooldownSound},
            {"GetHitSound", r.GetHitSound}, {"DeathSound", r.DeathSound}, {"LockSound", r.LockSound},
            {"FootstepSound", r.FootstepSound}, {"AppearSound", r.AppearSound}, {"AltAppearSound", r.AltAppearSound},
            {"DisappearSound", r.DisappearSound}, {"ExplosionSound", r.ExplosionSound},
            {"ActivationSound", r.ActivationSound}, {"FirstIdlingSound", r.FirstIdlingSound},
            {"CollideSound", r.CollideSound}};
        for (auto [name, s] : sounds) Range(name, int32_t(s), 0, _limits.SoundCount - 1);
        for (int s = 0; s < EnemyAnimationCount; ++s) {
            const auto& list = r.Animations->Frames[size_t(s)];
            if (list.empty()) continue;
            const float t = r.Animations->FrameTimes[size_t(s)];
            // Written as a negated comparison so that NaN fails as well; infinity is caught by the
            // second test.
            if (!(t > 0) || !std::isfinite(t)) Fail("animation " + std::to_string(s) + " needs a frame time above 0");
            for (const Rectangle& f : list)
                if (f.X < 0 || f.Y < 0 || f.Width <= 0 || f.Height <= 0)
                    Fail("animation " + std::to_string(s) + " has a frame outside the sheet or of no size");
        }
        // This has to be tested apart from the size: without Idle frames the width is 0, which
        // counts as Large and would pass in the large group.
        if (r.FramesOf(EnemyAnimationState::Idle).empty()) Fail("has no Idle frames");
        if (r.Size() != group)
            Fail("its first Idle frame is " + std::to_string(r.SpriteSize()) + " pixels wide, which is not its group's size");
    }

private:
    // Where None is allowed, an animation without frames is accepted too. Otherwise it must have
    // frames, with Walking as the one exception.
    void Animation(const char* name, EnemyAnimationState state, const EnemyRecord& r, bool noneAllowed) const {
        const int32_t v = int32_t(state);
        if (noneAllowed && state == EnemyAnimationState::None) return;
        Range(name, v, 0, EnemyAnimationCount - 1);
        // A pose the enemy starts in must have frames; the others are skipped by SetAnimation when empty.
        if (r.FramesOf(state).empty() && state != EnemyAnimationState::Walking && !noneAllowed)
            Fail(std::string(name) + " " + std::to_string(v) + " has no frames");
    }
    void Range(const std::string& name, int32_t v, int32_t lo, int32_t hi) const {
        if (v < lo || v > hi)
            Fail(name + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    [[noreturn]] void Fail(const std::string& what) const { throw FormatError(_where + ": " + what); }

    const EnemyCatalogLimits& _limits;
    std::string _where;
};

// The order must match EnemySize, because CheckEnemyGroups uses one index for both. There is no
// bounds check, so g must be 0 to 2.
const char* GroupName(int g) {
    static constexpr const char* names[] = {"small", "medium", "large"};
    return names[g];
}

}  // namespace

// A state outside the table yields one shared empty list, so callers can test for empty instead of
// checking the state first. Otherwise the reference points into Animations and lasts only as long
// as those frames do.
const std::vector<Rectangle>& EnemyRecord::FramesOf(EnemyAnimationState state) const {
    static const std::vector<Rectangle> none;
    const int s = int(state);
    return s >= 0 && s < EnemyAnimationCount ? Animations->Frames[size_t(s)] : none;
}

// Only the first Idle frame counts, so wider frames later in the animation do not change the size
// class.
int32_t EnemyRecord::SpriteSize() const {
    const auto& idle = FramesOf(EnemyAnimationState::Idle);
    return idle.empty() ? 0 : idle.front().Width;
}

// 32 and 48 are the small and medium sheets; every other width is a mini-boss.
EnemySize EnemyRecord::Size() const {
    const int32_t size = SpriteSize();
    return size == 32 ? EnemySize::Small : size == 48 ? EnemySize::Medium : EnemySize::Large;
}

// Two records are equal when they serialise to the same bytes. A field that VisitEnemyRecord does
// not pass on is therefore not compared, nor is the frame time of an empty animation.
bool EnemyRecord::operator==(const EnemyRecord& other) const {
    BinaryWriter a, b;
    WriteEnemyRecord(a, *this);
    WriteEnemyRecord(b, other);
    return a.Bytes() == b.Bytes();
}

void ReadEnemyRecord(BinaryReader& reader, EnemyRecord& record) {
    RecordReader io(reader);
    VisitEnemyRecord(io, record);
    // The enemy's size class and its resting picture are its first Idle frame: a record without one is no enemy.
    if (record.FramesOf(EnemyAnimationState::Idle).empty()) reader.Fail("an enemy record without an Idle frame");
}

void WriteEnemyRecord(BinaryWriter& writer, const EnemyRecord& record) {
    // The visit needs non-const fields, so it runs on a copy. The frames are held by a shared
    // pointer, so the rectangles are not duplicated.
    EnemyRecord copy = record;
    RecordWriter io(writer);
    VisitEnemyRecord(io, copy);
}

EnemyGroups ReadEnemyGroups(BinaryReader& reader) {
    EnemyGroups groups;
    for (auto& group : groups) {
        // Each group starts with its own count. With 4000 bytes left, a count above 10 is refused
        // before any record is created.
        group.resize(reader.CheckCount(reader.ReadInt32(), MinRecordBytes));
        for (EnemyRecord& r : group) ReadEnemyRecord(reader, r);
    }
    return groups;
}

// Writes the layout ReadEnemyGroups expects: for each group in order, a count and then its
// records.
std::vector<uint8_t> WriteEnemyCatalogData(const EnemyGroups& groups) {
    BinaryWriter writer;
    for (const auto& group : groups) {
        writer.WriteInt32(int32_t(group.size()));
        for (const EnemyRecord& r : group) WriteEnemyRecord(writer, r);
    }
    return writer.Take();
}

std::vector<uint8_t> WriteEnemyCatalog(const EnemyGroups& groups) { return WriteCatalog(WriteEnemyCatalogData(groups)); }

// Each record is checked against the size of the group it sits in, and errors name it by group and
// id, such as "medium enemy 3". The first failure ends the whole pass.
void CheckEnemyGroups(const EnemyGroups& groups, const EnemyCatalogLimits& limits) {
    for (int g = 0; g < EnemyGroupCount; ++g)
        for (size_t id = 0; id < groups[size_t(g)].size(); ++id)
            RecordChecker(limits, std::string(GroupName(g)) + " enemy " + std::to_string(id))
                .Check(groups[size_t(g)][id], EnemySize(g));
}

// Created on the first call but not loaded by it; until Load or SetGroups runs, the groups are
// empty and lookups find nothing.
EnemyCatalog& EnemyCatalog::Instance() {
    static EnemyCatalog instance(ContentManager::TitleDirectory() / "Content");
    return instance;
}

EnemyCatalog::EnemyCatalog(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}

void EnemyCatalog::Load() {
    ReadCatalogFile(_contentRoot, EnemyCatalogFileName, [&](BinaryReader& reader) { Load(reader); });
}

void EnemyCatalog::Load(BinaryReader& reader) {
    // The groups are read in full before they replace the old ones, so an exception during reading
    // leaves the previous catalog in place.
    _groups = ReadEnemyGroups(reader);
    _loaded = true;
}

// Replaces all groups at once without checking them; pointers obtained earlier from Template are
// no longer valid afterwards.
void EnemyCatalog::SetGroups(EnemyGroups groups) {
    _groups = std::move(groups);
    _loaded = true;
}

// Gives null for an unknown size or id. The pointer leads into the catalog's own storage, so it
// must not be kept across a Load or SetGroups.
const EnemyRecord* EnemyCatalog::Template(EnemySize size, int32_t id) const {
    const int g = int(size);
    if (g < 0 || g >= EnemyGroupCount) return nullptr;
    const auto& group = _groups[size_t(g)];
    if (id < 0 || size_t(id) >= group.size()) return nullptr;
    return &group[size_t(id)];
}

int32_t EnemyCatalog::Count(EnemySize size) const {
    const int g = int(size);
    return g >= 0 && g < EnemyGroupCount ? int32_t(_groups[size_t(g)].size()) : 0;
}

bool EnemyCatalog::HideFromBestiary(EnemySize size, int id) const {
    const EnemyRecord* r = Template(size, id);
    // An enemy that does not exist counts as hidden, so a list built from ids needs no separate
    // test.
    return !r || r->HideFromBestiary;
}

// The record serves as a template: the new enemy is built from it together with its id, position
// and money flag. An unknown enemy gives null, which callers must expect.
std::shared_ptr<IEnemy> EnemyCatalog::CopyEnemy(EnemySize size, int32_t id, Vector2 position, bool hasMoney) const {
    const EnemyRecord* r = Template(size, id);
    if (!r) return nullptr;
    return Enemy::Copy(*r, id, position, hasMoney);
}

std::shared_ptr<IEnemy> EnemyCatalog::CopyBoss(int32_t id) const {
    const BossCatalog& bosses = BossCatalog::Instance();
    // Boss ids have a range of their own, unrelated to the large group, and are tested before
    // indexing; an id equal to the count is already out of range.
    if (id < 0 || id >= bosses.Count()) return nullptr;
    return std::shared_ptr<IEnemy>(bosses[id].Copy());
}

}  // namespace qv
