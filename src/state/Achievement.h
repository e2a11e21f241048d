// The store achievements; a member's name is also its identifier at the store.
#pragma once

#include <cstdint>

namespace qv {

enum class Achievement : int32_t {
    QV_ACHIEVEMENT_1 = 0, QV_ACHIEVEMENT_2, QV_ACHIEVEMENT_3, QV_ACHIEVEMENT_4, QV_ACHIEVEMENT_5,
    QV_ACHIEVEMENT_6, QV_ACHIEVEMENT_7, QV_ACHIEVEMENT_8, QV_ACHIEVEMENT_9, QV_ACHIEVEMENT_10,
    QV_ACHIEVEMENT_11, QV_ACHIEVEMENT_12, QV_ACHIEVEMENT_13, QV_ACHIEVEMENT_14, QV_ACHIEVEMENT_15,
    QV_ACHIEVEMENT_16, QV_ACHIEVEMENT_17, QV_ACHIEVEMENT_18, QV_ACHIEVEMENT_19, QV_ACHIEVEMENT_20,
    QV_ACHIEVEMENT_21, QV_ACHIEVEMENT_22, QV_ACHIEVEMENT_23, QV_ACHIEVEMENT_24, QV_ACHIEVEMENT_25,
    QV_ACHIEVEMENT_26, QV_ACHIEVEMENT_27, QV_ACHIEVEMENT_28, QV_ACHIEVEMENT_29, QV_ACHIEVEMENT_30,
    QV_ACHIEVEMENT_31, QV_ACHIEVEMENT_32, QV_ACHIEVEMENT_33, QV_ACHIEVEMENT_34, QV_ACHIEVEMENT_35,
    QV_ACHIEVEMENT_36, QV_ACHIEVEMENT_37, QV_ACHIEVEMENT_38, QV_ACHIEVEMENT_39, QV_ACHIEVEMENT_40,
    QV_ACHIEVEMENT_41, QV_ACHIEVEMENT_42,
    COUNT
};

constexpr int AchievementCount = int(Achievement::COUNT);

// Ids arrive from the store's answers and from callers' arithmetic; every table indexed by one asks this first.
constexpr bool IsAchievement(Achievement id) { return int32_t(id) >= 0 && int32_t(id) < AchievementCount; }

}  // namespace qv
