// kelvara-render with a VST3 bundle for --plugin, as a user runs it: the
// identity and parameter table, and a file rendered the same, sample for
// sample, as through the VST 2.4 plug-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/bypassed_copy.h"
#include "tests/render/sound_files.h"
#include "tests/render/tool_runner.h"
#include "tests/vst3/vst3_bundle.h"

namespace vst3_test {
namespace {

using render_test::runTool;
using render_test::ToolRun;

TEST(Vst3RenderTool, InfoListsTheClassAndTheParametersInUnits) {
  const ToolRun run = runTool({"--info", "--plugin", bundlePath()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line :
       {"product:        Kelvara\n", "vendor:         Fenmarrow",
        "class ID:       B28A97C0793449988772FCE66F7403A9\n", "sub-categories: Fx|Distortion\n",
        "latency:        5 samples\n", "parameters:     22\n", "    2  Drive ", "+1.9 dB",
        "   22  Analog Drift"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}

TEST(Vst3RenderTool, RendersAFileAsTheVst2PluginDoes) {
  render_test::TempDir dir;
  ASSERT_EQ(runTool({"--make-demo", dir.path("demo.wav")}).exitCode, 0);
  const std::vector<std::string> sets{"--set", "Drive=0.75", "--set",   "LP On=1",
                                      "--set", "Cutoff=0.4", "--block", "333"};
  std::vector<std::string> vst2{dir.path("demo.wav"), dir.path("vst2.wav")};
  std::vector<std::string> vst3{"--plugin", bundlePath(), dir.path("demo.wav"),
                                dir.path("vst3.wav")};
  vst2.insert(vst2.begin(), sets.begin(), sets.end());
  vst3.insert(vst3.begin(), sets.begin(), sets.end());
  ToolRun run = runTool(vst2);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = runTool(vst3);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const render_test::Sound a = render_test::readSound(dir.path("vst2.wav"));
  const render_test::Sound b = render_test::readSound(dir.path("vst3.wav"));
  ASSERT_GT(a.frames(), 0u);
  EXPECT_EQ(a.samples, b.samples);
}

// Bypassed, the VST3 edition delays its input by the latency it reports, as
// the processed signal is; the tool compensates it: the input comes back.
TEST(Vst3RenderTool, BypassedRenderGivesBackTheInput) {
  render_test::TempDir dir;
  ASSERT_EQ(runTool({"--make-demo", dir.path("in.wav")}).exitCode, 0);
  const ToolRun run = runTool({dir.path("in.wav"), dir.path("out.wav"), "--plugin", bundlePath(),
                               "--set", "Bypass=1", "--block", "100"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const render_test::Sound in = render_test::readSound(dir.path("in.wav"));
  const render_test::Sound out = render_test::readSound(dir.path("out.wav"));
  for (int channel = 0; channel < 2; ++channel) {
    EXPECT_EQ(render_test::firstFrameNotBypassed(in, out, channel, channel), "");
  }
}

}  // namespace
}  // namespace vst3_test
