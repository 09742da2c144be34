#pragma once
// The kinds of question asked about one access, in the order they are asked.

#include <array>
#include <cstdint>

enum class TQuestionKind : std::uint8_t {
  Fields,    // tag, index and offset of the address
  HitOrMiss, // whether the block is in the cache
  Slot,      // which slot a miss replaces
  WriteBack, // whether the displaced block is written back first
  MissClass, // compulsory, capacity or conflict
};
inline constexpr int QuestionKindCount = 5;

inline constexpr int IndexOf(TQuestionKind kind) {
  return static_cast<int>(kind);
}

// Which kinds are asked; each can be turned off. All are on by default.
struct TQuestionKinds {
  std::array<bool, QuestionKindCount> On{true, true, true, true, true};
  bool Asks(TQuestionKind kind) const { return On[static_cast<std::size_t>(IndexOf(kind))]; }
  void Set(TQuestionKind kind, bool on) { On[static_cast<std::size_t>(IndexOf(kind))] = on; }
};
