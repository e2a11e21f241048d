// Stand-in pictures for the slideshows: each 480×270 picture is a small generated scene (a sky fading to the
// horizon, stars, a row of towers against it, the ground) in its own colours, with its name in a corner, so
// the slideshows can be watched and told apart before real art exists. The same name gives the same picture.
#pragma once

#include <string>

#include "qvcontent/Image.h"

namespace qv::tools {

struct SlidePicture {
    std::string Name;  // e.g. "OPENING 3"; chooses the colours and the towers, and is written in a corner
    Rectangle Bounds;
};

void PaintSlide(Image& image, const SlidePicture& slide);

}  // namespace qv::tools
