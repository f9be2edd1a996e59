/*
 * Sets up, reloads and resets a one-channel anti-alias filter; a new coefficient set replaces the
 * old one while the histories carry on.
 */
#include "dsp/valve/anti_alias_filter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "dsp/filters/runaway_history.h"

namespace kelvara {

AntiAliasFilter::AntiAliasFilter() { setCoefficients(antiAliasCoefficientsFor(2)); }

void AntiAliasFilter::setCoefficients(const AntiAliasCoefficients& set) {
  std::copy(std::begin(set.feedback), std::end(set.feedback), feedback);
  std::copy(std::begin(set.numerator), std::end(set.numerator), numerator);
}

// With position 0, the next step writes slot 1 and its mirror, slot 9.
void AntiAliasFilter::clearHistory() {
  std::fill(std::begin(xHistory), std::end(xHistory), 0.0);
  std::fill(std::begin(yHistory), std::end(yHistory), 0.0);
  position = 0;
}

// All sixteen slots of each buffer are checked, mirrors included.
bool AntiAliasFilter::hasBoundedState() const {
  const auto finite = [](double v) { return withinReach(v); };
  return std::all_of(std::begin(xHistory), std::end(xHistory), finite) &&
         std::all_of(std::begin(yHistory), std::end(yHistory), finite);
}

}  // namespace kelvara
