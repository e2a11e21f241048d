// The options screen's entries, numbered by tab: Game 1-8, Video 9-12, Audio 13-15, Controls 16-31 (20-31 are
// the rebindable game actions, in the order of the key-map files), Accessibility 32-39. Only the actions have a
// control glyph.
#pragma once

#include <cstdint>

namespace qv {

enum class OptionEntry : int32_t {
    None = 0, Language, Screenshake, Vibration, GameoverStats, ReplayIntro, Timer, Analytics, ChallengeToast,
    Resolution, Fullscreen, Framerate, PixelPerfect,
    Music, Sfx, MusicStyle,
    HoldMap, RightStick, ButtonPrompts, MouseAiming,
    Up, Down, Left, Right, Jump, Slash, Smash, Dash, Fire, BlockMove, Special, Map,
    AutoButton, GameSpeed, BulletsSpeed, LowHealth, HDFont, HPAssist, AdaptiveDifficulty, ReduceFlashes
};

constexpr bool HasControlGlyph(OptionEntry option) {
    return int32_t(option) >= int32_t(OptionEntry::Up) && int32_t(option) <= int32_t(OptionEntry::Map);
}

}  // namespace qv
