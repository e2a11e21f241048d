// Content/FontCredits: the fonts the credits roll names, from content/fonts/credits.json. Every font file that
// fonts.json paints the game's text from must stand in one credit, and every credit's files must be ones that
// fonts.json names, so a font added to the game cannot go unnamed in the roll, nor a font it dropped stay there.
#include <map>

#include "qvcontent/ContentStep.h"
#include "qvcontent/Json.h"
#include "qvcontent/SourceLines.h"
#include "platform/FileSystem.h"
#include "screens/FontCredits.h"

namespace qv::tools {

namespace {

// Every font file fonts.json names (a font's "File" and its "Labels"), with the line it stands on.
std::map<std::string, int> FontFiles(const std::filesystem::path& file) {
    // The file is read twice: parsed for its values, and as raw text so that a JSON pointer such
    // as "/Main/Labels/0" can be turned back into a line number for refusals.
    const nlohmann::json json = LoadJson(file);
    const std::vector<uint8_t> bytes = ReadAllBytes(file);
    const SourceLines lines(std::string(bytes.begin(), bytes.end()));
    std::map<std::string, int> files;
    auto add = [&](const nlohmann::json& value, const std::string& at) {
        // emplace keeps the first entry, so a font file named by several fonts is held once, with
        // the line where it was met first. Values that are not strings are passed over.
        if (value.is_string()) files.emplace(value.get<std::string>(), lines.LineOf(at));
    };
    for (const auto& [name, font] : json.items()) {
        if (!font.is_object()) continue;  // the font step refuses it
        if (font.contains("File")) add(font["File"], "/" + name + "/File");
        if (font.contains("Labels") && font["Labels"].is_array())
            for (size_t i = 0; i < font["Labels"].size(); ++i)
                add(font["Labels"][i], "/" + name + "/Labels/" + std::to_string(i));
    }
    return files;
}

// The index of the matching name is itself the enum value, so GameplayStringNames must stay in the
// order of GameplayString. Slots without a name never match, and an unknown name gives NoKey,
// which the caller must test for.
GameplayString KeyNamed(const std::string& name) {
    for (size_t k = 0; k < GameplayStringNames.size(); ++k)
        if (!GameplayStringNames[k].empty() && GameplayStringNames[k] == name) return GameplayString(k);
    return FontCredit::NoKey;
}

// Checks run in both directions: each credited file is looked up among the painted ones while the
// credits are read, then each painted file among the credited ones. The first failure throws, and
// the output is written only after all checks have passed.
void Build(const ContentStepContext& ctx) {
    const std::filesystem::path fontsFile = ctx.Source / "fonts" / "fonts.json";
    const std::filesystem::path creditsFile = ctx.Source / "fonts" / "credits.json";
    if (!std::filesystem::exists(fontsFile)) return;  // a content folder without fonts
    const std::map<std::string, int> painted = FontFiles(fontsFile);
    if (!std::filesystem::exists(creditsFile))
        throw std::runtime_error(creditsFile.string() + ": missing: the credits roll must name the fonts of " +
                                 fontsFile.string());
    const nlohmann::json json = LoadJson(creditsFile);
    const std::vector<uint8_t> bytes = ReadAllBytes(creditsFile);
    const SourceLines lines(std::string(bytes.begin(), bytes.end()));
    // Builds the exception without throwing it, so each call site needs its own throw. The pointer
    // "" stands for the whole document.
    auto refuse = [&](const std::string& at, const std::string& what) {
        return std::runtime_error(creditsFile.string() + ":" + std::to_string(lines.LineOf(at)) + ": " + what);
    };
    if (!json.is_array() || json.empty()) throw refuse("", "not a list of font credits");
    if (json.size() > MaxFontCredits) throw refuse("", "more than " + std::to_string(MaxFontCredits) + " credits");

    std::vector<FontCredit> credits;
    std::map<std::string, std::string> creditOf;  // font file -> the font credited with it
    for (size_t i = 0; i < json.size(); ++i) {
        const std::string at = "/" + std::to_string(i);
        const nlohmann::json& entry = json[i];
        if (!entry.is_object()) throw refuse(at, "a credit is not an object");
        // A misspelt field is refused at its own line. Otherwise "License" would be ignored and
        // the credit reported as having neither form of licence.
        for (const auto& [field, value] : entry.items())
            if (field != "Font" && field != "Licence" && field != "LicenceKey" && field != "Files")
                throw refuse(at + "/" + field, "unknown field \"" + field + "\"");
        FontCredit credit;
        // An empty result means only that the field is absent, because a field present but empty
        // is refused here. The checks below rely on that. The length limit counts UTF-8 bytes, not
        // characters.
        auto text = [&](const char* field) {
            const nlohmann::json* value = entry.contains(field) ? &entry[field] : nullptr;
            if (!value) return std::string();
            if (!value->is_string() || value->get<std::string>().empty())
                throw refuse(at + "/" + field, std::string(field) + " is not a text");
            const std::string s = value->get<std::string>();
            if (s.size() > MaxFontCreditText)
                throw refuse(at + "/" + field, std::string(field) + " is longer than a line of the roll");
            return s;
        };
        credit.Font = text("Font");
        if (credit.Font.empty()) throw refuse(at, "a credit names no Font");
        credit.Licence = text("Licence");
        const std::string key = text("LicenceKey");
        // Equal emptiness means both are absent (true == true) or both are given (false == false);
        // exactly one of the two passes.
        if (credit.Licence.empty() == key.empty())
            throw refuse(at, credit.Font + " needs either a Licence (its name) or a LicenceKey (its words), not " +
                                 (key.empty() ? "neither" : "both"));
        if (!key.empty()) {
            credit.LicenceKey = KeyNamed(key);
            if (credit.LicenceKey == FontCredit::NoKey)
                throw refuse(at + "/LicenceKey", credit.Font + ": " + key + " is no key of the GAMEPLAY texts");
        }
        // contains must come first: operator[] on a const json may not be asked for a key that is
        // absent.
        if (!entry.contains("Files") || !entry["Files"].is_array() || entry["Files"].empty())
            throw refuse(at, credit.Font + " has no Files");
        for (size_t f = 0; f < entry["Files"].size(); ++f) {
            const std::string fileAt = at + "/Files/" + std::to_string(f);
            const nlohmann::json& file = entry["Files"][f];
            if (!file.is_string()) throw refuse(fileAt, credit.Font + ": a file is not a text");
            const std::string path = file.get<std::string>();
            // Paths are compared as exact text, so a credit must spell the file just as fonts.json
            // does.
            if (!painted.contains(path))
                throw refuse(fileAt, credit.Font + ": " + path + " is no font that fonts.json names");
            // A failed emplace leaves the earlier entry in place, so it->second names the font
            // credited first. A file listed twice within one credit is refused too.
            if (auto [it, fresh] = creditOf.emplace(path, credit.Font); !fresh)
                throw refuse(fileAt, path + " is credited twice, to " + it->second + " and " + credit.Font);
        }
        credits.push_back(std::move(credit));
    }
    // This can run only once creditOf is complete. The refusal points at the line in fonts.json,
    // where the uncredited font was named.
    for (const auto& [path, line] : painted)
        if (!creditOf.contains(path))
            throw std::runtime_error(fontsFile.string() + ":" + std::to_string(line) + ": " + path +
                                     " stands in no credit of " + creditsFile.string());
    WriteOutput(ctx, FontCreditsName, WriteFontCredits(credits));
}

ContentStepRegistration registration("FontCredits", &Build);

}  // namespace

}  // namespace qv::tools
