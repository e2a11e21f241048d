// Our sound bank file: the events, buses and samples of a bank, and the path table that names them.
// The same layout serves both banks: "Master.bank" carries buses, events and samples, "Master.strings.bank"
// only the paths. Little-endian:
//   "QVSB", u32 version 2
//   u32 bus count, then per bus u64 id
//   u32 event count, then per event: u64 id, u16 bus index, f32 volume, f32 fade-out seconds,
//       u16 layer count { u32 sample index, f32 gain, u8 loop },
//       u16 parameter count { string name, f32 min, f32 max, f32 default, u8 target, u16 layer, f32 at min, f32 at max }
//   u32 sample count, then per sample: u32 sample rate, u32 frame count
//   u32 sample-data size, then that many bytes: gzip of every sample's 16-bit mono frames, one after another
//   u32 path count, then per path: string path, u64 id
//   u32 CRC-32 (zlib's) of every byte before it
// Metadata is read at once; the sample data is only inflated when the bank's samples are asked for.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class BankParameterTarget : uint8_t {
    LayerGain = 0,  // scales one layer: crossfades and optional parts of a music
    EventGain = 1,  // scales the whole event
    Pitch = 2,      // multiplies the playback rate of every layer
    Count = 3
};

struct BankParameter {
    std::string Name;
    float Minimum = 0.0f, Maximum = 1.0f, Default = 0.0f;
    BankParameterTarget Target = BankParameterTarget::EventGain;
    uint16_t Layer = 0;                       // only for LayerGain
    float AtMinimum = 1.0f, AtMaximum = 1.0f;  // the factor at each end of the range, linear in between
};

struct BankLayer {
    uint32_t Sample = 0;
    float Gain = 1.0f;
    bool Loop = false;
};

struct BankEvent {
    uint64_t Id = 0;
    uint16_t Bus = 0;  // index into the bank's buses
    float Volume = 1.0f;
    float FadeOutSeconds = 0.0f;
    std::vector<BankLayer> Layers;
    std::vector<BankParameter> Parameters;
};

struct BankSample {
    uint32_t SampleRate = 22050;
    uint32_t FrameCount = 0;
};

struct BankPath {
    std::string Path;  // "event:/..." or "bus:/..."
    uint64_t Id = 0;
};

struct BankFile {
    std::vector<uint64_t> Buses;
    std::vector<BankEvent> Events;
    std::vector<BankSample> Samples;
    std::vector<uint8_t> SampleData;  // compressed, see EncodeBankSamples
    std::vector<BankPath> Paths;
};

constexpr uint32_t BankFileVersion = 2;  // 1 had no checksum
constexpr uint32_t BankMinSampleRate = 4000;
constexpr uint32_t BankMaxSampleRate = 192000;

// Throws FormatError naming the source on anything malformed: bad magic or version, a checksum that does not
// match the bytes before it, a count past the end, an index out of range, a non-finite or negative value, an
// unknown parameter target, a path not stored under its BankPathId.
BankFile ReadBankFile(std::span<const uint8_t> bytes, const std::string& sourceName);
std::vector<uint8_t> WriteBankFile(const BankFile& bank);

// The frames of every sample of `bank`, inflated from its SampleData; throws FormatError unless the data
// inflates to exactly the frames the sample table announces.
std::vector<std::vector<int16_t>> DecodeBankSamples(const BankFile& bank, const std::string& sourceName);
std::vector<uint8_t> EncodeBankSamples(const std::vector<std::vector<int16_t>>& samples);

// The checksum a bank file ends with, of the bytes before it.
uint32_t BankFileChecksum(std::span<const uint8_t> bytes);

// The id a path is stored under (64-bit FNV-1a of its bytes).
uint64_t BankPathId(std::string_view path);

}  // namespace qv
