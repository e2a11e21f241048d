// Texture decode per storage format, for the pictures the initial load reads and for one detailed 2048²
// sheet (placeholder art is mostly flat colour; real art compresses worse). The baseline is PNG through stb,
// the format the content build used to write, measured in the same run; each contender reports its time and
// its bytes as ratios against it at the end. Decoding ends in premultiplied RGBA, as the game needs it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <zstd.h>

#include "platform/ContentManager.h"
#include "platform/Graphics.h"
#include "platform/TextureFile.h"

using namespace qv;

namespace {

// Premultiplied holds one packed pixel per uint32_t, alpha in the top byte, Width * Height of
// them. Its size is also the pixel count every decoder must return.
struct Picture {
    std::string Name;
    int Width, Height;
    std::vector<uint32_t> Premultiplied;
};

// Straight alpha back from premultiplied, so that the PNG holds what an artist's file would.
std::vector<uint8_t> Straight(const Picture& p) {
    std::vector<uint8_t> rgba(p.Premultiplied.size() * 4);
    for (size_t i = 0; i < p.Premultiplied.size(); ++i) {
        uint32_t v = p.Premultiplied[i], a = v >> 24;
        for (int c = 0; c < 3; ++c) {
            uint32_t x = (v >> (8 * c)) & 255;
            // Undoes the premultiply, rounding to nearest by adding half of alpha: x = 64 with a =
            // 128 gives (16320 + 64) / 128 = 128. The cap keeps a channel larger than its alpha
            // inside a byte, and a zero alpha yields 0 instead of a division by zero.
            rgba[i * 4 + size_t(c)] = uint8_t(a ? std::min<uint32_t>(255, (x * 255 + a / 2) / a) : 0);
        }
        rgba[i * 4 + 3] = uint8_t(a);
    }
    return rgba;
}

std::vector<Picture> InitialLoadPictures() {
    std::vector<Picture> out;
    ContentManager content("Content");
    for (const char* name : {"common_0", "common_1", "common_2", "common_3", "common_6", "common_10",
                             "Fonts/pixelated_00", "Fonts/highdef_00"}) {
        // A picture that fails to load is reported and left out. The comparison stays fair, since
        // every format is then given the same shorter list.
        try {
            auto t = content.LoadTexture(name);
            out.push_back({name, t->Width(), t->Height(), t->Pixels()});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skipping %s: %s\n", name, e.what());
        }
    }
    return out;
}

// Pixel art in 4×4 cells from a 48-colour palette, a quarter of it transparent.
Picture DetailedSheet() {
    Picture p{"detailed 2048²", 2048, 2048, std::vector<uint32_t>(2048 * 2048)};
    // The fixed seed gives the same sheet on every run, so sizes and times can be compared between
    // runs.
    std::mt19937 rng(7);
    std::vector<uint32_t> palette(48);
    // Palette colours are fully opaque, so their premultiplied and straight values are equal.
    for (uint32_t& c : palette) c = (rng() & 0xFFFFFF) | 0xFF000000u;
    for (int cy = 0; cy < 512; ++cy)
        for (int cx = 0; cx < 512; ++cx) {
            uint32_t c = (rng() % 4 == 0) ? 0 : palette[rng() % palette.size()];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) p.Premultiplied[size_t(cy * 4 + y) * 2048 + size_t(cx * 4 + x)] = c;
        }
    return p;
}

enum class Format { Png, Lz4, Zstd, Raw };
// These names end up in the benchmark names, and RatioReporter searches for them there to match a
// run to its result.
const char* FormatName(Format f) {
    switch (f) {
        case Format::Png: return "png (stb)";
        case Format::Lz4: return "lz4 (.qvtex)";
        case Format::Zstd: return "zstd-19 raw";
        case Format::Raw: return "raw rgba";
    }
    return "";
}

std::vector<uint8_t> Encode(const Picture& p, Format f) {
    switch (f) {
        case Format::Png: {
            std::vector<uint8_t> out, rgba = Straight(p);
            // Captures nothing, so it converts to the plain function pointer stb takes; the output
            // vector travels through ctx instead. Appending works however many pieces the data
            // comes in.
            auto sink = [](void* ctx, void* data, int size) {
                auto* v = static_cast<std::vector<uint8_t>*>(ctx);
                v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            };
            stbi_write_png_to_func(sink, &out, p.Width, p.Height, 4, rgba.data(), p.Width * 4);
            return out;
        }
        case Format::Lz4: return WriteTextureFile(p.Width, p.Height, p.Premultiplied);
        case Format::Zstd: {
            size_t raw = p.Premultiplied.size() * 4;
            // The buffer starts at zstd's worst-case size, then shrinks to the bytes actually
            // written.
            std::vector<uint8_t> out(ZSTD_compressBound(raw));
            out.resize(ZSTD_compress(out.data(), out.size(), p.Premultiplied.data(), raw, 19));
            return out;
        }
        case Format::Raw: {
            std::vector<uint8_t> out(p.Premultiplied.size() * 4);
            std::memcpy(out.data(), p.Premultiplied.data(), out.size());
            return out;
        }
    }
    return {};
}

// Returns the number of pixels decoded, for DecodeSet to check; the pixel values are not compared.
// Allocating the output is part of the measured work.
size_t Decode(const Picture& p, Format f, const std::vector<uint8_t>& bytes) {
    switch (f) {
        case Format::Png: return Texture2D::FromPngBytes(bytes, p.Name)->Pixels().size();
        case Format::Lz4: return ReadTextureFile(bytes, p.Name).Pixels.size();
        case Format::Zstd: {
            std::vector<uint32_t> out(p.Premultiplied.size());
            // On failure zstd returns an error code as a huge size_t, which even divided by 4
            // cannot match the expected count.
            return ZSTD_decompress(out.data(), out.size() * 4, bytes.data(), bytes.size()) / 4;
        }
        case Format::Raw: {
            std::vector<uint32_t> out(p.Premultiplied.size());
            std::memcpy(out.data(), bytes.data(), bytes.size());
            return out.size();
        }
    }
    return 0;
}

// Seconds is filled in the unit of the run, which main sets to milliseconds.
struct Result {
    double Seconds = 0;
    size_t Bytes = 0;
};
// Ordered by set, then by Format, so each set's PNG row is printed first.
std::map<std::pair<std::string, Format>, Result> g_results;

// Encoding happens before the timed loop, and one iteration decodes the whole set. The library may
// call this several times while settling the iteration count, so Bytes is assigned, not added up.
void DecodeSet(benchmark::State& state, std::string set, std::vector<Picture> pictures, Format f) {
    std::vector<std::vector<uint8_t>> files;
    size_t bytes = 0;
    for (const Picture& p : pictures) bytes += files.emplace_back(Encode(p, f)).size();
    for (auto _ : state)
        for (size_t i = 0; i < pictures.size(); ++i)
            if (Decode(pictures[i], f, files[i]) != pictures[i].Premultiplied.size()) state.SkipWithError("decode");
    state.counters["bytes"] = double(bytes);
    // Filled in by the reporter below from the measured time.
    g_results[{set, f}].Bytes = bytes;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // A substring search, because the library appends its own suffix for the minimum time
            // to the registered name. The set name and slash in the key keep "raw rgba" apart from
            // "zstd-19 raw".
            for (auto& [key, result] : g_results)
                if (r.benchmark_name().find(key.first + "/" + FormatName(key.second)) != std::string::npos)
                    result.Seconds = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nDecode time and size against PNG (stb) in the same run:\n");
        for (auto& [key, result] : g_results) {
            // Ratios below 1 beat PNG: 2 ms against 8 ms prints x 0.25.
            const Result& png = g_results[{key.first, Format::Png}];
            std::printf("  %-16s %-14s %9.2f ms  x%5.2f time  %10zu bytes  x%5.2f size\n", key.first.c_str(),
                        FormatName(key.second), result.Seconds, result.Seconds / png.Seconds, result.Bytes,
                        double(result.Bytes) / double(png.Bytes));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Both sets are built before any benchmark runs, so loading and generating pictures stays out
    // of the timings.
    const std::vector<std::pair<std::string, std::vector<Picture>>> sets = {
        {"initial load", InitialLoadPictures()}, {"detailed", {DetailedSheet()}}};
    // The name built here must keep the form set/format that ReportRuns looks for.
    for (const auto& [name, pictures] : sets)
        for (Format f : {Format::Png, Format::Lz4, Format::Zstd, Format::Raw})
            benchmark::RegisterBenchmark((name + "/" + FormatName(f)).c_str(), DecodeSet, name, pictures, f)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
