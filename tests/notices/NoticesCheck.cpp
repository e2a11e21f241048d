// Holds the entry NOTICES.md gives a package against the package's copyright file: every holder it names, and its
// licence. Usage: notices_check <NOTICES.md> <package> [installed file]. Prints what disagrees; fails if anything
// does, or if no entry names the package.
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "notices/CopyrightFile.h"

namespace {

// The entry of the list that names `package` (a line "- **…** (`package`…" and the lines indented under it), joined.
std::string EntryOf(const std::string& notices, const std::string& package) {
    std::istringstream lines(notices);
    std::string line, entry;
    bool in = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("- ")) {
            if (in) break;
            in = line.find("(`" + package + "`") != std::string::npos;
            if (in) entry = line;
        } else if (in && line.starts_with("  ")) {
            entry += " " + line.substr(line.find_first_not_of(' '));
        } else if (in) {
            break;
        }
    }
    return entry;
}

std::string Trimmed(std::string text) {
    const size_t first = text.find_first_not_of(" .");
    const size_t last = text.find_last_not_of(" .");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: notices_check <NOTICES.md> <package> [installed file]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream notices;
    notices << in.rdbuf();
    const std::string package = argv[2], installed = argc > 3 ? argv[3] : "";
    const std::string entry = EntryOf(notices.str(), package);
    const size_t named = entry.find("(`" + package + "`");
    const size_t holdersAt = named == std::string::npos ? named : entry.find("): ", named);
    const size_t licenceAt = entry.find("Licence: ");
    if (holdersAt == std::string::npos || licenceAt == std::string::npos || licenceAt < holdersAt) {
        std::printf("FAIL: %s: no entry \"(`%s`…): holders. Licence: …\" in %s\n", package.c_str(), package.c_str(),
                    argv[1]);
        return 1;
    }
    const qv::test::CopyrightFile file = qv::test::ReadCopyright(package);
    if (file.Text.empty()) {
        std::printf("FAIL: %s has no copyright file\n", package.c_str());
        return 1;
    }
    std::vector<std::string> faults;
    const std::string holders = entry.substr(holdersAt + 3, licenceAt - holdersAt - 3);
    int judged = 0;
    std::istringstream list(holders);
    for (std::string holder; std::getline(list, holder, ';');) {
        holder = Trimmed(holder);
        if (holder.empty()) continue;
        ++judged;
        if (std::string fault = qv::test::HolderDisagreement(file, holder); !fault.empty()) faults.push_back(fault);
    }
    // A note in parentheses says more than the licence's name: what a part of the package is under, a quotation.
    const std::string licence =
        Trimmed(std::regex_replace(entry.substr(licenceAt + 9), std::regex(R"(\s*\([^)]*\))"), ""));
    if (std::string fault = qv::test::LicenceDisagreement(file, licence, installed); !fault.empty())
        faults.push_back(fault);
    for (const std::string& fault : faults) std::printf("FAIL: %s: %s\n", package.c_str(), fault.c_str());
    if (faults.empty()) std::printf("%s: %d holders and the licence agree with its copyright file\n", package.c_str(), judged);
    return faults.empty() ? 0 : 1;
}
