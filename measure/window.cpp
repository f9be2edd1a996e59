#include "measure/window.h"

#include <cmath>
#include <numbers>

namespace measure {
namespace {

// Minimum-sidelobe 7-term cosine-sum coefficients; they sum to 1.
constexpr double kTerms[] = {0.27105140069342, 0.43329793923448, 0.21812299954311, 0.06592544638803,
                             0.01081174209837, 0.00077658482522, 0.00001388721735};

}  // namespace

std::vector<double> blackmanHarris7(std::size_t size) {
  std::vector<double> w(size);
  for (std::size_t n = 0; n < size; ++n) {
    double sum = 0.0;
    double sign = 1.0;
    for (std::size_t k = 0; k < std::size(kTerms); ++k) {
      // k·n mod size keeps the phase exact for long windows.
      const double phase =
          2.0 * std::numbers::pi * static_cast<double>((k * n) % size) / static_cast<double>(size);
      sum += sign * kTerms[k] * std::cos(phase);
      sign = -sign;
    }
    w[n] = sum;
  }
  return w;
}

}  // namespace measure
