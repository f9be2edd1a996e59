// kelvara-render run as a user runs it: files in, files out, messages on the
// terminal. The plug-in is the built Kelvara.so, loaded by the tool.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

#include "host/plugin_host.h"
#include "tests/render/sound_files.h"
#include "tests/render/tool_runner.h"

namespace render_test {
namespace {

// Partials that are not harmonics of each other, plus a little deterministic
// noise, so a shift by a few frames cannot go unnoticed.
Sound testSignal(std::size_t frames, int channels, int sampleRate, float peak = 0.8f) {
  Sound s;
  s.sampleRate = sampleRate;
  s.channels = channels;
  s.samples.resize(frames * static_cast<std::size_t>(channels));
  std::uint32_t state = 12345;
  for (std::size_t n = 0; n < frames; ++n) {
    for (int c = 0; c < channels; ++c) {
      state = state * 1664525u + 1013904223u;
      const double noise = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
      const double t = static_cast<double>(n) / sampleRate;
      const double x = 0.5 * std::sin(2 * std::numbers::pi * (220.0 + 110.0 * c) * t) +
                       0.3 * std::sin(2 * std::numbers::pi * 1234.5 * t) + 0.2 * noise;
      s.samples[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          static_cast<float>(x * peak);
    }
  }
  return s;
}

int pluginLatency() {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  return plugin.effect()->initialDelay;
}

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Bypass passes the input through without the latency the plug-in reports for
// its processed path, so after compensation output frame n carries input frame
// n + latency, and the last `latency` frames carry the silence fed after it.
void expectBypassedCopy(const Sound& in, const Sound& out, int inChannel, int outChannel,
                        int latency, float tolerance) {
  const std::size_t shift = static_cast<std::size_t>(latency);
  ASSERT_EQ(out.frames(), in.frames());
  for (std::size_t n = 0; n < out.frames(); ++n) {
    const float expected = n + shift < in.frames() ? in.at(n + shift, inChannel) : 0.0f;
    ASSERT_NEAR(out.at(n, outChannel), expected, tolerance)
        << "frame " << n << ", output channel " << outChannel;
  }
}

struct RoundTrip {
  const char* name;
  const char* inName;
  int inFormat;
  const char* outName;
  int outFormat;  // what the tool is expected to write for the extension
  int sampleRate;
  const char* block;
  const char* bypass;  // the --set argument, in varying case
  float tolerance;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class RenderRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RenderRoundTrip, KeepsLengthChannelsAndRate) {
  const RoundTrip& c = GetParam();
  TempDir dir;
  const Sound in = testSignal(3001, 2, c.sampleRate);
  writeSound(dir.path(c.inName), in, c.inFormat);
  const Sound written = readSound(dir.path(c.inName));  // as quantised by the fixture's format

  const ToolRun run = runTool({dir.path(c.inName), dir.path(c.outName), "--set", c.bypass,
                               "--block", c.block});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(lineCount(run.out), 1u) << run.out;
  EXPECT_EQ(run.out.rfind("rendered ", 0), 0u) << run.out;

  const Sound out = readSound(dir.path(c.outName));
  EXPECT_EQ(out.sampleRate, c.sampleRate);
  EXPECT_EQ(out.channels, 2);
  EXPECT_EQ(out.format, c.outFormat);
  for (int channel = 0; channel < 2; ++channel) {
    expectBypassedCopy(written, out, channel, channel, pluginLatency(), c.tolerance);
  }
  EXPECT_EQ(dir.names(), (std::set<std::string>{c.inName, c.outName}));
}

// Float WAV carries the samples exactly; FLAC and AIFF hold 24 bits, whose
// step of 2^-23 is below the 1e-6 allowed. A block of 3 frames is shorter than
// the latency dropped at the start.
INSTANTIATE_TEST_SUITE_P(
    Formats, RenderRoundTrip,
    ::testing::Values(
        RoundTrip{"Wav", "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.wav",
                  SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, "512", "Bypass=1", 1e-12f},
        RoundTrip{"Flac", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "out.flac",
                  SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 44100, "3", "bypass=1", 1e-6f},
        RoundTrip{"FlacToAiff", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "OUT.AIFF",
                  SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 96000, "4096", "BYPASS=1", 1e-6f}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RenderTool, MonoInputFeedsBothInputsAndGivesStereo) {
  TempDir dir;
  const Sound in = testSignal(2000, 1, 22050);
  writeSound(dir.path("mono.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  const ToolRun run = runTool({dir.path("mono.wav"), dir.path("out.wav"), "--set", "Bypass=1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Sound out = readSound(dir.path("out.wav"));
  EXPECT_EQ(out.sampleRate, 22050);
  ASSERT_EQ(out.channels, 2);
  expectBypassedCopy(in, out, 0, 0, pluginLatency(), 1e-12f);
  expectBypassedCopy(in, out, 0, 1, pluginLatency(), 1e-12f);
}

TEST(RenderTool, SummaryGivesPeaksInDecibelsAndFullScaleExcess) {
  struct Case {
    float peak;
    const char* peakText;
    const char* clipped;
  };
  // 20 log10(1.5) = 3.52, 20 log10(0.5) = -6.02.
  for (const Case& c : {Case{1.5f, "3.52 dBFS", "yes"}, Case{0.5f, "-6.02 dBFS", "no"}}) {
    SCOPED_TRACE(c.peakText);
    TempDir dir;
    Sound in = testSignal(4410, 2, 44100, 0.1f);
    in.samples[2000 * 2 + 1] = -c.peak;
    writeSound(dir.path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const ToolRun run = runTool({dir.path("in.wav"), dir.path("out.wav"), "--set", "Bypass=1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lineCount(run.out), 1u) << run.out;
    EXPECT_NE(run.out.find("rendered 0.100 s at 44100 Hz"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("peak in ") + c.peakText), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("peak out ") + c.peakText), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("clipped (out over 0 dBFS): ") + c.clipped),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("x real time"), std::string::npos) << run.out;
  }
}

TEST(RenderTool, LatencyCompensationLinesAClickUpWithItsSource) {
  TempDir dir;
  constexpr std::size_t kClick = 1000;
  Sound in;
  in.samples.assign(4096 * 2, 0.0f);
  in.samples[kClick * 2] = 0.5f;
  in.samples[kClick * 2 + 1] = 0.5f;
  writeSound(dir.path("click.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  const ToolRun run = runTool({dir.path("click.wav"), dir.path("out.wav")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Sound out = readSound(dir.path("out.wav"));
  ASSERT_EQ(out.frames(), in.frames());
  for (int channel = 0; channel < 2; ++channel) {
    std::size_t loudest = 0;
    for (std::size_t n = 0; n < out.frames(); ++n) {
      if (std::fabs(out.at(n, channel)) > std::fabs(out.at(loudest, channel))) loudest = n;
    }
    EXPECT_NEAR(static_cast<double>(loudest), static_cast<double>(kClick), 2.0)
        << "channel " << channel;
  }
}

// The settings must reach the plug-in: each is checked against a relation
// that holds only if the plug-in acted on it.
TEST(RenderTool, SettingsAndProcessLevelReachThePlugin) {
  TempDir dir;
  writeSound(dir.path("in.wav"), testSignal(4000, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  auto render = [&](const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args = {dir.path("in.wav"), dir.path(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readSound(dir.path(name));
  };
  const Sound offline = render("offline.wav", {});
  const Sound flipped = render("flipped.wav", {"--set", "phase FLIP=1"});
  const Sound smallBlocks = render("blocks.wav", {"--block", "3"});
  const Sound realtime = render("realtime.wav", {"--realtime"});
  const Sound offlineLow = render("offline-low.wav", {"--set", "Full Quality on Render=0"});

  ASSERT_EQ(offline.samples.size(), 8000u);
  for (const Sound* s : {&flipped, &smallBlocks, &realtime, &offlineLow}) {
    ASSERT_EQ(s->samples.size(), offline.samples.size());
  }
  std::size_t flipMismatches = 0, blockMismatches = 0, levelDifferences = 0, lowMismatches = 0;
  for (std::size_t i = 0; i < offline.samples.size(); ++i) {
    flipMismatches += flipped.samples[i] != -offline.samples[i];
    blockMismatches += smallBlocks.samples[i] != offline.samples[i];
    levelDifferences += realtime.samples[i] != offline.samples[i];
    lowMismatches += offlineLow.samples[i] != realtime.samples[i];
  }
  EXPECT_EQ(flipMismatches, 0u) << "\"Phase Flip\" 1 negates the output";
  EXPECT_EQ(blockMismatches, 0u) << "the block size leaves the result alone";
  EXPECT_GT(levelDifferences, 0u) << "offline rendering raises the oversampling";
  EXPECT_EQ(lowMismatches, 0u) << "without \"Full Quality on Render\" offline equals real time";
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;  // "@" + name stands for a file in the test directory
  std::vector<std::string> mentions;
};

TEST(RenderTool, ErrorsGiveOneLineAndLeaveNoFile) {
  TempDir dir;
  writeSound(dir.path("in.wav"), testSignal(1000, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  writeSound(dir.path("three.wav"), testSignal(1000, 3, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  std::ofstream(dir.path("text.wav")) << "not audio\n";
  std::filesystem::create_directory(dir.path("taken.wav"));

  const ErrorCase cases[] = {
      {"missing input", {"@absent.wav", "@out.wav"}, {"absent.wav", "No such file"}},
      {"input not audio", {"@text.wav", "@out.wav"}, {"text.wav", "unsupported format"}},
      {"input a directory", {"@taken.wav", "@out.wav"}, {"taken.wav", "cannot read input"}},
      {"three channels", {"@three.wav", "@out.wav"}, {"three.wav", "3 channels"}},
      {"unknown extension", {"@in.wav", "@out.xyz"}, {"out.xyz", "unsupported output format"}},
      {"no extension", {"@in.wav", "@out"}, {"unsupported output format"}},
      {"unknown parameter", {"@in.wav", "@out.wav", "--set", "Nonsense=1"},
       {"unknown parameter 'Nonsense'"}},
      {"empty name", {"@in.wav", "@out.wav", "--set", "=1"}, {"NAME=VALUE"}},
      {"no value", {"@in.wav", "@out.wav", "--set", "Drive"}, {"NAME=VALUE"}},
      {"word", {"@in.wav", "@out.wav", "--set", "Drive=abc"},
       {"Drive", "'abc' is not a finite number"}},
      {"trailing text", {"@in.wav", "@out.wav", "--set", "Drive=0.5x"}, {"'0.5x'"}},
      {"empty", {"@in.wav", "@out.wav", "--set", "Drive="}, {"'' is not a finite number"}},
      {"leading blank", {"@in.wav", "@out.wav", "--set", "Drive= 0.5"}, {"not a finite number"}},
      {"nan", {"@in.wav", "@out.wav", "--set", "Drive=nan"}, {"'nan'"}},
      {"infinity", {"@in.wav", "@out.wav", "--set", "Drive=-inf"}, {"'-inf'"}},
      {"overflow", {"@in.wav", "@out.wav", "--set", "Drive=1e99"}, {"'1e99'"}},
      {"missing directory", {"@in.wav", "@absent/out.wav"},
       {"cannot write output", "absent/out.wav"}},
      {"output a directory", {"@in.wav", "@taken.wav"}, {"taken.wav", "Is a directory"}},
      {"block 0", {"@in.wav", "@out.wav", "--block", "0"}, {"--block", "'0'"}},
      {"block too large", {"@in.wav", "@out.wav", "--block", "65537"}, {"--block", "'65537'"}},
      {"block not a number", {"@in.wav", "@out.wav", "--block", "12x"}, {"--block", "'12x'"}},
      {"block without value", {"@in.wav", "@out.wav", "--block"}, {"--block needs a value"}},
      {"missing plug-in", {"@in.wav", "@out.wav", "--plugin", "@absent.so"}, {"absent.so"}},
      {"unknown option", {"@in.wav", "@out.wav", "--loud"}, {"unknown option '--loud'"}},
      {"one file", {"@in.wav"}, {"input and an output"}},
  };
  const std::set<std::string> before = dir.names();
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(a[0] == '@' ? dir.path(a.substr(1)) : a);
    const ToolRun run = runTool(args);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("kelvara-render: ", 0), 0u) << run.err;
    for (const auto& m : c.mentions) EXPECT_NE(run.err.find(m), std::string::npos) << run.err;
    EXPECT_EQ(dir.names(), before);
  }
}

// A write that fails half-way (here: the file-size limit) must leave the
// previous file under the output name untouched and no temporary file behind.
TEST(RenderTool, FailedWriteKeepsThePreviousOutput) {
  TempDir dir;
  writeSound(dir.path("in.wav"), testSignal(88200, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  std::ofstream(dir.path("out.wav")) << "previous render";
  const ToolRun run =
      runTool({dir.path("in.wav"), dir.path("out.wav")}, RunLimits{.maxFileBytes = 65536});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(lineCount(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("cannot write output '" + dir.path("out.wav") + "'"), std::string::npos)
      << run.err;
  std::ifstream previous(dir.path("out.wav"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(previous), {}), "previous render");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"in.wav", "out.wav"}));
}

TEST(RenderTool, SucceededWriteReplacesThePreviousOutputWithUsualPermissions) {
  TempDir dir;
  writeSound(dir.path("in.wav"), testSignal(500, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  std::ofstream(dir.path("out.wav")) << "previous render";
  const ToolRun run = runTool({dir.path("in.wav"), dir.path("out.wav")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readSound(dir.path("out.wav")).frames(), 500u);
  const mode_t mask = umask(0);
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(dir.path("out.wav").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(RenderTool, ProgressBarOnlyForLongRendersOnATerminal) {
  TempDir dir;
  writeSound(dir.path("long.wav"), testSignal(6 * 8000, 1, 8000), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  writeSound(dir.path("short.wav"), testSignal(4 * 8000, 1, 8000), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

  const ToolRun longOnTerminal =
      runTool({dir.path("long.wav"), dir.path("out.wav")}, RunLimits{.stderrIsTerminal = true});
  EXPECT_EQ(longOnTerminal.exitCode, 0);
  EXPECT_NE(longOnTerminal.err.find("100%"), std::string::npos) << longOnTerminal.err;
  EXPECT_NE(longOnTerminal.err.find("[####"), std::string::npos) << longOnTerminal.err;

  const ToolRun shortOnTerminal =
      runTool({dir.path("short.wav"), dir.path("out.wav")}, RunLimits{.stderrIsTerminal = true});
  EXPECT_EQ(shortOnTerminal.exitCode, 0);
  EXPECT_EQ(shortOnTerminal.err, "");

  const ToolRun longToFile = runTool({dir.path("long.wav"), dir.path("out.wav")});
  EXPECT_EQ(longToFile.exitCode, 0);
  EXPECT_EQ(longToFile.err, "");
}

TEST(RenderTool, DemoSignalIsWrittenAndRenders) {
  TempDir dir;
  const ToolRun made = runTool({"--make-demo", dir.path("demo.wav")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const Sound demo = readSound(dir.path("demo.wav"));
  EXPECT_EQ(demo.sampleRate, 44100);
  EXPECT_EQ(demo.channels, 2);
  EXPECT_EQ(demo.frames(), 3u * 44100u);
  float peak = 0.0f;
  for (float s : demo.samples) peak = std::max(peak, std::fabs(s));
  EXPECT_FLOAT_EQ(peak, 0.5f);

  const ToolRun rendered = runTool({dir.path("demo.wav"), dir.path("demo-kelvara.wav")});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  EXPECT_NE(rendered.out.find("rendered 3.000 s at 44100 Hz: peak in -6.02 dBFS"),
            std::string::npos)
      << rendered.out;
}

TEST(RenderTool, InfoAndHelpStillWork) {
  const ToolRun info = runTool({"--info"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("Kelvara v1.0"), std::string::npos);
  EXPECT_NE(info.out.find("Full Quality on Render"), std::string::npos);

  const ToolRun help = runTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: kelvara-render", 0), 0u) << help.out;
}

}  // namespace
}  // namespace render_test
