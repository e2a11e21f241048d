#include "state/SaveFile.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/BinaryIO.h"
#include "state/GameStates.h"
#include "state/ProgressTypes.h"
#include "state/UpgradeTypes.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Reads each item into the image.
class ItemReader {
public:
    explicit ItemReader(BinaryReader& reader) : _r(reader) {}
    void Bool(bool& v) { v = _r.ReadBoolean(); }
    void Int32(int32_t& v) { v = _r.ReadInt32(); }
    void UInt32(uint32_t& v) { v = _r.ReadUInt32(); }
    void Single(float& v) { v = _r.ReadSingle(); }
    void Double(double& v) { v = _r.ReadDouble(); }
    void Int32List(std::vector<int32_t>& values) {
        values.resize(_r.CheckCount(_r.ReadInt32(), 4));
        for (int32_t& v : values) v = _r.ReadInt32();
    }
    void BoolList(std::vector<uint8_t>& values) {
        values.resize(_r.CheckCount(_r.ReadInt32(), 1));
        for (uint8_t& v : values) v = _r.ReadBoolean() ? 1 : 0;
    }
    // A stored snapshot starts cleared and reset, then takes the record.
    void Run(RunState& run, int version) {
        run = RunState{};
        run.Reset();
        run.Load(_r, version);
    }

private:
    BinaryReader& _r;
};

// Writes each item of the image.
class ItemWriter {
public:
    explicit ItemWriter(BinaryWriter& writer) : _w(writer) {}
    void Bool(bool v) { _w.WriteBoolean(v); }
    void Int32(int32_t v) { _w.WriteInt32(v); }
    void UInt32(uint32_t v) { _w.WriteUInt32(v); }
    void Single(float v) { _w.WriteSingle(v); }
    void Double(double v) { _w.WriteDouble(v); }
    void Int32List(const std::vector<int32_t>& values) {
        _w.WriteInt32(int32_t(values.size()));
        for (int32_t v : values) _w.WriteInt32(v);
    }
    void BoolList(const std::vector<uint8_t>& values) {
        _w.WriteInt32(int32_t(values.size()));
        for (uint8_t v : values) _w.WriteBoolean(v != 0);
    }
    void Run(const RunState& run, int version) { run.Save(_w, version); }

private:
    BinaryWriter& _w;
};

// The layout, once for both directions: each block is the items a version added, in file order.
template <class IO, class Image>
void VisitItems(IO& io, Image& s, int v) {
    io.Int32(s.UnlockedSkillBranches);
    io.Int32(s.PlayerSkillPoints);
    io.UInt32(s.Skills);
    io.Bool(s.HasReachedTheHub);
    if (v >= 1) io.Bool(s.HasAcquiredCucumber);
    if (v >= 2) {
        for (auto* flag : {&s.HasFirstTalkedToMerchant, &s.HasFirstTalkedToHub, &s.HasReadTreeExplaination,
                           &s.HasFreeSkillPoint})
            io.Bool(*flag);
    }
    if (v >= 3) {
        for (auto* flag : {&s.HasStartedGame, &s.HasReachedBossDoor, &s.HasBeatMiniBoss}) io.Bool(*flag);
    }
    if (v >= 4) {
        io.UInt32(s.StatsAttempts);
        io.Double(s.StatsPlayTime);
        io.Double(s.StatsTotalTime);
        for (auto* stat : {&s.StatsJudges, &s.StatsMoney, &s.StatsSkillPoints, &s.StatsExploredRooms, &s.StatsEnemyKO})
            io.UInt32(*stat);
    }
    if (v >= 5) {
        for (auto* flag : {&s.HasFirstRevived, &s.HasReadBoss1Tips, &s.HasReadBoss2Tips, &s.HasReadBoss3Tips})
            io.Bool(*flag);
    }
    if (v >= 6) {
        io.UInt32(s.Logs);
        for (auto* flag : {&s.HasAcquiredComputer, &s.HasInstalledComputer, &s.HasReadComputerInstruction,
                           &s.HasUsedComputer})
            io.Bool(*flag);
    }
    if (v >= 7) {
        io.Bool(s.HasReadBoss4Tips);
        io.Bool(s.HasTalkedToHubAboutMerchant);
    }
    if (v >= 8) {
        io.Bool(s.HasClearedALevel);
        for (auto* list : {&s.BestiarySmall, &s.BestiaryMedium, &s.BestiaryLarge, &s.BestiaryBosses}) io.Int32List(*list);
    }
    if (v >= 9) io.UInt32(s.EnabledSkills);
    if (v >= 10) {
        for (auto& damage : s.StatsDealtDamageHistory) io.Single(damage);
        io.Int32(s.GamesSinceLastHelp);
        for (auto* flag : {&s.HasFirstTalkedToHelp, &s.HasTalkedToHubAboutHelp, &s.HasTalkedToMerchantAboutHelp})
            io.Bool(*flag);
    }
    if (v >= 11) io.UInt32(s.PersistantUpgradeLow);
    if (v >= 12) io.Bool(s.HasEnteredAChallenge);
    if (v >= 13) io.Bool(s.HasReadBoss5Tips);
    if (v >= 15) {
        for (auto& option : s.PostGame) io.Int32(option);
    }
    if (v >= 16) io.Int32(s.PostGameBestScore);
    if (v >= 17) {
        for (auto* flag : {&s.HasTalkedToHubAboutNoGreed, &s.HasTalkedToHelpAboutNoGreed,
                           &s.HasTalkedToMerchant2AboutNoGreed, &s.HasTalkedToMerchant3AboutNoGreed})
            io.Bool(*flag);
    }
    if (v >= 18) {
        io.Bool(s.HasTalkedToHubAboutEnding);
        io.Bool(s.HasTalkedToMerchantAboutEnding);
        for (auto& flag : s.HasTalkedToHubAboutWorld) io.Bool(flag);
        for (auto* flag : {&s.HasFirstTalkedToMerchant2, &s.HasFirstTalkedToMerchant3, &s.HasTalkedToHelpAboutGreed2})
            io.Bool(*flag);
    }
    if (v >= 19) {
        for (auto& flag : s.StelaFound) io.Bool(flag);
        io.Int32(s.StelaTalked);
    }
    if (v >= 20) io.Bool(s.HasMetGreedBoss);
    if (v >= 22) {
        io.Bool(s.HasFirstTalkedToHelpSpeedrun);
        io.Bool(s.HasFirstTalkedToHelpStart);
    }
    if (v >= 23) {
        io.Int32(s.SinkRequirement);
        io.Int32(s.CurrentSinkValue);
        io.BoolList(s.AcquiredAchievements);
    }
    if (v >= 24) io.BoolList(s.ReadWeaponMods);
    if (v >= 25) io.Bool(s.HasTalkedAboutCancel);
    if (v >= 26) {
        io.Bool(s.HasRunState);
        if (s.HasRunState) io.Run(s.Run, v);
    }
    if (v >= 27) {
        for (auto& difficulty : s.WorldDifficulty) io.Int32(difficulty);
        io.Bool(s.HasReadDifficultyNotice);
    }
    if (v >= 29) io.UInt32(s.PersistantUpgradeHigh);
}

constexpr int MinWorldDifficulty = -4, MaxWorldDifficulty = 1;
constexpr int StelaCount = 5;
// Far more games than anyone plays, and far from the top of the type: one more never wraps.
constexpr int32_t MaxCountedGames = 1'000'000'000;
constexpr int MaxSkillBranches = 7;
constexpr int BlessingHighBitsVersion = 29;  // the version that appended the blessing's high word
// Every named skill: bits 0 to 28 and BloodRain; bit 29 only marks the end of the tree.
constexpr uint32_t KnownSkills = (uint32_t(SkillType::Count) - 1) | uint32_t(SkillType::BloodRain);
constexpr uint32_t KnownLogs = uint32_t(LogEntry::Count) - 1;
constexpr uint64_t KnownUpgrades = uint64_t(UpgradeType::Count) - 1;

void Require(BinaryReader& reader, bool ok, const std::string& what) {
    if (!ok) reader.Fail(what);
}

// At most one upgrade, and a known one.
bool IsBlessing(uint32_t low, uint32_t high) {
    const uint64_t blessing = uint64_t(high) << 32 | low;
    return (blessing & ~KnownUpgrades) == 0 && std::popcount(blessing) <= 1;
}

// The range is that of the value the game state will hold: files before 2 have theirs replaced by migration A,
// and files before 21 have a lower one raised to the default by migration E.
bool IsSkillBranchCount(int version, int32_t branches) {
    if (version < 2) return true;
    if (version < 21) return branches <= MaxSkillBranches;
    return branches >= 0 && branches <= MaxSkillBranches;
}

// Ranges of the lifetime items, checked before the game state takes any of them.
void CheckValues(BinaryReader& reader, const SaveImage& s) {
    int v = s.Version;
    // Files before 2 hold a skill tree of their own; the migration refunds its bits, whatever they were.
    if (v >= 2) Require(reader, (s.Skills & ~KnownSkills) == 0, "unknown skills");
    Require(reader, (s.EnabledSkills & ~KnownSkills) == 0, "unknown enabled skills");
    Require(reader, IsSkillBranchCount(v, s.UnlockedSkillBranches), "skill branch count out of range");
    Require(reader, (s.Logs & ~KnownLogs) == 0, "unknown logs");
    for (const auto* list : {&s.BestiarySmall, &s.BestiaryMedium, &s.BestiaryLarge, &s.BestiaryBosses})
        for (int32_t state : *list)
            Require(reader, state >= 0 && state <= int32_t(BestiaryState::Full), "unknown bestiary state");
    Require(reader, IsBlessing(s.PersistantUpgradeLow, s.PersistantUpgradeHigh), "unknown blessing");
    for (int32_t option : s.PostGame)
        Require(reader, option >= 0 && option <= int32_t(PostGameOptionType::EvenMoreEnabled),
                "unknown post-game option");
    for (int32_t difficulty : s.WorldDifficulty)
        Require(reader, difficulty >= MinWorldDifficulty && difficulty <= MaxWorldDifficulty,
                "world difficulty out of range");
}

// A time or damage figure that is not a number, infinite or negative counts as none: the statistic is lost,
// the rest of the save stands.
template <class Real> Real Plain(Real value) { return std::isfinite(value) && value > 0 ? value : Real(0); }

// Numbers that read well but that the game could never have written: brought back into the range the game
// keeps them in, so that no sum on them overflows or spreads a NaN. What cannot be mended this way (an
// unknown enumeration or flag) was refused by CheckValues.
void ClampValues(SaveImage& s) {
    s.PlayerSkillPoints = std::clamp(s.PlayerSkillPoints, 0, GameSettings::MaxMoney);
    s.StatsAttempts = std::min(s.StatsAttempts, uint32_t(MaxCountedGames));
    s.StatsPlayTime = Plain(s.StatsPlayTime);
    s.StatsTotalTime = Plain(s.StatsTotalTime);
    for (float& damage : s.StatsDealtDamageHistory) damage = Plain(damage);
    // -1 just after help was given; counted up at every game over.
    s.GamesSinceLastHelp = std::clamp(s.GamesSinceLastHelp, -1, MaxCountedGames);
    s.PostGameBestScore = std::max(s.PostGameBestScore, 0);
    s.StelaTalked = std::clamp(s.StelaTalked, 0, StelaCount);
    s.SinkRequirement = std::clamp(s.SinkRequirement, GameSettings::MinSinkRequirement,
                                   std::max(GameSettings::MinSinkRequirement, GameSettings::MaxSinkRequirement));
    s.CurrentSinkValue = std::clamp(s.CurrentSinkValue, 0, s.SinkRequirement);
}

// A real number of the run that the game only ever counts up from zero.
float Counted(float value) { return std::isfinite(value) && value > 0 ? value : 0.0f; }

// The run's numbers as the game keeps them: health within its bounds, money within the bank's cap, the combo
// within the largest multiplier an upgrade allows, the gauges and clocks plain numbers, the player inside the
// room. The game wraps a player who leaves a side without a door, so a stored position is in the room or a step
// past its edge, which is brought back onto the edge. One farther out (or no number at all) cannot be placed
// without guessing where the room is free: Problem() names it and the run is set aside.
void ClampRun(RunState& r) {
    r.PlayerMaxHP = std::clamp(r.PlayerMaxHP, 1, std::max(GameSettings::MaxHP, 1));
    r.PlayerHP = std::min(r.PlayerHP, r.PlayerMaxHP);  // none left is a run that is over: IsValid refuses it
    r.PlayerMaxShield = std::max(r.PlayerMaxShield, 0);
    r.PlayerShield = std::clamp(r.PlayerShield, 0, r.PlayerMaxShield);
    for (int32_t* money : {&r.PlayerMoney, &r.PlayerPendingMoney, &r.PlayerPendingSkillPoints})
        *money = std::clamp(*money, 0, GameSettings::MaxMoney);
    const int32_t maxCombo = std::max(GameStates::DefaultMaxCombo, GameSettings::UltraComboMax);
    r.PlayerLowCombo = std::clamp(r.PlayerLowCombo, 0, 9);
    r.PlayerHighCombo = std::clamp(r.PlayerHighCombo, 0, maxCombo / 10);
    if (r.PlayerHighCombo * 10 + r.PlayerLowCombo > maxCombo) {
        r.PlayerHighCombo = maxCombo / 10;
        r.PlayerLowCombo = maxCombo % 10;
    }
    r.PlayerSpecialProgress = std::min(Counted(r.PlayerSpecialProgress), GameStates::_playerSpecialFull);
    r.PlayerFury = Counted(r.PlayerFury);
    r.PlayerAmmo = std::max(r.PlayerAmmo, 0);
    for (float* time : {&r.CurrentGameTime, &r.CurrentPausedGameTime, &r.CurrentTilesetTime, &r.CurrentDamageDealt})
        *time = Counted(*time);
    r.GambleChance = std::clamp(Counted(r.GambleChance), 0.0f, 1.0f);
    const auto nearRoom = [](float v, float side) {
        return v >= -RunState::EdgeStep && v <= side + RunState::EdgeStep;  // false for a NaN
    };
    Vector2& at = r.PlayerPosition;
    if (nearRoom(at.X, RunState::RoomPixelsWide) && nearRoom(at.Y, RunState::RoomPixelsHigh)) {
        at.X = std::clamp(at.X, 0.0f, RunState::RoomPixelsWide);
        at.Y = std::clamp(at.Y, 0.0f, RunState::RoomPixelsHigh);
    }
}

}  // namespace

std::vector<uint8_t> WriteSaveImage(const SaveImage& image, int version) {
    BinaryWriter writer;
    writer.WriteByte(uint8_t(version));
    ItemWriter io(writer);
    VisitItems(io, image, version);
    return writer.Take();
}

SaveImage ReadSaveImage(std::span<const uint8_t> bytes, const std::string& sourceName, const RoomIdCheck& isRoom) {
    BinaryReader reader(bytes, sourceName);
    // The game never wrote a file of nothing but zeros (its version byte is never 0): that is what a power cut
    // leaves of a file whose blocks were allocated but never written.
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }) && !bytes.empty())
        reader.Fail("nothing but zeros");
    SaveImage image;
    const int stored = reader.ReadByte();
    const bool newer = stored > SaveFormatVersion;
    image.StoredVersion = stored;
    // A newer game's file starts with our items up to 28; what it appended after them is unknown to us, so the
    // blessing's high word is only taken where it stands and makes sense.
    image.Version = newer ? BlessingHighBitsVersion - 1 : stored;
    ItemReader io(reader);
    VisitItems(io, image, image.Version);
    if (newer && reader.Remaining() >= 4) {
        const uint32_t high = reader.ReadUInt32();
        if (IsBlessing(image.PersistantUpgradeLow, high)) {
            image.PersistantUpgradeHigh = high;
            image.Version = BlessingHighBitsVersion;
        }
    }
    // Anything after the last item belongs to a newer version and is ignored.
    CheckValues(reader, image);
    ClampValues(image);
    if (image.HasRunState) ClampRun(image.Run);
    if (image.HasRunState && image.Run.IsValid()) image.RunProblem = image.Run.Problem(isRoom);
    return image;
}

}  // namespace qv
