// The enumerations of the player's preferences, shared by every subsystem that reads them.
#pragma once

#include <cstdint>

namespace qv {

// Fixes the number behind each preference choice: every enumeration here is an int32_t that counts
// up from zero in written order, so inserting or moving a name renumbers those after it. Language
// ends with Count, which equals 12, the number of languages before it.
enum class Language : int32_t { EN = 0, FR, IT, DE, SP, RU, PB, CN, JP, KR, PL, CHT, Count };
enum class ButtonPromptsType : int32_t { PlayStation = 0, Xbox, Nintendo };
enum class ScreenShakeSettingType : int32_t { Disabled = 0, Enabled, Ruskfeld };
enum class FullscreenType : int32_t { Yes = 0, Borderless, No };
enum class FramerateType : int32_t { Vsync = 0, Sixty, SeventyFive, Hundred44, Hundred65, TwoHundred40, Uncapped };
enum class ReplayIntroType : int32_t { Always = 0, Once, Never };
enum class MusicStyleType : int32_t { Dynamic = 0, Exploration, Battle };
enum class MouseAimType : int32_t { Off = 0, FireOnly, On };
enum class RightStickType : int32_t { Disabled = 0, Aim, AimShoot };
enum class HPAssistType : int32_t { None = 0, MoreDrops, Invulnerability };

}  // namespace qv
