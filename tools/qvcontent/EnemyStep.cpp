/*
 * Turns the enemy JSON files into records, gives every animation frame its place in a texture, and
 * hands the result to two users: Build, which writes the catalog the game reads, and AddEnemyArt,
 * which lists the same rectangles as sprites to draw. Both go through LoadEnemySources, so the
 * catalog and the pictures agree as long as the placing there stays repeatable. While it reads, a
 * JSON pointer follows the current value, so that any exception can be reported with its file and
 * line. Sorting and the id checks come after all files are read, because a group may be spread
 * over several of them.
 */
#include "qvcontent/EnemyStep.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <stdexcept>

#include "qvcontent/ContentStep.h"
#include "qvcontent/GameoverArt.h"
#include "qvcontent/Json.h"
#include "qvcontent/SourceLines.h"
#include "qvcontent/ParticleStep.h"
#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "world/CatalogContainer.h"

namespace qv::tools {

namespace {

using nlohmann::json;
using Setter = std::function<void(EnemyRecord&, const json&)>;

// The position of a name is the number of its EnemyAnimationState, used both to store frames and
// to look names up, so the order must match the enum. A list that is too short still compiles and
// leaves null entries at the end.
constexpr std::array<const char*, EnemyAnimationCount> AnimationNames{
    "Idle", "WallIdle", "Walking", "WallWalking", "Turning", "WallTurning", "IdleAlt", "Appearing", "Disappearing",
    "LockedAnimation", "Charging", "AltCharging", "WallCharging", "AltWallCharging", "ChargeBlinking",
    "AltChargeBlinking", "WallChargeBlinking", "AltWallChargeBlinking", "Firing", "AltFiring", "WallFiring",
    "AltWallFiring", "StoppingFire", "AltStoppingFire", "WallStoppingFire", "AltWallStoppingFire", "Smashed",
    "WallSmashed"};

// A name becomes its position in the list, so "Teleporting" in the MoveType list gives 3; an
// integer is taken as the value itself. Anything else, a number such as 3.0 included, is refused
// with the field's name.
int MemberOf(const json& v, const std::vector<std::string>& names, const std::string& field) {
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_string()) {
        const auto it = std::find(names.begin(), names.end(), v.get<std::string>());
        if (it != names.end()) return int(it - names.begin());
    }
    throw std::runtime_error(field + ": " + v.dump() + " is no member");
}

// The two extra names take the numbers EnemyAnimationCount and EnemyAnimationCount + 1, so a
// record's animation fields can name them. Layout::Place searches the bare table instead, so
// neither can be given frames.
std::vector<std::string> AnimationList() {
    std::vector<std::string> names(AnimationNames.begin(), AnimationNames.end());
    names.push_back("Count");
    names.push_back("None");
    return names;
}

// The field's own type decides what the JSON may hold: a bool field wants true or false, for
// instance. A value of the wrong type makes get throw, and LoadEnemySources turns that into a
// refusal with a line.
template <class T> Setter Number(T EnemyRecord::*field) {
    return [field](EnemyRecord& r, const json& v) { r.*field = v.get<T>(); };
}
// A list shorter than two makes at throw; entries after the second are not read.
Setter Point2(Vector2 EnemyRecord::*field) {
    return [field](EnemyRecord& r, const json& v) { r.*field = {v.at(0).get<float>(), v.at(1).get<float>()}; };
}
// The four numbers go to the constructor in list order, the same order in which LoadEnemySources
// passes its defaults.
Setter Collider(RectangleCollider EnemyRecord::*field) {
    return [field](EnemyRecord& r, const json& v) {
        r.*field = RectangleCollider(v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), v.at(3).get<float>());
    };
}
// The setter keeps its own copies of the list and the name, because it lives on in the static map
// after the caller's temporaries are gone.
template <class E> Setter Member(E EnemyRecord::*field, std::vector<std::string> names, std::string name) {
    return [field, names = std::move(names), name = std::move(name)](EnemyRecord& r, const json& v) {
        r.*field = E(MemberOf(v, names, name));
    };
}
// Sounds are given by number only; a name in the JSON makes get throw.
template <class E> Setter Sound(E EnemyRecord::*field) {
    return [field](EnemyRecord& r, const json& v) { r.*field = E(v.get<int32_t>()); };
}

// The keys are the names allowed under "Values". A record field without an entry here cannot be
// set from the content files: its name would be refused as an unknown value.
const std::map<std::string, Setter>& Setters() {
    using R = EnemyRecord;
    // Built once, on the first call, and shared by every enemy after that; the setters hold no
    // state of a particular record.
    static const std::map<std::string, Setter> setters = [] {
        const std::vector<std::string> anim = AnimationList();
        std::map<std::string, Setter> s{
            {"HideFromBestiary", Number(&R::HideFromBestiary)},
            {"EmitterModelId", Number(&R::EmitterModelId)}, {"AltEmitterModelId", Number(&R::AltEmitterModelId)},
            {"FireWarningTime", Number(&R::FireWarningTime)}, {"AltFireWarningTime", Number(&R::AltFireWarningTime)},
            {"IsSmashable", Number(&R::IsSmashable)}, {"AltIsSmashable", Number(&R::AltIsSmashable)},
            {"MaintainFireTime", Number(&R::MaintainFireTime)}, {"AltMaintainFireTime", Number(&R::AltMaintainFireTime)},
            {"DualWeaponBehavior", Member(&R::DualWeaponBehavior, {"None", "CornerAndCenter", "CornerAndCenterBis",
                                                                   "FreeMovingAndCenter", "FreeMoving"}, "DualWeaponBehavior")},
            {"ChanceToUseAltWeapon", Number(&R::ChanceToUseAltWeapon)},
            {"DualWeaponDefault", Member(&R::DualWeaponDefault, {"Random", "Base", "Alt"}, "DualWeaponDefault")},
            {"WeaponExplosion", Number(&R::WeaponExplosion)},
            {"StopBeforeExplosionTime", Number(&R::StopBeforeExplosionTime)},
            {"SmashResist", Number(&R::SmashResist)}, {"InitialHP", Number(&R::InitialHP)},
            {"StunDamageModifier", Number(&R::StunDamageModifier)},
            {"ExplosionParticle", Number(&R::ExplosionParticle)},
            {"ContactExplosionParticle", Number(&R::ContactExplosionParticle)},
            {"ContactRange", Number(&R::ContactRange)}, {"ExplosionRange", Number(&R::ExplosionRange)},
            {"BulletResistance", Number(&R::BulletResistance)},
            {"MoveType", Member(&R::MoveType, {"FollowingPlayer", "FollowingEnemy", "NotMoving", "Teleporting",
                                               "RandomlyMoving", "StayingOnWall", "Bouncing", "FollowingAllWalls"}, "MoveType")},
            {"AttackType", Member(&R::AttackType, {"NotAttacking", "FiringRandomly", "ExplodingOnContact",
                                                   "FiringOnSight", "AttackOnContact", "ExplodingOnSight"}, "AttackType")},
            {"DefaultAnimation", Member(&R::DefaultAnimation, anim, "DefaultAnimation")},
            {"ActivationAnimation", Member(&R::ActivationAnimation, anim, "ActivationAnimation")},
            {"FootstepAnimation", Member(&R::FootstepAnimation, anim, "FootstepAnimation")},
            {"GameoverAnimation", Member(&R::GameoverAnimation, anim, "GameoverAnimation")},
            {"MinTimeBeforeActivation", Number(&R::MinTimeBeforeActivation)},
            {"MaxTimeBeforeActivation", Number(&R::MaxTimeBeforeActivation)},
            {"TargetDistanceMin", Number(&R::TargetDistanceMin)}, {"TargetDistanceMax", Number(&R::TargetDistanceMax)},
            {"MoveSpeed", Number(&R::MoveSpeed)}, {"FloattingSpeed", Number(&R::FloattingSpeed)},
            {"FiringMoveFactor", Number(&R::FiringMoveFactor)}, {"AltFiringMoveFactor", Number(&R::AltFiringMoveFactor)},
            {"MoveActionTime", Number(&R::MoveActionTime)},
            {"MinMoveActionTime", Number(&R::MinMoveActionTime)}, {"MaxMoveActionTime", Number(&R::MaxMoveActionTime)},
            {"ChanceToWait", Number(&R::ChanceToWait)},
            {"HitOnFiring", Number(&R::HitOnFiring)}, {"HitOnAltFiring", Number(&R::HitOnAltFiring)},
            {"IsGrounded", Number(&R::IsGrounded)}, {"FollowsPlayer", Number(&R::FollowsPlayer)},
            {"ChanceToIdleWhileFollowing", Number(&R::ChanceToIdleWhileFollowing)},
            {"BorderAvoid", Number(&R::BorderAvoid)}, {"BorderFireAvoid", Number(&R::BorderFireAvoid)},
            {"HasWarpVision", Number(&R::HasWarpVision)}, {"FiringSmashResist", Number(&R::FiringSmashResist)},
            {"AltFiringSmashResist", Number(&R::AltFiringSmashResist)}, {"CantBeMoved", Number(&R::CantBeMoved)},
            {"WarpBounce", Number(&R::WarpBounce)},
            {"Family", Member(&R::Family, {"Construct", "Creature", "Devil"}, "Family")},
            {"TeleportMidLife", Number(&R::TeleportMidLife)}, {"HideTimeFactor", Number(&R::HideTimeFactor)},
            {"MinAttackActionTime", Number(&R::MinAttackActionTime)},
            {"MaxAttackActionTime", Number(&R::MaxAttackActionTime)},
            {"WeaponOffset", Point2(&R::WeaponOffset)},
            {"ForcedHitTimeSmash", Number(&R::ForcedHitTimeSmash)}, {"ForcedHitSpeedSmash", Number(&R::ForcedHitSpeedSmash)},
            {"ForceHitReboundFactorSmash", Number(&R::ForceHitReboundFactorSmash)},
            {"BulletRecoilResistance", Number(&R::BulletRecoilResistance)},
            {"IdleParticle", Number(&R::IdleParticle)}, {"IdleParticleTime", Number(&R::IdleParticleTime)},
            {"RotationCenter", Point2(&R::RotationCenter)}, {"WarningPosition", Point2(&R::WarningPosition)},
            {"StunEffectPosition", Point2(&R::StunEffectPosition)},
            {"WarningDistance", Number(&R::WarningDistance)}, {"StunDelay", Number(&R::StunDelay)},
            {"FuryEarned", Number(&R::FuryEarned)}, {"Money", Number(&R::Money)},
            {"ChargingParticle", Number(&R::ChargingParticle)}, {"AltChargingParticle", Number(&R::AltChargingParticle)},
            {"LockAimOnChargeTime", Number(&R::LockAimOnChargeTime)}, {"LockAimWhileFiring", Number(&R::LockAimWhileFiring)},
            {"AttackLimit", Number(&R::AttackLimit)}, {"AltAttackLimit", Number(&R::AltAttackLimit)},
            {"FleeDistance", Number(&R::FleeDistance)}, {"SteerDistance", Number(&R::SteerDistance)},
            {"IsFlippable", Member(&R::IsFlippable, {"None", "MoveDirection", "AttackDirection"}, "IsFlippable")},
            {"MustSeePlayerToAttack", Number(&R::MustSeePlayerToAttack)},
            {"RespondToAttack", Member(&R::RespondToAttack, {"Slash", "Dash", "Smash", "Blast", "All", "None"}, "RespondToAttack")},
            {"MinReinforcementsTime", Number(&R::MinReinforcementsTime)},
            {"MaxReinforcementsTime", Number(&R::MaxReinforcementsTime)},
            {"InitialReinforcementsTime", Number(&R::InitialReinforcementsTime)},
            {"MinReinforcementsWave", Number(&R::MinReinforcementsWave)},
            {"MaxReinforcementsWave", Number(&R::MaxReinforcementsWave)},
            {"ReinforcementsSpawnWhenAttacking", Number(&R::ReinforcementsSpawnWhenAttacking)},
            {"AlertDamageThreshold", Number(&R::AlertDamageThreshold)},
            {"MinAlertWave", Number(&R::MinAlertWave)}, {"MaxAlertWave", Number(&R::MaxAlertWave)},
            {"MoveCollider", Collider(&R::MoveCollider)}, {"HitCollider", Collider(&R::HitCollider)},
            {"FootstepSoundTime", Number(&R::FootstepSoundTime)},
            {"BestiaryOffsetX", Number(&R::BestiaryOffsetX)}, {"BestiaryOffsetY", Number(&R::BestiaryOffsetY)},
        };
        // The first pair fixes the type of the whole list and the braced ones convert to it, so a
        // sound field of another type would not compile here.
        for (auto [name, field] :
             {std::pair{"ChargeSound", &R::ChargeSound}, {"AttackSound", &R::AttackSound},
              {"AttackMaintainSound", &R::AttackMaintainSound}, {"AttackStartSound", &R::AttackStartSound},
              {"AltChargeSound", &R::AltChargeSound}, {"AltAttackSound", &R::AltAttackSound},
              {"AltAttackMaintainSound", &R::AltAttackMaintainSound}, {"AltAttackStartSound", &R::AltAttackStartSound},
              {"CooldownSound", &R::CooldownSound}, {"AltCooldownSound", &R::AltCooldownSound},
              {"GetHitSound", &R::GetHitSound}, {"DeathSound", &R::DeathSound}, {"LockSound", &R::LockSound},
              {"FootstepSound", &R::FootstepSound}, {"AppearSound", &R::AppearSound},
              {"AltAppearSound", &R::AltAppearSound}, {"DisappearSound", &R::DisappearSound},
              {"ExplosionSound", &R::ExplosionSound}, {"ActivationSound", &R::ActivationSound},
              {"FirstIdlingSound", &R::FirstIdlingSound}, {"CollideSound", &R::CollideSound}})
            s.emplace(name, Sound(field));
        return s;
    }();
    return setters;
}

// Bands stacked from the top of each texture; a band wraps onto further rows when a sprite's frames do not fit.
class Layout {
public:
    // `at` follows the value being read, so that a refusal can name its line.
    EnemyFrames Place(int texture, int size, const json& animations, std::string& at) {
        const std::string record = at;
        EnemyFrames frames;
        // A texture seen for the first time starts at row 0. The reference lets the new top be
        // stored once the band's height is known.
        int& top = _top[texture];
        int x = 0, y = top;
        const int bandHeight = size * 3;  // the frame row and the two blink rows under it
        // The library keeps object keys sorted, so frames are laid out in alphabetical order of
        // the animation names, not in the order of the file: "Firing" comes before "Idle". Adding
        // an animation therefore moves the frames of those that sort after it.
        for (const auto& [name, value] : animations.items()) {
            at = record + "/" + name;
            const auto it = std::find(AnimationNames.begin(), AnimationNames.end(), name);
            if (it == AnimationNames.end()) throw std::runtime_error("unknown animation " + name);
            const size_t state = size_t(it - AnimationNames.begin());
            // Each value is a list with the frame count first and the time per frame second.
            const int count = value.at(0).get<int>();
            if (count < 1 || count > 64) throw std::runtime_error(name + " needs 1 to 64 frames");
            frames.FrameTimes[state] = value.at(1).get<float>();
            for (int f = 0; f < count; ++f) {
                // Tested for each frame, so one animation may break across two rows. A 32 pixel
                // frame that would start 16 pixels before the right edge goes to x 0 instead, 96
                // rows further down, clear of the blink rows above.
                if (x + size > EnemyArtWidth) {
                    x = 0;
                    y += bandHeight;
                }
                frames.Frames[state].push_back({x, y, size, size});
                x += size;
            }
        }
        // The next enemy on this texture starts below the last row used. At size 32, an enemy that
        // fits one row takes 96 rows and one that wraps once takes 192.
        top = y + bandHeight;
        // The height belongs to the enemy as a whole, so the refusal below points at its
        // "Animations" and not at the last one read.
        at = record;
        if (top > EnemyArtBottom)
            throw std::runtime_error("the texture's enemy bands run into the shared cells at row " +
                                     std::to_string(EnemyArtBottom));
        return frames;
    }

private:
    // First free row of each texture, by texture id.
    std::map<int, int> _top;
};

const std::map<std::string, EnemySize> Groups{
    {"Small", EnemySize::Small}, {"Medium", EnemySize::Medium}, {"Large", EnemySize::Large}};

}  // namespace

// Reads every file into one list, then sorts and checks it. Frames are placed while reading, so
// their positions follow the order of the files and of the enemies in them, not the ids. The first
// value that is refused ends the whole load with an exception.
std::vector<EnemySource> LoadEnemySources(const std::filesystem::path& contentRoot) {
    std::vector<EnemySource> sources;
    // One layout serves all files, because several may name the same texture and their bands must
    // stack instead of overlapping.
    Layout layout;
    for (const auto& path : ListSourceFiles(contentRoot / "enemies", ".json")) {
        const json file = LoadJson(path);
        // The file is read a second time as raw text, since the parsed JSON no longer knows on
        // which line a value stood.
        const std::vector<uint8_t> bytes = ReadAllBytes(path);
        const SourceLines lines(std::string(bytes.begin(), bytes.end()));
        // The value being read, by JSON pointer: a refusal names the line it stands on.
        std::string at;
        // Looks at the pointer when called, so "at" must be set before each read it is to explain.
        // It returns the exception, and the catch blocks throw it.
        auto refuse = [&](const std::string& what) {
            return std::runtime_error(path.string() + ":" + std::to_string(lines.LineOf(at)) + ": " + what);
        };
        int texture = 0;
        try {
            at = "/Texture";
            texture = file.at("Texture").get<int>();
            at = "/Enemies";
            // size() also answers for objects and single values, so the type is settled before the
            // loop below counts and indexes.
            if (!file.at("Enemies").is_array()) throw std::runtime_error("Enemies is not a list");
        } catch (const std::exception& ex) {
            throw refuse(ex.what());
        }
        for (size_t i = 0; i < file["Enemies"].size(); ++i) {
            const json& e = file["Enemies"][i];
            const std::string record = "/Enemies/" + std::to_string(i);
            at = record;
            EnemySource source;
            try {
                // Read before the other fields so that their refusals can name the enemy; one
                // without a name is reported as "?".
                source.Name = e.value("Name", std::string("?"));
                at = record + "/Group";
                const auto group = Groups.find(e.at("Group").get<std::string>());
                if (group == Groups.end()) throw std::runtime_error("Group must be Small, Medium or Large");
                source.Group = group->second;
                at = record + "/Id";
                source.Id = e.at("Id").get<int>();
                // Kept as text because the id checks run after the sort, when this file's line
                // table is gone.
                source.IdPlace = path.string() + ":" + std::to_string(lines.LineOf(at));
                at = record + "/Size";
                const int size = e.at("Size").get<int>();
                if (size < 8 || size > 128) throw std::runtime_error("Size must be 8 to 128 pixels");
                at = record;
                // A misspelt optional field would otherwise be dropped in silence and leave its
                // default in force.
                for (const auto& [key, value] : e.items()) {
                    at = record + "/" + key;
                    if (key != "Group" && key != "Id" && key != "Name" && key != "Size" && key != "BestiaryOrder" &&
                        key != "Values" && key != "Animations")
                        throw std::runtime_error("unknown field " + key);
                }
                at = record + "/BestiaryOrder";
                EnemyRecord& r = source.Record;
                r.TextureId = texture;
                r.BestiaryOrder = e.value("BestiaryOrder", 0);
                // Defaults drawn from the frame size, as floats so that odd sizes keep their
                // halves. Size 32 gives a centre of 16, 16, a move collider of -8, -8, 16, 16, a
                // hit collider of -12, -12, 24, 24, the stun effect at height -16 and the warning
                // at -24. They must be set before "Values" is applied, which may replace any of
                // them.
                const float s = float(size);
                r.RotationCenter = {s / 2, s / 2};
                r.MoveCollider = RectangleCollider(-s / 4, -s / 4, s / 2, s / 2);
                r.HitCollider = RectangleCollider(-s * 3 / 8, -s * 3 / 8, s * 3 / 4, s * 3 / 4);
                r.StunEffectPosition = {0, -s / 2};
                r.WarningPosition = {0, -s / 2 - 8};
                r.WarningDistance = 400;
                if (e.contains("Values"))
                    for (const auto& [key, value] : e.at("Values").items()) {
                        at = record + "/Values/" + key;
                        const auto setter = Setters().find(key);
                        if (setter == Setters().end()) throw std::runtime_error("unknown value " + key);
                        setter->second(r, value);
                    }
                at = record + "/Animations";
                // Place moves "at" on to each animation as it reads, so a bad frame count is
                // reported on its own line.
                r.Animations = std::make_shared<EnemyFrames>(layout.Place(texture, size, e.at("Animations"), at));
            } catch (const std::exception& ex) {
                throw refuse("enemy \"" + source.Name + "\": " + ex.what());
            }
            sources.push_back(std::move(source));
        }
    }
    // Puts each group's enemies together in id order, which both the check below and EnemyGroupsOf
    // build on.
    std::sort(sources.begin(), sources.end(), [](const EnemySource& a, const EnemySource& b) {
        return std::pair(int(a.Group), a.Id) < std::pair(int(b.Group), b.Id);
    });
    for (size_t i = 0; i < sources.size(); ++i) {
        const bool first = i == 0 || sources[i - 1].Group != sources[i].Group;
        // Ids must run 0, 1, 2 and so on within each group, because an enemy's position in its
        // group stands for its id. With ids 0, 1, 1 the third is expected to be 2 and counts as
        // taken twice; with 0, 2 the second is expected to be 1 and leaves a gap.
        const int expected = first ? 0 : sources[i - 1].Id + 1;
        if (sources[i].Id != expected)
            throw std::runtime_error(sources[i].IdPlace + ": enemy \"" + sources[i].Name + "\": id " + std::to_string(sources[i].Id) +
                                     (sources[i].Id < expected ? " is taken twice" : " leaves a gap") + " in its group");
    }
    PlaceBestiaryPoses(sources);
    return sources;
}

// A state beyond the table gives an empty text; the cast turns a negative one into a huge number,
// so that is caught too.
const char* EnemyAnimationName(EnemyAnimationState state) {
    return size_t(state) < AnimationNames.size() ? AnimationNames[size_t(state)] : "";
}

// Ids are not stored by this step but follow from the order of the pushes, so the list must come
// sorted and without gaps, as LoadEnemySources returns it.
EnemyGroups EnemyGroupsOf(const std::vector<EnemySource>& sources) {
    EnemyGroups groups;
    for (const EnemySource& s : sources) groups[size_t(s.Group)].push_back(s.Record);
    return groups;
}

// Gives each texture that holds enemies a sheet of its own. If one sheet serves common_1 and
// common_2 and both have enemies, common_1 leaves with a copy that is appended, and common_2, now
// the last asset, has its copy put in the old sheet's place. A texture that no sheet lists is an
// error.
void AddEnemyArt(std::vector<AtlasSheet>& sheets, const std::vector<EnemySource>& enemies) {
    std::map<int, std::vector<const EnemySource*>> byTexture;
    for (const EnemySource& e : enemies) byTexture[e.Record.TextureId].push_back(&e);
    for (const auto& [texture, list] : byTexture) {
        const std::string asset = "common_" + std::to_string(texture);
        auto shared = std::find_if(sheets.begin(), sheets.end(), [&](const AtlasSheet& s) {
            return std::find(s.Assets.begin(), s.Assets.end(), asset) != s.Assets.end();
        });
        if (shared == sheets.end()) throw std::runtime_error("no sheet for " + asset + " to hold the enemies");
        // The texture gets a picture of its own, the shared cells included.
        AtlasSheet own = *shared;
        own.Assets = {asset};
        shared->Assets.erase(std::find(shared->Assets.begin(), shared->Assets.end(), asset));
        for (const EnemySource* e : list) {
            const EnemyFrames& frames = *e->Record.Animations;
            for (size_t state = 0; state < frames.Frames.size(); ++state)
                for (size_t f = 0; f < frames.Frames[state].size(); ++f) {
                    const Rectangle r = frames.Frames[state][f];
                    const std::string name = e->Name + " " + AnimationNames[state];
                    // Each frame yields three sprites of equal size, one under another: a frame at
                    // row 96 with height 32 has its blink rows at 128 and 160. The word "hit"
                    // after or before the name tells the two blink rows apart, and these offsets
                    // must match the band height in Layout::Place.
                    own.Sprites.push_back({name, r, int(f)});
                    own.Sprites.push_back({name + " hit", {r.X, r.Y + r.Height, r.Width, r.Height}, int(f)});
                    own.Sprites.push_back({"hit " + name, {r.X, r.Y + 2 * r.Height, r.Width, r.Height}, int(f)});
                }
        }
        // A sheet left without assets is replaced, so no empty one remains. push_back may move the
        // sheets and invalidate "shared", so it comes last and the search starts anew for the next
        // texture.
        if (shared->Assets.empty()) *shared = std::move(own);
        else sheets.push_back(std::move(own));
    }
}

void AddEnemyArt(std::vector<AtlasSheet>& sheets, const std::filesystem::path& contentRoot) {
    AddEnemyArt(sheets, LoadEnemySources(contentRoot));
}

// AddEnemyArt copies a sheet as it stands, so anything added to a shared sheet after that call
// would not reach the enemies' copies.
void AddSourceArt(std::vector<AtlasSheet>& sheets, const std::filesystem::path& contentRoot) {
    AddParticleArt(sheets, LoadParticleSources(contentRoot));
    AddEnemyArt(sheets, contentRoot);
}

namespace {

// Nothing is written until the groups have passed both the limits and the read-back, so a failed
// check leaves this step without output. With no enemies at all it returns early and writes no
// catalog.
void Build(const ContentStepContext& ctx) {
    const std::vector<EnemySource> sources = LoadEnemySources(ctx.Source);
    if (sources.empty()) return;
    const EnemyGroups groups = EnemyGroupsOf(sources);
    try {
        CheckEnemyGroups(groups, EnemyCatalogLimits{});
    } catch (const FormatError& e) {
        throw std::runtime_error(std::string("content/enemies: ") + e.what());
    }
    // And the game's reader must read the file back whole.
    const std::vector<uint8_t> data = WriteEnemyCatalogData(groups);
    EnemyCatalog check("");
    BinaryReader reader(data, "content/enemies");
    check.Load(reader);
    // Bytes left over mean that the writer and the reader disagree about the layout, even if
    // loading raised no error.
    if (!reader.AtEnd()) throw std::runtime_error("content/enemies: the catalog does not read back whole");
    WriteOutput(ctx, EnemyCatalogFileName, WriteCatalog(data));
}

// Nothing here calls Build directly; this static object passes it on by name when the program
// starts.
ContentStepRegistration registration("EnemyCatalog", &Build);

}  // namespace

}  // namespace qv::tools
