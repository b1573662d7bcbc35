/*
 * Keeps a 32-bit integer masked under a process-wide mask and a per-write salt, with a check value
 * computed from the masked form and the salt. Grant and TrySpend read through ReadValidatedValue,
 * which verifies the check before unmasking, and store through WriteValue, which renews salt,
 * masked form and check together.
 */
#include "src/data/Nv1ProtectedInt.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <string>

#include "engine/core/Errors.h"

namespace nv1::game {
namespace {

// One process-wide mask from the operating system's entropy, drawn once. It is not taken from
// the engine's random generator, which seeded battles replay from.
uint32_t ProcessMask() {
  static const uint32_t mask = [] {
    std::random_device device;
    return static_cast<uint32_t>(device()) | 1u;
  }();
  return mask;
}

uint32_t NextSalt() {
  // The step is odd, so the counter passes through all 2^32 salts before one repeats; the second
  // salt is 0, since 0x9E3779B9 + 0x61C88647 wraps.
  static std::atomic<uint32_t> counter{0x9E3779B9u};
  return counter.fetch_add(0x61C88647u, std::memory_order_relaxed);
}

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

[[noreturn]] void OutOfRange(const char* parameter, int32_t value, const char* message) {
  throw ArgumentOutOfRangeError(std::string(message) + " (Parameter '" + parameter + "', Actual value was " +
                                std::to_string(value) + ".)");
}

}  // namespace

uint32_t Nv1ProtectedInt::Check(uint32_t masked, uint32_t salt) { return Mix(masked ^ Mix(salt ^ ProcessMask())); }

void Nv1ProtectedInt::WriteValue(int32_t plainValue) {
  salt_ = NextSalt();
  masked_ = static_cast<uint32_t>(plainValue) ^ Mix(salt_ + ProcessMask());
  check_ = Check(masked_, salt_);
}

int32_t Nv1ProtectedInt::ReadValidatedValue() const {
  if (Check(masked_, salt_) != check_) {
    throw InvalidDataError("[Nv1ProtectedInt] 检测到受保护整数的内存状态不一致。");
  }
  return static_cast<int32_t>(masked_ ^ Mix(salt_ + ProcessMask()));
}

void Nv1ProtectedInt::Grant(int32_t amount, int32_t maximumValue) {
  if (amount < 0) OutOfRange("amount", amount, "发放数量不能为负数。");
  if (maximumValue < 0) OutOfRange("maximumValue", maximumValue, "数值上限不能为负数。");
  // The sum is 64-bit: 2,000,000,000 + 2,000,000,000 would overflow int32_t before the cap
  // applied. A held value above maximumValue is lowered to it, even when amount is 0.
  const int64_t sum = static_cast<int64_t>(ReadValidatedValue()) + amount;
  WriteValue(static_cast<int32_t>(std::min<int64_t>(sum, maximumValue)));
}

bool Nv1ProtectedInt::TrySpend(int32_t amount) {
  if (amount < 0) OutOfRange("amount", amount, "消费数量不能为负数。");
  const int32_t value = ReadValidatedValue();
  if (value < amount) return false;
  WriteValue(value - amount);
  return true;
}

}  // namespace nv1::game
