// Eight lanes (AVX-512F) for code compiled with AVX-512F enabled; see lanes.h.
// Only translation units built for AVX-512F include this, and they are called
// only on CPUs that have it. AVX-512F alone has no floating-point bit
// operations, so the bit work goes through the integer ones.
#pragma once

#include <immintrin.h>

#include "dsp/simd/lanes_avx2.h"

#ifndef __AVX512F__
#error "lanes_avx512.h needs a translation unit compiled with -mavx512f"
#endif
#ifndef __FMA__
#error "the kernels of this instruction set use fused multiply-add"
#endif

namespace kelvara {
inline namespace KELVARA_ISA {

struct Lanes8 {
  __m512d v;
  Lanes8() = default;
  Lanes8(__m512d value) : v(value) {}
  explicit Lanes8(double value) : v(_mm512_set1_pd(value)) {}
  static Lanes8 load(const double* p) { return _mm512_loadu_pd(p); }
  void store(double* p) const { _mm512_storeu_pd(p, v); }
};

namespace lanes8_detail {
inline __m512i bits(__m512d v) { return _mm512_castpd_si512(v); }
inline __m512d value(__m512i v) { return _mm512_castsi512_pd(v); }
inline __m512i signBit() { return _mm512_set1_epi64(static_cast<long long>(1ull << 63)); }
}  // namespace lanes8_detail

inline Lanes8 broadcast(double v, Lanes8) { return Lanes8(v); }
inline Lanes8 operator+(Lanes8 a, Lanes8 b) { return _mm512_add_pd(a.v, b.v); }
inline Lanes8 operator-(Lanes8 a, Lanes8 b) { return _mm512_sub_pd(a.v, b.v); }
inline Lanes8 operator*(Lanes8 a, Lanes8 b) { return _mm512_mul_pd(a.v, b.v); }
inline Lanes8 operator/(Lanes8 a, Lanes8 b) { return _mm512_div_pd(a.v, b.v); }
inline Lanes8 operator-(Lanes8 a) {
  using namespace lanes8_detail;
  return value(_mm512_xor_si512(bits(a.v), signBit()));
}
inline Lanes8 absOf(Lanes8 a) {
  using namespace lanes8_detail;
  return value(_mm512_andnot_si512(signBit(), bits(a.v)));
}
inline Lanes8 signOf(Lanes8 a) {
  using namespace lanes8_detail;
  return value(_mm512_and_si512(signBit(), bits(a.v)));
}
inline Lanes8 withSign(Lanes8 magnitude, Lanes8 s) {
  using namespace lanes8_detail;
  return value(_mm512_or_si512(bits(magnitude.v), bits(s.v)));
}
inline Lanes8 lowerOf(Lanes8 a, Lanes8 b) { return _mm512_min_pd(a.v, b.v); }
inline Lanes8 ifLess(Lanes8 a, Lanes8 b, Lanes8 whenLess, Lanes8 otherwise) {
  return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ), otherwise.v, whenLess.v);
}
inline Lanes8 multiplySubtract(Lanes8 a, Lanes8 b, Lanes8 c) {
  return _mm512_fmsub_pd(a.v, b.v, c.v);
}
inline Lanes8 subtractProduct(Lanes8 c, Lanes8 a, Lanes8 b) {
  return _mm512_fnmadd_pd(a.v, b.v, c.v);
}
// [low, high], put together in registers.
inline Lanes8 join(Lanes4 low, Lanes4 high) {
  return _mm512_insertf64x4(_mm512_castpd256_pd512(low.v), high.v, 1);
}
[[gnu::always_inline]] inline Lanes8 joinPairs(const Lanes2* p, Lanes8) {
  return join(join(p[0], p[1]), join(p[2], p[3]));
}
inline Lanes8 repeatPair(Lanes2 pair, Lanes8) {
  const Lanes4 twoPairs = join(pair, pair);
  return join(twoPairs, twoPairs);
}
inline Lanes8 twoToTheShifted(Lanes8 t) {
  const __m512i bits = _mm512_add_epi64(_mm512_castpd_si512(t.v), _mm512_set1_epi64(1023));
  return _mm512_castsi512_pd(_mm512_slli_epi64(bits, 52));
}

}  // namespace KELVARA_ISA
}  // namespace kelvara
