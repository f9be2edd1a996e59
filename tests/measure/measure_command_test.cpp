// kelvara-render --measure run as a user runs it, on the polynomial test
// plug-in: the tables on standard output, the plot in a PNG file.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/render/tool_runner.h"

namespace {

using render_test::runTool;
using render_test::ToolRun;

struct PngSize {
  png_uint_32 width = 0, height = 0;
};

// Decodes the whole file, so a truncated or corrupt PNG fails here.
PngSize decodedPngSize(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return {image.width, image.height};
}

// Creates a unique directory under /tmp with mkdtemp, which fills in the XXXXXX of the template in
// place, and removes it with everything in it on destruction.
class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/kelvara-measure-test-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  // Only builds the path; nothing is created until the tool writes there.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Counts the direct entries of the directory, without descending into subdirectories.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::filesystem::path path_;
};

TEST(MeasureCommand, PrintsTheFourTablesAndDrawsThePlot) {
  ScratchDir dir;
  const std::string plot = dir.file("plot.png");
  // The polynomial plug-in is set through its a and b parameters; the heading below must list them
  // in the order they were given.
  const ToolRun run = runTool({"--measure", "--plugin", POLYNOMIAL_PLUGIN_PATH, "--set", "a=0.1",
                               "--set", "b=0.05", "--plot", plot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* heading :
       {"Measured: Polynomial test effect (Kelvara tests), 48000 Hz, offline process level, "
        "latency 7 samples compensated, settings: a=0.1 b=0.05",
        "\nFrequency response: multitone of ", "\nTransfer curve: 100.0 Hz sine",
        "\nstatic curve: one period at +12.0 dBFS", "\nHarmonics: 999.8 Hz sine at -6.0 dBFS",
        "\nTHD+N (20 Hz to 20000 Hz): ", "H3 (27002.2 Hz folded)", "plot written to "}) {
    EXPECT_NE(run.out.find(heading), std::string::npos) << heading << "\n" << run.out;
  }
  // This plug-in has no random sources, so the report must leave that section out entirely.
  EXPECT_EQ(run.out.find("Random sources"), std::string::npos);

  const PngSize png = decodedPngSize(plot);
  EXPECT_EQ(png.width, 1800u);
  EXPECT_EQ(png.height, 1100u);
  EXPECT_EQ(dir.entries(), 1u);  // no temporary file left behind
}

TEST(MeasureCommand, FollowsTheRateAskedFor) {
  const ToolRun run = runTool(
      {"--measure", "--plugin", POLYNOMIAL_PLUGIN_PATH, "--rate", "96000", "--set", "b=0.05"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The rate shows in the header and in the upper edge of the response table.
  EXPECT_NE(run.out.find(", 96000 Hz, "), std::string::npos);
  EXPECT_NE(run.out.find("   43200.0 "), std::string::npos) << "0.45 x 96 kHz";
  // At 96 kHz the 27 kHz third harmonic of 9 kHz stays below Nyquist.
  EXPECT_NE(run.out.find("no harmonic up to H50 folds there"), std::string::npos) << run.out;
}

TEST(MeasureCommand, RefusesBadUsageBeforeMeasuring) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  // Exit code 2 marks usage errors caught while parsing the arguments; exit code 1 marks errors
  // found only after loading the plug-in or opening the plot, such as an unknown parameter or a
  // directory that does not exist.
  const std::vector<Case> cases = {
      {{"--measure", "--rate", "8000"}, 2, "--rate wants a sample rate in Hz from 22050"},
      {{"--measure", "--rate", "48k"}, 2, "--rate wants"},
      {{"--plot", dir.file("x.png")}, 2, "--plot is only for --measure"},
      {{"--rate", "48000", "--info"}, 2, "--rate is only for --measure"},
      {{"--measure", "extra"}, 2, "unexpected file argument 'extra'"},
      {{"--measure", "--plugin", POLYNOMIAL_PLUGIN_PATH, "--set", "c=1", "--plot",
        dir.file("x.png")},
       1,
       "unknown parameter 'c'"},
      {{"--measure", "--plugin", POLYNOMIAL_PLUGIN_PATH, "--plot", dir.file("missing/x.png")},
       1,
       "missing/x.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ToolRun run = runTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  // No case, not even the one naming a missing subdirectory, may leave x.png or any other file
  // behind.
  EXPECT_EQ(dir.entries(), 0u);
}

}  // namespace
