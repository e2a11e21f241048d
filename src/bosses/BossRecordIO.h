// One walk over a boss record for both directions: the catalog reader and the content build's writer call the
// same Visit functions with one of these two, so field order cannot drift between them.
//
// The reader checks every count before anything is sized: it must not be negative, must fit the bytes left
// (at the element's smallest size) and stay under a limit of its own, so a damaged file is a CatalogError
// naming the file instead of a huge allocation or a deep recursion.
#pragma once

#include <cstdint>
#include <string>

#include "platform/BinaryIO.h"
#include "platform/MathTypes.h"

namespace qv {

class BossRecordReader {
public:
    static constexpr bool Reading = true;
    // emitterModels: the size of the emitter catalog the weapons fire from; negative when there is none to ask
    // (the content build's own read-back, the format's tests), and then the ids are only read.
    explicit BossRecordReader(BinaryReader& reader, int32_t emitterModels = -1)
        : _reader(reader), _emitterModels(emitterModels) {}

    void Int(int32_t& v) { v = _reader.ReadInt32(); }
    void Float(float& v) { v = _reader.ReadSingle(); }
    void Bool(bool& v) { v = _reader.ReadBoolean(); }
    void String(std::string& v) { v = _reader.ReadString(); }
    void Vec(Vector2& v) { Float(v.X); Float(v.Y); }
    template <class E> void Enum(E& v) { v = E(_reader.ReadInt32()); }

    // Reads a count of elements at least minElementBytes long each; `current` is ignored.
    size_t Count(size_t current, size_t minElementBytes, size_t limit, const char* what);
    [[noreturn]] void Fail(const std::string& what) const { _reader.Fail(what); }
    // A weapon's emitter id: -1 (none) or a model of the emitter catalog, when there is one to ask.
    // Any id below 0 fires nothing; only an id past the catalog would fail in the middle of a fight.
    bool FiresKnownEmitter(int32_t id) const { return id < 0 || _emitterModels < 0 || id < _emitterModels; }
    int32_t EmitterModels() const { return _emitterModels; }

private:
    BinaryReader& _reader;
    int32_t _emitterModels;
};

class BossRecordWriter {
public:
    static constexpr bool Reading = false;
    explicit BossRecordWriter(BinaryWriter& writer) : _writer(writer) {}

    void Int(const int32_t& v) { _writer.WriteInt32(v); }
    void Float(const float& v) { _writer.WriteSingle(v); }
    void Bool(const bool& v) { _writer.WriteBoolean(v); }
    void String(const std::string& v) { _writer.WriteString(v); }
    void Vec(const Vector2& v) { Float(v.X); Float(v.Y); }
    template <class E> void Enum(const E& v) { _writer.WriteInt32(int32_t(v)); }

    size_t Count(size_t current, size_t, size_t, const char*) {
        _writer.WriteInt32(int32_t(current));
        return current;
    }
    [[noreturn]] void Fail(const std::string& what) const { throw FormatError(what); }

private:
    BinaryWriter& _writer;
};

inline size_t BossRecordReader::Count(size_t, size_t minElementBytes, size_t limit, const char* what) {
    const int32_t count = _reader.ReadInt32();
    if (count < 0) Fail(std::string("a negative ") + what + " count (" + std::to_string(count) + ")");
    if (size_t(count) > limit)
        Fail(std::string("a ") + what + " count of " + std::to_string(count) + ", above the limit of " +
             std::to_string(limit));
    return _reader.CheckCount(count, minElementBytes);
}

// Limits of a boss record, far above what any boss uses.
struct BossRecordLimits {
    static constexpr size_t Keys = 4096;         // per track
    static constexpr size_t Animations = 256;    // per boss or part
    static constexpr size_t Objects = 256;       // weapons, emitters, colliders, sounds, parts per owner
    static constexpr size_t TimelineItems = 4096;
    static constexpr size_t Zones = 256;
    static constexpr size_t AttackRows = 256;
    static constexpr size_t Attacks = 256;
    static constexpr int PartDepth = 16;         // part records nest; deeper is a damaged file
};

}  // namespace qv
