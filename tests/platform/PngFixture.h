// Small PNG images for tests, written in memory with the same codec family the game decodes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include <stb_image_write.h>

#include "platform/MathTypes.h"

namespace qv::test {

// A width×height image from straight-alpha colours, rows top first.
inline std::vector<uint8_t> EncodePng(int width, int height, const std::vector<Color>& pixels) {
    if (pixels.size() != size_t(width) * size_t(height)) throw std::invalid_argument("pixel count");
    std::vector<uint8_t> rgba;
    for (Color c : pixels) rgba.insert(rgba.end(), {c.R, c.G, c.B, c.A});
    std::vector<uint8_t> png;
    auto sink = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(sink, &png, width, height, 4, rgba.data(), width * 4)) throw std::runtime_error("png");
    return png;
}

}  // namespace qv::test
