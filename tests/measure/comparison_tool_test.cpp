// kelvara-render on LV2 plug-ins and on two plug-ins at once, run as a user
// runs it: --info with ranges and defaults, --measure --against with its
// difference summary, CPU figures and one overlay plot, the render mode, and
// one clear line with nothing written for each kind of bad input.
#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/render/sound_files.h"
#include "tests/render/tool_runner.h"
#include "tests/support/binaries_under_test.h"

namespace {

using render_test::runTool;
using render_test::TempDir;
using render_test::ToolRun;

// URI of the mono delay test plug-in used by most cases below; the info test expects it to report
// 16 samples of latency and a delay control ranging from 0 to 64 with default 16.
const char* kDelay = "urn:kelvara-tests:mono-delay";

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct PngSize {
  png_uint_32 width = 0, height = 0;
};

// Decodes the whole image into an RGBA buffer and returns 0×0 when opening or decoding fails, so a
// missing or corrupt plot fails the size checks instead of the test aborting.
PngSize decodedPngSize(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return {image.width, image.height};
}

TEST(Lv2Tool, InfoListsControlsWithRangesAndDefaults) {
  const ToolRun run = runTool({"--info", "--plugin", kDelay});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* part : {"product:        Fixed-block mono delay\n", "format:         LV2\n",
                           "uri:            urn:kelvara-tests:mono-delay\n",
                           "inputs/outputs: 2/2 (mono plug-in run as dual mono",
                           "latency:        16 samples\n", "minimum", "maximum", "default"}) {
    EXPECT_TRUE(contains(run.out, part)) << part << "\n" << run.out;
  }
  // Port 2, symbol, name, value 16 as "16", range 0 to 64, default 16.
  EXPECT_TRUE(contains(run.out, "    2  delay            Delay"));
  // Splits the control row into space-separated words up to its first newline; for a row such as "
  // 2  delay  Delay  16  16  0  64  16" the words are 2, delay, Delay, then value, shown value,
  // minimum, maximum and default.
  const auto row = run.out.substr(run.out.find("    2  delay"));
  std::vector<std::string> words;
  for (std::size_t at = 0; at < row.find('\n');) {
    const auto start = row.find_first_not_of(' ', at);
    if (start >= row.find('\n')) break;
    const auto end = row.find_first_of(" \n", start);
    words.push_back(row.substr(start, end - start));
    at = end;
  }
  // Asserted rather than expected, because the slice below reads up to begin() + 8 and would run
  // past the end of a shorter row.
  ASSERT_GE(words.size(), 8u) << row;
  EXPECT_EQ(std::vector<std::string>(words.begin() + 3, words.begin() + 8),
            (std::vector<std::string>{"16", "16", "0", "64", "16"}));
}

TEST(Lv2Tool, RendersThroughAnLv2PluginWithItsLatencyCompensated) {
  TempDir dir;
  render_test::Sound sound;
  sound.sampleRate = 48000;
  // 3000 interleaved stereo frames, a slow sine on the left and a slower cosine on the right, so
  // any shift or channel swap changes the samples.
  for (int i = 0; i < 3000; ++i) {
    sound.samples.push_back(static_cast<float>(0.5 * std::sin(i * 0.01)));
    sound.samples.push_back(static_cast<float>(0.25 * std::cos(i * 0.003)));
  }
  render_test::writeSound(dir.path("in.wav"), sound, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // A block of 100 is not a multiple of the delay, so the delay has to cross block edges; exact
  // equality below holds only if the tool removes all of the delay the plug-in reports and keeps
  // the file's length.
  const ToolRun run = runTool({"--plugin", kDelay, "--set", "delay=37", "--block", "100",
                               dir.path("in.wav"), dir.path("out.wav")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const render_test::Sound out = render_test::readSound(dir.path("out.wav"));
  EXPECT_EQ(out.samples, sound.samples);  // a delay, compensated: the same samples
}

// A is the LV2 bundle at quality 0 and B is the VST 2.4 build at Quality 0.16; both are measured
// at the real-time level, with one second of audio timed for the CPU figure.
TEST(CompareTool, MeasuresBothAndDrawsOnePage) {
  TempDir dir;
  const std::string plot = dir.path("both.png");
  const ToolRun run = runTool({"--measure", "--realtime", "--plugin", KELVARA_LV2_BUNDLE, "--set",
                               "quality=0", "--against", support::pluginPath(), "--set-b",
                               "Quality=0.16", "--plot", plot, "--cpu-seconds", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* part :
       {"A\nMeasured: Kelvara (Fenmarrow), 48000 Hz, real-time process level, latency 5 "
        "samples compensated, settings: quality=0",
        "\n\nB\nMeasured: Kelvara v1.0", "settings: Quality=0.16",
        "\nDifference\n  A: Kelvara, quality=0\n  B: Kelvara v1.0, Quality=0.16\n",
        "gain at 1 kHz, -40 dBFS (dB)", "THD, 1000 Hz at -6 dBFS (dB)",
        "strongest alias, 5000 Hz tone (dB)", "strongest alias, 9000 Hz tone (dB)",
        "latency (samples)", "CPU (ms per second of audio)",
        "CPU ratio B / A: ", "plot written to "}) {
    EXPECT_TRUE(contains(run.out, part)) << part << "\n" << run.out;
  }
  const PngSize png = decodedPngSize(plot);
  EXPECT_EQ(png.width, 1800u);
  EXPECT_EQ(png.height, 1100u);
  // The plot is the only file left in the directory, so no temporary output survives.
  EXPECT_EQ(dir.names().size(), 1u);

  // The CPU figure: positive and finite, for each. No timing is asserted.
  std::size_t at = 0;
  int figures = 0;
  // Each "CPU cost: " prefix is 10 characters, so skipping them leaves std::stod reading the
  // number that follows; exactly two figures are expected, one for A and one for B.
  while ((at = run.out.find("CPU cost: ", at)) != std::string::npos) {
    at += 10;
    const double ms = std::stod(run.out.substr(at));
    EXPECT_GT(ms, 0.0);
    EXPECT_TRUE(std::isfinite(ms));
    ++figures;
  }
  EXPECT_EQ(figures, 2);
}

TEST(CompareTool, BadInputGivesOneLineAndWritesNothing) {
  TempDir dir;
  const std::string plot = dir.path("plot.png");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> message;
  } cases[] = {
      {"unknown URI",
       {"--measure", "--plugin", "urn:kelvara-tests:absent"},
       {"urn:kelvara-tests:absent", "no installed LV2 plug-in has this URI"}},
      {"unknown URI against",
       {"--measure", "--plugin", kDelay, "--against", "http://example.org/absent"},
       {"http://example.org/absent", "no installed LV2 plug-in"}},
      {"no audio input",
       {"--measure", "--plugin", "urn:kelvara-tests:no-input"},
       {"0 audio inputs", "at least one of each"}},
      {"missing features",
       {"--measure", "--plugin", "urn:kelvara-tests:needs-worker"},
       {"does not offer: ", "http://lv2plug.in/ns/ext/worker#schedule",
        "urn:kelvara-tests:unoffered"}},
      {"unknown control", {"--measure", "--plugin", kDelay, "--set", "echo=3"}, {"'echo'"}},
      {"unknown control of B",
       {"--measure", "--plugin", kDelay, "--against", kDelay, "--set-b", "echo=3"},
       {"'echo'"}},
      {"above the range",
       {"--measure", "--plugin", kDelay, "--set", "delay=65"},
       {"--set delay: '65' is outside 0 to 64", "own units"}},
      {"below the range of B",
       {"--measure", "--plugin", kDelay, "--against", kDelay, "--set-b", "Delay=-1"},
       {"--set-b Delay: '-1' is outside 0 to 64"}},
      {"normalised for VST 2.4",
       {"--measure", "--plugin", kDelay, "--against", support::pluginPath(), "--set-b", "Drive=2"},
       {"'2' is outside 0 to 1 (values are normalised)"}},
      {"--set-b alone", {"--measure", "--plugin", kDelay, "--set-b", "delay=1"}, {"--against"}},
      {"--against outside --measure", {"--info", "--against", kDelay}, {"only for --measure"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // Only --measure runs get --plot, so the empty-directory check also shows that a refused run
    // never creates the plot file.
    if (args.front() == "--measure") args.insert(args.end(), {"--plot", plot});
    const ToolRun run = runTool(args);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    // Exactly one newline on standard error means the refusal is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (const std::string& part : c.message) EXPECT_TRUE(contains(run.err, part)) << run.err;
    // Checked after every case, before in.wav is written below, so each refusal leaves the
    // directory empty.
    EXPECT_TRUE(dir.names().empty());
  }
  // The render mode refuses a plug-in without input before writing.
  render_test::Sound sound;
  sound.samples.assign(200, 0.1f);
  render_test::writeSound(dir.path("in.wav"), sound, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  const ToolRun run =
      runTool({"--plugin", "urn:kelvara-tests:no-input", dir.path("in.wav"), dir.path("out.wav")});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(contains(run.err, "no audio input")) << run.err;
  // Refusing the plug-in must happen before the output file is opened, or an empty out.wav would
  // be left behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.wav")));
}

}  // namespace
