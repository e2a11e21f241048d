// Feeds arbitrary bytes to the gzip reader and the binary reader. A gzip input is inflated first (under a
// small limit) and the result read as a catalog would be; anything else is read as it stands.
// The reader is driven by its own data: each step reads an operation byte, then performs that read, so the
// fuzzer reaches every read, at every offset, with every kind of count.
// Properties: no crash, no allocation beyond what the data can back, every failure a FormatError, and every
// value read comes back unchanged through the writer; gzip compression round-trips and is deterministic.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/BinaryIO.h"

namespace {

constexpr size_t InflateLimit = size_t(1) << 20;
constexpr size_t RoundTripLimit = size_t(64) << 10;

void Check(bool condition) {
    if (!condition) std::abort();
}

template <class T, class Write, class Read> void ReadBack(T value, Write write, Read read) {
    qv::BinaryWriter w;
    (w.*write)(value);
    qv::BinaryReader r(w.Bytes(), "rewritten");
    T again = (r.*read)();
    Check(std::memcmp(&again, &value, sizeof value) == 0 && r.AtEnd());
}

void ReadBackString(const std::string& s, bool cString) {
    qv::BinaryWriter w;
    cString ? w.WriteCString(s) : w.WriteString(s);
    qv::BinaryReader r(w.Bytes(), "rewritten");
    Check((cString ? r.ReadCString() : r.ReadString()) == s && r.AtEnd());
}

// A count as a file would give it, checked, then used to size a buffer the way a catalog loader does.
void ReadCountedList(qv::BinaryReader& r, size_t elementBytes) {
    size_t count = r.CheckCount(r.ReadInt32(), elementBytes);
    std::vector<uint8_t> list;
    list.reserve(count * (elementBytes ? elementBytes : 1));
    for (size_t i = 0; i < count; ++i) r.Skip(elementBytes ? elementBytes : 1);
}

void Step(qv::BinaryReader& r, uint8_t op) {
    using W = qv::BinaryWriter;
    using R = qv::BinaryReader;
    switch (op % 18) {
        case 0: ReadBack(r.ReadByte(), &W::WriteByte, &R::ReadByte); break;
        case 1: ReadBack(r.ReadSByte(), &W::WriteSByte, &R::ReadSByte); break;
        case 2: ReadBack(r.ReadBoolean(), &W::WriteBoolean, &R::ReadBoolean); break;
        case 3: ReadBack(r.ReadInt16(), &W::WriteInt16, &R::ReadInt16); break;
        case 4: ReadBack(r.ReadUInt16(), &W::WriteUInt16, &R::ReadUInt16); break;
        case 5: ReadBack(r.ReadInt32(), &W::WriteInt32, &R::ReadInt32); break;
        case 6: ReadBack(r.ReadUInt32(), &W::WriteUInt32, &R::ReadUInt32); break;
        case 7: ReadBack(r.ReadInt64(), &W::WriteInt64, &R::ReadInt64); break;
        case 8: ReadBack(r.ReadUInt64(), &W::WriteUInt64, &R::ReadUInt64); break;
        case 9: ReadBack(r.ReadSingle(), &W::WriteSingle, &R::ReadSingle); break;
        case 10: ReadBack(r.ReadDouble(), &W::WriteDouble, &R::ReadDouble); break;
        case 11: ReadBack(r.Read7BitEncodedInt(), &W::Write7BitEncodedInt, &R::Read7BitEncodedInt); break;
        case 12: ReadBackString(r.ReadString(), false); break;
        case 13: ReadBackString(r.ReadCString(), true); break;
        case 14: ReadCountedList(r, op / 18); break;  // element sizes 0 to 14
        case 15: r.ReadBytes(r.ReadByte()); break;
        case 16: r.Skip(r.ReadUInt16()); break;
        case 17: r.Seek(r.ReadUInt32()); break;
    }
}

void DriveReader(std::span<const uint8_t> data) {
    qv::BinaryReader r(data, "fuzz input");
    try {
        // Seek may move backwards; the step bound keeps a looping input finite.
        for (size_t steps = 0; !r.AtEnd() && steps < 4096; ++steps) Step(r, r.ReadByte());
    } catch (const qv::FormatError&) {
    }
}

void CheckGzipRoundTrip(std::span<const uint8_t> data) {
    if (data.size() > RoundTripLimit) return;
    std::vector<uint8_t> packed = qv::GzipCompress(data);
    Check(packed == qv::GzipCompress(data));
    std::vector<uint8_t> unpacked = qv::GzipDecompress(packed, "rewritten", data.size());
    Check(unpacked.size() == data.size() && std::equal(unpacked.begin(), unpacked.end(), data.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    std::vector<uint8_t> inflated;
    if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
        try {
            inflated = qv::GzipDecompress(input, "fuzz input", InflateLimit);
        } catch (const qv::FormatError&) {
            return 0;
        }
        Check(inflated.size() <= InflateLimit);
        input = inflated;
    }
    DriveReader(input);
    CheckGzipRoundTrip(input);
    return 0;
}
