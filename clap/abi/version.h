// The version of the CLAP binary interface these declarations describe, and
// the rule by which two sides of it agree.
#pragma once

#include <cstdint>

namespace clap {

struct Version {
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t revision;
};

// What we declare we implement: nothing here is newer than 1.1.
inline constexpr Version kVersion{1, 1, 0};

// Every 1.x release keeps the 1.0 layout; 0.x releases were drafts.
constexpr bool isCompatible(Version v) { return v.major >= 1; }

static_assert(sizeof(Version) == 12);

}  // namespace clap
