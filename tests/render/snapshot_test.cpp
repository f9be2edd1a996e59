// kelvara-render --snapshot: the editor drawn by the plug-in itself, for the
// settings given on the command line.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "tests/render/sound_files.h"
#include "tests/render/tool_runner.h"

namespace render_test {
namespace {

// Premultiplied ARGB of one pixel of a PNG file.
std::uint32_t pixel(const std::string& png, int x, int y) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(image);
  const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
  cairo_surface_destroy(image);
  return value;
}

int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xff); }

TEST(Snapshot, DrawsTheEditorForTheGivenSettings) {
  TempDir dir;
  const std::string plain = dir.path("plain.png"), mono = dir.path("mono.png");
  ASSERT_EQ(runTool({"--snapshot", plain}).exitCode, 0);
  const ToolRun run = runTool({"--snapshot", mono, "--set", "MONO=1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  cairo_surface_t* image = cairo_image_surface_create_from_png(mono.c_str());
  EXPECT_EQ(cairo_image_surface_get_width(image), 780);
  EXPECT_EQ(cairo_image_surface_get_height(image), 200);
  cairo_surface_destroy(image);

  // The Mono key (615..675 x 50..70) shows its lower, pale yellow frame when
  // on: more red than blue in its middle; off it is neutral grey.
  const std::uint32_t on = pixel(mono, 622, 54), off = pixel(plain, 622, 54);
  EXPECT_GT(channel(on, 16) - channel(on, 0), 30);
  EXPECT_LT(std::abs(channel(off, 16) - channel(off, 0)), 12);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"plain.png", "mono.png"}));
}

TEST(Snapshot, AnUnknownParameterLeavesNoFile) {
  TempDir dir;
  const ToolRun run = runTool({"--snapshot", dir.path("x.png"), "--set", "Warmth=1"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("unknown parameter 'Warmth'"), std::string::npos) << run.err;
  EXPECT_TRUE(dir.names().empty());
}

}  // namespace
}  // namespace render_test
