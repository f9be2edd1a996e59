// Direct-form 7th-order low-pass used as the valve stage's interpolator and
// decimator: y = b0·(x[n] + x[n-7]) + b1·(x[n-6] + x[n-1]) + b2·(x[n-5] + x[n-2])
// + b3·(x[n-4] + x[n-3]) − a1·y[n-1] − ... − a7·y[n-7], summed from left to
// right in that order so that every build gives the same samples bit for bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"
#include "dsp/valve/anti_alias_coefficients.h"

namespace kelvara {

// What a filter keeps, for one channel (Stored = double) or two side by side
// (StoredPair): its installed coefficients, each lane its own copy, and its
// histories. Inputs and outputs live in two circular buffers of eight slots
// that share one position, so a step writes one slot of each and shifts
// nothing; each is kept twice over (slot i + 8 mirrors slot i), so that the
// eight newest values always lie in one unbroken stretch.
template <class Stored>
struct AntiAliasState {
  Stored feedback[7] = {};   // a1 to a7
  Stored numerator[4] = {};  // b0 to b3
  Stored xHistory[16] = {};
  Stored yHistory[16] = {};
  std::uint32_t position = 0;  // 0 to 7, the newest slot
};

inline namespace KELVARA_ISA {

// Copies the set into every lane; the histories and the position stay as
// they are.
template <class Stored>
void install(AntiAliasState<Stored>& f, const AntiAliasCoefficients& set) {
  using V = LanesOf<Stored>;
  for (int i = 0; i < 7; ++i) f.feedback[i] = stored(V(set.feedback[i]));
  for (int i = 0; i < 4; ++i) f.numerator[i] = stored(V(set.numerator[i]));
}

// Zeroes both histories and the position; keeps the coefficients.
template <class Stored>
void clearHistory(AntiAliasState<Stored>& f) {
  std::fill(std::begin(f.xHistory), std::end(f.xHistory), Stored{});
  std::fill(std::begin(f.yHistory), std::end(f.yHistory), Stored{});
  f.position = 0;
}

// Steps of one filter in every lane of V, with the position and the newest
// output held in registers for as many steps as the caller runs (the newest
// output feeds the next step's first product, so a trip through memory would
// lengthen the recursion); store() writes them back.
template <class V>
class AntiAliasSteps {
 public:
  using State = AntiAliasState<StoredAs<V>>;

  explicit AntiAliasSteps(State& filter)
      : f(filter), position(filter.position), newest(filter.yHistory[filter.position]) {}
  void store() { f.position = position; }

  // One step with input in.
  [[gnu::always_inline]] V process(V in) {
    advance(in);
    return finish(b(0) * (x(0) + x(7)) + b(1) * (x(6) + x(1)) + b(2) * (x(5) + x(2)) +
                  b(3) * (x(4) + x(3)));
  }

  // One step with input 0.0 at sub-step K (K >= 1) of a host sample whose
  // sub-steps 1 to K-1 were zero as well: the input products known to be zero
  // (x[n] down to x[n-K+1]) are skipped. Same output and new state as
  // process(0.0).
  template <std::int32_t K>
  [[gnu::always_inline]] V processZeroAt() {
    static_assert(K >= 1, "sub-step 0 carries the host sample");
    advance(V(0.0));
    if constexpr (K == 1) {
      return finish(b(0) * x(7) + b(1) * (x(6) + x(1)) + b(2) * (x(5) + x(2)) +
                    b(3) * (x(4) + x(3)));
    } else if constexpr (K == 2) {
      return finish(b(0) * x(7) + b(1) * x(6) + b(2) * (x(5) + x(2)) + b(3) * (x(4) + x(3)));
    } else if constexpr (K == 3) {
      return finish(b(0) * x(7) + b(1) * x(6) + b(2) * x(5) + b(3) * (x(4) + x(3)));
    } else if constexpr (K == 4) {
      return finish(b(0) * x(7) + b(1) * x(6) + b(2) * x(5) + b(3) * x(4));
    } else if constexpr (K == 5) {
      return finish(b(0) * x(7) + b(1) * x(6) + b(2) * x(5));
    } else if constexpr (K == 6) {
      return finish(b(0) * x(7) + b(1) * x(6));
    } else if constexpr (K == 7) {
      return finish(b(0) * x(7));
    } else {
      return finishRecursiveOnly();
    }
  }

 private:
  using Stored = StoredAs<V>;

  // x[n-j] and y[n-j]: j slots below the newest slot's mirror.
  V x(std::uint32_t j) const { return V(xNewest[-static_cast<int>(j)]); }
  V y(std::uint32_t j) const { return V(yNewest[-static_cast<int>(j)]); }
  V a(int i) const { return V(f.feedback[i]); }
  V b(int i) const { return V(f.numerator[i]); }

  [[gnu::always_inline]] void advance(V in) {
    position = (position + 1u) & 7u;
    f.xHistory[position] = stored(in);
    f.xHistory[position + 8] = stored(in);
    xNewest = f.xHistory + position + 8;
    yNewest = f.yHistory + position + 8;
  }
  // Adds the recursive part to the input part, stores and returns the output.
  [[gnu::always_inline]] V finish(V inputPart) {
    return keep(inputPart - a(0) * newest - a(1) * y(2) - a(2) * y(3) - a(3) * y(4) - a(4) * y(5) -
                a(5) * y(6) - a(6) * y(7));
  }
  // The output when no input term remains.
  [[gnu::always_inline]] V finishRecursiveOnly() {
    return keep(-(a(0) * newest) - a(1) * y(2) - a(2) * y(3) - a(3) * y(4) - a(4) * y(5) -
                a(5) * y(6) - a(6) * y(7));
  }
  [[gnu::always_inline]] V keep(V out) {
    f.yHistory[position] = stored(out);
    f.yHistory[position + 8] = stored(out);
    newest = out;
    return out;
  }

  State& f;
  std::uint32_t position;
  V newest;  // y[n-1] before a step, y[n] after it
  const Stored* xNewest;
  const Stored* yNewest;
};

// One channel's filter. A new one holds the factor-2 set and an all-zero
// history.
class AntiAliasFilter : public AntiAliasState<double> {
 public:
  AntiAliasFilter() { setCoefficients(antiAliasCoefficientsFor(2)); }

  // Copies the set; the histories and the position stay as they are.
  void setCoefficients(const AntiAliasCoefficients& set) { install(*this, set); }

  // One step with input x.
  double process(double x) {
    AntiAliasSteps<double> steps(*this);
    const double y = steps.process(x);
    steps.store();
    return y;
  }

  // AntiAliasSteps::processZeroAt for one step.
  template <std::int32_t K>
  double processZeroAt() {
    AntiAliasSteps<double> steps(*this);
    const double y = steps.template processZeroAt<K>();
    steps.store();
    return y;
  }

  // processZeroAt with the sub-step k (k >= 1) known only at run time.
  double processZero(std::int32_t k) {
    switch (k) {
      case 1: return processZeroAt<1>();
      case 2: return processZeroAt<2>();
      case 3: return processZeroAt<3>();
      case 4: return processZeroAt<4>();
      case 5: return processZeroAt<5>();
      case 6: return processZeroAt<6>();
      case 7: return processZeroAt<7>();
      default: return k >= 8 ? processZeroAt<8>() : process(0.0);
    }
  }

  // Zeroes both histories and the position; keeps the coefficients.
  void clearHistory() { kelvara::clearHistory(*this); }

  // False if any history entry has run away (see runaway_history.h).
  bool hasBoundedState() const {
    const auto within = [](double v) { return withinReach(v); };
    return std::all_of(std::begin(xHistory), std::end(xHistory), within) &&
           std::all_of(std::begin(yHistory), std::end(yHistory), within);
  }

  bool operator==(const AntiAliasFilter& other) const {
    return std::ranges::equal(feedback, other.feedback) &&
           std::ranges::equal(numerator, other.numerator) &&
           std::ranges::equal(xHistory, other.xHistory) &&
           std::ranges::equal(yHistory, other.yHistory) && position == other.position;
  }
};

}  // namespace KELVARA_ISA
}  // namespace kelvara
