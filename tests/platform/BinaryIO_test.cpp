/*
 * Checks the binary reader and writer and the gzip functions against each other and against fixed
 * bytes, so that a mistake shared by both directions still shows. One writer-built buffer carries
 * a value of each kind, and reads in the same order serve the round trip and the truncation test.
 * Damaged, cut or oversized input has to end in a FormatError carrying the source name given to
 * the reader or to GzipDecompress; a patch outside the written bytes is an std::out_of_range
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

#include "platform/BinaryIO.h"

using namespace qv;

namespace {

// Every file format builds on these reads; the fixture below carries one of each, in this order.
const std::vector<std::function<void(BinaryReader&)>> EveryRead = {
    [](BinaryReader& r) { r.ReadByte(); },
    [](BinaryReader& r) { r.ReadSByte(); },
    [](BinaryReader& r) { r.ReadBoolean(); },
    [](BinaryReader& r) { r.ReadInt16(); },
    [](BinaryReader& r) { r.ReadUInt16(); },
    [](BinaryReader& r) { r.ReadInt32(); },
    [](BinaryReader& r) { r.ReadUInt32(); },
    [](BinaryReader& r) { r.ReadInt64(); },
    [](BinaryReader& r) { r.ReadUInt64(); },
    [](BinaryReader& r) { r.ReadSingle(); },
    [](BinaryReader& r) { r.ReadDouble(); },
    [](BinaryReader& r) { r.Read7BitEncodedInt(); },
    [](BinaryReader& r) { r.ReadString(); },
    [](BinaryReader& r) { r.ReadCString(); },
    [](BinaryReader& r) { r.ReadBytes(3); },
    [](BinaryReader& r) { r.ReadSpan(2); },
};

// The stream holds no type tags, so a value is known by its position alone. A write added or moved
// here needs the same change in EveryRead and in RoundTripsEveryType, or later reads take their
// bytes from the wrong place.
std::vector<uint8_t> EveryTypeFixture() {
    BinaryWriter w;
    w.WriteByte(0xAB);
    w.WriteSByte(-5);
    w.WriteBoolean(true);
    w.WriteInt16(-12345);
    w.WriteUInt16(54321);
    w.WriteInt32(-123456789);
    w.WriteUInt32(4000000000u);
    w.WriteInt64(-1234567890123LL);
    w.WriteUInt64(18000000000000000000ull);
    w.WriteSingle(1.5f);
    w.WriteDouble(-2.25);
    w.Write7BitEncodedInt(300);
    // 200 characters exceed the 127 that one seven-bit group can hold, so the length prefix takes
    // two bytes and the truncation test also cuts between them.
    w.WriteString(std::string(200, 'x') + "é");
    w.WriteCString("nul");
    // Raw bytes carry no length of their own: the reads must ask for exactly 3 and then 2.
    w.WriteBytes(std::vector<uint8_t>{1, 2, 3});
    w.WriteBytes(std::vector<uint8_t>{4, 5});
    return w.Take();
}

// Passes only when f throws a FormatError whose text contains the source. An exception of another
// type is not caught here and fails the calling test through gtest.
void ExpectFormatError(const std::function<void()>& f, const std::string& source) {
    try {
        f();
        ADD_FAILURE() << "no FormatError";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(source), std::string::npos) << e.what();
    }
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// A linear congruential generator with a fixed seed: the bytes hardly compress, yet are the same
// on each call, so a failure can be repeated.
std::vector<uint8_t> Noise(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods; the lowest one merely alternates.
        b = uint8_t(x >> 24);
    }
    return v;
}

}  // namespace

TEST(BinaryIO, RoundTripsEveryType) {
    // The buffer needs a name of its own, since a BinaryReader cannot be built from a temporary
    // vector.
    auto bytes = EveryTypeFixture();
    BinaryReader r(bytes, "fixture");
    EXPECT_EQ(r.ReadByte(), 0xAB); EXPECT_EQ(r.ReadSByte(), -5); EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadInt16(), -12345); EXPECT_EQ(r.ReadUInt16(), 54321); EXPECT_EQ(r.ReadInt32(), -123456789);
    EXPECT_EQ(r.ReadUInt32(), 4000000000u); EXPECT_EQ(r.ReadInt64(), -1234567890123LL);
    EXPECT_EQ(r.ReadUInt64(), 18000000000000000000ull); EXPECT_EQ(r.ReadSingle(), 1.5f);
    EXPECT_EQ(r.ReadDouble(), -2.25); EXPECT_EQ(r.Read7BitEncodedInt(), 300);
    EXPECT_EQ(r.ReadString(), std::string(200, 'x') + "é"); EXPECT_EQ(r.ReadCString(), "nul");
    EXPECT_EQ(r.ReadBytes(3), (std::vector<uint8_t>{1, 2, 3}));
    auto span = r.ReadSpan(2);
    EXPECT_EQ(std::vector<uint8_t>(span.begin(), span.end()), (std::vector<uint8_t>{4, 5}));
    // Reaching the end exactly shows that the reads together took as many bytes as the writes
    // produced.
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryIO, IsLittleEndian) {
    BinaryWriter w;
    w.WriteInt32(0x01020304);
    w.WriteUInt16(0xA0B0);
    w.WriteSingle(1.0f);
    // The low byte comes first: 0x01020304 becomes 04 03 02 01, and 1.0f, whose bits are
    // 0x3F800000, becomes 00 00 80 3F. A round trip alone would pass with any order that both
    // sides share.
    EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0xB0, 0xA0, 0x00, 0x00, 0x80, 0x3F}));
}

TEST(BinaryIO, ExtremeValuesRoundTrip) {
    BinaryWriter w;
    w.WriteInt16(INT16_MIN); w.WriteInt16(INT16_MAX);
    w.WriteInt32(INT32_MIN); w.WriteInt32(INT32_MAX);
    w.WriteInt64(INT64_MIN); w.WriteInt64(INT64_MAX);
    w.WriteUInt64(UINT64_MAX);
    w.WriteSingle(-0.0f);
    w.WriteSingle(std::numeric_limits<float>::infinity());
    w.WriteSingle(std::numeric_limits<float>::denorm_min());
    w.WriteDouble(std::numeric_limits<double>::quiet_NaN());
    w.WriteBoolean(false);
    w.WriteString("");
    w.WriteString(std::string("a\0b", 3));  // a length-prefixed string keeps its NULs
    w.WriteCString("");
    auto bytes = w.Take();
    BinaryReader r(bytes, "extremes");
    EXPECT_EQ(r.ReadInt16(), INT16_MIN); EXPECT_EQ(r.ReadInt16(), INT16_MAX);
    EXPECT_EQ(r.ReadInt32(), INT32_MIN); EXPECT_EQ(r.ReadInt32(), INT32_MAX);
    EXPECT_EQ(r.ReadInt64(), INT64_MIN); EXPECT_EQ(r.ReadInt64(), INT64_MAX);
    EXPECT_EQ(r.ReadUInt64(), UINT64_MAX);
    float negZero = r.ReadSingle();
    // -0.0f == 0.0f holds, so a lost sign shows only through signbit.
    EXPECT_TRUE(negZero == 0.0f && std::signbit(negZero));
    EXPECT_EQ(r.ReadSingle(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.ReadSingle(), std::numeric_limits<float>::denorm_min());
    // A NaN is unequal even to itself, so EXPECT_EQ would fail on a correct value.
    EXPECT_TRUE(std::isnan(r.ReadDouble()));
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_EQ(r.ReadString(), "");
    // The length is given because a string made from the bare literal would stop at the first NUL
    // and hold only "a".
    EXPECT_EQ(r.ReadString(), std::string("a\0b", 3));
    EXPECT_EQ(r.ReadCString(), "");
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryIO, AnyNonZeroByteIsTrue) {
    std::vector<uint8_t> bytes{0x00, 0x01, 0x02, 0xFF};
    BinaryReader r(bytes, "flags");
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_TRUE(r.ReadBoolean());
}

// Each byte carries seven bits, lowest group first, and its high bit says that another follows.
// 300 is 2 * 128 + 44, so it is written as 0x2C | 0x80 = 0xAC, then 0x02. Negative values go out
// as their 32-bit pattern: four groups take 28 bits and the fifth the remaining four, which gives
// -1 a last byte of 0x0F.
TEST(BinaryIO, SevenBitIntegersUseTheShortestGroups) {
    struct Case { int32_t value; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {INT32_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {INT32_MIN, {0x80, 0x80, 0x80, 0x80, 0x08}},
    };
    for (const auto& c : cases) {
        BinaryWriter w;
        w.Write7BitEncodedInt(c.value);
        EXPECT_EQ(w.Bytes(), c.bytes) << c.value;
        BinaryReader r(w.Bytes(), "groups");
        EXPECT_EQ(r.Read7BitEncodedInt(), c.value);
        EXPECT_TRUE(r.AtEnd());
    }
}

// The loop stops one short of the full size, the only length at which the reads would succeed.
// Since they need the whole fixture, at each shorter length one of them must run out, be it inside
// a number, a length prefix or a text.
TEST(BinaryIO, TruncatedInputAtEveryOffsetFailsNamingTheSource) {
    auto full = EveryTypeFixture();
    for (size_t length = 0; length < full.size(); ++length) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + ptrdiff_t(length));
        BinaryReader r(cut, "cut.bin");
        // The first read that runs short throws out of the loop, so the reads after it are not
        // tried.
        ExpectFormatError([&] { for (const auto& read : EveryRead) read(r); }, "cut.bin");
    }
}

// Each read gets a fresh reader, so none can hide behind the failure of an earlier one. A failed
// read must also leave the position at 0.
TEST(BinaryIO, EveryReadOfAnEmptyBufferFails) {
    for (size_t i = 0; i < EveryRead.size(); ++i) {
        BinaryReader r(std::span<const uint8_t>(), "empty");
        SCOPED_TRACE(i);
        ExpectFormatError([&] { EveryRead[i](r); }, "empty");
        EXPECT_EQ(r.Position(), 0u);
    }
}

TEST(BinaryIO, MalformedDataFailsNamingTheSource) {
    struct Case { const char* what; std::vector<uint8_t> bytes; std::function<void(BinaryReader&)> read; };
    // The string lengths here decode to INT32_MAX and -1. In a fifth group only the low four bits
    // fit, so 0x10 would set bit 32. ReadBytes(SIZE_MAX) has to be refused before a vector of that
    // size is tried: the vector's own std::length_error is no FormatError and would fail the test.
    const Case cases[] = {
        {"string longer than the data", {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'}, [](BinaryReader& r) { r.ReadString(); }},
        {"negative string length", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, [](BinaryReader& r) { r.ReadString(); }},
        {"seven-bit integer of six groups", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
         [](BinaryReader& r) { r.Read7BitEncodedInt(); }},
        {"fifth group over 32 bits", {0x80, 0x80, 0x80, 0x80, 0x10}, [](BinaryReader& r) { r.Read7BitEncodedInt(); }},
        {"unterminated C string", {'a', 'b', 'c'}, [](BinaryReader& r) { r.ReadCString(); }},
        {"seek beyond the end", {1, 2}, [](BinaryReader& r) { r.Seek(3); }},
        {"skip beyond the end", {1, 2}, [](BinaryReader& r) { r.Skip(3); }},
        {"skip of SIZE_MAX", {1, 2}, [](BinaryReader& r) { r.Skip(SIZE_MAX); }},
        {"bytes beyond the end", {1, 2}, [](BinaryReader& r) { r.ReadBytes(SIZE_MAX); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BinaryReader r(c.bytes, "bad.bin");
        ExpectFormatError([&] { c.read(r); }, "bad.bin");
    }
}

TEST(BinaryIO, CheckCountRefusesCountsTheDataCannotHold) {
    std::vector<uint8_t> bytes(100);
    struct Case { int64_t count; size_t elementBytes; bool ok; };
    // The reader has 100 bytes left: 25 elements of 4 bytes fill them exactly, while 26 would need
    // 104. Negative counts are refused too, since converted to size_t they would become huge.
    const Case cases[] = {
        {0, 4, true},
        {25, 4, true},
        {26, 4, false},
        {100, 1, true},
        {101, 1, false},
        {-1, 1, false},
        {INT64_MIN, 4, false},
        {INT64_MAX, 1, false},
        {INT64_MAX, 0, false},  // an element of no declared size still takes a byte
        {100, 0, true},
        {int64_t(UINT32_MAX), 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.elementBytes);
        BinaryReader r(bytes, "counts.bin");
        if (c.ok)
            EXPECT_EQ(r.CheckCount(c.count, c.elementBytes), size_t(c.count));
        else
            ExpectFormatError([&] { r.CheckCount(c.count, c.elementBytes); }, "counts.bin");
    }
}

// After the skip 4 of 16 bytes are left, so one element of 4 bytes fits. Two need 8, which the
// whole buffer could hold but the rest cannot.
TEST(BinaryIO, CheckCountLooksOnlyAtWhatIsLeft) {
    std::vector<uint8_t> bytes(16);
    BinaryReader r(bytes, "counts.bin");
    r.Skip(12);
    EXPECT_EQ(r.CheckCount(1, 4), 1u);
    ExpectFormatError([&] { r.CheckCount(2, 4); }, "counts.bin");
}

TEST(BinaryIO, ErrorsSayWhere) {
    std::vector<uint8_t> bytes{1, 2, 3};
    BinaryReader r(bytes, "Content/RoomCatalog");
    r.Skip(2);
    try {
        r.ReadInt32();
        FAIL();
    } catch (const FormatError& e) {
        // The offset is where the failed read began, byte 2, not the end of the data at 3. The
        // text is compared whole, so rewording the message means changing this line.
        EXPECT_STREQ(e.what(), "Content/RoomCatalog: unexpected end of data reading 4 bytes at byte 2");
    }
}

// Both checks are made at compile time: breaking them stops the build instead of failing a run.
TEST(BinaryIO, ReaderDoesNotAcceptATemporaryBuffer) {
    static_assert(!std::is_constructible_v<BinaryReader, std::vector<uint8_t>&&, std::string>);
    static_assert(std::is_constructible_v<BinaryReader, const std::vector<uint8_t>&, std::string>);
}

TEST(BinaryIO, PatchOverwritesInPlaceAndRefusesOutsideTheBytes) {
    BinaryWriter w;
    w.WriteUInt32(0);
    w.WriteByte(7);
    w.PatchUInt32(0, 0xDEADBEEF);
    EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{0xEF, 0xBE, 0xAD, 0xDE, 7}));
    // Four bytes from offset 1 end exactly at the fifth, the last place where a patch fits; offset
    // 2 would need a sixth.
    w.PatchUInt32(1, 0x01020304);
    EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{0xEF, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_THROW(w.PatchUInt32(2, 0), std::out_of_range);
    // SIZE_MAX - 1 + 4 wraps around to 2, so a bounds check that simply adds the four bytes to the
    // offset would let this one through.
    EXPECT_THROW(w.PatchUInt32(SIZE_MAX - 1, 0), std::out_of_range);
    EXPECT_EQ(w.Bytes().size(), 5u);
}

TEST(Gzip, RoundTrips) {
    std::vector<uint8_t> repetitive(300000);
    for (size_t i = 0; i < repetitive.size(); ++i) repetitive[i] = uint8_t(i % 7);
    // From nothing at all to data that hardly shrinks and data that shrinks greatly, the last two
    // far longer than a small working buffer.
    const std::vector<uint8_t> cases[] = {{}, Text("a"), Text("catalog of rooms"), Noise(200000), repetitive};
    for (const auto& data : cases) {
        auto packed = GzipCompress(data);
        EXPECT_EQ(GzipDecompress(packed, "round trip"), data) << data.size();
    }
}

TEST(Gzip, CompressionIsDeterministicAndCarriesNoTimeOrName) {
    auto data = Noise(5000);
    auto a = GzipCompress(data);
    auto b = GzipCompress(data);
    EXPECT_EQ(a, b);
    // An ASSERT, because the lines below index into the fixed ten-byte gzip header and must not
    // run on anything shorter.
    ASSERT_GE(a.size(), 10u);
    EXPECT_EQ(a[0], 0x1F); EXPECT_EQ(a[1], 0x8B); EXPECT_EQ(a[2], 8);  // gzip, deflate
    EXPECT_EQ(a[3], 0);                                                  // no name, comment or extra field
    EXPECT_EQ((std::vector<uint8_t>(a.begin() + 4, a.begin() + 8)), (std::vector<uint8_t>(4, 0)));  // time 0
}

// Length 0 counts as cut as well: empty input is no gzip stream, although empty data packs into a
// valid one.
TEST(Gzip, TruncatedAtEveryOffsetFails) {
    auto packed = GzipCompress(Noise(300));
    for (size_t length = 0; length < packed.size(); ++length) {
        std::vector<uint8_t> cut(packed.begin(), packed.begin() + ptrdiff_t(length));
        ExpectFormatError([&] { GzipDecompress(cut, "Content/BossCatalog"); }, "Content/BossCatalog");
    }
}

TEST(Gzip, DamagedStreamsFail) {
    auto packed = GzipCompress(Text("the quick brown fox jumps over the lazy dog, twice: the quick brown fox"));
    struct Case { const char* what; std::function<void(std::vector<uint8_t>&)> damage; };
    // A gzip stream ends in eight bytes, the checksum and then the length, each low byte first. So
    // size - 6 lies in the checksum and size - 1 is the top byte of the length, while index 12 is
    // past the ten-byte header, in the compressed body.
    const Case cases[] = {
        {"wrong magic", [](auto& b) { b[0] = 0x1E; }},
        {"unknown method", [](auto& b) { b[2] = 7; }},
        {"flipped body bit", [](auto& b) { b[12] ^= 0x10; }},
        {"wrong checksum", [](auto& b) { b[b.size() - 6] ^= 0xFF; }},
        {"wrong length", [](auto& b) { b[b.size() - 1] ^= 0x01; }},
        {"trailing garbage", [](auto& b) { b.push_back('x'); b.push_back('y'); }},
        {"a lone trailing byte", [](auto& b) { b.push_back(0); }},
        {"plain text", [](auto& b) { b = Text("not compressed at all"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = packed;
        c.damage(bytes);
        ExpectFormatError([&] { GzipDecompress(bytes, "damaged.gz"); }, "damaged.gz");
    }
}

// The gzip format allows several members in a row, so what follows the first is refused only when
// it is not a member itself, as in the trailing garbage above.
TEST(Gzip, ConcatenatedMembersReadAsOneStream) {
    auto a = GzipCompress(Text("first "));
    auto b = GzipCompress(Text("second"));
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(GzipDecompress(a, "two members"), Text("first second"));
}

// The limit is inclusive: 4194304 zeros pass with a limit of exactly that many and fail with one
// less. The packed size, under 10000 bytes, gives no warning of what comes out.
TEST(Gzip, OutputLimitStopsADecompressionBomb) {
    std::vector<uint8_t> zeros(4 << 20);
    auto bomb = GzipCompress(zeros);
    ASSERT_LT(bomb.size(), 10000u);
    ExpectFormatError([&] { GzipDecompress(bomb, "bomb.gz", 1 << 20); }, "bomb.gz");
    EXPECT_EQ(GzipDecompress(bomb, "bomb.gz", zeros.size()).size(), zeros.size());
    ExpectFormatError([&] { GzipDecompress(bomb, "bomb.gz", zeros.size() - 1); }, "bomb.gz");
}
