// Something a particle can follow (the player, enemies): the particle's position is an offset from it.
#pragma once

#include "platform/MathTypes.h"

namespace qv {

class IAttachable {
public:
    // An object that dies lets go of the particles that follow it: they stay where it last was, so no pool is
    // left holding a pointer to it.
    virtual ~IAttachable();
    virtual Vector2 Position() const = 0;
};

}  // namespace qv
