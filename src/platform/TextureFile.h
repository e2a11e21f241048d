// The content build's texture format: premultiplied RGBA8 compressed as one LZ4 block. It loads several
// times faster than PNG for the same pictures (bench/texture_decode.cpp compares them) and needs no
// premultiplying at load.
//
//   "QVTX"  magic
//   u16     version (1)
//   u32     width, u32 height          each 1..MaxSide
//   u32     compressed size            exactly the bytes that follow
//   bytes   LZ4 block of width*height*4 bytes, rows top first, R G B A per pixel (premultiplied)
//
// Little-endian throughout. The reader checks every size against the bytes it has before allocating.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv {

struct TexturePixels {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;  // Color::PackedRGBA, premultiplied, rows top first
};

constexpr int TextureFileMaxSide = 16384;
constexpr const char* TextureFileExtension = ".qvtex";

// Throws FormatError naming `sourceName` when the bytes are not a whole, valid texture file.
TexturePixels ReadTextureFile(std::span<const uint8_t> bytes, const std::string& sourceName);
// Throws std::invalid_argument when the size is outside 1..TextureFileMaxSide or the pixel count is off.
std::vector<uint8_t> WriteTextureFile(int width, int height, std::span<const uint32_t> premultiplied);

}  // namespace qv
