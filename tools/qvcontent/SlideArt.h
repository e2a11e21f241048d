// The slideshows' and the credits' pictures: each is a painted scene of its own that shows what its caption
// tells (the towers rising, the camp, the keeper's gift, the climb, and each ending), in dithered pixel art.
// The same name gives the same picture.
#pragma once

#include <string>

#include "qvcontent/Image.h"

namespace qv::tools {

struct SlidePicture {
    std::string Name;  // e.g. "OPENING 3" or "CORE TEAM LEFT"; chooses the scene
    Rectangle Bounds;
};

// Throws naming the picture when no scene is drawn for its name.
void PaintSlide(Image& image, const SlidePicture& slide);

}  // namespace qv::tools
