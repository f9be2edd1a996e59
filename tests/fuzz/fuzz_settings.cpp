/*
 * Builds the run's fuzz settings from environment variables; numberFrom reads each one as a whole
 * decimal number, keeps the default when it is unset or empty, and throws on anything else.
 */
#include "tests/fuzz/fuzz_settings.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace fuzz {
namespace {

// The whole value must be a non-negative decimal number.
std::uint64_t numberFrom(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 10);
  // A trailing non-digit, as in "12x", leaves end on the 'x'; a leading '-' is refused because
  // strtoull would otherwise take it and wrap the value.
  if (*end != '\0' || *text == '-') {
    throw std::invalid_argument(std::string(name) + " is not a number: " + text);
  }
  return n;
}

}  // namespace

FuzzSettings FuzzSettings::fromEnvironment() {
  FuzzSettings s;
  s.seedBase = numberFrom("KELVARA_FUZZ_SEED_BASE", s.seedBase);
  s.seeds = numberFrom("KELVARA_FUZZ_SEEDS", s.seeds);
  // Capping at 2^30 keeps the narrowing to int from overflowing.
  s.steps = static_cast<int>(std::min<std::uint64_t>(
      numberFrom("KELVARA_FUZZ_STEPS", static_cast<std::uint64_t>(s.steps)), 1u << 30));
  s.trace = numberFrom("KELVARA_FUZZ_TRACE", 0) != 0;
  return s;
}

}  // namespace fuzz
