// The player's settings: one process-wide object, read everywhere, changed through its setters and kept in
// "settings.ini" in the save folder as 28 lines "Key=value".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/MathTypes.h"
#include "state/PreferenceTypes.h"

namespace qv {

// The calls the preferences make into other subsystems. An empty member is skipped, so the preferences work
// before (and without) the subsystem behind it.
struct PreferenceLinks {
    std::function<float()> NextFloat;                  // the game's random source; draws the Analytics default
    std::function<void(float)> SetMusicVolume;         // music bus volume, 0.0 to 1.0
    std::function<void(float)> SetSfxVolume;           // effects bus volume, 0.0 to 1.0
    std::function<void()> ChangeDialogLanguage;        // lays an open conversation out again with the current font
    std::function<bool(float)> UpdateMusicTransition;  // advances a running music blend; true while one runs
    std::function<bool()> IsInBattle;                  // the current room's battle has started and not finished
    std::function<void(float)> SetMusicTransition;     // 0 calm music, 1 battle music
    std::function<void()> SaveMapping;                 // offers the key maps for writing
    std::function<Point()> DesktopSize;                // the primary display's size; 0×0 when unknown
};

// The links of the running game (the one place where the preferences are wired to the other subsystems).
PreferenceLinks DefaultPreferenceLinks();

class UserPreferences {
public:
    static constexpr int32_t MinGameSpeed = 1;
    static constexpr int32_t MaxGameSpeed = 15;
    static constexpr int32_t MinBulletsSpeed = 1;
    static constexpr int32_t MaxBulletsSpeed = 15;
    static constexpr const char* ConfigFile = "settings.ini";
    static constexpr int32_t MinResolutionWidth = 480;    // the canvas: a smaller window cannot show it whole
    static constexpr int32_t MinResolutionHeight = 270;
    // The game writes some 600 bytes; a file beyond this is no settings file of ours.
    static constexpr size_t MaxPreferencesFileBytes = size_t(1) << 20;

    // The process-wide preferences in the save folder, with the defaults; the game object calls Load.
    static UserPreferences& Instance();

    // Defaults: the language given (the system's, see LanguageFromLocale), Analytics drawn through the links.
    UserPreferences(std::filesystem::path saveFolder, PreferenceLinks links, qv::Language systemLanguage);

    // The language of a POSIX locale name ("pt_BR.UTF-8"), EN for anything unknown.
    static qv::Language LanguageFromLocale(std::string_view locale);
    // The language of the system's culture: LANGUAGE's first offered entry, then LC_ALL, LC_MESSAGES or LANG,
    // as the C library picks the language of messages (the C locale asks for none: EN).
    static qv::Language SystemLanguage();

    // Reads the file and clamps the window size to [canvas, desktop]. Writes the defaults at once when the file
    // is missing, or damaged (unreadable, or no line with a known key): that one is kept as "settings.ini.damaged".
    void Load();
    // Writes the file when something changed, then offers the key maps. A failed write keeps the previous file
    // and the change pending, and is reported to the player (StorageWarning); it never throws.
    void Save();
    void Delete();                       // removes the file when it exists
    // Moves the file to "settings.ini<suffix>", replacing an older one; false when there was none or it stayed.
    bool SetAside(std::string_view suffix);
    bool ParseLine(std::string_view line);       // applies one "Key=value" line (true); anything else is ignored
    int ParseText(std::string_view text);        // applies every line of a file's text; the lines applied
    std::string ToText() const;                  // the 28 lines Save writes
    std::filesystem::path FilePath() const { return _saveFolder / ConfigFile; }

    static bool IsLanguageEnabled(qv::Language language);
    static qv::Language GetNextLanguage(qv::Language language);
    static qv::Language GetPrevLanguage(qv::Language language);
    bool InvertedSelectConfirm() const { return _buttonPrompts == ButtonPromptsType::Nintendo; }

    qv::Language Language() const { return _language; }
    ButtonPromptsType ButtonPrompts() const { return _buttonPrompts; }
    ScreenShakeSettingType Screenshake() const { return _screenshake; }
    bool Vibration() const { return _vibration; }
    bool GameoverStats() const { return _gameoverStats; }
    bool IngameTimer() const { return _ingameTimer; }
    bool Analytics() const { return _analytics; }
    bool ChallengeNotification() const { return _challengeNotification; }
    int32_t ResolutionWidth() const { return _resolutionWidth; }
    int32_t ResolutionHeight() const { return _resolutionHeight; }
    FullscreenType Fullscreen() const { return _fullscreen; }
    FramerateType Framerate() const { return _framerate; }
    ReplayIntroType ReplayIntro() const { return _replayIntro; }
    bool PixelPerfect() const { return _pixelPerfect; }
    int32_t MusicVolume() const { return _musicVolume; }
    int32_t SfxVolume() const { return _sfxVolume; }
    MusicStyleType MusicStyle() const { return _musicStyle; }
    MouseAimType MouseAiming() const { return _mouseAiming; }
    RightStickType RightStick() const { return _rightStick; }
    bool HoldMap() const { return _holdMap; }
    bool AutoRepeat() const { return _autoRepeat; }
    int32_t GameSpeed() const { return _gameSpeed; }
    int32_t BulletsSpeed() const { return _bulletsSpeed; }
    bool LowHealth() const { return _lowHealth; }
    bool HDFont() const;                 // always true for the languages written with the large glyphs
    HPAssistType HPAssist() const { return _hpAssist; }
    bool AdaptiveDifficulty() const { return _adaptiveDifficulty; }
    bool ReduceFlashes() const { return _reduceFlashes; }
    bool HasGraphicsChanged() const { return _hasGraphicsChanged; }

    // Setters clamp, store and mark a change when the stored value differs; the side effects are listed
    // at each one in the source.
    void SetLanguage(qv::Language requested);  // only the direction of the request counts (one step)
    void SetButtonPrompts(ButtonPromptsType value);
    void SetScreenshake(ScreenShakeSettingType value);
    void SetVibration(bool value);
    void SetGameoverStats(bool value);
    void SetIngameTimer(bool value);
    void SetAnalytics(bool value);
    void SetChallengeNotification(bool value);
    void SetResolutionWidth(int32_t value);
    void SetResolutionHeight(int32_t value);
    void SetFullscreen(FullscreenType value);
    void SetFramerate(FramerateType value);
    void SetReplayIntro(ReplayIntroType value);
    void SetPixelPerfect(bool value);
    void SetMusicVolume(int32_t value);
    void SetSfxVolume(int32_t value);
    void SetMusicStyle(MusicStyleType value);
    void SetMouseAiming(MouseAimType value);
    void SetRightStick(RightStickType value);
    void SetHoldMap(bool value);
    void SetAutoRepeat(bool value);
    void SetGameSpeed(int32_t value);
    void SetBulletsSpeed(int32_t value);
    void SetLowHealth(bool value);
    void SetHDFont(bool value);
    void SetHPAssist(HPAssistType value);
    void SetAdaptiveDifficulty(bool value);
    void SetReduceFlashes(bool value);
    void SetHasGraphicsChanged(bool value) { _hasGraphicsChanged = value; }

private:
    friend struct SettingsFile;  // the key table of "settings.ini" reads and writes the fields directly
    template <typename T> void Store(T& field, T value);
    void ClampResolution();

    std::filesystem::path _saveFolder;
    PreferenceLinks _links;

    qv::Language _language = qv::Language::EN;
    ButtonPromptsType _buttonPrompts = ButtonPromptsType::Xbox;
    ScreenShakeSettingType _screenshake = ScreenShakeSettingType::Enabled;
    bool _vibration = true;
    bool _gameoverStats = true;
    bool _ingameTimer = false;
    bool _analytics = false;
    bool _challengeNotification = false;
    int32_t _resolutionWidth = 1280;
    int32_t _resolutionHeight = 720;
    FullscreenType _fullscreen = FullscreenType::No;
    FramerateType _framerate = FramerateType::Vsync;
    ReplayIntroType _replayIntro = ReplayIntroType::Never;
    bool _pixelPerfect = false;
    int32_t _musicVolume = 5;
    int32_t _sfxVolume = 5;
    MusicStyleType _musicStyle = MusicStyleType::Dynamic;
    MouseAimType _mouseAiming = MouseAimType::On;
    RightStickType _rightStick = RightStickType::Disabled;
    bool _holdMap = false;
    bool _autoRepeat = false;
    int32_t _gameSpeed = 10;
    int32_t _bulletsSpeed = 10;
    bool _lowHealth = true;
    bool _hdFont = false;
    HPAssistType _hpAssist = HPAssistType::None;
    bool _adaptiveDifficulty = true;
    bool _reduceFlashes = false;

    bool _hasGraphicsChanged = false;
    bool _hasChangedPreferences = false;  // some preference changed since the last load or save
};

}  // namespace qv
