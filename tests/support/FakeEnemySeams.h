// A fighter as a room only parks it: it answers as an empty, boss-less, dead object, draws nothing and cannot be
// hit. Test fighters derive from it and answer what their case looks at.
#pragma once

#include <string>

#include "rooms/RoomEnemySeams.h"

namespace qv::test {

struct QuietEnemy : IEnemy {
    Vector2 Position() const override { return Vector2::Zero(); }
    int32_t CatalogID() const override { return -1; }
    bool IsBoss() const override { return false; }
    bool IsAltPhase() const override { return false; }
    const std::string& Name() const override {
        static const std::string none;
        return none;
    }
    EnemySize Size() const override { return EnemySize::Small; }
    float Life() const override { return 0; }
    float TimeBeforeBossUIAppears() const override { return 0; }
    float MusicStartTime() const override { return 0; }
    int32_t Money() const override { return 0; }
    bool HasExploded() const override { return true; }
    bool IsDisposed() const override { return true; }
    bool IsHiding() const override { return false; }
    void ForceAppear() override {}
    void Mark() override {}
    void ForceDestroy() override {}
    void StopSounds() override {}
    void CheckSoundInstance() override {}
    void ReactToExplosion() override {}
    void Update(float, const IEnemyPlayer&, Room&) override {}
    void Draw(SpriteBatch&, Vector2) const override {}
    void DrawWarning(SpriteBatch&, Vector2) const override {}
    void DrawSpecialTarget(SpriteBatch&, Vector2, Vector2, Vector2) const override {}
    IPlayerTarget* AsPlayerTarget() override { return nullptr; }
    BulletEnemySeam* AsBulletTarget() override { return nullptr; }
};

}  // namespace qv::test
