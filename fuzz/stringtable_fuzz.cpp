// Feeds arbitrary bytes to the string-table reader: a gzip stream is inflated first (under a small limit), any
// other input is read as decompressed tables. Properties: no crash, no allocation beyond what the data can
// back, every failure a FormatError, and every lookup afterwards answers a text.
#include <cstdint>
#include <span>

#include "gfx/Localization.h"
#include "platform/BinaryIO.h"

namespace {

template <class Key>
void LookUpAll(const qv::Localization& strings) {
    for (int32_t k = -1; k <= int32_t(Key::Count); ++k) (void)strings[Key(k)].size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    std::vector<uint8_t> inflated;
    qv::Localization strings;
    try {
        if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
            inflated = qv::GzipDecompress(input, "fuzz", size_t(1) << 20);
            input = inflated;
        }
        qv::BinaryReader reader(input, "fuzz");
        strings.Load(reader);
    } catch (const qv::FormatError&) {
        // a failed read keeps what it had read: lookups must still answer
    }
    LookUpAll<qv::ItemsString>(strings);
    LookUpAll<qv::SettingsString>(strings);
    LookUpAll<qv::WeaponsString>(strings);
    LookUpAll<qv::GameplayString>(strings);
    LookUpAll<qv::UpgradesString>(strings);
    LookUpAll<qv::SkillsString>(strings);
    LookUpAll<qv::DialogsString>(strings);
    LookUpAll<qv::PlatformsString>(strings);
    LookUpAll<qv::StaticString>(strings);
    for (int type = -1; type < 80; ++type) (void)strings.GetDropName(type).size();
    for (int mod = -1; mod < 11; ++mod) (void)strings.GetWeaponModDesc(mod).size();
    return 0;
}
