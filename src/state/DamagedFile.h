// A file of the player's that cannot be read (the preferences, a key map, the save) is never thrown away: it is
// moved aside, never over an older copy, and the player is told on stderr and in a box which file it was, where
// it went and what the game does instead. Without the box the defaults would come without a word, and be written
// over the file at the next save.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct DamagedFileWords {
    std::string_view Kind;         // the stderr line's subject: "Save file"
    std::string_view Owned;        // the box's: "Your save file"
    std::string_view Instead;      // what the game does instead, on stderr: "starting afresh"
    std::string_view InsteadText;  // and in the box: "The game starts afresh."
    std::string_view KeptText = {};  // when it could not be moved: how it is kept all the same, in the box
};

// Moves `file` to a free ".damaged" name beside it and tells the player; `reason` (may be empty) says what is wrong
// with it. Returns the name it is kept under, or nothing when it could not be moved (it is left as it is then).
std::optional<std::filesystem::path> SetDamagedFileAside(const std::filesystem::path& file, const std::string& reason,
                                                         const DamagedFileWords& words);

}  // namespace qv
