/*
 * Sets up an object's state from its record, whether passed in, read or copied. Each route ends in
 * ApplyRecord, so the record must be stored before it runs.
 */
#include "rooms/SpecialTileProperties.h"

#include "app/Randomizer.h"

namespace qv {

// Only the address is kept, so the services must outlive this object and its copies.
SpecialTileProperties::SpecialTileProperties(const RoomServices& services) : _services(&services) {}

SpecialTileProperties::SpecialTileProperties(const SpecialTileRecord& record, const RoomServices& services)
    : _services(&services), _record(record) {
    ApplyRecord();
}

SpecialTileProperties::~SpecialTileProperties() = default;

void SpecialTileProperties::Load(BinaryReader& reader) {
    SpecialTileTables tables{_services->CommonParticles->ModelCount(), _services->Emitters->ModelCount()};
    _record = ReadSpecialTileRecord(reader, tables);
    ApplyRecord();
}

void SpecialTileProperties::ApplyRecord() {
    _currentFrame = _record.InitialFrame;
    _hp = _record.BaseHP;
    CreateWeapon();
    _isBellEnabled = true;
}

void SpecialTileProperties::CreateWeapon() {
    // Dropped first, so that loading a record without a weapon leaves no earlier emitter behind.
    _weapon.reset();
    if (!_record.HasWeapon()) return;
    _weapon = _services->Emitters->Create(_record.WeaponId, GetHitSource());
    _currentWeaponAttackTime = _record.WeaponStartAttackTime;
    _currentWeaponMaintainTime = _record.WeaponMaintainTime;
}

std::unique_ptr<SpecialTileProperties> SpecialTileProperties::Copy() const {
    // Only the record is read here: the template's run-time state is never touched by the copy.
    auto copy = std::make_unique<SpecialTileProperties>(_record, *_services);
    // The constructor draws no pause; without this call the copy's wait would stay 0.
    copy->DrawPause();
    return copy;
}

void SpecialTileProperties::DrawPause() {
    // Limits of 1 and 3 with a draw of 0.25 give a pause of 1.5.
    _waitTime = _record.MinWaitTime + _services->Random->NextFloat() * (_record.MaxWaitTime - _record.MinWaitTime);
    _currentWaitTime = _waitTime;
}

}  // namespace qv
