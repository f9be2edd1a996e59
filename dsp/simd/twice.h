// Twice<V>: twice the lanes of V, as two values of V that every operation
// takes in turn. The compiled code then alternates the two halves' instructions,
// so a long chain of dependent operations (tanh) runs as two chains side by
// side, which the CPU overlaps even where its window holds too few
// instructions to find the second chain on its own. Lane by lane the
// arithmetic is V's, so are the bits.
#pragma once

#include "dsp/simd/lanes.h"

namespace kelvara {
inline namespace KELVARA_ISA {

template <class V>
struct Twice {
  static constexpr int kHalf = sizeof(V) / sizeof(double);  // lanes in each half
  V low, high;

  Twice() = default;
  Twice(V lowHalf, V highHalf) : low(lowHalf), high(highHalf) {}
  explicit Twice(double value) : low(value), high(value) {}
  static Twice load(const double* p) { return {V::load(p), V::load(p + kHalf)}; }
  void store(double* p) const {
    low.store(p);
    high.store(p + kHalf);
  }
};

template <class V>
inline Twice<V> broadcast(double v, Twice<V>) {
  return Twice<V>(v);
}
template <class V>
inline Twice<V> operator+(Twice<V> a, Twice<V> b) {
  return {a.low + b.low, a.high + b.high};
}
template <class V>
inline Twice<V> operator-(Twice<V> a, Twice<V> b) {
  return {a.low - b.low, a.high - b.high};
}
template <class V>
inline Twice<V> operator*(Twice<V> a, Twice<V> b) {
  return {a.low * b.low, a.high * b.high};
}
template <class V>
inline Twice<V> operator/(Twice<V> a, Twice<V> b) {
  return {a.low / b.low, a.high / b.high};
}
template <class V>
inline Twice<V> operator-(Twice<V> a) {
  return {-a.low, -a.high};
}
template <class V>
inline Twice<V> absOf(Twice<V> a) {
  return {absOf(a.low), absOf(a.high)};
}
template <class V>
inline Twice<V> signOf(Twice<V> a) {
  return {signOf(a.low), signOf(a.high)};
}
template <class V>
inline Twice<V> withSign(Twice<V> magnitude, Twice<V> s) {
  return {withSign(magnitude.low, s.low), withSign(magnitude.high, s.high)};
}
template <class V>
inline Twice<V> lowerOf(Twice<V> a, Twice<V> b) {
  return {lowerOf(a.low, b.low), lowerOf(a.high, b.high)};
}
template <class V>
inline Twice<V> ifLess(Twice<V> a, Twice<V> b, Twice<V> whenLess, Twice<V> otherwise) {
  return {ifLess(a.low, b.low, whenLess.low, otherwise.low),
          ifLess(a.high, b.high, whenLess.high, otherwise.high)};
}
template <class V>
inline Twice<V> twoToTheShifted(Twice<V> t) {
  return {twoToTheShifted(t.low), twoToTheShifted(t.high)};
}
#if defined(__FMA__)
template <class V>
inline Twice<V> multiplySubtract(Twice<V> a, Twice<V> b, Twice<V> c) {
  return {multiplySubtract(a.low, b.low, c.low), multiplySubtract(a.high, b.high, c.high)};
}
template <class V>
inline Twice<V> subtractProduct(Twice<V> c, Twice<V> a, Twice<V> b) {
  return {subtractProduct(c.low, a.low, b.low), subtractProduct(c.high, a.high, b.high)};
}
#endif
// Pairs side by side, as joinPairs for V: the first half's pairs, then the
// second's.
template <class V>
[[gnu::always_inline]] inline Twice<V> joinPairs(const Lanes2* p, Twice<V>) {
  return {joinPairs(p, V{}), joinPairs(p + Twice<V>::kHalf / 2, V{})};
}

template <class V>
[[gnu::always_inline]] inline Twice<V> repeatPair(Lanes2 pair, Twice<V>) {
  const V half = repeatPair(pair, V{});
  return {half, half};
}

}  // namespace KELVARA_ISA
}  // namespace kelvara
