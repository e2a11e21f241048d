// The suspended-run record on arbitrary bytes (first byte: the file version it is read with): a damaged
// record must end in FormatError, and a read one must be checked and written back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/BinaryIO.h"
#include "state/RunState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int version = data[0] & 1 ? 28 : 27;
    std::span<const uint8_t> bytes(data + 1, size - 1);
    try {
        qv::BinaryReader reader(bytes, "fuzz");
        qv::RunState run;
        run.Reset();
        run.Load(reader, version);
        run.IsValid();
        run.Problem([](int32_t, int32_t id) { return id < 40; });
        qv::BinaryWriter writer;
        run.Save(writer, version);
        std::vector<uint8_t> first = writer.Take();
        qv::BinaryReader again(first, "fuzz again");
        qv::RunState reread;
        reread.Load(again, version);
        qv::BinaryWriter second;
        reread.Save(second, version);
        if (second.Bytes() != first) std::abort();
    } catch (const qv::FormatError&) {
    }
    return 0;
}
