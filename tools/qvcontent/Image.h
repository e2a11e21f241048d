// An RGBA8 picture the content steps paint into, and its deterministic PNG encoding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/MathTypes.h"

namespace qv::tools {

class Image {
public:
    Image(int width, int height);  // fully transparent; throws std::invalid_argument outside 1..16384

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }  // rows top to bottom, R G B A

    Color At(int x, int y) const;                   // throws std::out_of_range outside the picture
    void Set(int x, int y, Color c);                // ignored outside the picture
    void Fill(const Rectangle& area, Color c);      // clipped to the picture
    void Outline(const Rectangle& area, Color c);   // one pixel inside the edge of `area`, clipped

private:
    int _width, _height;
    std::vector<uint8_t> _pixels;
};

// PNG bytes; the same picture always gives the same bytes (no time or text chunks, fixed compression).
std::vector<uint8_t> EncodePng(const Image& image);
// Writes the PNG through WriteFileAtomic, creating the folder; throws std::runtime_error naming the path.
void WritePng(const std::filesystem::path& path, const Image& image);
// Decodes a PNG to RGBA; throws std::runtime_error naming `sourceName` when it is not one.
Image DecodePng(const std::vector<uint8_t>& bytes, const std::string& sourceName);

// The game's texture file (platform/TextureFile.h), premultiplied the way the game premultiplies a PNG;
// the same picture always gives the same bytes.
std::vector<uint8_t> EncodeTexture(const Image& image);
// Writes the texture file through WriteFileAtomic, creating the folder; throws std::runtime_error naming the path.
void WriteTexture(const std::filesystem::path& path, const Image& image);
// Reads a texture file back; the colours stay premultiplied. Throws FormatError naming `sourceName`.
Image DecodeTexture(const std::vector<uint8_t>& bytes, const std::string& sourceName);

}  // namespace qv::tools
