// The generic menu actions a prompt can show; on a pad the first four are the face buttons A, B, X and Y.
#pragma once

#include <cstdint>

namespace qv {

enum class ActionPromptType : int32_t { Select = 0, Cancel, Option, Option2, None };

}  // namespace qv
