// Drawing for the game's effects (sparks, bursts, flames, beams, smoke, coins): soft shapes blended over
// what is already there, every one clipped to the frame it belongs to, and named looks that draw one frame of
// an effect's motion. Everything is fixed by its inputs: the same frame always paints the same pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include "qvcontent/Image.h"

namespace qv::tools::effect_paint {

// The outline every solid effect gets, so it reads on light and dark rooms alike: the game's darkest colour.
inline constexpr Color Ink(31, 24, 51);

// FNV-1a of a name: the seed of its variations, the same on every machine.
uint32_t NameSeed(std::string_view name);
// A fixed value in [0, 1) from a seed and two numbers.
float Noise(uint32_t seed, int a, int b);

Color WithAlpha(Color c, float alpha);   // alpha in [0, 1] of full
Color Mix(Color a, Color b, float t);    // straight line from a (0) to b (1), alpha too

// `c` over the pixel (x, y), if the pixel is inside `clip`.
void Blend(Image& image, const Rectangle& clip, int x, int y, Color c);
// Filled disc (inner 0) or ring between `inner` and `radius`, centred in fractional pixels.
void Disc(Image& image, const Rectangle& clip, float cx, float cy, float radius, float inner, Color c);
void Line(Image& image, const Rectangle& clip, float x0, float y0, float x1, float y1, Color c);
// A one-pixel dark rim on the clear pixels that touch (side by side) a pixel at least `solid` opaque.
void OutlineShape(Image& image, const Rectangle& clip, Color rim = Ink, int solid = 160);

// The looks an effect can be drawn with, by name:
//   spark      a star of rays shrinking to a point      bolt     forked lightning flickering out
//   cone       a blast of air fanning to the right      twinkle  a four-point star swelling and dying
//   flame      licking tongues of fire                  arc      a crescent sweep (slashes, smash waves)
//   splatter   drops flung out of a burst               charge   motes drawn into a growing core
//   square     a square frame opening out               beam     a bar of light along the frame's length
//   fan        a splash flattened along the frame       ring     a ring widening and thinning
//   flash      a muzzle flash pointing right            trail    a soft dot fading
//   smoke      rolling blobs, darker at the rim         puff     dust clouds swelling and thinning
//   drop       a falling drop with its tail             explosion a hot core in a ball of fire opening out
//   shard      angular shards bursting apart            debris   hard chunks flung apart, tumbling
//   bubble     a bubble rising, popping at the end      streak   speed lines drawing in to the right
//   seep       dust seeping from a crack: soft, torn, see-through, spreading and thinning
bool IsLook(std::string_view look);
// Frame `frame` of `frames` of the look in `color`, inside `r`; `seed` varies the details. Throws
// std::invalid_argument for a look not in the list.
void PaintLook(Image& image, const Rectangle& r, std::string_view look, Color color, int frame, int frames,
               uint32_t seed);

}  // namespace qv::tools::effect_paint
