#include "platform/BinaryIO.h"

#include <zlib.h>

namespace qv {

BinaryReader::BinaryReader(std::span<const uint8_t> data, std::string sourceName)
    : _data(data), _name(std::move(sourceName)) {}

void BinaryReader::Fail(const std::string& what) const {
    throw FormatError(_name + ": " + what + " at byte " + std::to_string(_pos));
}

const uint8_t* BinaryReader::Take(size_t n) {
    if (n > Remaining()) Fail("unexpected end of data reading " + std::to_string(n) + " bytes");
    const uint8_t* p = _data.data() + _pos;
    _pos += n;
    return p;
}

void BinaryReader::Seek(size_t position) {
    if (position > _data.size()) Fail("seek beyond the end to " + std::to_string(position));
    _pos = position;
}

void BinaryReader::Skip(size_t count) { Take(count); }

template <class U> static U LoadLE(const uint8_t* p) {
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i) v |= U(p[i]) << (8 * i);
    return v;
}

uint8_t BinaryReader::ReadByte() { return *Take(1); }
int8_t BinaryReader::ReadSByte() { return int8_t(*Take(1)); }
bool BinaryReader::ReadBoolean() { return *Take(1) != 0; }
int16_t BinaryReader::ReadInt16() { return int16_t(LoadLE<uint16_t>(Take(2))); }
uint16_t BinaryReader::ReadUInt16() { return LoadLE<uint16_t>(Take(2)); }
int32_t BinaryReader::ReadInt32() { return int32_t(LoadLE<uint32_t>(Take(4))); }
uint32_t BinaryReader::ReadUInt32() { return LoadLE<uint32_t>(Take(4)); }
int64_t BinaryReader::ReadInt64() { return int64_t(LoadLE<uint64_t>(Take(8))); }
uint64_t BinaryReader::ReadUInt64() { return LoadLE<uint64_t>(Take(8)); }

float BinaryReader::ReadSingle() {
    uint32_t u = ReadUInt32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

double BinaryReader::ReadDouble() {
    uint64_t u = ReadUInt64();
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

int32_t BinaryReader::Read7BitEncodedInt() {
    uint32_t result = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = ReadByte();
        if (shift == 28 && (b & 0xF0) != 0) Fail("bad 7-bit encoded integer");
        result |= uint32_t(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return int32_t(result);
    }
    Fail("bad 7-bit encoded integer");
}

std::string BinaryReader::ReadString() {
    int32_t length = Read7BitEncodedInt();
    if (length < 0) Fail("negative string length");
    const uint8_t* p = Take(CheckCount(length, 1));
    return std::string(reinterpret_cast<const char*>(p), size_t(length));
}

std::string BinaryReader::ReadCString() {
    const uint8_t* begin = _data.data() + _pos;
    const void* nul = std::memchr(begin, 0, Remaining());
    if (!nul) Fail("unterminated string");
    size_t n = size_t(static_cast<const uint8_t*>(nul) - begin);
    _pos += n + 1;
    return std::string(reinterpret_cast<const char*>(begin), n);
}

std::vector<uint8_t> BinaryReader::ReadBytes(size_t count) {
    const uint8_t* p = Take(count);
    return std::vector<uint8_t>(p, p + count);
}

std::span<const uint8_t> BinaryReader::ReadSpan(size_t count) { return {Take(count), count}; }

size_t BinaryReader::CheckCount(int64_t count, size_t minElementBytes) {
    if (count < 0) Fail("negative count " + std::to_string(count));
    if (minElementBytes > 0 && uint64_t(count) > Remaining() / minElementBytes)
        Fail("count " + std::to_string(count) + " exceeds the data left");
    return size_t(count);
}

void BinaryWriter::Write7BitEncodedInt(int32_t value) {
    uint32_t v = uint32_t(value);
    while (v >= 0x80) {
        _bytes.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    _bytes.push_back(uint8_t(v));
}

void BinaryWriter::WriteString(const std::string& s) {
    Write7BitEncodedInt(int32_t(s.size()));
    _bytes.insert(_bytes.end(), s.begin(), s.end());
}

void BinaryWriter::WriteCString(const std::string& s) {
    _bytes.insert(_bytes.end(), s.begin(), s.end());
    _bytes.push_back(0);
}

void BinaryWriter::PatchUInt32(size_t position, uint32_t v) {
    if (position + 4 > _bytes.size()) throw std::out_of_range("PatchUInt32 beyond the written bytes");
    for (size_t i = 0; i < 4; ++i) _bytes[position + i] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> GzipCompress(std::span<const uint8_t> data) {
    z_stream zs{};
    // windowBits 15 + 16 asks zlib for a gzip wrapper; its header carries no name and time 0.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit2 failed");
    std::vector<uint8_t> out(deflateBound(&zs, uLong(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: deflate failed");
    return out;
}

std::vector<uint8_t> GzipDecompress(std::span<const uint8_t> data, const std::string& sourceName,
                                    size_t maxOutput) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) throw FormatError(sourceName + ": cannot start decompression");
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    std::vector<uint8_t> out;
    uint8_t chunk[1 << 15];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw FormatError(sourceName + ": damaged gzip stream");
        }
        size_t produced = sizeof chunk - zs.avail_out;
        if (out.size() + produced > maxOutput) {
            inflateEnd(&zs);
            throw FormatError(sourceName + ": decompressed data too large");
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
            inflateEnd(&zs);
            throw FormatError(sourceName + ": truncated gzip stream");
        }
    }
    inflateEnd(&zs);
    return out;
}

}  // namespace qv
