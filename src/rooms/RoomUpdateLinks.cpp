// Where the room's update and drawing meet the room's other concerns: the waves' cleared test, the drops, the
// challenge money and the exits' special-tile touch. Those concerns are built beside this file; each function
// here stands for the room operation named in its comment and becomes a direct call of it once they share the
// Room class. Until then each does the least that keeps the update honest: nothing is invented.
#include <algorithm>

#include "rooms/Room.h"

namespace qv {

namespace {

// The room as its doors see it. Until the room implements the door-room interface itself, the doors of a live
// room get no particle model data and rattle nothing when the boss door grants access.
class RoomForDoors final : public IDoorRoom {
public:
    explicit RoomForDoors(const RoomServices& services) : _services(services) {}
    void TouchAllSpecialTiles() override {}  // becomes Room::TouchAllSpecialTiles
    int ActiveEnemyCount() const override { return 0; }  // becomes ActiveEnemyPool.Count
    void AddParticle(int modelId, Vector2 position, SpriteEffects) override {
        _services.CommonParticles->Add(modelId, position, 0.0f);
    }
    Rectangle ParticleFirstFrame(int) const override { return {}; }     // becomes the particle catalog's
    Vector2 ParticleRotationCenter(int) const override { return {}; }   // becomes the particle catalog's

private:
    const RoomServices& _services;
};

}  // namespace

// IsRoomCleared() && ActiveEnemyPool.IsReallyCleared: traps stand down only when both agree.
bool Room::AreTrapsDisarmed() const { return UpdateSeams().Enemies->IsReallyCleared(); }

// For each live drop of _drops in index order: Drop.Update(gameTime, _collisions, _drops).
void Room::UpdateDrops(float) {}

// DropMoney(amount): pays out at most what remains of the reward, all of it for an amount below 1. The coins
// themselves leave the chest with the drops' work.
void Room::PayOutChallengeMoney(int32_t amount) {
    const int32_t paid = amount < 1 ? _challengeMoneyToDrop : std::min(amount, _challengeMoneyToDrop);
    if (paid > 0) _challengeMoneyToDrop -= paid;
}

// TouchAllSpecialTiles().
void Room::TouchFixtures() {}

IDoorRoom& Room::DoorRoom() {
    if (!_doorRoom) _doorRoom = std::make_unique<RoomForDoors>(*_services);
    return *_doorRoom;
}

// From the last drop to the first, the untouched ones, then the ones the player touches (Drop.Draw).
void Room::DrawDrops(SpriteBatch&, Vector2) const {}

// Every live drop in index order: Drop.DrawTooltip.
void Room::DrawDropTooltips(SpriteBatch&, Vector2) const {}

}  // namespace qv
