// Lane types for the signal engine's vector paths. Every operation is one the
// IEEE standard fixes lane by lane (+, -, *, /, comparisons, bit patterns), so
// a function template written once over these types and over plain double
// gives the same bits in every lane as the scalar version gives alone.
//
// Scalar: double. Two lanes: Lanes2 (SSE2, the x86-64 baseline). Four lanes:
// Lanes4 in lanes_avx2.h and Lanes8 in lanes_avx512.h, for code compiled
// with those instruction sets enabled; lanes_for_pairs.h picks among them.
//
// Code that is compiled once per instruction set keeps its state in types
// that are the same in every one: double for one channel, StoredPair for two
// side by side (StoredAs<V>). Such state is constructed by baseline code only;
// the per-set code takes it by reference.
#pragma once

#include <emmintrin.h>
#if defined(__FMA__)
#include <immintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <type_traits>

// Inline functions compiled for AVX2 or AVX-512 live in a namespace of their
// own, so that the linker never mixes them with the baseline ones; so do the
// filter steps and one-channel filters built on them (a DcBlocker is
// kelvara::baseline::DcBlocker in baseline code).
#if defined(__AVX512F__)
#define KELVARA_ISA avx512
#elif defined(__AVX2__)
#define KELVARA_ISA avx2
#else
#define KELVARA_ISA baseline
#endif

namespace kelvara {

// Two doubles side by side, [left, right], as state that the code of every
// instruction set shares keeps them (__m128d's vector type, without its
// may-alias attribute, which a template argument would drop anyway).
typedef double StoredPair __attribute__((vector_size(16)));

inline namespace KELVARA_ISA {

// ---- Scalar ---------------------------------------------------------------

inline double broadcast(double v, double) { return v; }
inline double absOf(double v) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) & ~(1ull << 63));
}
inline double signOf(double v) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) & (1ull << 63));
}
// Magnitude with the sign bit of s (s holds nothing but a sign bit).
inline double withSign(double magnitude, double s) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) |
                               std::bit_cast<std::uint64_t>(s));
}
// a < b ? a : b, in that order: a NaN in b comes through, one in a does not.
inline double lowerOf(double a, double b) { return a < b ? a : b; }
// a < b ? whenLess : otherwise.
inline double ifLess(double a, double b, double whenLess, double otherwise) {
  return a < b ? whenLess : otherwise;
}
// For t = k + 1.5·2^52 with k a small integer: 2^k, built from the bits of t.
inline double twoToTheShifted(double t) {
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(t) + 1023u) << 52);
}

#if defined(__FMA__)
// Fused multiply-add, rounded once: a·b − c, and c − a·b. Only for code
// compiled with FMA (AVX2 and AVX-512), and only where the result is exact,
// or the plain operations' last step rounds the same exact value, so that
// the bits stay those of the code without it (exact_tanh.h).
inline double multiplySubtract(double a, double b, double c) {
  return _mm_cvtsd_f64(_mm_fmsub_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}
inline double subtractProduct(double c, double a, double b) {
  return _mm_cvtsd_f64(_mm_fnmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}
#endif

// A value as it is stored: one channel.
inline double stored(double v) { return v; }
// Bit 0 set if |v| lies within `bound` (never for NaN), as lanesWithin of two lanes.
inline int lanesWithin(double v, double bound) { return absOf(v) <= bound ? 1 : 0; }
// v, or +0.0 where bit 0 of `lanes` is clear.
inline double keepLanes(double v, int lanes) { return lanes & 1 ? v : 0.0; }

// ---- Two lanes ------------------------------------------------------------

struct Lanes2 {
  __m128d v;
  Lanes2() = default;
  Lanes2(__m128d value) : v(value) {}
  explicit Lanes2(double value) : v(_mm_set1_pd(value)) {}
  Lanes2(double left, double right) : v(_mm_set_pd(right, left)) {}
  static Lanes2 load(const double* p) { return _mm_loadu_pd(p); }
  void store(double* p) const { _mm_storeu_pd(p, v); }
  double lane0() const { return _mm_cvtsd_f64(v); }
  double lane1() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

inline StoredPair stored(Lanes2 v) { return v.v; }

inline Lanes2 broadcast(double v, Lanes2) { return Lanes2(v); }
inline Lanes2 operator+(Lanes2 a, Lanes2 b) { return _mm_add_pd(a.v, b.v); }
inline Lanes2 operator-(Lanes2 a, Lanes2 b) { return _mm_sub_pd(a.v, b.v); }
inline Lanes2 operator*(Lanes2 a, Lanes2 b) { return _mm_mul_pd(a.v, b.v); }
inline Lanes2 operator/(Lanes2 a, Lanes2 b) { return _mm_div_pd(a.v, b.v); }
inline Lanes2 operator-(Lanes2 a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
inline Lanes2 absOf(Lanes2 a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a.v); }
inline Lanes2 signOf(Lanes2 a) { return _mm_and_pd(_mm_set1_pd(-0.0), a.v); }
inline Lanes2 withSign(Lanes2 magnitude, Lanes2 s) { return _mm_or_pd(magnitude.v, s.v); }
inline Lanes2 lowerOf(Lanes2 a, Lanes2 b) { return _mm_min_pd(a.v, b.v); }
inline Lanes2 ifLess(Lanes2 a, Lanes2 b, Lanes2 whenLess, Lanes2 otherwise) {
  const __m128d less = _mm_cmplt_pd(a.v, b.v);
  return _mm_or_pd(_mm_and_pd(less, whenLess.v), _mm_andnot_pd(less, otherwise.v));
}
// Lane 0 of a, lane 1 of b.
inline Lanes2 leftOfRightOf(Lanes2 a, Lanes2 b) { return _mm_move_sd(b.v, a.v); }
// Pairs side by side in a value of W, p[0] in the lowest lanes (Lanes2: one
// pair; the wider lane types add their own).
[[gnu::always_inline]] inline Lanes2 joinPairs(const Lanes2* p, Lanes2) { return p[0]; }
// One pair in every pair of a value's lanes (the wider lane types add their own).
inline Lanes2 repeatPair(Lanes2 pair, Lanes2) { return pair; }
// Bit 0 set if the left value lies within `bound` in magnitude, bit 1 likewise
// for the right one; NaN lies within nothing.
inline int lanesWithin(Lanes2 v, double bound) {
  return _mm_movemask_pd(_mm_cmple_pd(absOf(v).v, _mm_set1_pd(bound)));
}
// v, with +0.0 in each lane whose bit in `lanes` is clear.
inline Lanes2 keepLanes(Lanes2 v, int lanes) {
  return leftOfRightOf(lanes & 1 ? v : Lanes2(0.0), lanes & 2 ? v : Lanes2(0.0));
}
#if defined(__FMA__)
inline Lanes2 multiplySubtract(Lanes2 a, Lanes2 b, Lanes2 c) { return _mm_fmsub_pd(a.v, b.v, c.v); }
inline Lanes2 subtractProduct(Lanes2 c, Lanes2 a, Lanes2 b) { return _mm_fnmadd_pd(a.v, b.v, c.v); }
#endif
inline Lanes2 twoToTheShifted(Lanes2 t) {
  const __m128i bits = _mm_add_epi64(_mm_castpd_si128(t.v), _mm_set1_epi64x(1023));
  return _mm_castsi128_pd(_mm_slli_epi64(bits, 52));
}

// ---- Storage --------------------------------------------------------------

template <class V>
struct StoredLanes;
template <>
struct StoredLanes<double> {
  using Type = double;
  static constexpr int kAll = 1;  // every lane's bit, as lanesWithin gives it
};
template <>
struct StoredLanes<Lanes2> {
  using Type = StoredPair;
  static constexpr int kAll = 3;
};
// How values of lane type V are kept in state that every instruction set's
// code shares.
template <class V>
using StoredAs = typename StoredLanes<V>::Type;

// The lane type that a stored value is read as.
template <class S>
using LanesOf = std::conditional_t<std::is_same_v<S, double>, double, Lanes2>;

}  // namespace KELVARA_ISA
}  // namespace kelvara
