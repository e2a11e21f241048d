#include "state/UserPreferences.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>

#include "app/QuillvaneGame.h"
#include "app/SaveDirectoryHelper.h"
#include "platform/FileSystem.h"
#include "state/DamagedFile.h"
#include "state/StorageWarning.h"

namespace qv {

namespace {

// The options screen's language order; deliberately not the numeric order.
constexpr std::array<Language, 12> EnabledLanguages = {
    Language::EN, Language::FR, Language::IT, Language::DE, Language::SP, Language::RU,
    Language::PB, Language::PL, Language::CN, Language::CHT, Language::JP, Language::KR};

// Member names by value, as the file writes them.
constexpr std::array<const char*, 12> LanguageNames = {"EN", "FR", "IT", "DE", "SP", "RU",
                                                       "PB", "CN", "JP", "KR", "PL", "CHT"};
constexpr std::array<const char*, 3> ButtonPromptsNames = {"PlayStation", "Xbox", "Nintendo"};
constexpr std::array<const char*, 3> ScreenShakeNames = {"Disabled", "Enabled", "Ruskfeld"};
constexpr std::array<const char*, 3> FullscreenNames = {"Yes", "Borderless", "No"};
constexpr std::array<const char*, 7> FramerateNames = {"Vsync",     "Sixty",        "SeventyFive", "Hundred44",
                                                       "Hundred65", "TwoHundred40", "Uncapped"};
constexpr std::array<const char*, 3> ReplayIntroNames = {"Always", "Once", "Never"};
constexpr std::array<const char*, 3> MusicStyleNames = {"Dynamic", "Exploration", "Battle"};
constexpr std::array<const char*, 3> MouseAimNames = {"Off", "FireOnly", "On"};
constexpr std::array<const char*, 3> RightStickNames = {"Disabled", "Aim", "AimShoot"};
constexpr std::array<const char*, 3> HPAssistNames = {"None", "MoreDrops", "Invulnerability"};

template <typename E> constexpr int32_t ToInt(E value) { return static_cast<int32_t>(value); }

template <typename E> E ClampEnum(E value, int32_t max) { return static_cast<E>(std::clamp(ToInt(value), 0, max)); }

// A member name by value; a value outside the table (only reachable through an unclamped setter) is written
// as its number, which the reader's fallback then handles.
template <typename E, size_t N> std::string NameOf(const std::array<const char*, N>& names, E value) {
    int32_t i = ToInt(value);
    return i >= 0 && size_t(i) < N ? names[size_t(i)] : std::to_string(i);
}

// The index of the exact, case-sensitive match among the names, or -1.
template <size_t N> int32_t FindName(const std::array<const char*, N>& names, std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) return int32_t(i);
    return -1;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal 32-bit integer with optional surrounding blanks and one sign; overflow is a failure.
bool TryParseInt32(std::string_view text, int32_t& result) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    bool negative = false;
    if (b < e && (text[b] == '+' || text[b] == '-')) negative = text[b++] == '-';
    if (b == e) return false;
    int64_t value = 0;
    for (size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return false;
    result = int32_t(value);
    return true;
}

// A member given by exact name or by number, or nothing.
template <size_t N> bool TryParseEnum(const std::array<const char*, N>& names, std::string_view text, int32_t& result) {
    int32_t found = FindName(names, text);
    if (found >= 0) {
        result = found;
        return true;
    }
    return TryParseInt32(text, result);
}

bool ReadFlag(std::string_view text) { return text == "True"; }
const char* WriteFlag(bool value) { return value ? "True" : "False"; }

int32_t ReadClamped(std::string_view text, int32_t min, int32_t max, int32_t fallback) {
    int32_t value;
    return TryParseInt32(text, value) ? std::clamp(value, min, max) : fallback;
}

int32_t ReadUnchecked(std::string_view text, int32_t fallback) {
    int32_t value;
    return TryParseInt32(text, value) ? value : fallback;
}

}  // namespace

// One row per line of "settings.ini", in the order Save writes them.
struct SettingsFile {
    using P = UserPreferences;
    struct Row {
        const char* Key;
        void (*Read)(P&, std::string_view);
        std::string (*Write)(const P&);
    };

    static Language ReadLanguage(std::string_view v) {
        int32_t n;
        if (!TryParseEnum(LanguageNames, v, n)) return Language::EN;
        // "Count" and stray numbers parse but name no language the game offers.
        return P::IsLanguageEnabled(Language(n)) ? Language(n) : Language::EN;
    }
    static ButtonPromptsType ReadButtonPrompts(std::string_view v) {
        int32_t n;
        // A number out of range is clamped as the setter would, so nothing downstream indexes past the prompts.
        return TryParseEnum(ButtonPromptsNames, v, n) ? ButtonPromptsType(std::clamp(n, 0, 2)) : ButtonPromptsType::Xbox;
    }
    static ScreenShakeSettingType ReadScreenshake(std::string_view v) {
        if (v == "Enabled" || v == "True") return ScreenShakeSettingType::Enabled;  // "True": older files
        return v == "Ruskfeld" ? ScreenShakeSettingType::Ruskfeld : ScreenShakeSettingType::Disabled;
    }
    static FullscreenType ReadFullscreen(std::string_view v) {
        if (v == "Borderless") return FullscreenType::Borderless;
        return v == "Yes" ? FullscreenType::Yes : FullscreenType::No;
    }
    static FramerateType ReadFramerate(std::string_view v) {
        // Names only, no numbers; anything unknown falls to the last member, Uncapped.
        int32_t n = FindName(FramerateNames, v);
        return n >= 0 ? FramerateType(n) : FramerateType::Uncapped;
    }
    static ReplayIntroType ReadReplayIntro(std::string_view v) {
        if (v == "Always") return ReplayIntroType::Always;
        return v == "Once" ? ReplayIntroType::Once : ReplayIntroType::Never;
    }
    static MusicStyleType ReadMusicStyle(std::string_view v) {
        if (v == "Battle") return MusicStyleType::Battle;
        return v == "Exploration" ? MusicStyleType::Exploration : MusicStyleType::Dynamic;
    }
    static MouseAimType ReadMouseAiming(std::string_view v) {
        if (v == "True" || v == "On") return MouseAimType::On;  // "True": older files
        return v == "FireOnly" ? MouseAimType::FireOnly : MouseAimType::Off;
    }
    static RightStickType ReadRightStick(std::string_view v) {
        if (v == "Aim") return RightStickType::Aim;
        return v == "AimShoot" ? RightStickType::AimShoot : RightStickType::Disabled;
    }
    static HPAssistType ReadHPAssist(std::string_view v) {
        if (v == "MoreDrops") return HPAssistType::MoreDrops;
        return v == "Invulnerability" ? HPAssistType::Invulnerability : HPAssistType::None;
    }

    static constexpr Row Rows[] = {
        {"Language", [](P& p, std::string_view v) { p._language = ReadLanguage(v); },
         [](const P& p) { return NameOf(LanguageNames, p._language); }},
        {"ButtonType", [](P& p, std::string_view v) { p._buttonPrompts = ReadButtonPrompts(v); },
         [](const P& p) { return NameOf(ButtonPromptsNames, p._buttonPrompts); }},
        {"Screenshake", [](P& p, std::string_view v) { p._screenshake = ReadScreenshake(v); },
         [](const P& p) { return NameOf(ScreenShakeNames, p._screenshake); }},
        {"Vibration", [](P& p, std::string_view v) { p._vibration = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._vibration)); }},
        {"GameoverStats", [](P& p, std::string_view v) { p._gameoverStats = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._gameoverStats)); }},
        {"Timer", [](P& p, std::string_view v) { p._ingameTimer = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._ingameTimer)); }},
        {"Analytics", [](P& p, std::string_view v) { p._analytics = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._analytics)); }},
        {"ChallengeNotification", [](P& p, std::string_view v) { p._challengeNotification = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._challengeNotification)); }},
        {"ResolutionWidth", [](P& p, std::string_view v) { p._resolutionWidth = ReadUnchecked(v, 1280); },
         [](const P& p) { return std::to_string(p._resolutionWidth); }},
        {"ResolutionHeight", [](P& p, std::string_view v) { p._resolutionHeight = ReadUnchecked(v, 720); },
         [](const P& p) { return std::to_string(p._resolutionHeight); }},
        {"FullScreenMode", [](P& p, std::string_view v) { p._fullscreen = ReadFullscreen(v); },
         [](const P& p) { return NameOf(FullscreenNames, p._fullscreen); }},
        {"FramerateMode", [](P& p, std::string_view v) { p._framerate = ReadFramerate(v); },
         [](const P& p) { return NameOf(FramerateNames, p._framerate); }},
        {"ReplayIntro", [](P& p, std::string_view v) { p._replayIntro = ReadReplayIntro(v); },
         [](const P& p) { return NameOf(ReplayIntroNames, p._replayIntro); }},
        {"PixelPerfect", [](P& p, std::string_view v) { p._pixelPerfect = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._pixelPerfect)); }},
        // An unreadable volume gives full volume, not the new-file default of 5.
        {"MusicVolume", [](P& p, std::string_view v) { p._musicVolume = ReadClamped(v, 0, 10, 10); },
         [](const P& p) { return std::to_string(p._musicVolume); }},
        {"SfxVolume", [](P& p, std::string_view v) { p._sfxVolume = ReadClamped(v, 0, 10, 10); },
         [](const P& p) { return std::to_string(p._sfxVolume); }},
        {"MusicStyle", [](P& p, std::string_view v) { p._musicStyle = ReadMusicStyle(v); },
         [](const P& p) { return NameOf(MusicStyleNames, p._musicStyle); }},
        {"MouseAiming", [](P& p, std::string_view v) { p._mouseAiming = ReadMouseAiming(v); },
         [](const P& p) { return NameOf(MouseAimNames, p._mouseAiming); }},
        {"HoldMap", [](P& p, std::string_view v) { p._holdMap = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._holdMap)); }},
        {"RightStick", [](P& p, std::string_view v) { p._rightStick = ReadRightStick(v); },
         [](const P& p) { return NameOf(RightStickNames, p._rightStick); }},
        {"AutoRepeat", [](P& p, std::string_view v) { p._autoRepeat = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._autoRepeat)); }},
        {"GameSpeed",
         [](P& p, std::string_view v) { p._gameSpeed = ReadClamped(v, P::MinGameSpeed, P::MaxGameSpeed, 10); },
         [](const P& p) { return std::to_string(p._gameSpeed); }},
        {"BulletsSpeed",
         [](P& p, std::string_view v) { p._bulletsSpeed = ReadClamped(v, P::MinBulletsSpeed, P::MaxBulletsSpeed, 10); },
         [](const P& p) { return std::to_string(p._bulletsSpeed); }},
        {"LowHealth", [](P& p, std::string_view v) { p._lowHealth = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._lowHealth)); }},
        {"HDFont", [](P& p, std::string_view v) { p._hdFont = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._hdFont)); }},
        {"HPAssist", [](P& p, std::string_view v) { p._hpAssist = ReadHPAssist(v); },
         [](const P& p) { return NameOf(HPAssistNames, p._hpAssist); }},
        // The one flag that defaults on when unreadable: only an exact "False" turns it off.
        {"AdaptiveDifficulty", [](P& p, std::string_view v) { p._adaptiveDifficulty = v != "False"; },
         [](const P& p) { return std::string(WriteFlag(p._adaptiveDifficulty)); }},
        {"ReduceFlashes", [](P& p, std::string_view v) { p._reduceFlashes = ReadFlag(v); },
         [](const P& p) { return std::string(WriteFlag(p._reduceFlashes)); }},
    };
    static_assert(std::size(Rows) == 28);
};

UserPreferences& UserPreferences::Instance() {
    static UserPreferences instance(SaveDirectoryHelper::Instance().Path(), DefaultPreferenceLinks(), SystemLanguage());
    return instance;
}

UserPreferences::UserPreferences(std::filesystem::path saveFolder, PreferenceLinks links, qv::Language systemLanguage)
    : _saveFolder(std::move(saveFolder)), _links(std::move(links)) {
    if (_links.NextFloat) _analytics = _links.NextFloat() <= 0.25f;
    if (IsLanguageEnabled(systemLanguage)) _language = systemLanguage;
}

// --- System language -------------------------------------------------------------------------------------------

namespace {

// The language of a POSIX locale name when the game offers it; none for a code it does not know, and for
// Portuguese other than Brazil's.
std::optional<Language> OfferedLanguage(std::string_view locale) {
    // "ll_RR.codeset@modifier": the language, then the region that splits Portuguese and Chinese.
    size_t langEnd = std::min(locale.find_first_of("_.@"), locale.size());
    std::string lang(locale.substr(0, langEnd));
    for (char& c : lang) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    std::string_view region;
    if (langEnd < locale.size() && locale[langEnd] == '_') {
        std::string_view rest = locale.substr(langEnd + 1);
        region = rest.substr(0, std::min(rest.find_first_of(".@"), rest.size()));
    }
    struct Code { const char* Code; qv::Language Lang; };
    static constexpr Code Codes[] = {{"en", Language::EN}, {"fr", Language::FR}, {"it", Language::IT},
                                     {"de", Language::DE}, {"es", Language::SP}, {"ru", Language::RU},
                                     {"ja", Language::JP}, {"ko", Language::KR}, {"pl", Language::PL}};
    for (const Code& c : Codes)
        if (lang == c.Code) return c.Lang;
    if (lang == "pt" && region == "BR") return Language::PB;  // only Brazilian Portuguese is offered
    if (lang == "zh") return region == "TW" || region == "HK" || region == "MO" ? Language::CHT : Language::CN;
    return std::nullopt;
}

// The locale that asks for no language: its messages are the untranslated ones.
bool IsCLocale(std::string_view locale) { return locale == "C" || locale == "POSIX" || locale.starts_with("C."); }

}  // namespace

qv::Language UserPreferences::LanguageFromLocale(std::string_view locale) {
    return OfferedLanguage(locale).value_or(Language::EN);
}

qv::Language UserPreferences::SystemLanguage() {
    // The order in which the C library itself picks the language of messages: the first of these that is set...
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (locale.empty() || IsCLocale(locale)) return Language::EN;
    // ...but outside the C locale the player's list of display languages comes first ("fr_CA:fr:en"), where
    // the first language offered is taken.
    if (const char* list = std::getenv("LANGUAGE")) {
        for (std::string_view rest = list; !rest.empty();) {
            const size_t end = std::min(rest.find(':'), rest.size());
            if (std::optional<qv::Language> offered = OfferedLanguage(rest.substr(0, end))) return *offered;
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    return LanguageFromLocale(locale);
}

// --- Language list ---------------------------------------------------------------------------------------------

bool UserPreferences::IsLanguageEnabled(qv::Language language) {
    return std::find(EnabledLanguages.begin(), EnabledLanguages.end(), language) != EnabledLanguages.end();
}

qv::Language UserPreferences::GetNextLanguage(qv::Language language) {
    auto it = std::find(EnabledLanguages.begin(), EnabledLanguages.end(), language);
    if (it == EnabledLanguages.end() || it + 1 == EnabledLanguages.end()) return language;
    return *(it + 1);
}

qv::Language UserPreferences::GetPrevLanguage(qv::Language language) {
    auto it = std::find(EnabledLanguages.begin(), EnabledLanguages.end(), language);
    if (it == EnabledLanguages.end() || it == EnabledLanguages.begin()) return language;
    return *(it - 1);
}

bool UserPreferences::HDFont() const {
    // These scripts cannot be drawn with the pixel font.
    switch (_language) {
        case Language::CN: case Language::CHT: case Language::JP: case Language::KR: return true;
        default: return _hdFont;
    }
}

// --- File ------------------------------------------------------------------------------------------------------

bool UserPreferences::ParseLine(std::string_view line) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || line.find('=', eq + 1) != std::string_view::npos) return false;
    std::string_view key = line.substr(0, eq);
    for (const SettingsFile::Row& row : SettingsFile::Rows) {
        if (key != row.Key) continue;
        row.Read(*this, line.substr(eq + 1));
        return true;
    }
    return false;
}

int UserPreferences::ParseText(std::string_view text) {
    int applied = 0;
    // A UTF-8 byte-order mark is not part of the first key.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Lines end at CR LF, LF or a lone CR, so a file carried over from another system reads the same.
    while (!text.empty()) {
        size_t end = std::min(text.find_first_of("\r\n"), text.size());
        applied += ParseLine(text.substr(0, end)) ? 1 : 0;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return applied;
}

std::string UserPreferences::ToText() const {
    std::string text;
    for (const SettingsFile::Row& row : SettingsFile::Rows) {
        text += row.Key;
        text += '=';
        text += row.Write(*this);
        text += '\n';  // the platform's line break; the reader takes CR LF as well
    }
    return text;
}

void UserPreferences::Load() {
    const DataFile file = ReadDataFile(FilePath(), MaxPreferencesFileBytes);
    if (file.State != DataFileState::Missing) {
        // A file with not one known line (zeros left by a power cut, another program's file) holds no
        // preference; it is kept aside rather than overwritten, in case it mattered to someone.
        const bool read = file.State == DataFileState::Read;
        if (read && ParseText(std::string_view(reinterpret_cast<const char*>(file.Bytes.data()), file.Bytes.size())) > 0) {
            ClampResolution();
            _hasChangedPreferences = false;
            return;
        }
        const std::string reason = read ? "not one line of it is a setting" : file.Problem;
        if (!SetDamagedFileAside(FilePath(), reason,
                                 {.Kind = "Preferences file", .Owned = "Your settings file", .Instead = "using the defaults",
                                  .InsteadText = "The default settings are used."})) {
            // Without a copy aside the file is left as it is: defaults for this session, and nothing written.
            ClampResolution();
            _hasChangedPreferences = false;
            return;
        }
    }
    ClampResolution();
    _hasChangedPreferences = true;
    Save();
}

// A window smaller than the canvas cannot show it, and one larger than the desktop cannot be opened (or is
// absurd: a hand-edited 100000). Without a known desktop only the lower bound and the largest size a GL
// driver draws into hold.
void UserPreferences::ClampResolution() {
    constexpr int32_t LargestDrawable = 16384;
    Point desktop = _links.DesktopSize ? _links.DesktopSize() : Point();
    int32_t maxWidth = desktop.X > 0 ? desktop.X : LargestDrawable;
    int32_t maxHeight = desktop.Y > 0 ? desktop.Y : LargestDrawable;
    _resolutionWidth = std::clamp(_resolutionWidth, MinResolutionWidth, std::max(maxWidth, MinResolutionWidth));
    _resolutionHeight = std::clamp(_resolutionHeight, MinResolutionHeight, std::max(maxHeight, MinResolutionHeight));
}

void UserPreferences::Save() {
    if (_hasChangedPreferences) {
        std::error_code error;
        CreateFolder(_saveFolder, error);
        if (!error) WriteFileAtomic(FilePath(), ToText(), error);
        // Cleared only once written: a failed write leaves the change pending, so the next save tries again.
        if (error) StorageWarning::Instance().Report(FileWriteError(error, FilePath()));
        else _hasChangedPreferences = false;
    }
    if (_links.SaveMapping) _links.SaveMapping();
}

void UserPreferences::Delete() {
    std::error_code ec;  // called from the crash handler: a second failure there must not throw
    std::filesystem::remove(FilePath(), ec);
}

bool UserPreferences::SetAside(std::string_view suffix) {
    std::filesystem::path aside = FilePath();
    aside += suffix;
    std::error_code ec;  // called from the crash handler: a second failure there must not throw
    if (!std::filesystem::exists(FilePath(), ec)) return false;
    std::filesystem::rename(FilePath(), aside, ec);  // replaces an older one in one step
    return !ec;
}

// --- Setters ---------------------------------------------------------------------------------------------------

template <typename T> void UserPreferences::Store(T& field, T value) {
    if (field == value) return;
    field = value;
    _hasChangedPreferences = true;
}

void UserPreferences::SetLanguage(qv::Language requested) {
    // The options screen asks for current ± 1; the step follows the screen's list, not the numbers.
    qv::Language old = _language;
    if (ToInt(requested) > ToInt(old)) _language = GetNextLanguage(old);
    else if (ToInt(requested) < ToInt(old)) _language = GetPrevLanguage(old);
    if (_language != old) _hasChangedPreferences = true;
}

void UserPreferences::SetButtonPrompts(ButtonPromptsType value) { Store(_buttonPrompts, ClampEnum(value, 2)); }
void UserPreferences::SetScreenshake(ScreenShakeSettingType value) { Store(_screenshake, value); }
void UserPreferences::SetVibration(bool value) { Store(_vibration, value); }
void UserPreferences::SetGameoverStats(bool value) { Store(_gameoverStats, value); }
void UserPreferences::SetIngameTimer(bool value) { Store(_ingameTimer, value); }
void UserPreferences::SetAnalytics(bool value) { Store(_analytics, value); }
void UserPreferences::SetChallengeNotification(bool value) { Store(_challengeNotification, value); }

// Window size and mode wait for the options screen to apply them, even when set to the same value.
void UserPreferences::SetResolutionWidth(int32_t value) {
    Store(_resolutionWidth, value);
    _hasGraphicsChanged = true;
}
void UserPreferences::SetResolutionHeight(int32_t value) {
    Store(_resolutionHeight, value);
    _hasGraphicsChanged = true;
}
void UserPreferences::SetFullscreen(FullscreenType value) {
    Store(_fullscreen, ClampEnum(value, 2));
    _hasGraphicsChanged = true;
}

void UserPreferences::SetFramerate(FramerateType value) {
    FramerateType old = _framerate;
    Store(_framerate, ClampEnum(value, 6));
    if (_framerate != old) QuillvaneGame::ShouldApplyFramerate = true;
}

void UserPreferences::SetReplayIntro(ReplayIntroType value) { Store(_replayIntro, ClampEnum(value, 2)); }

void UserPreferences::SetPixelPerfect(bool value) {
    Store(_pixelPerfect, value);
    QuillvaneGame::PixelPerfect = value;
}

// The bus volume is sent even when unchanged, so the sound engine always ends up with the stored value.
void UserPreferences::SetMusicVolume(int32_t value) {
    Store(_musicVolume, std::clamp(value, 0, 10));
    if (_links.SetMusicVolume) _links.SetMusicVolume(float(_musicVolume) / 10.0f);
}
void UserPreferences::SetSfxVolume(int32_t value) {
    Store(_sfxVolume, std::clamp(value, 0, 10));
    if (_links.SetSfxVolume) _links.SetSfxVolume(float(_sfxVolume) / 10.0f);
}

void UserPreferences::SetMusicStyle(MusicStyleType value) {
    if (value == _musicStyle) return;
    Store(_musicStyle, value);
    // A blend already running carries on toward its own target; otherwise the music jumps to the new style.
    if (_links.UpdateMusicTransition && _links.UpdateMusicTransition(0.0f)) return;
    bool battle = value == MusicStyleType::Battle ||
                  (value == MusicStyleType::Dynamic && _links.IsInBattle && _links.IsInBattle());
    if (_links.SetMusicTransition) _links.SetMusicTransition(battle ? 1.0f : 0.0f);
}

void UserPreferences::SetMouseAiming(MouseAimType value) { Store(_mouseAiming, ClampEnum(value, 2)); }
void UserPreferences::SetRightStick(RightStickType value) { Store(_rightStick, ClampEnum(value, 2)); }
void UserPreferences::SetHoldMap(bool value) { Store(_holdMap, value); }
void UserPreferences::SetAutoRepeat(bool value) { Store(_autoRepeat, value); }
void UserPreferences::SetGameSpeed(int32_t value) { Store(_gameSpeed, std::clamp(value, MinGameSpeed, MaxGameSpeed)); }
void UserPreferences::SetBulletsSpeed(int32_t value) {
    Store(_bulletsSpeed, std::clamp(value, MinBulletsSpeed, MaxBulletsSpeed));
}
void UserPreferences::SetLowHealth(bool value) { Store(_lowHealth, value); }

void UserPreferences::SetHDFont(bool value) {
    Store(_hdFont, value);
    // Even when unchanged: an open conversation is laid out again with whichever font is now current.
    if (_links.ChangeDialogLanguage) _links.ChangeDialogLanguage();
}

void UserPreferences::SetHPAssist(HPAssistType value) { Store(_hpAssist, ClampEnum(value, 2)); }
void UserPreferences::SetAdaptiveDifficulty(bool value) { Store(_adaptiveDifficulty, value); }
void UserPreferences::SetReduceFlashes(bool value) { Store(_reduceFlashes, value); }

}  // namespace qv
