// The enemies' pictures: every frame of every pose each enemy record names, its two hit-blink rows, its portrait
// on the bestiary sheet, and the stun stars and bite mark the game draws over an enemy from its own texture.
//
// Each kind of enemy has one body plan (walker, flyer, exploder, wall crawler, teleporter, turret, mini-boss),
// told from its record; a hash of the enemy's name varies it (body ramp, eyes, horns, spikes, legs, markings)
// and its world's palette colours it (content/art/enemies/enemies.json, by texture). Poses move the plan: a
// walk cycle, a crouch and a growing light while charging, a blinking light before the shot, a recoil when
// firing, a crushed body when smashed, a body forming or fading for teleporters.
#pragma once

#include <filesystem>
#include <string>

#include "qvcontent/ArtBook.h"
#include "qvcontent/EnemyStep.h"

namespace qv::tools {

enum class EnemyKind { Walker, Flyer, Exploder, WallCrawler, Teleporter, Turret, MiniBoss };

// The body plan the enemy's record asks for: how it moves and attacks, and its size group.
EnemyKind EnemyKindOf(const EnemySource& enemy);

}  // namespace qv::tools
