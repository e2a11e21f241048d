// How big a level is and how hard, how likely its log terminal and stela are, which log a found terminal reveals,
// what an altar offers, and where a skill stands in the tree.
#include <bit>

#include "tuning/GameSettings.h"
#include "tuning/TuningFile.h"

namespace qv {

namespace {

// LogEntry bits 0-14: world w (0-4) owns bits w, w + 5 and w + 10.

// Upgrades that only make sense with a skill; the skill's query decides whether the altar may offer them.
struct SkillGate {
    UpgradeType Upgrade;
    bool (TuningRunView::*HasSkill)() const;
};
constexpr std::array<SkillGate, 9> SkillGates = {{
    {UpgradeType::UltraCombo, &TuningRunView::HasCombo},
    {UpgradeType::BitingHarder, &TuningRunView::HasDyingHard},
    {UpgradeType::TwiceTheRage, &TuningRunView::HasSuperFury},
    {UpgradeType::Empowerment, &TuningRunView::HasSuperFury},
    {UpgradeType::BulletBending, &TuningRunView::HasLethalClub},
    {UpgradeType::HeavyHitter, &TuningRunView::HasLethalClub},
    {UpgradeType::Rolling, &TuningRunView::HasBet},
    {UpgradeType::SwiftStrike, &TuningRunView::HasSmashDash},
    {UpgradeType::RisingStrike, &TuningRunView::HasSmashDash},
}};

struct WorldChances {
    int32_t Tileset;
    float ComputerLog, Stela;
};
constexpr std::array<WorldChances, 5> WorldChanceTable = {{
    {0, 1.0f / 3.0f, 0.4f},
    {2, 1.0f / 3.0f, 0.5f},
    {3, 0.5f, 0.6f},
    {5, 2.0f / 3.0f, 0.7f},
    {6, 0.75f, 0.8f},
}};
// The -1 is never compared: ChancesOf returns this row once the table has no match, as for
// tilesets 1, 4 and 7.
constexpr WorldChances OtherTilesetChances = {-1, 1.0f / 3.0f, 0.5f};

const WorldChances& ChancesOf(int32_t tileset) {
    for (const WorldChances& w : WorldChanceTable)
        if (w.Tileset == tileset) return w;
    return OtherTilesetChances;
}

// World 1-5 of a tileset with adaptive difficulty and logs; 0 for the hub, the tutorial and world 6.
int32_t WorldOf(int32_t tileset) {
    switch (tileset) {
        case 0: return 1;
        case 2: return 2;
        case 3: return 3;
        case 5: return 4;
        case 6: return 5;
        default: return 0;
    }
}

int32_t BossesBeaten(const TuningRunView& run) {
    return run.HasBeatFirstBoss() + run.HasBeatSecondBoss() + run.HasBeatThirdBoss() + run.HasBeatFourthBoss();
}

}  // namespace

// Enabled post-game room options win over the tileset. Otherwise worlds 1 to 4 start at 19 and
// shift by the bosses beaten, less an offset of 0 to 3. In tileset 3 the offset is 2, so one
// victory gives 19 - (1 - 2) = 20 and three give 18.
int32_t GameSettings::GetSuggestedLevelSize(int32_t tileset) const {
    const TuningRunView& run = Run();
    if (run.IsPostGame()) {
        if (run.PostGameRooms() == PostGameOptionType::Enabled) return PostGameRoomsBig - 1;
        if (run.PostGameRooms() == PostGameOptionType::EvenMoreEnabled) return PostGameRoomsBigger - 1;
    }
    const int32_t beaten = BossesBeaten(run);
    switch (tileset) {
        case 0: return 19 - beaten;
        case 2: return 19 - (beaten - 1);
        case 3: return 19 - (beaten - 2);
        case 5: return 19 - (beaten - 3);
        case 7: return 21;
        default: return 19;
    }
}

int32_t GameSettings::GetSuggestedMiniBossCount(int32_t tileset) const {
    switch (tileset) {
        case 3:
        case 5: return 2;
        case 6: return 3;
        default: return 1;
    }
}

// Progress sets a base of 0 to 3. Post-game runs then return before the adaptive part, so world
// difficulty has no effect on them; without an enabled difficulty option they get the base.
int32_t GameSettings::GetSuggestedHarderRooms(int32_t levelSize) const {
    const TuningRunView& run = Run();
    const int32_t tileset = run.Tileset();
    int32_t harder = 0;
    if (tileset == 6 || tileset == 7 || run.HasBeatFourthBoss()) harder = 3;
    else if (run.HasBeatThirdBoss()) harder = 2;
    else if (run.HasBeatSecondBoss() || run.HasBeatFirstBoss()) harder = 1;
    // Easy rooms take one off, but the test keeps a base of 1 from dropping to 0.
    if (run.ShouldSpawnEasyRooms() && harder > 1) --harder;

    if (run.IsPostGame()) {
        switch (run.PostGameDifficulty()) {
            case PostGameOptionType::Enabled:
                return TruncateTuningReal(static_cast<float>(levelSize) * PostGameDifficultyThreshold);
            case PostGameOptionType::EvenMoreEnabled: return levelSize;
            default: return harder;
        }
    }
    const int32_t world = WorldOf(tileset);
    if (run.AdaptiveDifficulty() && world != 0) {
        const int32_t d = run.WorldDifficulty(world);
        if (d == 0) harder = 0;
        else if (d < 0) harder -= d;  // deaths in this world add harder rooms
    }
    return harder < 0 ? 0 : harder;
}

// Adaptive difficulty is decided first: a world value of -2 gives 3 * 2 = 6 easier rooms. Zero and
// positive values fall through to the general setting, which gives 2 or 0.
int32_t GameSettings::GetSuggestedEasierRooms() const {
    const TuningRunView& run = Run();
    const int32_t world = WorldOf(run.Tileset());
    if (run.AdaptiveDifficulty() && !run.IsPostGame() && world != 0) {
        const int32_t d = run.WorldDifficulty(world);
        if (d < 0) return 3 * -d;
    }
    return run.ShouldSpawnEasyRooms() ? 2 : 0;
}

float GameSettings::ComputerLogChance() const { return ChancesOf(Run().Tileset()).ComputerLog; }

float GameSettings::StelaChance() const { return ChancesOf(Run().Tileset()).Stela; }

LogEntry GameSettings::GetRandomLog() {
    const TuningRunView& run = Run();
    const int32_t world = WorldOf(run.Tileset());
    uint32_t blocked = static_cast<uint32_t>(run.Logs()) & ((1u << LogCount) - 1);
    for (int32_t w = 1; w <= 5; ++w) {
        if (w == world) continue;
        const int32_t bit = w - 1;
        blocked |= (1u << bit) | (1u << (bit + 5)) | (1u << (bit + 10));
    }
    // Draws a rank among the free bits and walks to it. World 2 owns bits 1, 6 and 11; with bit 6
    // already found, two are free, and k = 1 lands on bit 11.
    const int32_t free = LogCount - std::popcount(blocked);
    const int32_t k = Random().Next(free);
    int32_t seen = 0;
    for (int32_t bit = 0; bit < LogCount; ++bit) {
        if (blocked & (1u << bit)) continue;
        if (seen++ == k) return static_cast<LogEntry>(1u << bit);
    }
    return LogEntry::None;
}

// ---- Altar offer

UpgradeType GameSettings::UpgradePool() const {
    const TuningRunView& run = Run();
    UpgradeType pool = _droppableUpgrades;
    // The cursed set replaces the ordinary one and is not added to it. Skill gates and owned
    // upgrades are still removed afterwards.
    if (run.HasAccursed() && run.Tileset() == run.CursedUpgradeTileset()) pool = _droppableCursedUpgrades;
    for (const SkillGate& gate : SkillGates)
        if (!(run.*gate.HasSkill)()) pool &= ~gate.Upgrade;
    return pool & ~run.Upgrades();
}

// At 1 HP the chance is the maximum, at the HP threshold half of it; a zero divisor gives NaN, which no test passes.
float GameSettings::DeterminationChance(UpgradeType pool) const {
    const TuningRunView& run = Run();
    const float hp = static_cast<float>(run.PlayerHP());
    const float maxHP = static_cast<float>(run.PlayerMaxHP());
    const float ratio = hp / maxHP;
    if (!(ratio <= AutoChanceOfDeterminationHPThreshold) || !Any(pool & UpgradeType::Determinaton))
        return 0.0f;
    // This runs from 0 at 1 HP to 1 at the threshold, and the next line maps it to 1 down to 0.5.
    // If maxHP times the threshold is 5, then 3 HP gives (3 - 1) / (5 - 1) = 0.5 and so 0.75 of
    // the maximum.
    float c = (hp - 1.0f) / (maxHP * AutoChanceOfDeterminationHPThreshold - 1.0f);
    c = c * -0.5f + 1.0f;
    return MaxChanceOfDetermination * c;
}

UpgradeType GameSettings::TakeFromPool(UpgradeType& pool) {
    // Counts the whole 64-bit value while the loop visits UpgradeBitCount bits, so a pool must
    // hold no bit at or above that count, or k could point past the last one visited. With bits 2,
    // 5 and 9 set, k = 1 takes bit 5.
    const int32_t k = Random().Next(std::popcount(static_cast<uint64_t>(pool)));
    int32_t seen = 0;
    for (int32_t bit = 0; bit < UpgradeBitCount; ++bit) {
        const UpgradeType flag = UpgradeFromBit(bit);
        if (!Any(pool & flag)) continue;
        if (seen++ == k) {
            // The caller's pool loses the bit, so later draws from it cannot return the same
            // upgrade.
            pool &= ~flag;
            return flag;
        }
    }
    return UpgradeType::None;
}

void GameSettings::GetDroppableUpgrades(std::span<UpgradeType> upgrades, bool reroll, bool isUpgradeRoom) {
    std::fill(upgrades.begin(), upgrades.end(), UpgradeType::None);
    const TuningRunView& run = Run();
    // A blessing ends the method before a pool is built or a random number drawn; the slots after
    // the first keep the None set above.
    if (!isUpgradeRoom && Any(run.PersistantBlessing())) {
        if (!upgrades.empty()) upgrades[0] = run.PersistantBlessing();
        return;
    }
    UpgradeType pool = UpgradePool();
    const float chance = DeterminationChance(pool);
    const int32_t count = run.HasGenerousAltar() ? GenerousAltarYeild : DefaultUpgradeCount;
    const UpgradeType determination = UpgradeType::Determinaton;
    // The owner sizes the array for the larger offer; a tuning file cannot make us write past it.
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(upgrades.size()); ++i) {
        // Each slot tries again until Determinaton has been taken, then the pool test stops it. A
        // reroll skips this extra chance, but the upgrade remains in the pool and can still come
        // from TakeFromPool.
        if (!reroll && chance > 0.0f && Any(pool & determination) && ChanceTest(chance)) {
            upgrades[i] = determination;
            pool &= ~determination;
            continue;
        }
        upgrades[i] = TakeFromPool(pool);
    }
}

// ---- Skill tree

int32_t GameSettings::GetSkillOrder(SkillType skill) const {
    for (int32_t p = 0; p < SkillCount; ++p)
        if ((_skillOrder[p] & skill) == skill) return p;  // None matches position 0
    // Reached when no position contains all the given flags; GetSkillPrice turns this into a price
    // of 0.
    return -1;
}

int32_t GameSettings::GetSkillPrice(int32_t skillId) const {
    // The mask keeps the shift below 32, since a larger one would be undefined; id 32 therefore
    // wraps to bit 0. The detour through the order is needed because _skillPrices is indexed by
    // tree position, not by skill id.
    const int32_t p = GetSkillOrder(static_cast<SkillType>(1u << (static_cast<uint32_t>(skillId) & 31u)));
    return p >= 0 ? _skillPrices[p] : 0;
}

}  // namespace qv
