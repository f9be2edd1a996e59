// Our CLAP host against the polynomial test plug-in (tests/measure), which
// knows nothing but our CLAP declarations: parameters by position and in
// plain units, delivery by flush while inactive and as block events while
// active (at their frame), state through fragmented streams, and the choice of
// format by path.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "host/clap/byte_streams.h"
#include "host/clap/clap_plugin.h"
#include "host/load_error.h"
#include "host/open_plugin.h"

namespace {

// Output sample n reflects input sample n − kLatency.
constexpr int kLatency = 7;

// The sum is rounded through float so it can be compared exactly with the plug-in's float output
// samples.
double polynomial(double x, double a, double b) {
  return static_cast<float>(x + a * x * x + b * x * x * x);
}

// The two channels use different sines, so a swapped or mixed channel changes the result. in and
// out point into this object's own vectors, which are declared first so they exist when the
// pointers are taken.
struct Block {
  explicit Block(int frames) : inL(frames), inR(frames), outL(frames), outR(frames) {
    for (int n = 0; n < frames; ++n) {
      inL[n] = static_cast<float>(0.8 * std::sin(0.05 * n));
      inR[n] = static_cast<float>(-0.6 * std::sin(0.031 * n));
    }
  }
  std::vector<float> inL, inR, outL, outR;
  std::array<float*, 2> in{inL.data(), inR.data()};
  std::array<float*, 2> out{outL.data(), outR.data()};
};

TEST(ClapHost, DescribesThePluginAndItsParameters) {
  host::ClapPlugin plugin(POLYNOMIAL_CLAP_PLUGIN_PATH);
  EXPECT_EQ(plugin.formatName(), "CLAP");
  EXPECT_EQ(plugin.name(), "Polynomial test effect");
  EXPECT_EQ(plugin.vendor(), "Kelvara tests");
  EXPECT_EQ(plugin.inputChannels(), 2);
  EXPECT_EQ(plugin.outputChannels(), 2);
  EXPECT_EQ(plugin.latency(), kLatency);  // asked during a brief activation
  ASSERT_EQ(plugin.parameterCount(), 2);
  EXPECT_EQ(plugin.findParameter("B"), 1);
  EXPECT_EQ(plugin.findParameter("c"), -1);
  EXPECT_EQ(plugin.parameterId(1), 1u);

  // Inactive: a value goes to the plug-in at once, through flush.
  plugin.setParameterValue(0, 0.25);
  EXPECT_EQ(plugin.parameterValue(0), 0.25);
  // The text shows the plain value with six decimals, and the plug-in offers no value in units.
  EXPECT_EQ(plugin.parameterText(0), "0.250000");
  EXPECT_EQ(plugin.valueInUnits(0), std::nullopt);
  EXPECT_FALSE(plugin.drawEditorSnapshot("/nonexistent/x.png"));
}

TEST(ClapHost, ValuesSetWhileActiveArriveWithTheNextBlockAndTimedOnesAtTheirFrame) {
  host::ClapPlugin plugin(POLYNOMIAL_CLAP_PLUGIN_PATH);
  plugin.activate(48000.0, 256);
  plugin.setParameterValue(0, 0.5);
  // While active, the value is held until the next processBlock delivers it.
  EXPECT_EQ(plugin.parameterValue(0), 0.0) << "not before the next block";

  Block block(256);
  // The event asks for parameter 1 to become 0.25 at frame 100, alongside the pending 0.5 for
  // parameter 0.
  ASSERT_EQ(plugin.processBlock(block.in.data(), block.out.data(), 256, {{100, 1, 0.25}}),
            clap::kProcessContinue);
  EXPECT_EQ(plugin.parameterValue(0), 0.5);
  EXPECT_EQ(plugin.parameterValue(1), 0.25);
  // Checking starts at the latency, since earlier outputs precede any input. Parameter b switches
  // to 0.25 at input frame 100.
  for (int n = kLatency; n < 256; ++n) {
    const int x = n - kLatency;
    SCOPED_TRACE(n);
    const double b = x < 100 ? 0.0 : 0.25;
    ASSERT_EQ(block.outL[n], polynomial(block.inL[x], 0.5, b));
    ASSERT_EQ(block.outR[n], polynomial(block.inR[x], 0.5, b));
  }
  plugin.deactivate();
}

TEST(ClapHost, StateGoesThroughStreamsThatMoveAFewBytesAtATime) {
  host::ClapPlugin source(POLYNOMIAL_CLAP_PLUGIN_PATH);
  source.setParameterValue(0, 0.125);
  source.setParameterValue(1, 0.75);
  const auto saved = source.saveState();
  ASSERT_TRUE(saved);
  // The saved state is 16 bytes.
  EXPECT_EQ(saved->size(), 16u);

  host::ClapPlugin target(POLYNOMIAL_CLAP_PLUGIN_PATH);
  // Reads at most 3 bytes per call, so loading needs several reads; position 16 shows all of them
  // were consumed.
  host::MemoryInputStream slow(*saved, 3);
  EXPECT_TRUE(target.loadState(slow.stream()));
  EXPECT_EQ(slow.position(), 16u);
  EXPECT_EQ(target.parameterValue(0), 0.125);
  EXPECT_EQ(target.parameterValue(1), 0.75);

  // A 10-byte record is incomplete and must be rejected, as must the stream built with the extra
  // arguments 4 and 8.
  const std::vector<std::uint8_t> shortRecord(saved->begin(), saved->begin() + 10);
  host::MemoryInputStream truncated(shortRecord);
  EXPECT_FALSE(target.loadState(truncated.stream()));
  host::MemoryInputStream failing(*saved, 4, 8);
  EXPECT_FALSE(target.loadState(failing.stream()));
}

TEST(ClapHost, OpensEachFormatByItsPath) {
  // A .clap suffix means CLAP, and .vst3 is recognised even with a trailing slash. .lv2 and URIs
  // mean LV2, and a bare .so means VST 2.
  EXPECT_EQ(host::formatOf("/x/Kelvara.clap"), host::PluginFormat::clap);
  EXPECT_EQ(host::formatOf("/x/Kelvara.vst3/"), host::PluginFormat::vst3);
  EXPECT_EQ(host::formatOf("/x/Kelvara.lv2"), host::PluginFormat::lv2);
  EXPECT_EQ(host::formatOf("urn:fenmarrow:kelvara"), host::PluginFormat::lv2);
  EXPECT_EQ(host::formatOf("http://example.org/plugin"), host::PluginFormat::lv2);
  EXPECT_EQ(host::formatOf("/x/Kelvara.so"), host::PluginFormat::vst2);

  EXPECT_EQ(host::openPlugin(POLYNOMIAL_CLAP_PLUGIN_PATH)->formatName(), "CLAP");
  EXPECT_EQ(host::openPlugin(POLYNOMIAL_PLUGIN_PATH)->formatName(), "VST 2.4");
  EXPECT_THROW(host::openPlugin("/nonexistent/x.clap"), host::LoadError);
  // Constructing a ClapPlugin directly on a non-CLAP file throws instead of falling back to
  // another format.
  EXPECT_THROW(host::ClapPlugin(POLYNOMIAL_PLUGIN_PATH), host::LoadError);
}

TEST(ClapHost, TwoInstancesShareOneInitialisedModule) {
  auto first = std::make_unique<host::ClapPlugin>(POLYNOMIAL_CLAP_PLUGIN_PATH);
  host::ClapPlugin second(POLYNOMIAL_CLAP_PLUGIN_PATH);
  // Destroying one instance must leave the shared module usable by the other.
  first.reset();  // the module stays initialised for the second
  second.setParameterValue(1, 0.5);
  EXPECT_EQ(second.parameterValue(1), 0.5);
}

}  // namespace
