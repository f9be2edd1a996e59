// The analyser on a plug-in written by others: Debian's LSP delay
// compensator, a pure delay of as many samples as its "samp" parameter shows,
// which it does not report as latency.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "measure/frequency_response.h"
#include "tests/measure/measured_plugin.h"

namespace {

const char* kPeer = "/usr/lib/vst/lsp-plugins/comp-delay-stereo.so";

TEST(PeerDelay, IsFlatAndShowsItsDelay) {
  if (!std::filesystem::exists(kPeer)) GTEST_SKIP() << "lsp-plugins-vst is not installed";
  for (float samp : {0.0f, 0.001f, 0.01f}) {
    SCOPED_TRACE(samp);
    MeasuredPlugin peer(kPeer, {{"samp", samp}});
    const int delay =
        std::stoi(peer.plugin().parameterDisplay(peer.plugin().findParameter("samp")));
    const auto r = measure::measureFrequencyResponse(peer.probe());
    for (const measure::ResponsePoint& p : r.lineGains) {
      ASSERT_NEAR(p.gainDb, 0.0, 0.01) << p.hz << " Hz";
    }
    EXPECT_NEAR(r.residualDelay, delay - peer.probe().latency(), 0.05);
  }
}

}  // namespace
