// Four lanes (AVX2) for code compiled with AVX2 enabled; see lanes.h. Only
// translation units built for AVX2 include this, and they are called only on
// CPUs that have it.
#pragma once

#include <immintrin.h>

#include "dsp/simd/lanes.h"

#ifndef __AVX2__
#error "lanes_avx2.h needs a translation unit compiled with -mavx2"
#endif
#ifndef __FMA__
#error "the kernels of this instruction set use fused multiply-add"
#endif

namespace kelvara {
inline namespace KELVARA_ISA {

struct Lanes4 {
  __m256d v;
  Lanes4() = default;
  Lanes4(__m256d value) : v(value) {}
  explicit Lanes4(double value) : v(_mm256_set1_pd(value)) {}
  static Lanes4 load(const double* p) { return _mm256_loadu_pd(p); }
  void store(double* p) const { _mm256_storeu_pd(p, v); }
};

inline Lanes4 broadcast(double v, Lanes4) { return Lanes4(v); }
inline Lanes4 operator+(Lanes4 a, Lanes4 b) { return _mm256_add_pd(a.v, b.v); }
inline Lanes4 operator-(Lanes4 a, Lanes4 b) { return _mm256_sub_pd(a.v, b.v); }
inline Lanes4 operator*(Lanes4 a, Lanes4 b) { return _mm256_mul_pd(a.v, b.v); }
inline Lanes4 operator/(Lanes4 a, Lanes4 b) { return _mm256_div_pd(a.v, b.v); }
inline Lanes4 operator-(Lanes4 a) { return _mm256_xor_pd(a.v, _mm256_set1_pd(-0.0)); }
inline Lanes4 absOf(Lanes4 a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v); }
inline Lanes4 signOf(Lanes4 a) { return _mm256_and_pd(_mm256_set1_pd(-0.0), a.v); }
inline Lanes4 withSign(Lanes4 magnitude, Lanes4 s) { return _mm256_or_pd(magnitude.v, s.v); }
inline Lanes4 lowerOf(Lanes4 a, Lanes4 b) { return _mm256_min_pd(a.v, b.v); }
inline Lanes4 ifLess(Lanes4 a, Lanes4 b, Lanes4 whenLess, Lanes4 otherwise) {
  return _mm256_blendv_pd(otherwise.v, whenLess.v, _mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ));
}
inline Lanes4 multiplySubtract(Lanes4 a, Lanes4 b, Lanes4 c) {
  return _mm256_fmsub_pd(a.v, b.v, c.v);
}
inline Lanes4 subtractProduct(Lanes4 c, Lanes4 a, Lanes4 b) {
  return _mm256_fnmadd_pd(a.v, b.v, c.v);
}
// [low, high]: two pairs side by side, put together in registers (a wide load
// of two narrow stores just made would stall the CPU).
inline Lanes4 join(Lanes2 low, Lanes2 high) { return _mm256_set_m128d(high.v, low.v); }
[[gnu::always_inline]] inline Lanes4 joinPairs(const Lanes2* p, Lanes4) { return join(p[0], p[1]); }
inline Lanes4 repeatPair(Lanes2 pair, Lanes4) { return join(pair, pair); }
inline Lanes4 twoToTheShifted(Lanes4 t) {
  const __m256i bits = _mm256_add_epi64(_mm256_castpd_si256(t.v), _mm256_set1_epi64x(1023));
  return _mm256_castsi256_pd(_mm256_slli_epi64(bits, 52));
}

}  // namespace KELVARA_ISA
}  // namespace kelvara
