// The committed editor images: formats, sizes and frame layouts the editor relies on, and the
// features each picture has to show.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_layout.h"
#include "tests/artwork/png_file.h"

namespace {

const std::string resourceDir = std::string(KELVARA_SOURCE_DIR) + "/resources/";

// Image id to file name, as resources.list names them.
std::map<int, std::string> listedFiles() {
  std::ifstream list(resourceDir + "resources.list");
  std::map<int, std::string> files;
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int id = 0;
    std::string type, file;
    if (fields >> id >> type >> file) files[id] = file;
  }
  return files;
}

std::string pathOf(int id) { return resourceDir + listedFiles().at(id); }

using kelvara::layout::Rect;

// Every control and read-out rectangle of the window.
const std::vector<Rect> controlAndReadOutRects = [] {
  std::vector<Rect> rects;
  for (const auto& place : kelvara::layout::kKnobs) rects.push_back(place.rect);
  for (const auto& place : kelvara::layout::kKeys) rects.push_back(place.rect);
  for (const auto& place : kelvara::layout::kReadouts) rects.push_back(place.rect);
  return rects;
}();

TEST(ArtworkTest, ListNamesAllThirteenImagesAndTheyExist) {
  const auto files = listedFiles();
  for (int id = 128; id <= 140; ++id) {
    SCOPED_TRACE(id);
    ASSERT_EQ(files.count(id), 1u);
    EXPECT_TRUE(std::ifstream(resourceDir + files.at(id)).good()) << files.at(id);
  }
}

std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
  return v;
}

TEST(ArtworkTest, BackgroundIsAnOpaqueBottomUp32BitBitmap) {
  std::ifstream file(pathOf(128), std::ios::binary);
  const std::vector<std::uint8_t> bmp{std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>()};
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(littleEndian(bmp, 2, 4), bmp.size());
  const std::uint32_t offset = littleEndian(bmp, 10, 4);
  EXPECT_EQ(littleEndian(bmp, 14, 4), 40u);   // info header size
  EXPECT_EQ(littleEndian(bmp, 18, 4), 780u);  // width
  EXPECT_EQ(littleEndian(bmp, 22, 4), 200u);  // positive height: rows stored bottom-up
  EXPECT_EQ(littleEndian(bmp, 26, 2), 1u);    // planes
  EXPECT_EQ(littleEndian(bmp, 28, 2), 32u);   // bits per pixel
  EXPECT_EQ(littleEndian(bmp, 30, 4), 0u);    // uncompressed
  ASSERT_EQ(bmp.size(), offset + 780u * 200u * 4u);

  // pixel(x, y) with y counted from the top of the window.
  auto grey = [&](int x, int y) {
    const std::size_t at =
        offset + (static_cast<std::size_t>(199 - y) * 780 + static_cast<std::size_t>(x)) * 4;
    return (bmp[at] + bmp[at + 1] + bmp[at + 2]) / 3.0;
  };
  for (std::size_t at = offset + 3; at < bmp.size(); at += 4)
    ASSERT_EQ(bmp[at], 255) << "pixel " << (at - offset) / 4;

  // The panel is light grey and darkens to the right: compare the bare metal between the sections.
  auto meanOfColumns = [&](int x0, int x1) {
    double sum = 0;
    int n = 0;
    for (int x = x0; x <= x1; ++x)
      for (int y = 30; y < 170; ++y, ++n) sum += grey(x, y);
    return sum / n;
  };
  const double left = meanOfColumns(16, 21), right = meanOfColumns(757, 759);
  EXPECT_GT(left, right + 8);
  EXPECT_GE(right, 175);
  EXPECT_LE(left, 215);

  // Controls and read-outs cover their rectangles: no lettering may lie under them.
  for (const Rect& r : controlAndReadOutRects) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top);
    double darkest = 255;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) darkest = std::fmin(darkest, grey(x, y));
    EXPECT_GT(darkest, 90);
  }
}

struct KnobCase {
  int id;
  std::uint32_t frameSize;
};

class KnobStripTest : public testing::TestWithParam<KnobCase> {};

TEST_P(KnobStripTest, GreyAlphaStripOf91TurningFrames) {
  const auto [id, size] = GetParam();
  const PngFile png = readPngFile(pathOf(id));
  ASSERT_EQ(png.width, size);
  ASSERT_EQ(png.height, 91 * size);
  ASSERT_EQ(png.bitDepth, 8);
  ASSERT_EQ(png.colourType, PNG_COLOR_TYPE_GRAY_ALPHA);
  ASSERT_EQ(png.interlace, PNG_INTERLACE_NONE);

  const double centre = size / 2.0;
  for (std::uint32_t frame = 0; frame < 91; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const std::uint32_t top = frame * size;
    auto grey = [&](std::uint32_t x, std::uint32_t y) { return png.at(x, top + y)[0]; };
    auto alpha = [&](std::uint32_t x, std::uint32_t y) { return png.at(x, top + y)[1]; };

    // Clear outside the round knob, solid inside, with anti-aliased pixels on its rim.
    int rim = 0;
    for (std::uint32_t y = 0; y < size; ++y) {
      for (std::uint32_t x = 0; x < size; ++x) {
        const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
        if (r > centre - 0.5) {
          ASSERT_EQ(alpha(x, y), 0) << x << "," << y;
        }
        if (r < 0.8 * centre) {
          ASSERT_EQ(alpha(x, y), 255) << x << "," << y;
        }
        if (alpha(x, y) > 0 && alpha(x, y) < 255) ++rim;
      }
    }
    EXPECT_GT(rim, static_cast<int>(size));

    // The pointer is the white part; its mean direction gives the angle clockwise from up.
    double sx = 0, sy = 0;
    int white = 0;
    // The light comes from above: upper half of the top face brighter than the lower half.
    double upper = 0, lower = 0;
    for (std::uint32_t y = 0; y < size; ++y) {
      for (std::uint32_t x = 0; x < size; ++x) {
        const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
        if (grey(x, y) >= 240 && alpha(x, y) == 255) {
          sx += dx;
          sy += dy;
          ++white;
        } else if (std::hypot(dx, dy) < 0.55 * centre && std::abs(dx) < 0.3 * centre) {
          (dy < 0 ? upper : lower) += grey(x, y);
        }
      }
    }
    ASSERT_GT(white, 3);
    const double degrees = std::atan2(sx, -sy) * 180.0 / std::numbers::pi;
    EXPECT_NEAR(degrees, -135.0 + 3.0 * frame, 1.5);
    EXPECT_GT(upper, lower);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, KnobStripTest,
                         testing::Values(KnobCase{129, 46}, KnobCase{130, 80}),
                         [](const auto& test) { return "image" + std::to_string(test.param.id); });

enum class OnColour { paleYellow, red };

struct KeyCase {
  int id;
  std::uint32_t width;
  OnColour on;
};

class KeyStripTest : public testing::TestWithParam<KeyCase> {};

struct FrameLook {
  double r = 0, g = 0, b = 0;  // mean colour of the face
  std::vector<bool> legend;    // dark pixels of the symbol or word
  int legendPixels = 0;
};

FrameLook look(const PngFile& png, std::uint32_t frameTop) {
  FrameLook f;
  int n = 0;
  for (std::uint32_t y = 3; y < 17; ++y) {
    for (std::uint32_t x = 3; x + 3 < png.width; ++x) {
      const std::uint8_t* p = png.at(x, frameTop + y);
      const bool dark = std::max({p[0], p[1], p[2]}) < 90;
      f.legend.push_back(dark);
      if (dark) {
        ++f.legendPixels;
        continue;
      }
      f.r += p[0];
      f.g += p[1];
      f.b += p[2];
      ++n;
    }
  }
  f.r /= n;
  f.g /= n;
  f.b /= n;
  return f;
}

TEST_P(KeyStripTest, RgbaStripOffAboveOnBelow) {
  const auto [id, width, onColour] = GetParam();
  const PngFile png = readPngFile(pathOf(id));
  ASSERT_EQ(png.width, width);
  ASSERT_EQ(png.height, 40u);
  ASSERT_EQ(png.bitDepth, 8);
  ASSERT_EQ(png.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
  ASSERT_EQ(png.interlace, PNG_INTERLACE_NONE);
  for (std::uint32_t y = 0; y < png.height; ++y)
    for (std::uint32_t x = 0; x < png.width; ++x) ASSERT_GE(png.at(x, y)[3], 220) << x << "," << y;

  const FrameLook off = look(png, 0), on = look(png, 20);
  EXPECT_GT(off.legendPixels, 15);
  EXPECT_GT(on.legendPixels, 15);

  // Off: neutral grey.
  EXPECT_NEAR(off.r, off.g, 4);
  EXPECT_NEAR(off.g, off.b, 4);
  EXPECT_GT(off.g, 150);
  if (onColour == OnColour::red) {
    EXPECT_GT(on.r, 150);
    EXPECT_LT(on.g, 110);
    EXPECT_LT(on.b, 110);
  } else {  // pale yellow
    EXPECT_GT(on.r, 220);
    EXPECT_GT(on.g, 200);
    EXPECT_LT(on.b, on.g - 30);
    EXPECT_GT(on.b, 100);
  }
  // Only the render key changes its word between the states; elsewhere the legends differ at
  // most in a few anti-aliased pixels.
  int differing = 0;
  for (std::size_t i = 0; i < off.legend.size(); ++i) differing += off.legend[i] != on.legend[i];
  if (id == 140) {
    EXPECT_GT(differing, off.legendPixels / 3);
  } else {
    EXPECT_LT(differing, off.legendPixels / 8);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyStripTest,
    testing::Values(KeyCase{131, 40, OnColour::paleYellow}, KeyCase{132, 40, OnColour::paleYellow},
                    KeyCase{133, 40, OnColour::paleYellow}, KeyCase{134, 40, OnColour::paleYellow},
                    KeyCase{135, 40, OnColour::paleYellow}, KeyCase{136, 40, OnColour::red},
                    KeyCase{137, 60, OnColour::paleYellow}, KeyCase{138, 60, OnColour::paleYellow},
                    KeyCase{139, 60, OnColour::paleYellow}, KeyCase{140, 40, OnColour::paleYellow}),
    [](const auto& test) { return "image" + std::to_string(test.param.id); });

}  // namespace
