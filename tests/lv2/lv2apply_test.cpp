// lv2apply, lilv's file processor, renders a file through the bundle, and
// its output is kelvara-render's at the realtime level, sample for sample.
//
// lv2apply does not compensate latency: it writes as many frames as it read,
// the plug-in's raw output, so its frame n + 5 is kelvara-render's frame n
// (which drops the 5-sample latency and flushes the tail), and its first 5
// frames come before any input reached the output.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/render/bypassed_copy.h"
#include "tests/render/sound_files.h"
#include "tests/render/tool_runner.h"

namespace {

using render_test::readSound;
using render_test::runProgram;
using render_test::runTool;
using render_test::Sound;
using render_test::TempDir;

constexpr std::size_t kLatency = 5;

// lv2apply as a user runs it. In a sanitized build the module needs the
// sanitizer's runtime, preloaded; lilv's own leaks at exit are not ours.
render_test::ToolRun lv2apply(const std::vector<std::string>& args) {
#ifdef KELVARA_SANITIZER_RUNTIME
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string saved = options ? options : "";
  setenv("LD_PRELOAD", KELVARA_SANITIZER_RUNTIME, 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  render_test::ToolRun run = runProgram("lv2apply", args);
  unsetenv("LD_PRELOAD");
  if (options) {
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  return run;
#else
  return runProgram("lv2apply", args);
#endif
}

TEST(Lv2apply, RendersAFileAsKelvaraRenderDoesAtTheRealtimeLevel) {
  TempDir dir;
  const std::string in = dir.path("in.wav"), lv2 = dir.path("lv2.wav"), vst = dir.path("vst.wav");
  ASSERT_EQ(runTool({"--make-demo", in}).exitCode, 0);

  const render_test::ToolRun applied =
      lv2apply({"-i", in, "-o", lv2, "-c", "drive", "0.8", "urn:fenmarrow:kelvara"});
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  const render_test::ToolRun rendered = runTool({"--realtime", "--set", "Drive=0.8", in, vst});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;

  const Sound input = readSound(in), fromLv2 = readSound(lv2), fromVst = readSound(vst);
  ASSERT_EQ(fromLv2.channels, 2);
  ASSERT_EQ(fromVst.channels, 2);
  EXPECT_EQ(fromLv2.sampleRate, input.sampleRate);
  // Both keep the input's length; lv2apply's is delayed by the latency.
  ASSERT_EQ(fromLv2.frames(), input.frames());
  ASSERT_EQ(fromVst.frames(), input.frames());
  ASSERT_GT(input.frames(), 44100u);
  EXPECT_EQ(fromLv2.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);

  const std::size_t compared = (input.frames() - kLatency) * 2;
  const float* a = fromLv2.samples.data() + kLatency * 2;
  const float* b = fromVst.samples.data();
  std::size_t differing = 0, first = compared;
  for (std::size_t i = 0; i < compared; ++i) {
    if (std::memcmp(a + i, b + i, sizeof(float)) != 0) {
      if (differing++ == 0) first = i;
    }
  }
  EXPECT_EQ(differing, 0u) << "first at frame " << first / 2;

  // The drive did reach the plug-in: with the default 0.2 the output differs.
  const std::string plain = dir.path("plain.wav");
  ASSERT_EQ(lv2apply({"-i", in, "-o", plain, "urn:fenmarrow:kelvara"}).exitCode, 0);
  EXPECT_NE(readSound(plain).samples, fromLv2.samples);
}

// Bypassed, the plug-in still delays by the latency it reports: lv2apply,
// which compensates nothing, writes the input 5 frames late (silence before
// it), and kelvara-render, which compensates, gives the input back.
TEST(Lv2apply, BypassedOutputIsTheInputLateByTheReportedLatency) {
  TempDir dir;
  const std::string in = dir.path("in.wav"), lv2 = dir.path("lv2.wav"), vst = dir.path("out.wav");
  ASSERT_EQ(runTool({"--make-demo", in}).exitCode, 0);
  const render_test::ToolRun applied =
      lv2apply({"-i", in, "-o", lv2, "-c", "bypass", "1", "urn:fenmarrow:kelvara"});
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  const render_test::ToolRun rendered =
      runTool({in, vst, "--plugin", "urn:fenmarrow:kelvara", "--set", "bypass=1"});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;

  const Sound input = readSound(in);
  Sound late = input;
  late.samples.insert(late.samples.begin(), kLatency * 2, 0.0f);
  late.samples.resize(input.samples.size());
  for (int channel = 0; channel < 2; ++channel) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(render_test::firstFrameNotBypassed(late, readSound(lv2), channel, channel), "");
    EXPECT_EQ(render_test::firstFrameNotBypassed(input, readSound(vst), channel, channel), "");
  }
}

}  // namespace
