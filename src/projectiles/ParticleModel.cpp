/*
 * Reads and writes one particle model record in binary form. ModelReader and ModelWriter offer the
 * same set of operations, and VisitParticleModel calls them in one fixed field order, so the two
 * directions cannot drift apart in layout. A change to an operation's bytes must therefore be made
 * in both structs.
 */
#include "projectiles/ParticleModel.h"

#include <string>

namespace qv {

namespace {

constexpr size_t FrameCountBytes = 4;   // a variant's frame count
constexpr size_t RectangleBytes = 16;   // X, Y, Width, Height

struct ModelReader {
    BinaryReader& Reader;
    void Int32(int32_t& v) { v = Reader.ReadInt32(); }
    void Single(float& v) { v = Reader.ReadSingle(); }
    void Boolean(bool& v) { v = Reader.ReadBoolean(); }
    void Vector(Vector2& v) {
        v.X = Reader.ReadSingle();
        v.Y = Reader.ReadSingle();
    }
    // A rotation kind past Random turns like Auto; an unknown sound plays nothing.
    void Rotation(RotationType& v) { v = RotationType(Reader.ReadInt32()); }
    void Sound(SoundEvent& v) { v = SoundEvent(Reader.ReadInt32()); }
    void Frames(int32_t& variants, std::vector<std::vector<Rectangle>>& frames) {
        variants = Reader.ReadInt32();
        // Each variant needs at least its 4-byte frame count, so 40 bytes left allow at most 10
        // variants. A variant may have zero frames.
        frames.resize(Reader.CheckCount(variants, FrameCountBytes));
        for (auto& variant : frames) {
            const int32_t count = Reader.ReadInt32();
            variant.resize(Reader.CheckCount(count, RectangleBytes));
            for (Rectangle& r : variant) {
                r.X = Reader.ReadInt32();
                r.Y = Reader.ReadInt32();
                r.Width = Reader.ReadInt32();
                r.Height = Reader.ReadInt32();
            }
        }
    }
};

// Takes const references because the visitor is instantiated with a const model when writing.
struct ModelWriter {
    BinaryWriter& Writer;
    void Int32(const int32_t& v) { Writer.WriteInt32(v); }
    void Single(const float& v) { Writer.WriteSingle(v); }
    void Boolean(const bool& v) { Writer.WriteBoolean(v); }
    void Vector(const Vector2& v) {
        Writer.WriteSingle(v.X);
        Writer.WriteSingle(v.Y);
    }
    void Rotation(const RotationType& v) { Writer.WriteInt32(int32_t(v)); }
    void Sound(const SoundEvent& v) { Writer.WriteInt32(int32_t(v)); }
    // The frame lists are the variant count: a model is written as it will be read.
    void Frames(const int32_t&, const std::vector<std::vector<Rectangle>>& frames) {
        // The list's own size is written, not Variants: a model with Variants 3 but two frame
        // lists is stored as 2.
        Writer.WriteInt32(int32_t(frames.size()));
        for (const auto& variant : frames) {
            Writer.WriteInt32(int32_t(variant.size()));
            for (const Rectangle& r : variant) {
                Writer.WriteInt32(r.X);
                Writer.WriteInt32(r.Y);
                Writer.WriteInt32(r.Width);
                Writer.WriteInt32(r.Height);
            }
        }
    }
};

}  // namespace

float ParticleModel::PlannedTTL() const {
    // Six frames of 0.05 s give 0.3 s. Other variants do not count, even if they are longer.
    return Frames.empty() ? 0.0f : float(Frames[0].size()) * FrameTime;
}

void ParticleModel::Load(BinaryReader& reader) {
    // Reading into a fresh model leaves this one unchanged if the reader throws partway through
    // the record.
    ParticleModel model;
    ModelReader io{reader};
    VisitParticleModel(io, model);
    *this = std::move(model);
}

void WriteParticleModel(BinaryWriter& writer, const ParticleModel& model) {
    ModelWriter io{writer};
    VisitParticleModel(io, model);
}

}  // namespace qv
