// Enumerations of the game's memory: bestiary, expedition logs, post-game options, endings, the hub NPC.
#pragma once

#include <cstdint>

namespace qv {

enum class BestiaryState : int32_t { None = 0, Partial, Full };

// Log n (1 to 15) is bit n - 1.
enum class LogEntry : uint32_t {
    None = 0,
    Expedition1 = 1u << 0, Expedition2 = 1u << 1, Expedition3 = 1u << 2, Expedition4 = 1u << 3,
    Expedition5 = 1u << 4, Expedition6 = 1u << 5, Expedition7 = 1u << 6, Expedition8 = 1u << 7,
    Expedition9 = 1u << 8, Expedition10 = 1u << 9, Expedition11 = 1u << 10, Expedition12 = 1u << 11,
    Expedition13 = 1u << 12, Expedition14 = 1u << 13, Expedition15 = 1u << 14,
    Count = 1u << 15,
};
constexpr LogEntry operator|(LogEntry a, LogEntry b) { return LogEntry(uint32_t(a) | uint32_t(b)); }
constexpr LogEntry& operator|=(LogEntry& a, LogEntry b) { return a = a | b; }
constexpr int LogCount = 15;  // bit number of LogEntry::Count

enum class PostGameOptionType : int32_t { Disabled = 0, Enabled, EvenMoreEnabled };

enum class RootElementType : int32_t {
    World6 = 0, Difficulty, Money, Enemy, Rooms, MaxHP, HP, DamageChallenge, WaveChallenge, TrapChallenge,
    FloorChallenge, Count
};

enum class EndingType : int32_t { A = 0, B, C, None };

enum class HubNPCState : int32_t { Sleeping = 0, Awake };

}  // namespace qv
