/*
 * Builds the four particle pools on the same services, shares them through one instance and
 * empties them in turn.
 */
#include "projectiles/ParticleManager.h"

namespace qv {

ParticleManager& ParticleManager::Instance() {
    static ParticleManager instance;
    return instance;
}

ParticleManager::ParticleManager(const ParticleServices& services)
    : _hair(services), _common(services), _environment(services), _weapon(services) {}

void ParticleManager::Clean() {
    _hair.Clean();
    _common.Clean();
    _environment.Clean();
    _weapon.Clean();
}

}  // namespace qv
