/*
 * Plans each transform afresh with FFTW_ESTIMATE, fills the buffers only after planning, executes,
 * and lets a unique_ptr destroy the plan on every return.
 */
#include "measure/dft.h"

#include <fftw3.h>

#include <algorithm>
#include <memory>

namespace measure {
namespace {

struct PlanDeleter {
  void operator()(fftw_plan_s* plan) const { fftw_destroy_plan(plan); }
};
using Plan = std::unique_ptr<fftw_plan_s, PlanDeleter>;

// std::complex<double> is laid out as two doubles, as fftw_complex is, so the cast reinterprets
// the same storage.
fftw_complex* asFftw(std::complex<double>* p) { return reinterpret_cast<fftw_complex*>(p); }

}  // namespace

std::vector<std::complex<double>> realDft(std::span<const double> samples) {
  const std::size_t n = samples.size();
  // FFTW may overwrite its input while planning; plan on our own copy.
  std::vector<double> in(samples.begin(), samples.end());
  std::vector<std::complex<double>> out(n / 2 + 1);
  Plan plan(
      fftw_plan_dft_r2c_1d(static_cast<int>(n), in.data(), asFftw(out.data()), FFTW_ESTIMATE));
  std::copy(samples.begin(), samples.end(), in.begin());
  fftw_execute(plan.get());
  return out;
}

std::vector<double> inverseRealDft(std::span<const std::complex<double>> bins, std::size_t size) {
  // The complex-to-real transform destroys its input.
  std::vector<std::complex<double>> in(size / 2 + 1);
  std::vector<double> out(size);
  Plan plan(
      fftw_plan_dft_c2r_1d(static_cast<int>(size), asFftw(in.data()), out.data(), FFTW_ESTIMATE));
  // Extra bins are dropped and missing ones stay zero, so the buffer always holds size / 2 + 1
  // bins.
  std::copy_n(bins.begin(), std::min(bins.size(), in.size()), in.begin());
  fftw_execute(plan.get());
  // FFTW leaves the inverse unscaled.
  for (double& x : out) x /= static_cast<double>(size);
  return out;
}

}  // namespace measure
