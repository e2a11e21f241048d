// The sound bank reader, and the sample inflation behind it, on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/BankFile.h"
#include "platform/BinaryIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        qv::BankFile bank = qv::ReadBankFile({data, size}, "fuzz");
        qv::DecodeBankSamples(bank, "fuzz");
    } catch (const qv::FormatError&) {
    }
    return 0;
}
