// A Debian package's copyright file (/usr/share/doc/<package>/copyright), and whether the words we credit a
// package's work with agree with it: its licence, and the holders we name. A machine-readable file (its first
// line "Format: …") is read by its stanzas: the licence of a file is the License: of the last stanza whose Files:
// names it (the stanza of "*" otherwise), its holders are the Copyright: and Upstream-Author: fields of every
// stanza. An older file of free text is read whole.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace qv::test {

struct CopyrightStanza {
    std::vector<std::string> Files;  // the Files: patterns; empty for the header stanza
    std::string Licence;             // the License: field's first line
    std::string LicenceText;         // the License: field whole
    std::string Holders;             // the Copyright: and Upstream-Author: fields, their lines joined
};

struct CopyrightFile {
    std::string Package;
    bool MachineReadable = false;
    std::string Text;
    std::vector<CopyrightStanza> Stanzas;
};

inline CopyrightFile ParseCopyright(std::string package, std::string text) {
    CopyrightFile file;
    file.Package = std::move(package);
    file.Text = std::move(text);
    file.MachineReadable = file.Text.starts_with("Format:");
    if (!file.MachineReadable) return file;
    std::istringstream lines(file.Text);
    std::string line, field;
    CopyrightStanza stanza;
    auto close = [&] {
        if (!stanza.Files.empty() || !stanza.Holders.empty() || !stanza.Licence.empty()) file.Stanzas.push_back(stanza);
        stanza = {};
        field.clear();
    };
    while (std::getline(lines, line)) {
        if (line.find_first_not_of(" \t") == std::string::npos) {
            close();
            continue;
        }
        std::string value = line;
        if (line[0] != ' ' && line[0] != '\t') {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            field = line.substr(0, colon);
            value = line.substr(colon + 1);
            if (field == "License") stanza.Licence = value.substr(std::min(value.find_first_not_of(' '), value.size()));
            if (field == "Files") {
                std::istringstream patterns(value);
                for (std::string p; patterns >> p;) stanza.Files.push_back(p);
                continue;
            }
        } else if (field == "Files") {
            std::istringstream patterns(value);
            for (std::string p; patterns >> p;) stanza.Files.push_back(p);
            continue;
        }
        if (field == "License") stanza.LicenceText += value + "\n";
        if (field == "Copyright" || field == "Upstream-Author") stanza.Holders += value + "\n";
    }
    close();
    return file;
}

inline CopyrightFile ReadCopyright(const std::string& package) {
    std::ifstream in(std::filesystem::path("/usr/share/doc") / package / "copyright", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return ParseCopyright(package, text.str());
}

// The package that installs a file, through the path the package lists (a merged /usr or not); empty for none.
inline std::string PackageOf(const std::string& file) {
    std::error_code error;
    const std::string real = std::filesystem::weakly_canonical(file, error).string();
    const std::string candidates[] = {file, real, real.starts_with("/usr/") ? real.substr(4) : real, "/usr" + real};
    for (const std::string& candidate : candidates) {
        const std::string command = "dpkg-query -S '" + candidate + "' 2>/dev/null";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) continue;
        std::string out;
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), int(buffer.size()), pipe)) out += buffer.data();
        const int status = ::pclose(pipe);
        if (status != 0 || out.empty()) continue;
        return out.substr(0, std::min(out.find(':'), out.find(',')));
    }
    return {};
}

// The licences a text names, each as one term: "GPLv3", "GPL 3 or later", "GPL-3+" and ".../GPL-3" are GPL-3.
// An exception to a licence is a term of its own.
inline std::set<std::string> LicenceTerms(std::string_view words) {
    std::string text(words);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::array<std::pair<const char*, const char*>, 17> vocabulary{{
        {"LGPL-2.1", R"(\blgpl[- ]?v?2\.1|lesser general public license,? version 2\.1)"},
        {"GPL-3", R"(\bgpl[- ]?v?3\b)"},
        {"GPL-2", R"(\bgpl[- ]?v?2\b)"},
        {"Apache-2.0", R"(\bapache([- ]license)?,?( version)?[- ]2\.0)"},
        {"Expat", R"(\b(expat|mit)\b)"},
        {"Zlib", R"(\bzlib\b)"},
        {"BSD-2-clause", R"(\bbsd[- ]2[- ]clause)"},
        {"BSD-3-clause", R"(\bbsd[- ](3[- ]clause|c3)\b)"},
        {"curl", R"(\bcurl\b)"},
        {"FTL", R"(\bftl\b|freetype licen[cs]e)"},
        {"Bitstream-Vera", R"(\bbitstream[- ]vera\b)"},
        {"public domain", R"(\bpublic[- ]domain\b)"},
        {"font embedding exception", R"(\bfont[- ]embedding[- ]exception)"},
        {"font exception", R"(\bfont[- ]exception)"},
        {"GCC runtime library exception", R"(\bruntime library exception)"},
        {"OFL", R"(\bofl\b|open font license)"},
        {"ISC", R"(\bisc\b)"},
    }};
    std::set<std::string> terms;
    for (const auto& [term, pattern] : vocabulary)
        if (std::regex_search(text, std::regex(pattern))) terms.insert(term);
    return terms;
}

inline std::string Joined(const std::set<std::string>& terms) {
    std::string out;
    for (const std::string& t : terms) out += (out.empty() ? "" : ", ") + t;
    return "{" + out + "}";
}

// The stanza whose licence covers an installed file: the last one with a pattern, other than "*" and the
// packaging's own, matching the file's name, else the one of "*".
inline const CopyrightStanza* StanzaFor(const CopyrightFile& file, const std::string& installed = {}) {
    const CopyrightStanza* all = nullptr;
    const CopyrightStanza* named = nullptr;
    const std::string name = std::filesystem::path(installed).filename().string();
    for (const CopyrightStanza& s : file.Stanzas)
        for (const std::string& pattern : s.Files) {
            if (pattern == "*") all = &s;
            if (name.empty() || pattern.starts_with("debian/")) continue;
            const std::string last = std::filesystem::path(pattern).filename().string();
            if (last != "*" && ::fnmatch(last.c_str(), name.c_str(), 0) == 0) named = &s;
        }
    return named ? named : all;
}

// Empty when `words` name the licence the package's copyright file gives (for `installed`, when given); otherwise
// why not. A machine-readable file's licence must be named term for term; a free-text file must name every term
// of ours. A licence of its own name ("Original") is named by no term, and by a word its text holds.
inline std::string LicenceDisagreement(const CopyrightFile& file, std::string_view words,
                                       const std::string& installed = {}) {
    const std::set<std::string> ours = LicenceTerms(words);
    const std::string said = "\"" + std::string(words) + "\" (" + Joined(ours) + ")";
    if (!file.MachineReadable) {
        if (ours.empty()) return said + " names no licence to find in the copyright file of " + file.Package;
        const std::set<std::string> theirs = LicenceTerms(file.Text);
        for (const std::string& term : ours)
            if (!theirs.contains(term)) return said + ": the copyright file of " + file.Package + " names no " + term;
        return {};
    }
    const CopyrightStanza* stanza = StanzaFor(file, installed);
    if (!stanza || stanza->Licence.empty())
        return "the copyright file of " + file.Package + " gives no licence for " + (installed.empty() ? "*" : installed);
    const std::set<std::string> theirs = LicenceTerms(stanza->Licence);
    if (ours != theirs)
        return said + ": the copyright file of " + file.Package + " gives \"" + stanza->Licence + "\" (" +
               Joined(theirs) + ")";
    if (theirs.empty()) {
        std::string text = stanza->LicenceText;
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        std::istringstream in{std::string(words)};
        for (std::string word; in >> word;) {
            std::string letters;
            for (char c : word)
                if (std::isalpha(static_cast<unsigned char>(c))) letters += char(std::tolower(static_cast<unsigned char>(c)));
            if (letters.size() >= 4 && text.find(letters) != std::string::npos) return {};
        }
        return said + ": no word of it stands in the licence \"" + stanza->Licence + "\" of " + file.Package;
    }
    return {};
}

// Letters and figures only, lower case, without years: "2003 by Bitstream, Inc." is "bybitstreaminc".
inline std::string FoldedName(std::string_view text) {
    const std::string plain = std::regex_replace(std::string(text), std::regex(R"(\b\d{4}(-\d{4})?\b)"), "");
    std::string folded;
    for (char c : plain)
        if (std::isalnum(static_cast<unsigned char>(c))) folded += char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Empty when the copyright file names the holder (its name, and its years) of a text such as "1997-2023 Sam
// Lantinga"; a note in parentheses is not part of the name.
inline std::string HolderDisagreement(const CopyrightFile& file, std::string_view holder) {
    const std::string bare = std::regex_replace(std::string(holder), std::regex(R"(\([^)]*\))"), "");
    std::string holders;
    if (file.MachineReadable)
        for (const CopyrightStanza& s : file.Stanzas) holders += s.Holders;
    else
        holders = file.Text;
    const std::string name = FoldedName(bare);
    if (name.empty()) return {};
    if (FoldedName(holders).find(name) == std::string::npos)
        return "\"" + std::string(holder) + "\" is no holder the copyright file of " + file.Package + " names";
    const std::regex years(R"(\b\d{4}(-\d{4})?\b)");
    for (auto y = std::sregex_iterator(bare.begin(), bare.end(), years); y != std::sregex_iterator(); ++y)
        if (holders.find(y->str()) == std::string::npos)
            return "\"" + std::string(holder) + "\": the copyright file of " + file.Package + " gives no years " + y->str();
    return {};
}

}  // namespace qv::test
