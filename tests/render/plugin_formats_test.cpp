// kelvara-render renders through whichever format --plugin names: the
// polynomial test effect as VST 2.4 and as CLAP gives the same file, sample
// for sample, latency compensated alike.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/render/sound_files.h"
#include "tests/render/tool_runner.h"

namespace render_test {
namespace {

TEST(PluginFormats, VST2AndCLAPEditionsOfOnePluginRenderTheSame) {
  TempDir dir;
  Sound in;
  in.sampleRate = 48000;
  in.channels = 2;
  for (int n = 0; n < 3000; ++n) {
    in.samples.push_back(static_cast<float>(0.9 * std::sin(0.01 * n)));
    in.samples.push_back(static_cast<float>(0.7 * std::cos(0.023 * n)));
  }
  writeSound(dir.path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  auto render = [&](const std::string& plugin, const std::string& out) {
    const ToolRun run = runTool({dir.path("in.wav"), dir.path(out), "--plugin", plugin, "--set",
                                 "a=0.3", "--set", "B=0.2", "--block", "100", "--realtime"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readSound(dir.path(out));
  };
  const Sound vst2 = render(POLYNOMIAL_PLUGIN_PATH, "vst2.wav");
  const Sound clap = render(POLYNOMIAL_CLAP_PLUGIN_PATH, "clap.wav");
  ASSERT_EQ(clap.samples.size(), in.samples.size());
  EXPECT_EQ(clap.samples, vst2.samples);
  // The effect is at work, and its delay is compensated.
  const double x = in.samples[2 * 1000];
  EXPECT_FLOAT_EQ(clap.samples[2 * 1000], static_cast<float>(x + 0.3 * x * x + 0.2 * x * x * x));
}

}  // namespace
}  // namespace render_test
