/*
 * Turns the bytes of a sound bank into a BankFile and back, and packs or unpacks the 16-bit
 * samples it carries. Reading takes two passes: the first checks magic, version and checksum, the
 * second parses the fields from a reader that ends before the checksum. Reader and writer must go
 * through the fields in the same order, so a layout change belongs in both. Sample data stays
 * compressed inside the BankFile until DecodeBankSamples inflates it and cuts it up by the sample
 * table.
 */
#include "platform/BankFile.h"

#include <algorithm>
#include <cmath>

#include <zlib.h>

#include "platform/BinaryIO.h"

namespace qv {

namespace {

constexpr uint8_t Magic[4] = {'Q', 'V', 'S', 'B'};
// Anything beyond this many frames in one bank is a damaged count, not a sound (about 50 minutes at 48 kHz).
constexpr uint64_t MaxTotalFrames = uint64_t(1) << 27;

// NaN has to be stopped here because comparisons with it are false: it would pass a later test
// such as v < 0.
float ReadFinite(BinaryReader& r, const char* what) {
    float v = r.ReadSingle();
    if (!std::isfinite(v)) r.Fail(std::string("non-finite ") + what);
    return v;
}

float ReadNonNegative(BinaryReader& r, const char* what) {
    float v = ReadFinite(r, what);
    if (v < 0.0f) r.Fail(std::string("negative ") + what);
    return v;
}

// Needs the layer count of its own event, so ReadEvent must have read the layers first.
BankParameter ReadParameter(BinaryReader& r, size_t layerCount) {
    BankParameter p;
    p.Name = r.ReadString();
    p.Minimum = ReadFinite(r, "parameter minimum");
    p.Maximum = ReadFinite(r, "parameter maximum");
    p.Default = ReadFinite(r, "parameter default");
    // Equal ends are refused too, since a range of no width leaves nothing to interpolate over.
    if (!(p.Minimum < p.Maximum)) r.Fail("parameter range is empty");
    uint8_t target = r.ReadByte();
    // Tested before the cast, so Target holds one of the named values and never Count itself.
    if (target >= uint8_t(BankParameterTarget::Count)) r.Fail("unknown parameter target");
    p.Target = BankParameterTarget(target);
    p.Layer = r.ReadUInt16();
    // The layer field is present for every target but matters only to LayerGain; an event with 2
    // layers accepts 0 and 1.
    if (p.Target == BankParameterTarget::LayerGain && p.Layer >= layerCount) r.Fail("parameter layer out of range");
    p.AtMinimum = ReadNonNegative(r, "parameter factor");
    p.AtMaximum = ReadNonNegative(r, "parameter factor");
    return p;
}

BankEvent ReadEvent(BinaryReader& r, size_t busCount) {
    BankEvent e;
    e.Id = r.ReadUInt64();
    e.Bus = r.ReadUInt16();
    if (e.Bus >= busCount) r.Fail("event bus out of range");
    e.Volume = ReadNonNegative(r, "event volume");
    e.FadeOutSeconds = ReadNonNegative(r, "fade-out time");
    // A layer takes 9 bytes: 4 for the sample index, 4 for the gain, 1 for the loop flag. With 90
    // bytes left, a count above 10 fails before resize can allocate for it.
    e.Layers.resize(r.CheckCount(r.ReadUInt16(), 9));
    for (auto& l : e.Layers) {
        l.Sample = r.ReadUInt32();  // checked once the sample table is known
        l.Gain = ReadNonNegative(r, "layer gain");
        l.Loop = r.ReadBoolean();
    }
    e.Parameters.resize(r.CheckCount(r.ReadUInt16(), 28));
    for (auto& p : e.Parameters) p = ReadParameter(r, e.Layers.size());
    return e;
}

// Reads the sample table, then copies the compressed block without inflating it.
void ReadSamples(BinaryReader& r, BankFile& bank) {
    bank.Samples.resize(r.CheckCount(r.ReadUInt32(), 8));
    uint64_t total = 0;
    for (auto& s : bank.Samples) {
        s.SampleRate = r.ReadUInt32();
        if (s.SampleRate < BankMinSampleRate || s.SampleRate > BankMaxSampleRate) r.Fail("bad sample rate");
        s.FrameCount = r.ReadUInt32();
        // Summed in 64 bits and tested after each sample, so the total cannot wrap however many
        // large frame counts follow.
        total += s.FrameCount;
        if (total > MaxTotalFrames) r.Fail("too many sample frames");
    }
    size_t dataSize = r.CheckCount(r.ReadUInt32(), 1);
    bank.SampleData = r.ReadBytes(dataSize);
}

}  // namespace

uint32_t BankFileChecksum(std::span<const uint8_t> bytes) {
    // This call returns zlib's starting value, which is also the result for empty input.
    uLong crc = ::crc32(0, Z_NULL, 0);
    // zlib takes its lengths as uInt: a bank past 4 GiB is summed in pieces.
    for (size_t at = 0; at < bytes.size();) {
        const size_t piece = std::min<size_t>(bytes.size() - at, size_t(1) << 30);
        // Passing the running value back in makes the pieces give the same sum as one call; 2.5
        // GiB takes three.
        crc = ::crc32(crc, bytes.data() + at, uInt(piece));
        at += piece;
    }
    return uint32_t(crc);
}

uint64_t BankPathId(std::string_view path) {
    uint64_t h = 14695981039346656037ull;
    for (char c : path) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the high bits and so the id.
        h ^= uint8_t(c);
        // Unsigned overflow is part of the hash: the product is kept modulo 2^64.
        h *= 1099511628211ull;
    }
    return h;
}

BankFile ReadBankFile(std::span<const uint8_t> bytes, const std::string& sourceName) {
    {
        BinaryReader header(bytes, sourceName);
        auto magic = header.ReadSpan(4);
        if (!std::equal(magic.begin(), magic.end(), Magic)) header.Fail("not a sound bank");
        if (header.ReadUInt32() != BankFileVersion) header.Fail("unsupported sound bank version");
        // Every value of a bank may be damaged into another valid one (a bus id, a volume, a sample rate): only
        // the checksum over the whole file tells them.
        if (header.Remaining() < 4) header.Fail("cut short before its checksum");
        // The last four bytes hold the stored sum; the computed one covers everything before them,
        // magic and version included.
        header.Seek(bytes.size() - 4);
        if (header.ReadUInt32() != BankFileChecksum(bytes.first(bytes.size() - 4)))
            throw FormatError(sourceName + ": its checksum does not match its contents");
    }
    // Without the checksum in view, no field can read into it and the AtEnd test below is exact.
    // Offsets in error messages still match the file, as the view starts at its first byte.
    BinaryReader r(bytes.first(bytes.size() - 4), sourceName);
    r.Seek(8);
    BankFile bank;
    bank.Buses.resize(r.CheckCount(r.ReadUInt32(), 8));
    for (auto& b : bank.Buses) b = r.ReadUInt64();
    // 22 bytes is an event with no layers and no parameters: 8 id, 2 bus, 4 volume, 4 fade-out,
    // and 2 for each of the two counts.
    bank.Events.resize(r.CheckCount(r.ReadUInt32(), 22));
    for (auto& e : bank.Events) e = ReadEvent(r, bank.Buses.size());
    ReadSamples(r, bank);
    for (const auto& e : bank.Events)
        for (const auto& l : e.Layers)
            if (l.Sample >= bank.Samples.size()) r.Fail("layer sample out of range");
    // At least 9 bytes each: one length byte for an empty string and 8 for the id.
    bank.Paths.resize(r.CheckCount(r.ReadUInt32(), 9));
    for (auto& p : bank.Paths) {
        p.Path = r.ReadString();
        p.Id = r.ReadUInt64();
        // A path is stored under its own hash: a damaged name or id would otherwise only show as a missing sound.
        if (p.Id != BankPathId(p.Path)) r.Fail("path " + p.Path + " is stored under another id");
    }
    if (!r.AtEnd()) r.Fail("trailing bytes after the path table");
    return bank;
}

std::vector<uint8_t> WriteBankFile(const BankFile& bank) {
    BinaryWriter w;
    w.WriteBytes(Magic);
    w.WriteUInt32(BankFileVersion);
    w.WriteUInt32(uint32_t(bank.Buses.size()));
    for (uint64_t b : bank.Buses) w.WriteUInt64(b);
    w.WriteUInt32(uint32_t(bank.Events.size()));
    for (const auto& e : bank.Events) {
        w.WriteUInt64(e.Id);
        w.WriteUInt16(e.Bus);
        w.WriteSingle(e.Volume);
        w.WriteSingle(e.FadeOutSeconds);
        w.WriteUInt16(uint16_t(e.Layers.size()));
        for (const auto& l : e.Layers) {
            w.WriteUInt32(l.Sample);
            w.WriteSingle(l.Gain);
            w.WriteBoolean(l.Loop);
        }
        w.WriteUInt16(uint16_t(e.Parameters.size()));
        for (const auto& p : e.Parameters) {
            w.WriteString(p.Name);
            w.WriteSingle(p.Minimum);
            w.WriteSingle(p.Maximum);
            w.WriteSingle(p.Default);
            w.WriteByte(uint8_t(p.Target));
            w.WriteUInt16(p.Layer);
            w.WriteSingle(p.AtMinimum);
            w.WriteSingle(p.AtMaximum);
        }
    }
    w.WriteUInt32(uint32_t(bank.Samples.size()));
    for (const auto& s : bank.Samples) {
        w.WriteUInt32(s.SampleRate);
        w.WriteUInt32(s.FrameCount);
    }
    w.WriteUInt32(uint32_t(bank.SampleData.size()));
    w.WriteBytes(bank.SampleData);
    w.WriteUInt32(uint32_t(bank.Paths.size()));
    for (const auto& p : bank.Paths) {
        w.WriteString(p.Path);
        w.WriteUInt64(p.Id);
    }
    // Must stay the last write, because the sum covers all bytes written up to here.
    w.WriteUInt32(BankFileChecksum(w.Bytes()));
    return w.Take();
}

// Samples are joined with no separators, so the sample table must list the same frame counts in
// the same order. Samples of 3 and 2 frames give 10 raw bytes, the second starting at byte 6.
std::vector<uint8_t> EncodeBankSamples(const std::vector<std::vector<int16_t>>& samples) {
    std::vector<uint8_t> raw;
    for (const auto& s : samples) {
        size_t at = raw.size();
        raw.resize(at + s.size() * 2);
        for (size_t i = 0; i < s.size(); ++i) {  // little-endian, whatever the host
            raw[at + 2 * i] = uint8_t(uint16_t(s[i]));
            raw[at + 2 * i + 1] = uint8_t(uint16_t(s[i]) >> 8);
        }
    }
    return GzipCompress(raw);
}

std::vector<std::vector<int16_t>> DecodeBankSamples(const BankFile& bank, const std::string& sourceName) {
    size_t expected = 0;
    // Two bytes per mono frame; the sum doubles as the output limit for the decompression.
    for (const auto& s : bank.Samples) expected += size_t(s.FrameCount) * 2;
    std::vector<uint8_t> raw;
    // A bank without samples may have no data at all, which GzipDecompress would report as
    // truncated. Data that is present is still inflated, and must then yield nothing.
    if (expected > 0 || !bank.SampleData.empty())
        raw = GzipDecompress(bank.SampleData, sourceName, expected);
    // Too much data already fails inside GzipDecompress; this catches too little, which would send
    // the loop below past the end of raw.
    if (raw.size() != expected) throw FormatError(sourceName + ": sample data does not match the sample table");
    std::vector<std::vector<int16_t>> out(bank.Samples.size());
    size_t at = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].resize(bank.Samples[i].FrameCount);
        for (auto& v : out[i]) {
            // Going through uint16_t restores the sign: bytes FF FF make 65535, which becomes -1.
            v = int16_t(uint16_t(raw[at] | (raw[at + 1] << 8)));
            at += 2;
        }
    }
    return out;
}

}  // namespace qv
