/*
 * Writes pixels to the texture file format in memory and reads them back, checking that both
 * directions agree and that bad input is refused. Valid files come from the writer itself; the
 * damage tests then change single bytes or header fields at fixed offsets. The reader reports
 * damage as FormatError with the texture's name in it, while the writer answers bad arguments with
 * std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/BinaryIO.h"
#include "platform/TextureFile.h"

using namespace qv;

namespace {

// The standard fixes the output of mt19937 for a given seed, so the same pixels, and the same
// files made from them, recur on every run.
std::vector<uint32_t> Noise(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> pixels(count);
    for (uint32_t& p : pixels) p = rng();
    return pixels;
}

// Overwrites four bytes in place, lowest byte first: 17 becomes 17, 0, 0, 0. The vector must
// already reach to at + 4.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Four magic bytes and two version bytes put the width at 6; three 4-byte fields follow one
// another, and the data starts at 14 + 4 = 18.
constexpr size_t WidthAt = 6, HeightAt = 10, SizeAt = 14, DataAt = 18;

}  // namespace

TEST(TextureFile, RoundTripsPixelsExactly) {
    struct Case {
        int width, height;
        std::vector<uint32_t> pixels;
    };
    const std::vector<Case> cases = {
        {1, 1, {0x80402010u}},
        {3, 2, {0, 0xFFFFFFFFu, 0x7F000000u, 0x01020304u, 0, 0xFF0000FFu}},  // rows top first
        {64, 33, std::vector<uint32_t>(64 * 33, 0xFF1F1833u)},              // one colour: compresses
        {97, 61, Noise(97 * 61, 1)},                                        // noise: does not
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = WriteTextureFile(c.width, c.height, c.pixels);
        const TexturePixels read = ReadTextureFile(file, "case");
        EXPECT_EQ(read.Width, c.width);
        EXPECT_EQ(read.Height, c.height);
        EXPECT_EQ(read.Pixels, c.pixels) << c.width << "x" << c.height;
    }
}

TEST(TextureFile, PinsTheHeaderLayout) {
    const std::vector<uint8_t> file = WriteTextureFile(2, 3, std::vector<uint32_t>(6, 0xAABBCCDDu));
    ASSERT_GT(file.size(), DataAt);
    // Compares by length because the sixth byte is a zero, where a string comparison would stop.
    EXPECT_EQ(std::memcmp(file.data(), "QVTX\x01\x00", 6), 0);
    EXPECT_EQ(file[WidthAt], 2);
    EXPECT_EQ(file[HeightAt], 3);
    // Two bytes of the size field are enough here, as the data of six pixels stays far below
    // 65,536 bytes.
    EXPECT_EQ(file.size() - DataAt, size_t(file[SizeAt]) | size_t(file[SizeAt + 1]) << 8);
}

TEST(TextureFile, RefusesDamagedFilesNamingThem) {
    const std::vector<uint8_t> good = WriteTextureFile(16, 16, Noise(256, 2));
    // Edits a copy, so a case differs from a valid file by its own damage and nothing else.
    auto edited = [&](auto edit) {
        std::vector<uint8_t> bytes = good;
        edit(bytes);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The size case claims the whole file's length as data, 18 bytes more than follow the header.
    // Width 17 needs 272 pixels and width 15 needs 240, where the data holds 256.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}},
        {"later version", edited([](auto& b) { b[4] = 2; })},
        {"zero width", edited([](auto& b) { PutU32(b, WidthAt, 0); })},
        {"too tall", edited([](auto& b) { PutU32(b, HeightAt, TextureFileMaxSide + 1); })},
        {"huge size from a tiny file", edited([](auto& b) { PutU32(b, WidthAt, 16384); PutU32(b, HeightAt, 16384); })},
        {"size field past the end", edited([](auto& b) { PutU32(b, SizeAt, uint32_t(b.size())); })},
        {"truncated data", edited([](auto& b) { b.pop_back(); })},
        {"trailing bytes", edited([](auto& b) { b.push_back(0); })},
        {"wider than its data", edited([](auto& b) { PutU32(b, WidthAt, 17); })},
        {"narrower than its data", edited([](auto& b) { PutU32(b, WidthAt, 15); })},
        {"corrupted block", edited([](auto& b) { for (size_t i = DataAt; i < b.size(); ++i) b[i] = 0xFF; })},
    };
    for (const Case& c : cases) {
        try {
            // An exception of another type would escape the catch below and fail the test, so
            // damage must surface as FormatError.
            ReadTextureFile(c.bytes, "Tilesets/tileset_3");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("Tilesets/tileset_3"), std::string::npos) << c.what;
        }
    }
}

TEST(TextureFile, WriterRefusesWhatTheReaderWould) {
    EXPECT_THROW(WriteTextureFile(0, 1, {}), std::invalid_argument);
    // The vector has the right length for this width, which leaves the side limit as the sole
    // reason to refuse.
    EXPECT_THROW(WriteTextureFile(TextureFileMaxSide + 1, 1, std::vector<uint32_t>(TextureFileMaxSide + 1)),
                 std::invalid_argument);
    EXPECT_THROW(WriteTextureFile(2, 2, std::vector<uint32_t>(3)), std::invalid_argument);
}
