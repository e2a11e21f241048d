// Content/BossCatalog and the bosses' part art, from content/bosses/*.json, one boss per file:
//
//   "Id" (0 to 6, each once), "Name", "BestiaryOrder", "Icon" [x, y, w, h] on common texture 14,
//   "BestiaryOffset" [x, y], "Life" [first, second phase], "Money", "Family" ("Construct", "Creature", "Devil"),
//   "SmashResist" [first, second], "StunTime" [first, second], "TimeBeforeUI" [first, second],
//   "MusicStart" [first, second], "OutroSprayFrames", "StunEffect" [x, y], "Warning" [x, y],
//   "Wall" [x, y, w, h], "SmashMove" {"Time", "Speed", "Easing", "EasingType", "Rebound"} (optional),
//   "Intro", "Outro", "Stun", "AltStun", "PhaseTransition": animation names,
//   "HitSound", "HpWarningSound": event paths ("" for none),
//   "Weapons", "Emitters", "WeakSpots", "AttackColliders": the boss's own (see below),
//   "Parts": the top-level parts, "Animations": the boss's animations in id order,
//   "Sounds": [{"Name", "Event"}],
//   "Timelines": {object name: {animation name: [[frame, "Start" | "Stop" | "SingleFrame"], ...]}} for every
//                weapon, emitter, collider and sound by name (names are unique within a boss); an object
//                missing for an animation gets an empty timeline,
//   "Smashable": {animation name: items},
//   "Zones": [[[x, y, w, h] or null, ...], ...],
//   "Attacks", "AltAttacks": [{"Threshold": life %, "Attacks": [[animation name, chance end, repeat, idle], ...]}].
//
// Weapon {"Name", "Emitter" (emitter model id, -1 none), "At" [x, y], "Rotation" (degrees)}; emitter {"Name",
// "Particle" (particle name), "Every" (s), "Count", "At", "Randomness", "Rotation" (degrees), "Shake" [x, y],
// "Force", "Duration"}; weak spot {"Name", "At", "Radius", "Smash"}; attack collider {"Name", "At", "Radius"}.
// Part {"Name", "Size" [w, h], "Cells" (sprite cells, default 1), "Center" [x, y], "At" [x, y], "Rotation"
// (degrees), "Priority", "Fixed", the four object lists, "Parts", "Animations" {boss animation name: animation}}.
// Animation {"Name", "Frames" (its length), "Align", "Zone", "MoveSpeed", "Transition" (animation name, or -1:
// never an attack), "Breakable", "Follow", "FollowFor", "FollowSpeed", "Move" [[frame, [x, y], easing, type,
// begin offset, end offset]], "Turn" [[frame, degrees, easing, type]], "Cell" [[frame, cell, easing, type]]};
// easing and type default to "Linear" and "In".
//
// A part's art is painted on its boss's texture (boss_<Id>) below the shared effect frames: one band per part,
// each cell of the sprite track beside the last, each with its two blink cells below it.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "bosses/Boss.h"
#include "qvcontent/AtlasSheets.h"

namespace qv::tools {

struct BossArtBox {
    std::string Name;
    Rectangle Cell;  // cell 0
    int Cells = 1;
};

struct BossSource {
    std::unique_ptr<Boss> Model;
    std::vector<BossArtBox> Art;
    // "file:line" of the Id and of the BestiaryOrder, for refusals that only the whole folder shows.
    std::string IdPlace, OrderPlace;
};

// Every boss of content/bosses, in id order; throws naming the file and line of any mistake.
std::vector<BossSource> LoadBossSources(const std::filesystem::path& contentRoot);
// Gives each boss texture its own sheet carrying the parts' placeholder art.
void AddBossArt(std::vector<AtlasSheet>& sheets, const std::vector<BossSource>& bosses);

}  // namespace qv::tools
