/*
 * Holds a picture as one block of RGBA bytes and converts it to and from PNG and the game's
 * texture format. Painting ends in Set, which Fill, Outline and both decoders go through, while
 * the encoders read the byte block directly. A picture does not record whether its alpha is
 * straight or premultiplied: EncodeTexture premultiplies, and DecodeTexture does not undo it.
 */
#include "qvcontent/Image.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/FileSystem.h"
#include "platform/TextureFile.h"

namespace qv::tools {

// Larger than any texture the game uses; keeps width * height * 4 far from overflow.
static constexpr int MaxSide = 16384;

Image::Image(int width, int height) : _width(width), _height(height) {
    // Must come before the size_t casts below, which would turn a negative side into a huge
    // allocation.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        throw std::invalid_argument("image size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " outside 1.." + std::to_string(MaxSide));
    _pixels.assign(size_t(width) * size_t(height) * 4, 0);
}

Color Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) throw std::out_of_range("pixel outside the image");
    // Row-major, four bytes a pixel: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4
    // = 92.
    const uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    return Color(p[0], p[1], p[2], p[3]);
}

void Image::Set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    p[0] = c.R;
    p[1] = c.G;
    p[2] = c.B;
    p[3] = c.A;
}

void Image::Fill(const Rectangle& area, Color c) {
    // Clamped in 64 bits: an area from a table may lie anywhere, even near the int limits.
    int64_t left = std::max<int64_t>(area.X, 0), top = std::max<int64_t>(area.Y, 0);
    // X -3 with Width 5 covers columns 0 and 1; a zero or negative size leaves right <= left, so
    // nothing is painted.
    int64_t right = std::min<int64_t>(int64_t(area.X) + area.Width, _width);
    int64_t bottom = std::min<int64_t>(int64_t(area.Y) + area.Height, _height);
    for (int64_t y = top; y < bottom; ++y)
        for (int64_t x = left; x < right; ++x) Set(int(x), int(y), c);
}

void Image::Outline(const Rectangle& area, Color c) {
    // Without this, an area of zero height would still get its one-pixel top and bottom rows.
    if (area.Width <= 0 || area.Height <= 0) return;
    Fill({area.X, area.Y, area.Width, 1}, c);
    Fill({area.X, area.Y + area.Height - 1, area.Width, 1}, c);
    Fill({area.X, area.Y, 1, area.Height}, c);
    Fill({area.X + area.Width - 1, area.Y, 1, area.Height}, c);
}

// The encoder's output callback: context is EncodePng's vector, and appending keeps the bytes in
// order however many pieces arrive.
static void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> out;
    // stb writes no time or text chunks; its compression level is a fixed default, so the bytes depend
    // on the pixels alone.
    if (!stbi_write_png_to_func(AppendBytes, &out, image.Width(), image.Height(), 4, image.Pixels().data(),
                                image.Width() * 4))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

void WritePng(const std::filesystem::path& path, const Image& image) {
    // Keeps create_directories from throwing on a filesystem error; ec is not read, so only
    // WriteFileAtomic's result decides success.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!WriteFileAtomic(path, EncodePng(image))) throw std::runtime_error("Cannot write " + path.string());
}

Image DecodePng(const std::vector<uint8_t>& bytes, const std::string& sourceName) {
    int w = 0, h = 0, channels = 0;
    // stb takes the length as an int, so the cast below needs this bound.
    if (bytes.size() > size_t(INT32_MAX)) throw std::runtime_error(sourceName + ": too large");
    // The final 4 makes stb expand any layout to RGBA; channels only receives the file's own
    // count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!data) throw std::runtime_error(sourceName + ": not a PNG image (" + stbi_failure_reason() + ")");
    // Image's constructor throws for a side over 16384, and the stb buffer has no owner to release
    // it, so both exits free it.
    try {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const stbi_uc* p = data + (size_t(y) * size_t(w) + size_t(x)) * 4;
                image.Set(x, y, Color(p[0], p[1], p[2], p[3]));
            }
        stbi_image_free(data);
        return image;
    } catch (...) {
        stbi_image_free(data);
        throw;
    }
}

// Straight alpha to premultiplied, rounded to the nearest step, exactly as the game's PNG loader does.
static uint32_t Premultiplied(const uint8_t* p) {
    const uint32_t a = p[3];
    // Adding 127 rounds: 101 at alpha 128 gives (12928 + 127) / 255 = 51, where plain division
    // gives 50. Alpha 255 leaves a colour unchanged and alpha 0 clears it.
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    // Red sits in the low byte and alpha in the top one; DecodeTexture unpacks in this order.
    return m(p[0]) | (m(p[1]) << 8) | (m(p[2]) << 16) | (a << 24);
}

std::vector<uint8_t> EncodeTexture(const Image& image) {
    std::vector<uint32_t> pixels(size_t(image.Width()) * size_t(image.Height()));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Premultiplied(image.Pixels().data() + i * 4);
    return WriteTextureFile(image.Width(), image.Height(), pixels);
}

void WriteTexture(const std::filesystem::path& path, const Image& image) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!WriteFileAtomic(path, EncodeTexture(image))) throw std::runtime_error("Cannot write " + path.string());
}

Image DecodeTexture(const std::vector<uint8_t>& bytes, const std::string& sourceName) {
    const TexturePixels texture = ReadTextureFile(bytes, sourceName);
    Image image(texture.Width, texture.Height);
    for (int y = 0; y < texture.Height; ++y)
        for (int x = 0; x < texture.Width; ++x) {
            const uint32_t p = texture.Pixels[size_t(y) * size_t(texture.Width) + size_t(x)];
            // Encoding this picture as a texture again would premultiply twice: 255 at alpha 128
            // is stored as 128, then would become 64.
            image.Set(x, y, Color(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)));
        }
    return image;
}

}  // namespace qv::tools
