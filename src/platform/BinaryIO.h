// Little-endian binary reading and writing shared by every file format of the game.
// Every read is bounds-checked: running past the end or meeting an absurd count throws FormatError
// naming the source, before anything is allocated.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BinaryReader {
public:
    BinaryReader(std::span<const uint8_t> data, std::string sourceName);
    // The reader only views its bytes: reading straight from a temporary buffer would leave it dangling.
    BinaryReader(std::vector<uint8_t>&&, std::string) = delete;

    const std::string& SourceName() const { return _name; }
    size_t Position() const { return _pos; }
    size_t Length() const { return _data.size(); }
    size_t Remaining() const { return _data.size() - _pos; }
    bool AtEnd() const { return _pos == _data.size(); }
    void Seek(size_t position);   // throws when beyond the end
    void Skip(size_t count);      // throws when beyond the end

    uint8_t ReadByte();
    int8_t ReadSByte();
    bool ReadBoolean();           // one byte, any non-zero value is true
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    uint64_t ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    int32_t Read7BitEncodedInt();  // 7-bit groups, low first, at most 5 bytes
    std::string ReadString();      // 7-bit-group byte length, then UTF-8
    std::string ReadCString();     // bytes up to a NUL, which is consumed
    std::vector<uint8_t> ReadBytes(size_t count);
    std::span<const uint8_t> ReadSpan(size_t count);

    // A count read from the file, about to size `count` elements of at least `minElementBytes` each:
    // throws unless that many bytes remain. Returns the count for convenience. An element is taken to
    // be at least one byte even when 0 is passed, so that no count can ask for an unbounded allocation.
    size_t CheckCount(int64_t count, size_t minElementBytes);

    [[noreturn]] void Fail(const std::string& what) const;

private:
    const uint8_t* Take(size_t n);
    std::span<const uint8_t> _data;
    size_t _pos = 0;
    std::string _name;
};

class BinaryWriter {
public:
    const std::vector<uint8_t>& Bytes() const { return _bytes; }
    std::vector<uint8_t> Take() { return std::move(_bytes); }
    size_t Position() const { return _bytes.size(); }

    void WriteByte(uint8_t v) { _bytes.push_back(v); }
    void WriteSByte(int8_t v) { _bytes.push_back(uint8_t(v)); }
    void WriteBoolean(bool v) { _bytes.push_back(v ? 1 : 0); }
    void WriteInt16(int16_t v) { Put(uint16_t(v)); }
    void WriteUInt16(uint16_t v) { Put(v); }
    void WriteInt32(int32_t v) { Put(uint32_t(v)); }
    void WriteUInt32(uint32_t v) { Put(v); }
    void WriteInt64(int64_t v) { Put(uint64_t(v)); }
    void WriteUInt64(uint64_t v) { Put(v); }
    void WriteSingle(float v) { uint32_t u; std::memcpy(&u, &v, 4); Put(u); }
    void WriteDouble(double v) { uint64_t u; std::memcpy(&u, &v, 8); Put(u); }
    void Write7BitEncodedInt(int32_t v);
    void WriteString(const std::string& s);  // throws std::length_error past 2^31-1 bytes
    void WriteCString(const std::string& s);
    void WriteBytes(std::span<const uint8_t> b) { _bytes.insert(_bytes.end(), b.begin(), b.end()); }
    // Overwrites four bytes already written, e.g. a block size known only after its contents.
    void PatchUInt32(size_t position, uint32_t v);

private:
    template <class U> void Put(U v) {
        for (size_t i = 0; i < sizeof(U); ++i) _bytes.push_back(uint8_t(v >> (8 * i)));
    }
    std::vector<uint8_t> _bytes;
};

// gzip streams (RFC 1952). Compression is deterministic: no file name, modification time 0.
std::vector<uint8_t> GzipCompress(std::span<const uint8_t> data);
// Throws FormatError naming the source on a damaged or truncated stream, on bytes after it that are not
// another gzip member, and on one that inflates past maxOutput bytes (checked as it inflates).
std::vector<uint8_t> GzipDecompress(std::span<const uint8_t> data, const std::string& sourceName,
                                    size_t maxOutput = size_t(256) << 20);

}  // namespace qv
