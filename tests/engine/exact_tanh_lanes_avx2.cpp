// Built with the instruction set in its name (tests/engine/CMakeLists.txt).
#include "tests/engine/exact_tanh_lanes.h"
#include "tests/engine/exact_tanh_widest.h"

void kelvara::exact_tanh_kernels::avx2(const double* in, double* out, std::size_t count) {
  exactTanhWidest(in, out, count);
}
