#include "platform/TextureFile.h"

#include <bit>
#include <climits>
#include <cstring>
#include <stdexcept>

#include <lz4.h>

#include "platform/BinaryIO.h"

namespace qv {

namespace {

constexpr char Magic[4] = {'Q', 'V', 'T', 'X'};
constexpr uint16_t Version = 1;
// LZ4 never expands a block by more than this factor, so a file cannot ask for more pixels than its
// compressed bytes could hold: no allocation beyond what the data can back.
constexpr uint64_t MaxExpansion = 255;

uint32_t ReadSide(BinaryReader& reader, const char* which) {
    uint32_t side = reader.ReadUInt32();
    if (side == 0 || side > uint32_t(TextureFileMaxSide))
        reader.Fail(std::string("texture ") + which + " " + std::to_string(side) + " is outside 1.." +
                    std::to_string(TextureFileMaxSide));
    return side;
}

}  // namespace

TexturePixels ReadTextureFile(std::span<const uint8_t> bytes, const std::string& sourceName) {
    BinaryReader reader(bytes, sourceName);
    std::span<const uint8_t> magic = reader.ReadSpan(4);
    if (std::memcmp(magic.data(), Magic, 4) != 0) reader.Fail("not a texture file");
    if (uint16_t version = reader.ReadUInt16(); version != Version)
        reader.Fail("texture version " + std::to_string(version) + " is not supported");
    const uint32_t width = ReadSide(reader, "width"), height = ReadSide(reader, "height");
    const uint32_t compressedSize = reader.ReadUInt32();
    if (compressedSize != reader.Remaining() || compressedSize > uint32_t(INT_MAX))
        reader.Fail("texture data is " + std::to_string(reader.Remaining()) + " bytes, the header says " +
                    std::to_string(compressedSize));
    const uint64_t rawSize = uint64_t(width) * height * 4;
    if (rawSize > uint64_t(compressedSize) * MaxExpansion + 16) reader.Fail("texture data is too short for its size");
    std::span<const uint8_t> block = reader.ReadSpan(compressedSize);
    TexturePixels out{int(width), int(height), std::vector<uint32_t>(size_t(width) * height)};
    const int written = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                            reinterpret_cast<char*>(out.Pixels.data()), int(compressedSize),
                                            int(rawSize));
    if (written < 0 || uint64_t(written) != rawSize) reader.Fail("texture data is damaged");
    if constexpr (std::endian::native != std::endian::little)
        for (uint32_t& p : out.Pixels) p = __builtin_bswap32(p);
    return out;
}

std::vector<uint8_t> WriteTextureFile(int width, int height, std::span<const uint32_t> premultiplied) {
    if (width <= 0 || height <= 0 || width > TextureFileMaxSide || height > TextureFileMaxSide)
        throw std::invalid_argument("Texture size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is outside 1.." + std::to_string(TextureFileMaxSide));
    if (premultiplied.size() != size_t(width) * size_t(height))
        throw std::invalid_argument("Texture pixel count does not match its size");
    // The file's pixels are little-endian words: on such a machine they are the words as they stand in memory.
    std::vector<uint8_t> raw(premultiplied.size() * 4);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(raw.data(), premultiplied.data(), raw.size());
    } else {
        uint8_t* out = raw.data();
        for (const uint32_t word : premultiplied)
            for (int b = 0; b < 4; ++b) *out++ = uint8_t(word >> (8 * b));
    }
    std::vector<char> block(size_t(LZ4_compressBound(int(raw.size()))));
    // The plain compressor: the high-compression levels halved the shipped textures (13 MB to 6.6 MB) for twenty
    // times the time, five seconds of each content build, and the content is built five times in a test run. A
    // block decodes as fast either way.
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), block.data(), int(raw.size()),
                                          int(block.size()));
    if (size <= 0) throw std::runtime_error("Texture could not be compressed");
    BinaryWriter w;
    for (char c : Magic) w.WriteByte(uint8_t(c));
    w.WriteUInt16(Version);
    w.WriteUInt32(uint32_t(width));
    w.WriteUInt32(uint32_t(height));
    w.WriteUInt32(uint32_t(size));
    std::vector<uint8_t> out = w.Take();
    out.insert(out.end(), block.begin(), block.begin() + size);
    return out;
}

}  // namespace qv
