// kelvara-render hosts either edition: --plugin Kelvara.clap and --plugin
// Kelvara.so give the same file, sample for sample, for the same --set
// values, live and offline.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/clap/clap_binaries.h"
#include "tests/render/bypassed_copy.h"
#include "tests/render/sound_files.h"
#include "tests/render/tool_runner.h"

namespace clap_test {
namespace {

using render_test::readSound;
using render_test::runTool;
using render_test::Sound;
using render_test::TempDir;
using render_test::ToolRun;

TEST(ClapRenderTool, RendersWhatTheVstEditionRendersSampleForSample) {
  TempDir dir;
  Sound in;
  in.sampleRate = 48000;
  for (int n = 0; n < 12000; ++n) {
    const double swell = 0.3 + 0.7 * std::sin(3.14159 * n / 12000.0);
    in.samples.push_back(static_cast<float>(swell * std::sin(0.031 * n)));
    in.samples.push_back(static_cast<float>(swell * std::cos(0.047 * n)));
  }
  render_test::writeSound(dir.path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  const std::vector<std::string> sets{
      "--set", "Drive=0.8", "--set", "Peak On=1",   "--set", "LP On=1", "--set",   "Cutoff=0.6",
      "--set", "Noise=0.4", "--set", "Quality=0.7", "--set", "Boost=1", "--block", "333"};
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live ? "--realtime" : "offline");
    auto render = [&](const std::string& plugin, const std::string& out) {
      std::vector<std::string> args{dir.path("in.wav"), dir.path(out), "--plugin", plugin};
      args.insert(args.end(), sets.begin(), sets.end());
      if (live) args.push_back("--realtime");
      const ToolRun run = runTool(args);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      return readSound(dir.path(out));
    };
    const Sound vst2 = render(support::pluginPath(), "vst2.wav");
    const Sound clap = render(clapPluginPath(), "clap.wav");
    ASSERT_EQ(clap.samples.size(), in.samples.size());
    EXPECT_EQ(clap.samples, vst2.samples);
    EXPECT_NE(clap.samples, in.samples);
  }
}

// Bypassed, the CLAP edition delays its input by the latency it reports, as
// the processed signal is; the tool compensates it: the input comes back.
TEST(ClapRenderTool, BypassedRenderGivesBackTheInput) {
  TempDir dir;
  ASSERT_EQ(runTool({"--make-demo", dir.path("in.wav")}).exitCode, 0);
  const ToolRun run = runTool({dir.path("in.wav"), dir.path("out.wav"), "--plugin",
                               clapPluginPath(), "--set", "Bypass=1", "--block", "100"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Sound in = readSound(dir.path("in.wav")), out = readSound(dir.path("out.wav"));
  for (int channel = 0; channel < 2; ++channel) {
    EXPECT_EQ(render_test::firstFrameNotBypassed(in, out, channel, channel), "");
  }
}

}  // namespace
}  // namespace clap_test
