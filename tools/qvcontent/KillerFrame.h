// The frame the end-of-run screen shows its killer in is a world's thumbnail: a view of the world inset in
// its square picture, within two rings of outline. A trap's animation is laid at its own size at the trap's
// offset from the thumbnail's corner, so only the part of each frame that falls inside the view may be painted.
#pragma once

#include <array>

#include "gfx/InterfaceAtlas.h"
#include "screens/GameoverKiller.h"

namespace qv::tools {

// Clear around the view: on the end-of-run screen the headers' rules reach 9 pixels into the picture from its right
// edge, and stop a pixel short of the view's outline; the bestiary centres the picture beside its text, so the margin
// is the same on every side.
inline constexpr int ThumbnailMargin = 10;
inline constexpr int ThumbnailRim = 2;  // the view's outline rings

// The traps' pictures on the background textures, by GameoverTrapType.
inline constexpr std::array<const char*, size_t(GameoverTrapType::Count)> TrapNames{"", "SPIKES", "TOXIC JET",
                                                                                    "TOXIC CLOUD", "CRUSHER"};

// The part of a trap's animation frame, in that frame's own pixels, that shows inside the view's outline.
constexpr Rectangle TrapPictureArea(GameoverTrapType kind) {
    const GameoverTrapAnimation& trap = GameoverTrapAnimations[size_t(kind)];
    constexpr int inset = ThumbnailMargin + ThumbnailRim;
    const Rectangle inside(inset - trap.Offset.X, inset - trap.Offset.Y,
                           InterfaceAtlas::TilesetBackgroundSide - 2 * inset,
                           InterfaceAtlas::TilesetBackgroundSide - 2 * inset);
    return Rectangle::Intersect(inside, {0, 0, trap.FrameSize.X, trap.FrameSize.Y});
}

}  // namespace qv::tools
