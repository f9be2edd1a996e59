// A new design (corner, gains, rate, coefficient set) replaces the whole
// design and carries the history on untouched, so that settings change
// without a click.
#include <gtest/gtest.h>

#include "tests/filters/recursive_units.h"

namespace kelvara::test {
namespace {

// A second design, as far from the first as the part allows.
void redesign(DcBlocker& f) { f.setCorner(500.0, 48000.0); }
void redesign(Biquad& f) { f.setHighShelf(3000.0, -6.0, 48000.0); }
void redesign(LowPass4& f) { f.design(3000.0, 0.0, 96000.0); }
void redesign(NoiseSource& s) { s.load(driftCoefficientsFor(200000.0)); }
void redesign(AntiAliasFilter& f) { f.setCoefficients(antiAliasCoefficientsFor(32)); }

template <typename Unit>
class Redesign : public ::testing::Test {};
using Designable = ::testing::Types<DcBlocker, Biquad, LowPass4, NoiseSource, AntiAliasFilter>;
TYPED_TEST_SUITE(Redesign, Designable);

// Away to the other design and back: the history is still exactly what it was.
TYPED_TEST(Redesign, KeepsTheHistory) {
  TypeParam moved, stayed;
  design(moved);
  design(stayed);
  runBusy(moved, 500, 3);
  runBusy(stayed, 500, 3);
  redesign(moved);
  design(moved);
  expectRunAlike(moved, stayed);
}

// Nothing of the design before remains.
TYPED_TEST(Redesign, InstallsTheWholeNewDesign) {
  TypeParam redesigned, direct;
  design(redesigned);
  redesign(redesigned);
  redesign(direct);
  expectRunAlike(redesigned, direct);
}

}  // namespace
}  // namespace kelvara::test
