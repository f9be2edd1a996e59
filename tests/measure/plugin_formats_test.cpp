// The analyser reaches a plug-in through the host library's one interface,
// whatever its format: the polynomial test effect built as VST 2.4 and as
// CLAP must measure the same, figure for figure, and list the same parameters.
#include <gtest/gtest.h>

#include <string>

#include "tests/render/tool_runner.h"

namespace {

using render_test::runTool;
using render_test::ToolRun;

TEST(PluginFormats, BothFormatsOfOnePluginMeasureTheSame) {
  for (const char* level : {"--realtime", "--block"}) {
    SCOPED_TRACE(level);
    // The CPU figure is a timing, never the same twice: left out.
    std::vector<std::string> common = {"--measure", "--set",         "a=0.1", "--set",
                                       "b=0.05",    "--cpu-seconds", "0"};
    if (std::string(level) == "--block") {
      common.insert(common.end(), {"--block", "100"});  // and the offline level
    } else {
      common.push_back(level);
    }
    auto with = [&common](const char* plugin) {
      std::vector<std::string> args = common;
      args.insert(args.end(), {"--plugin", plugin});
      return runTool(args);
    };
    const ToolRun vst2 = with(POLYNOMIAL_PLUGIN_PATH);
    const ToolRun clap = with(POLYNOMIAL_CLAP_PLUGIN_PATH);
    ASSERT_EQ(vst2.exitCode, 0) << vst2.err;
    ASSERT_EQ(clap.exitCode, 0) << clap.err;
    EXPECT_NE(clap.out.find("latency 7 samples compensated"), std::string::npos) << clap.out;
    EXPECT_EQ(clap.out, vst2.out);
  }
}

TEST(PluginFormats, InfoDescribesACLAPPlugin) {
  const ToolRun run = runTool({"--info", "--plugin", POLYNOMIAL_CLAP_PLUGIN_PATH});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {
           "product:        Polynomial test effect\n",
           "vendor:         Kelvara tests (version 1.0)\n",
           "id:             org.kelvara-tests.polynomial\n",
           "features:       audio-effect, stereo\n",
           "inputs/outputs: 2/2\n",
           "latency:        7 samples\n",
           "state:          yes\n",
           "editor:         no\n",
           "parameters:     2\n",
           "    0  a                          0.000000  0.000000",
           "    1  b                          0.000000  0.000000",
       }) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}

TEST(PluginFormats, UnsupportedFormatsAndBrokenModulesGiveOneLine) {
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"/nonexistent/x.clap", "cannot load plug-in /nonexistent/x.clap"},
      {"/nonexistent/x.vst3", "cannot load plug-in /nonexistent/x.vst3"},
      {"urn:example:plugin", "no installed LV2 plug-in has this URI"},
      // A VST 2.4 module under a CLAP name has no clap_entry.
      {POLYNOMIAL_VST2_AS_CLAP_PATH, "does not export clap_entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ToolRun run = runTool({"--info", "--plugin", c.path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
