// The special-tile reader on arbitrary bytes: a bad record is refused whole (FormatError), an accepted one
// writes back to bytes that read the same, and the tiles built from it can be touched, hit and updated without reading
// outside any table. The record's ids and sounds reach these neighbours as stored, as they reach the game's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/Randomizer.h"
#include "platform/BinaryIO.h"
#include "rooms/RoomServices.h"
#include "rooms/SpecialTileObject.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Catalogs of a known size; as the game's, an id outside them starts and fires nothing. Nothing is drawn, fired or
// heard.
struct Particles : qv::IParticlePool {
    void Add(int32_t, qv::Vector2, float, float) override {}
    int32_t ModelCount() const override { return 64; }
};
struct Emitter : qv::IBulletEmitter {
    void Update(bool, qv::Vector2, qv::Vector2, qv::Vector2, qv::Vector2, float) override {}
    bool IsFiring() const override { return false; }
    void CancelAttack() override {}
};
struct Emitters : qv::IBulletEmitterFactory {
    std::unique_ptr<qv::IBulletEmitter> Create(int32_t id, qv::HitSource) const override {
        return id >= 0 && id < ModelCount() ? std::make_unique<Emitter>() : nullptr;
    }
    int32_t ModelCount() const override { return 16; }
};
struct Sound : qv::ITileSound {
    qv::EventInstance Play(qv::SoundEvent) override { return {}; }
    bool IsValid(const qv::EventInstance&) const override { return false; }
    void SetHubBellImpact(qv::EventInstance, float) override {}
    void SetRamp(qv::EventInstance, float) override {}
    void Stop(qv::EventInstance, bool) override {}
};

void Exercise(qv::SpecialTileGrid& grid) {
    bool tick = false;
    for (int step = 0; step < 40; ++step) {
        tick = !tick;
        for (int i = 0; i < qv::SpecialTileCount; ++i) {
            if (!grid[size_t(i)]) continue;
            qv::SpecialTileObject& tile = *grid[size_t(i)];
            qv::SpecialTileProperties& p = *tile.Properties();
            qv::Vector2 center = qv::SpecialTileObjectCenter(i % 21, i / 21, tile.Range());
            if (step == 3) p.Touch(center, qv::CollisionAttackType(step % 7));
            if (step == 5) p.TakeDamage(1, uint32_t(step), center, step % 2 == 0);
            p.Update(0.05f, step > 30, center, tick);
            int32_t frame = tile.Frame();
            Check(frame >= -1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Particles particles;
    static Emitters emitters;
    static Sound sound;
    static qv::Randomizer random(7);
    static const qv::RoomServices services{&particles, &emitters, &sound, nullptr, &random};
    const qv::SpecialTileTables tables{particles.ModelCount(), emitters.ModelCount()};

    std::span<const uint8_t> bytes(data, size);
    std::vector<qv::SpecialTileGroup> groups;
    try {
        qv::BinaryReader reader(bytes, "fuzz");
        groups = qv::ReadSpecialTileGroups(reader, tables);
        qv::BinaryWriter writer;
        qv::WriteSpecialTileGroups(writer, groups);
        qv::BinaryReader again(writer.Bytes(), "fuzz again");
        qv::BinaryWriter rewritten;
        qv::WriteSpecialTileGroups(rewritten, qv::ReadSpecialTileGroups(again, tables));
        Check(rewritten.Bytes() == writer.Bytes());
    } catch (const qv::FormatError&) {
        return 0;
    }
    qv::SpecialTileGrid grid;
    qv::PlaceSpecialTiles(groups, services, grid);
    Exercise(grid);
    return 0;
}
