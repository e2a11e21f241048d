/*
 * Renames an unreadable file out of the way, then reports it in two wordings built from the
 * caller's phrases: one line on stderr and one text for a warning box. Both branch on whether the
 * rename worked.
 */
#include "state/DamagedFile.h"

#include <cstdio>
#include <system_error>

#include "app/CrashReport.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

namespace qv {

std::optional<std::filesystem::path> SetDamagedFileAside(const std::filesystem::path& file, const std::string& reason,
                                                         const DamagedFileWords& words) {
    // Moved rather than copied: the next save would otherwise replace it.
    const std::filesystem::path aside = FreeAsideName(file);
    // The error_code overload keeps a failed rename from throwing; `ec` then picks the wording and
    // the return value.
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    // Carries its own leading space and brackets, so an empty reason leaves "cannot be read."
    // without a gap.
    const std::string why = reason.empty() ? "" : " (" + reason + ")";
    const std::string name = file.string();
    std::string message = std::string(words.Owned) + " " + name + " cannot be read" + why + ". ";
    if (ec) {
        // A string_view need not end in a null, hence "%.*s" with an explicit length.
        std::fprintf(stderr, "%.*s %s is damaged%s and could not be moved aside (%s); %.*s\n", int(words.Kind.size()),
                     words.Kind.data(), name.c_str(), why.c_str(), ec.message().c_str(), int(words.Instead.size()),
                     words.Instead.data());
        message += "It could not be set aside (" + ec.message() + "). ";
        if (!words.KeptText.empty()) message += std::string(words.KeptText) + " ";
    } else {
        std::fprintf(stderr, "%.*s %s is damaged%s; kept as %s, %.*s\n", int(words.Kind.size()), words.Kind.data(),
                     name.c_str(), why.c_str(), aside.string().c_str(), int(words.Instead.size()), words.Instead.data());
        message += "It was set aside, not deleted: it is kept as " + aside.string() + ". ";
    }
    message += words.InsteadText;
    MessageBox::Show(CrashReport::BoxTitle, message, MessageBoxKind::Warning);
    if (ec) return std::nullopt;
    return aside;
}

}  // namespace qv
