#include <gtest/gtest.h>

#include "platform/BinaryIO.h"

using namespace qv;

TEST(BinaryIO, RoundTripsEveryType) {
    BinaryWriter w;
    w.WriteByte(0xAB); w.WriteSByte(-5); w.WriteBoolean(true);
    w.WriteInt16(-12345); w.WriteUInt16(54321); w.WriteInt32(-123456789); w.WriteUInt32(4000000000u);
    w.WriteInt64(-1234567890123LL); w.WriteUInt64(18000000000000000000ull);
    w.WriteSingle(1.5f); w.WriteDouble(-2.25); w.WriteString(std::string(200, 'x') + "é"); w.WriteCString("nul");
    w.Write7BitEncodedInt(-1);
    auto bytes = w.Take();
    BinaryReader r(bytes, "fixture");
    EXPECT_EQ(r.ReadByte(), 0xAB); EXPECT_EQ(r.ReadSByte(), -5); EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadInt16(), -12345); EXPECT_EQ(r.ReadUInt16(), 54321); EXPECT_EQ(r.ReadInt32(), -123456789);
    EXPECT_EQ(r.ReadUInt32(), 4000000000u); EXPECT_EQ(r.ReadInt64(), -1234567890123LL);
    EXPECT_EQ(r.ReadUInt64(), 18000000000000000000ull); EXPECT_EQ(r.ReadSingle(), 1.5f);
    EXPECT_EQ(r.ReadDouble(), -2.25); EXPECT_EQ(r.ReadString(), std::string(200, 'x') + "é");
    EXPECT_EQ(r.ReadCString(), "nul"); EXPECT_EQ(r.Read7BitEncodedInt(), -1);
    EXPECT_TRUE(r.AtEnd());
}
