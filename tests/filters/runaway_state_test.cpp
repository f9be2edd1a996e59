// clearRunawayState: a NaN, an infinity or a magnitude no audio reaches that got
// into a history is wiped at the next call; any other history is never touched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/filters/biquad.h"
#include "dsp/filters/dc_blocker.h"
#include "dsp/filters/low_pass4.h"

namespace kelvara {
namespace {

void designForTest(DcBlocker& f) { f.setCorner(5.0, 44100.0); }
void designForTest(Biquad& f) { f.setPeak(1000.0, 9.0, 44100.0); }
void designForTest(LowPass4& f) { f.design(2000.0, 1.0, 44100.0); }

template <typename Filter>
bool sameBits(const Filter& a, const Filter& b) {
  return std::memcmp(&a, &b, sizeof(Filter)) == 0;
}

template <typename Filter>
class RunawayState : public ::testing::Test {};
using FilterTypes = ::testing::Types<DcBlocker, Biquad, LowPass4>;
TYPED_TEST_SUITE(RunawayState, FilterTypes);

TYPED_TEST(RunawayState, PoisonedHistoryIsClearedAndTheFilterRecovers) {
  for (const double poison :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e20, -1e30}) {
    SCOPED_TRACE(poison);
    TypeParam filter, fresh;
    designForTest(filter);
    designForTest(fresh);
    filter.process(0.3);
    filter.process(poison);
    filter.process(0.1);
    EXPECT_FALSE(std::fabs(filter.process(0.2)) < 1e12);

    filter.clearRunawayState();
    // History zero again: from here on exactly like a filter that never ran.
    EXPECT_TRUE(sameBits(filter, fresh));
    for (int n = 0; n < 100; ++n) {
      const double x = std::sin(0.05 * n);
      ASSERT_EQ(filter.process(x), fresh.process(x));
    }
  }
}

TYPED_TEST(RunawayState, HistoryWithinReachIsLeftBitForBit) {
  TypeParam filter;
  designForTest(filter);
  for (const double x : {0.7, -1e9, 1e9, 1e-310, -0.0, 0.25}) {
    filter.process(x);
    const TypeParam before = filter;
    filter.clearRunawayState();
    ASSERT_TRUE(sameBits(filter, before));
  }
}

}  // namespace
}  // namespace kelvara
