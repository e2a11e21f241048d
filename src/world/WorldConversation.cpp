// While a conversation shows, the action button is its confirm and the player stands still: a new press (not
// one a panel already took) advances the box once and is held until let go.
#include "world/WorldManager.h"

namespace qv {

void WorldManager::UpdateConversationInput(bool actionInput) {
    if (_links.Dialog->IsHidden()) return;
    if (actionInput && !_previousActionInput && !_mustReleaseAction) {
        _links.Dialog->Skip();
        if (_player) _player->DialogCooldown();
        _mustReleaseAction = true;
    }
    CancelGameplayInput(true);
}

}  // namespace qv
