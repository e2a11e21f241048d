// Stand-in pictures for the slideshows: each 480×270 picture is a small generated scene (a sky fading to the
// horizon, stars, a row of towers against it, the ground) in its own colours, so the
// slideshows can be watched and told apart. The same name gives the same picture.
#pragma once

#include <string>

#include "qvcontent/Image.h"

namespace qv::tools {

struct SlidePicture {
    std::string Name;  // e.g. "OPENING 3"; chooses the colours and the towers
    Rectangle Bounds;
};

void PaintSlide(Image& image, const SlidePicture& slide);

}  // namespace qv::tools
