// The recursion floor: N strict 7th-order IIR steps per stereo frame, left and
// right in the two lanes of one SSE2 register, each step's sum accumulated
// left to right as the anti-alias filters do. No filter of that order can run
// a frame faster, so Kelvara's cost is given as a multiple of it.
#pragma once

#include <emmintrin.h>
#include <time.h>

#include <algorithm>
#include <map>

namespace bench {

inline double threadCpuNanoseconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Runs `steps` steps; returns the output so that nothing is optimised away.
[[gnu::noinline]] inline double recursionSteps(long steps) {
  // The factor-4 anti-alias denominator: stable, so the values stay ordinary.
  const __m128d a1 = _mm_set1_pd(-5.322431946735952), a2 = _mm_set1_pd(12.826392234935547),
                a3 = _mm_set1_pd(-17.994094801297717), a4 = _mm_set1_pd(15.80604378702229),
                a5 = _mm_set1_pd(-8.672808223376215), a6 = _mm_set1_pd(2.7495427216894974),
                a7 = _mm_set1_pd(-0.3885386915588973);
  __m128d y1 = _mm_setzero_pd(), y2 = y1, y3 = y1, y4 = y1, y5 = y1, y6 = y1, y7 = y1;
  __m128d x = _mm_set_pd(0.25, 0.5);
  for (long i = 0; i < steps; ++i) {
    __m128d y = _mm_sub_pd(x, _mm_mul_pd(a1, y1));
    y = _mm_sub_pd(y, _mm_mul_pd(a2, y2));
    y = _mm_sub_pd(y, _mm_mul_pd(a3, y3));
    y = _mm_sub_pd(y, _mm_mul_pd(a4, y4));
    y = _mm_sub_pd(y, _mm_mul_pd(a5, y5));
    y = _mm_sub_pd(y, _mm_mul_pd(a6, y6));
    y = _mm_sub_pd(y, _mm_mul_pd(a7, y7));
    y7 = y6, y6 = y5, y5 = y4, y4 = y3, y3 = y2, y2 = y1, y1 = y;
    x = _mm_xor_pd(x, _mm_set1_pd(-0.0));  // a square wave in, so nothing decays
  }
  return _mm_cvtsd_f64(y1);
}

// Thread CPU nanoseconds per step, the best of a few runs, measured once.
inline double nanosecondsPerStep() {
  static const double perStep = [] {
    constexpr long kSteps = 4'000'000;
    double best = 1e30;
    volatile double sink = 0.0;
    for (int run = 0; run < 5; ++run) {
      const double start = threadCpuNanoseconds();
      sink = sink + recursionSteps(kSteps);
      best = std::min(best, (threadCpuNanoseconds() - start) / kSteps);
    }
    return best;
  }();
  return perStep;
}

// The floor of a stereo frame at oversampling factor n.
inline double floorNanosecondsPerFrame(int n) { return n * nanosecondsPerStep(); }

}  // namespace bench
