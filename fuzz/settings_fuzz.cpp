// The settings reader takes any bytes; whatever it makes of them must write a file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state/UserPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::UserPreferences prefs("/nonexistent", {}, qv::Language::EN);
    prefs.ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string written = prefs.ToText();
    qv::UserPreferences reread("/nonexistent", {}, qv::Language::FR);
    reread.ParseText(written);
    if (reread.ToText() != written) __builtin_trap();
    return 0;
}
