// Every enemy and mini-boss template of the game, "Content/EnemyCatalog": three groups (Small, Medium, Large), each
// an int32 count N and N records (EnemyRecord.h); a template's id is its place in its group. Read once by the
// initial loading task after the particle and bullet catalogs, and only read afterwards: rooms make live copies.
//
// Read whole or not at all: data cut short, a count past the data, a record whose Idle list is empty (an enemy's
// size and resting picture are its first Idle frame) or bytes after the last group are a CatalogError naming the
// file. The values are kept as stored and checked where they are used: a pose that is no state or has
// no frames shows and lasts nothing, an unknown sound plays nothing, an unknown particle starts nothing, an
// emitter the emitter catalog lacks gives no weapon, a texture the common family lacks draws nothing, and an
// unknown enumeration value takes none of its members' branches. CheckEnemyGroups is the content build's own
// stricter check.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "enemies/EnemyRecord.h"
#include "platform/BinaryIO.h"
#include "rooms/Room.h"
#include "rooms/RoomEnemySeams.h"

namespace qv {

constexpr const char* EnemyCatalogFileName = "EnemyCatalog";
constexpr int EnemyGroupCount = int(EnemySize::Count);

// What a record's ids are checked against.
struct EnemyCatalogLimits {
    int32_t ParticleCount = 172;
    int32_t SoundCount = int32_t(SoundEvent::Count);
    int32_t EmitterCount = std::numeric_limits<int32_t>::max();  // no emitter catalog to check against yet
};

using EnemyGroups = std::array<std::vector<EnemyRecord>, EnemyGroupCount>;

EnemyGroups ReadEnemyGroups(BinaryReader& reader);
void ReadEnemyRecord(BinaryReader& reader, EnemyRecord& record);
void WriteEnemyRecord(BinaryWriter& writer, const EnemyRecord& record);
std::vector<uint8_t> WriteEnemyCatalogData(const EnemyGroups& groups);
std::vector<uint8_t> WriteEnemyCatalog(const EnemyGroups& groups);  // the container's bytes
// The content build's check of every id, enumeration, pose and frame, and of each record's size class (its group
// matches the width of its first Idle frame). Throws FormatError naming the first bad record.
void CheckEnemyGroups(const EnemyGroups& groups, const EnemyCatalogLimits& limits);

class EnemyCatalog final : public IEnemyCatalog, public IEnemyTemplates {
public:
    static EnemyCatalog& Instance();
    explicit EnemyCatalog(std::filesystem::path contentRoot);

    void Load();                      // "Content/EnemyCatalog"; throws CatalogError
    void Load(BinaryReader& reader);  // throws FormatError; keeps the old groups on failure
    void SetGroups(EnemyGroups groups);  // taken as a load takes them
    bool IsLoaded() const { return _loaded; }

    const EnemyGroups& Groups() const { return _groups; }
    // Null for a size without a group or an id outside it.
    const EnemyRecord* Template(EnemySize size, int32_t id) const;
    int32_t Count(EnemySize size) const;

    // IEnemyCatalog: live copies for the rooms. Bosses have their own catalog.
    std::shared_ptr<IEnemy> CopyEnemy(EnemySize size, int32_t id, Vector2 position, bool hasMoney) const override;
    std::shared_ptr<IEnemy> CopyBoss(int32_t id) const override;  // from the boss catalog

    // IEnemyTemplates: which designed spawns a room can use.
    int TemplateCount(EnemySize size) const override { return Count(size); }
    bool HideFromBestiary(EnemySize size, int id) const override;

private:
    std::filesystem::path _contentRoot;
    EnemyGroups _groups;
    bool _loaded = false;
};

}  // namespace qv
