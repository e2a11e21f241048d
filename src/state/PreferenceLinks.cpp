#include "app/Randomizer.h"
#include "state/UserPreferences.h"

namespace qv {

// The subsystems the preferences reach are wired here as they arrive; until then each call is skipped.
PreferenceLinks DefaultPreferenceLinks() {
    PreferenceLinks links;
    links.NextFloat = [] { return Randomizer::Instance().NextFloat(); };
    return links;
}

}  // namespace qv
