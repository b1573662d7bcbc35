#pragma once
// A 32-bit integer held only in masked form beside a check value tied to it, so that a value
// changed from outside the program (or corrupted in memory) is detected at its next read. Money
// and CP are held this way; the save stores the plain numbers.
//
// A failed check raises InvalidDataError "[Nv1ProtectedInt] 检测到受保护整数的内存状态不一致。" and the
// guard never repairs itself: every later read fails too, so nothing (a save included) goes on
// with a value that cannot be trusted.
#include <cstdint>

namespace nv1::game {

class Nv1ProtectedInt {
 public:
  explicit Nv1ProtectedInt(int32_t initialValue = 0) { WriteValue(initialValue); }

  int32_t Value() const { return ReadValidatedValue(); }
  int32_t ReadValidatedValue() const;
  void WriteValue(int32_t plainValue);
  // The caller clamps first (the player state clamps to 0..999,999,999).
  void Restore(int32_t restoredValue) { WriteValue(restoredValue); }
  // value = min(value + amount, maximumValue), without overflow; a negative amount or maximum is
  // an ArgumentOutOfRangeError and changes nothing.
  void Grant(int32_t amount, int32_t maximumValue);
  // Subtracts when at least `amount` is held; a negative amount is an ArgumentOutOfRangeError.
  bool TrySpend(int32_t amount);

 private:
  static uint32_t Check(uint32_t masked, uint32_t salt);
  uint32_t masked_ = 0;
  uint32_t salt_ = 0;   // differs per write, so equal values do not look alike in memory
  uint32_t check_ = 0;
};

}  // namespace nv1::game
