// Analysis windows for spectra that must show lines far below the fundamental.
#pragma once

#include <cstddef>
#include <vector>

namespace measure {

// The 7-term Blackman–Harris window in its periodic form. Its sidelobes stay
// below about −180 dB, so a −6 dBFS tone leaves room to see lines near the
// float noise floor.
std::vector<double> blackmanHarris7(std::size_t size);

// A tone centred on a DFT bin touches exactly the bins within this distance
// under that window (a cosine sum of seven terms spreads over 2·6 + 1 bins).
inline constexpr std::size_t kLineHalfWidth = 6;

}  // namespace measure
