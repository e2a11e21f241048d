// Builds Content/Sounds/Master.bank and Master.strings.bank: one synthesised sound per event path.
#pragma once

#include <filesystem>

namespace qv {

// Throws std::runtime_error when a bank cannot be written. The output is the same on every run.
void BuildSoundBanks(const std::filesystem::path& contentOut);

}  // namespace qv
