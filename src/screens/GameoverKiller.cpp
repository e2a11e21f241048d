/*
 * Works out who or what ended a run and what the end screen says and shows about it. Choose turns
 * the last hit into a GameoverKiller by asking the catalogs for a template or by matching a tile
 * to a trap, and TextKeys later derives the string keys from the fields Choose filled in.
 * GameoverPose keeps its frame and clock in the enemy template itself, so whoever shows the same
 * template shares one pose. Enemy and trap texts depend on the order of the GameplayString enum.
 */
#include "screens/GameoverKiller.h"

#include "bosses/Boss.h"
#include "enemies/EnemyRecord.h"

namespace qv {

namespace {

constexpr int BossKeyCount = 7;
// Indexed by the boss's catalog id, in step with BossDescriptions. Naming each key frees boss
// texts from the enum order that enemies and traps rely on.
constexpr std::array<GameplayString, BossKeyCount> BossNames{
    GameplayString::Boss_FULLNAME1, GameplayString::Boss_FULLNAME2, GameplayString::Boss_FULLNAME3,
    GameplayString::Boss_FULLNAME4, GameplayString::Boss_FULLNAME5, GameplayString::Boss_FULLNAME6,
    GameplayString::Boss_FULLNAME7};
constexpr std::array<GameplayString, BossKeyCount> BossDescriptions{
    GameplayString::Boss_DESCRIPTION1, GameplayString::Boss_DESCRIPTION2, GameplayString::Boss_DESCRIPTION3,
    GameplayString::Boss_DESCRIPTION4, GameplayString::Boss_DESCRIPTION5, GameplayString::Boss_DESCRIPTION6,
    GameplayString::Boss_DESCRIPTION7};

// Each size group owns a run of key pairs up to the next group's first key: an id past its run has no text
// rather than another creature's.
struct CreatureKeys {
    GameplayString First;
    int Count;
};
// TextKeys picks a row with int(Size), so the rows must follow the values of EnemySize. Name and
// description keys alternate, which is why the distance between two groups is halved to get a
// creature count.
constexpr std::array<CreatureKeys, 3> EnemyKeys{{
    {GameplayString::SmallEnemy1_NAME, (int(GameplayString::MediumEnemy1_NAME) - int(GameplayString::SmallEnemy1_NAME)) / 2},
    {GameplayString::MediumEnemy1_NAME, (int(GameplayString::LargeEnemy1_NAME) - int(GameplayString::MediumEnemy1_NAME)) / 2},
    {GameplayString::LargeEnemy1_NAME, (int(GameplayString::W1Trap1_NAME) - int(GameplayString::LargeEnemy1_NAME)) / 2},
}};

// These are the ids TrapFor compares with, and they don't all match the names: Tileset6 is 7.
constexpr int Tileset1 = 0, Tileset3 = 3, Tileset6 = 7;

// The content build finds a key's slot by its name: the names must stand where the keys point.
constexpr bool Named(GameplayString key, std::string_view name) { return GameplayStringNames[size_t(key)] == name; }
// A key added to the enum or to the name table alone, ahead of one of these, shifts the two apart
// and stops the build.
static_assert(Named(GameplayString::Boss_DESCRIPTION7, "Boss_DESCRIPTION7"));
static_assert(Named(GameplayString::Gameover_CONTINUE, "Gameover_CONTINUE"));
static_assert(Named(GameplayString::SmallEnemy1_NAME, "SmallEnemy1_NAME"));
static_assert(Named(GameplayString::MediumEnemy1_NAME, "MediumEnemy1_NAME"));
static_assert(Named(GameplayString::LargeEnemy1_NAME, "LargeEnemy1_NAME"));
static_assert(Named(GameplayString::W6Trap1_DESCRIPTION, "W6Trap1_DESCRIPTION"));

}  // namespace

// In Tileset1 and Tileset6 the tileset alone decides and tileId is ignored. In Tileset3 ids 13 to
// 16 are the jet and 18 the cloud, while 17 gives None.
GameoverTrapType GameoverKiller::TrapFor(int tileset, int32_t tileId) {
    switch (tileset) {
        case Tileset1: return GameoverTrapType::W1Spikes;
        case Tileset3:
            if (tileId >= 13 && tileId <= 16) return GameoverTrapType::W3ToxicJet;
            return tileId == 18 ? GameoverTrapType::W3ToxicCloud : GameoverTrapType::None;
        case Tileset6: return GameoverTrapType::W6Block;
        default: return GameoverTrapType::None;
    }
}

GameoverKiller GameoverKiller::Choose(HitSource lastHit, int tileset, const IGameoverCatalogs& catalogs) {
    GameoverKiller killer;
    auto enemy = [&](EnemySize size) {
        if (const EnemyRecord* record = catalogs.EnemyTemplate(size, lastHit.ID)) {
            killer.Enemy = record;
            // The size comes from the record, not from the hit type, and it later selects the row
            // of EnemyKeys that CatalogID is checked against.
            killer.Size = record->Size();
            killer.CatalogID = lastHit.ID;
        }
    };
    switch (lastHit.Type) {
        case HitSourceType::Boss:
            if (const Boss* boss = catalogs.BossTemplate(lastHit.ID)) {
                killer.BossTemplate = boss;
                killer.Size = EnemySize::Boss;
                killer.CatalogID = lastHit.ID;
            }
            break;
        case HitSourceType::SpecialTile: killer.Trap = TrapFor(tileset, lastHit.ID); break;
        case HitSourceType::SmallEnemy: enemy(EnemySize::Small); break;
        case HitSourceType::MediumEnemy: enemy(EnemySize::Medium); break;
        case HitSourceType::LargeEnemy: enemy(EnemySize::Large); break;
        // Both leave the default killer, for which Exists() is false.
        case HitSourceType::None:
        case HitSourceType::JumpChallenge: break;
    }
    return killer;
}

// On false neither output has been written. Creatures are tested before the trap, and a boss
// before an enemy.
bool GameoverKiller::TextKeys(GameplayString& name, GameplayString& description) const {
    int first = -1;
    if (BossTemplate) {
        if (CatalogID < 0 || CatalogID >= BossKeyCount) return false;
        name = BossNames[size_t(CatalogID)];
        description = BossDescriptions[size_t(CatalogID)];
        return true;
    }
    if (Enemy) {
        const int group = int(Size);
        if (group < 0 || group >= int(EnemyKeys.size()) || CatalogID < 0 || CatalogID >= EnemyKeys[size_t(group)].Count)
            return false;
        // Two keys per creature: CatalogID 3 puts the name 6 keys after the group's first and the
        // description 7 after it.
        first = int(EnemyKeys[size_t(group)].First) + 2 * CatalogID;
    } else if (Trap != GameoverTrapType::None && Trap != GameoverTrapType::Count) {
        // None takes value 0, hence the minus one. W3ToxicJet is 2, so its name lies 2 keys after
        // W1Trap1_NAME; the trap keys must keep the order of GameoverTrapType.
        first = int(GameplayString::W1Trap1_NAME) + 2 * (int(Trap) - 1);
    } else {
        return false;
    }
    name = GameplayString(first);
    description = GameplayString(first + 1);
    return true;
}

void GameoverPose::Update(const EnemyRecord& enemy, float gameTime) {
    const auto& frames = enemy.FramesOf(enemy.GameoverAnimation);
    const float frameTime = enemy.Animations->FrameTimes[size_t(enemy.GameoverAnimation)];
    if (frames.empty()) return;
    enemy.GameoverFrameTime += gameTime;
    if (enemy.GameoverFrameTime < frameTime) return;
    // Subtracting keeps the surplus time for the next step: with a frame time of 0.1, a clock at
    // 0.13 goes on from 0.03.
    enemy.GameoverFrameTime -= frameTime;
    enemy.GameoverFrame = (enemy.GameoverFrame + 1) % int(frames.size());
}

Rectangle GameoverPose::Source(const EnemyRecord& enemy) {
    const auto& frames = enemy.FramesOf(enemy.GameoverAnimation);
    if (frames.empty()) return {};
    // The modulo keeps the index inside this animation even if the stored frame number is larger
    // than its frame count.
    Rectangle source = frames[size_t(enemy.GameoverFrame) % frames.size()];
    source.X += enemy.BestiaryOffsetX;
    source.Y += enemy.BestiaryOffsetY;
    return source;
}

}  // namespace qv
