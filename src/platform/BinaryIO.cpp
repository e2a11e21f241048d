/*
 * Reads little-endian values from a byte view with bounds checks, appends variable-length integers
 * and strings to a growing buffer, and packs or unpacks gzip data in memory. Reads go through
 * Take, which checks the length and advances the position, except ReadCString, which finds its own
 * end. A failed read leaves as a FormatError with the source name and position. Both gzip
 * functions feed zlib through Refill, collect output in a fixed chunk, and keep the zlib state in
 * an object that frees it even when an exception passes.
 */
#include "platform/BinaryIO.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace qv {

// The reader keeps a view and not a copy, so the caller's bytes must outlive it.
BinaryReader::BinaryReader(std::span<const uint8_t> data, std::string sourceName)
    : _data(data), _name(std::move(sourceName)) {}

// Always throws. The position is the current one, so a value rejected after it was read is
// reported at the byte just behind it.
void BinaryReader::Fail(const std::string& what) const {
    throw FormatError(_name + ": " + what + " at byte " + std::to_string(_pos));
}

// Comparing with what remains, instead of adding n to the position, keeps a huge n from wrapping
// around. On failure the position has not moved.
const uint8_t* BinaryReader::Take(size_t n) {
    if (n > Remaining()) Fail("unexpected end of data reading " + std::to_string(n) + " bytes");
    const uint8_t* p = _data.data() + _pos;
    _pos += n;
    return p;
}

void BinaryReader::Seek(size_t position) {
    // The end itself is a valid position; only a read of one or more bytes from there fails.
    if (position > _data.size()) Fail("seek beyond the end to " + std::to_string(position));
    _pos = position;
}

void BinaryReader::Skip(size_t count) { Take(count); }

// Built from shifts, so the host's byte order and the alignment of p do not matter: bytes 34 12
// give 0x1234.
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
    // The bits are copied as they are, so NaN and infinity come through; callers that cannot use
    // them must test for them.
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

// Seven bits per byte, lowest group first, with the top bit set while more follow: AC 02 is 0x2C +
// (2 << 7) = 300.
int32_t BinaryReader::Read7BitEncodedInt() {
    uint32_t result = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = ReadByte();
        // The fifth byte supplies bits 28 to 31, so only its low four bits may be set. This also
        // refuses a continuation bit there, so a sixth byte is never read.
        if (shift == 28 && (b & 0xF0) != 0) Fail("bad 7-bit encoded integer");
        result |= uint32_t(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return int32_t(result);
    }
    Fail("bad 7-bit encoded integer");
}

std::string BinaryReader::ReadString() {
    int32_t length = Read7BitEncodedInt();
    if (length < 0) Fail("negative string length");
    // The length is held against the bytes left before the string is allocated.
    const uint8_t* p = Take(CheckCount(length, 1));
    return std::string(reinterpret_cast<const char*>(p), size_t(length));
}

std::string BinaryReader::ReadCString() {
    // memchr must not see the null pointer of an empty view, even with a zero length.
    if (AtEnd()) Fail("unterminated string");
    const uint8_t* begin = _data.data() + _pos;
    const void* nul = std::memchr(begin, 0, Remaining());
    if (!nul) Fail("unterminated string");
    size_t n = size_t(static_cast<const uint8_t*>(nul) - begin);
    // Steps over the terminator as well, which the returned string leaves out.
    _pos += n + 1;
    return std::string(reinterpret_cast<const char*>(begin), n);
}

std::vector<uint8_t> BinaryReader::ReadBytes(size_t count) {
    const uint8_t* p = Take(count);
    return std::vector<uint8_t>(p, p + count);
}

// Returns a view into the caller's bytes, valid only as long as they are; ReadBytes makes a copy.
std::span<const uint8_t> BinaryReader::ReadSpan(size_t count) { return {Take(count), count}; }

// Call this once the count itself has been read, as it measures the data behind it. It guards a
// resize against a damaged count: with 100 bytes left and at least 22 per element, 4 passes and 5
// fails.
size_t BinaryReader::CheckCount(int64_t count, size_t minElementBytes) {
    if (count < 0) Fail("negative count " + std::to_string(count));
    if (minElementBytes == 0) minElementBytes = 1;
    // Dividing avoids the overflow that count times element size could run into.
    if (uint64_t(count) > Remaining() / minElementBytes)
        Fail("count " + std::to_string(count) + " exceeds the data left");
    return size_t(count);
}

void BinaryWriter::Write7BitEncodedInt(int32_t value) {
    // As unsigned, a negative value shifts down to zero and ends after five bytes; -1 becomes FF
    // FF FF FF 0F.
    uint32_t v = uint32_t(value);
    while (v >= 0x80) {
        _bytes.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    _bytes.push_back(uint8_t(v));
}

void BinaryWriter::WriteString(const std::string& s) {
    if (s.size() > size_t(INT32_MAX)) throw std::length_error("WriteString: longer than a 31-bit length");
    Write7BitEncodedInt(int32_t(s.size()));
    _bytes.insert(_bytes.end(), s.begin(), s.end());
}

void BinaryWriter::WriteCString(const std::string& s) {
    _bytes.insert(_bytes.end(), s.begin(), s.end());
    _bytes.push_back(0);
}

void BinaryWriter::PatchUInt32(size_t position, uint32_t v) {
    // The first test keeps the subtraction in the second from wrapping. The four bytes must
    // already be written, as patching never grows the buffer.
    if (position > _bytes.size() || _bytes.size() - position < 4)
        throw std::out_of_range("PatchUInt32 beyond the written bytes");
    for (size_t i = 0; i < 4; ++i) _bytes[position + i] = uint8_t(v >> (8 * i));
}

namespace {

// zlib counts in 32-bit units: large buffers are fed in slices of this size.
constexpr size_t ZlibSlice = size_t(1) << 30;

struct Deflater {
    z_stream zs{};
    Deflater() {
        // windowBits 15 + 16 asks zlib for a gzip wrapper; its header carries no name and time 0, so the
        // same input at the same level always gives the same bytes.
        if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("gzip: cannot start compression");
    }
    ~Deflater() { deflateEnd(&zs); }
};

struct Inflater {
    z_stream zs{};
    explicit Inflater(const std::string& sourceName) {
        // The same 15 + 16 makes zlib accept a gzip wrapper only, not a bare zlib stream.
        if (inflateInit2(&zs, 15 + 16) != Z_OK) throw FormatError(sourceName + ": cannot start decompression");
    }
    ~Inflater() { inflateEnd(&zs); }
};

// Hands zlib the next slice once it has used up the previous one; `fed` counts the bytes handed over.
void Refill(z_stream& zs, std::span<const uint8_t> data, size_t& fed) {
    // Input zlib has not used yet must not be replaced. So when avail_in is still 0 after this
    // call, all the data has been handed over and consumed.
    if (zs.avail_in != 0 || fed == data.size()) return;
    size_t n = std::min(ZlibSlice, data.size() - fed);
    // zlib's field may be declared non-const, but zlib only reads from it.
    zs.next_in = const_cast<Bytef*>(data.data() + fed);
    zs.avail_in = uInt(n);
    fed += n;
}

}  // namespace

std::vector<uint8_t> GzipCompress(std::span<const uint8_t> data) {
    Deflater d;
    z_stream& zs = d.zs;
    std::vector<uint8_t> out;
    uint8_t chunk[1 << 15];
    size_t fed = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        Refill(zs, data, fed);
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        // Z_FINISH starts with the last slice and stays on until Z_STREAM_END, since fed no longer
        // changes. Empty input finishes from the first call and still gives a complete gzip
        // stream.
        rc = deflate(&zs, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR only means this call made no progress; the next turn brings an empty chunk
        // and any input still left.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw std::runtime_error("gzip: deflate failed");
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    }
    return out;
}

static bool StartsAnotherMember(const z_stream& zs) {
    // 1F 8B opens every gzip member; the length is tested first so that both bytes can be read.
    return zs.avail_in >= 2 && zs.next_in[0] == 0x1F && zs.next_in[1] == 0x8B;
}

// Joins the output of all members; maxOutput limits their total, not each one. Empty input counts
// as truncated.
std::vector<uint8_t> GzipDecompress(std::span<const uint8_t> data, const std::string& sourceName,
                                    size_t maxOutput) {
    Inflater inf(sourceName);
    z_stream& zs = inf.zs;
    std::vector<uint8_t> out;
    uint8_t chunk[1 << 15];
    size_t fed = 0;
    for (;;) {
        Refill(zs, data, fed);
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        int rc = inflate(&zs, Z_NO_FLUSH);
        size_t produced = sizeof chunk - zs.avail_out;
        // zlib says Z_BUF_ERROR when it needs input that is not there: the stream stops short.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && fed == data.size())
            throw FormatError(sourceName + ": truncated gzip stream");
        if (rc != Z_OK && rc != Z_STREAM_END) throw FormatError(sourceName + ": damaged gzip stream");
        // Checked before the bytes are kept, so a small file cannot make us hold more than the limit.
        if (produced > maxOutput - out.size())
            throw FormatError(sourceName + ": decompressed data larger than " + std::to_string(maxOutput) +
                              " bytes");
        out.insert(out.end(), chunk, chunk + produced);
        if (rc != Z_STREAM_END) continue;
        // An empty avail_in may only mean that the slice is used up, so refill before taking it
        // for the end of the data.
        Refill(zs, data, fed);
        if (zs.avail_in == 0) return out;
        // A gzip file may be several members one after the other; anything else after the end is damage.
        if (!StartsAnotherMember(zs))
            throw FormatError(sourceName + ": unexpected bytes after the gzip stream");
        // The reset leaves next_in and avail_in alone, so the next member is read from where the
        // last one ended.
        if (inflateReset(&zs) != Z_OK) throw FormatError(sourceName + ": damaged gzip stream");
    }
}

}  // namespace qv
