// The sound bank reader, and the sample inflation behind it, on arbitrary bytes. An input of even length has its
// last four bytes made the checksum of the others, so that the checks behind the checksum are reached too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/BankFile.h"
#include "platform/BinaryIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (size >= 4 && size % 2 == 0) {
        const uint32_t sum = qv::BankFileChecksum(std::span(bytes).first(size - 4));
        for (size_t i = 0; i < 4; ++i) bytes[size - 4 + i] = uint8_t(sum >> (8 * i));
    }
    try {
        qv::BankFile bank = qv::ReadBankFile(bytes, "fuzz");
        qv::DecodeBankSamples(bank, "fuzz");
    } catch (const qv::FormatError&) {
    }
    return 0;
}
