// Errors the platform layers raise when the machine cannot run the game; the crash handler names them to the player.
#pragma once

#include <stdexcept>

namespace qv {

// No usable audio output device.
class NoAudioHardwareException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No graphics device with the features the renderer needs.
class NoSuitableGraphicsDeviceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No display server to open the window on (none named, or the one named does not answer): nothing the game's
// own settings could have caused.
class NoDisplayException : public NoSuitableGraphicsDeviceException {
public:
    using NoSuitableGraphicsDeviceException::NoSuitableGraphicsDeviceException;
};

}  // namespace qv
