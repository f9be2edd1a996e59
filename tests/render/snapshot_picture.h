// The picture kelvara-render --snapshot draws, read back for comparing with an
// editor's window: for the tests of every format's embedded editor.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/render/tool_runner.h"

namespace render_test {

// For these --set arguments, through the plug-in --plugin names (the VST 2.4
// one by default). The caller destroys the surface.
inline cairo_surface_t* snapshotPicture(const std::vector<std::string>& sets,
                                        const std::string& plugin = "") {
  const std::string path = ::testing::TempDir() + "snapshot_" + std::to_string(getpid()) + ".png";
  std::vector<std::string> args{"--snapshot", path};
  if (!plugin.empty()) args.insert(args.end(), {"--plugin", plugin});
  for (const std::string& s : sets) args.insert(args.end(), {"--set", s});
  const ToolRun run = runTool(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  std::remove(path.c_str());
  return image;
}

}  // namespace render_test
