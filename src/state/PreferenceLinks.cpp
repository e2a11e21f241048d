#include "state/UserPreferences.h"

namespace qv {

// The subsystems the preferences reach are wired here as they arrive; until then each call is skipped.
// Without the random source the Analytics default is off.
PreferenceLinks DefaultPreferenceLinks() { return {}; }

}  // namespace qv
