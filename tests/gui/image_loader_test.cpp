// Decoding of the image resources into premultiplied blue-green-red-alpha pixels.
#include "gui/image_loader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "tests/gui/image_fixtures.h"

using fixtures::PngSpec;
using VSTGUI::PixelImage;

namespace {

struct PngCase {
  const char* name;
  PngSpec spec;
  std::uint32_t expected;  // 0xAARRGGBB after premultiplying by (c * a) >> 8
};

// Width and height stay at their default of 1, so row must hold exactly one stored row.
PngSpec onePixel(int colourType, int bitDepth, std::vector<std::uint8_t> row) {
  PngSpec s;
  s.colourType = colourType;
  s.bitDepth = bitDepth;
  s.rows = std::move(row);
  return s;
}

std::vector<PngCase> pngCases() {
  // Premultiplying with (c × a) >> 8 gives 200 at alpha 128 → 100 (0x64), and 200 opaque → 199
  // (0xc7). RGB 10, 20, 30 becomes 9, 19, 29, and a one-bit white pixel becomes 254. For 16-bit
  // channels the high bytes 0x12, 0x80, 0xff become 0x11, 0x7f, 0xfe.
  std::vector<PngCase> cases = {
      {"grey alpha 128 of 200 halves the colour",
       onePixel(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 128}), 0x80646464},
      {"fully transparent becomes all zero", onePixel(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 0}), 0},
      {"opaque truncates by the shift", onePixel(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 255}),
       0xffc7c7c7},
      {"rgba lands as blue green red", onePixel(PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 255}),
       0xff09131d},
      {"rgb gets an opaque alpha", onePixel(PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}), 0xff09131d},
      {"grey expands to three channels", onePixel(PNG_COLOR_TYPE_GRAY, 8, {200}), 0xffc7c7c7},
      {"one-bit grey expands to 8 bits", onePixel(PNG_COLOR_TYPE_GRAY, 1, {0x80}), 0xfffefefe},
      {"sixteen-bit channels keep the high byte",
       onePixel(PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x80, 0x00, 0xff, 0xff}), 0xff117ffe},
  };
  // Entry 0 is (100, 50, 250) at alpha 128, which premultiplies to 50, 25, 125, giving 0x8032197d.
  PngSpec palette = onePixel(PNG_COLOR_TYPE_PALETTE, 8, {0});
  palette.palette = {100, 50, 250};
  palette.transparency = {128};
  cases.push_back({"palette with transparency chunk", palette, 0x8032197d});
  // Key bytes {0, 77} form grey 77, the pixel's own value, so the pixel becomes fully transparent
  // and all zero.
  PngSpec keyed = onePixel(PNG_COLOR_TYPE_GRAY, 8, {77});
  keyed.transparency = {0, 77};
  cases.push_back({"grey transparency key gives alpha 0", keyed, 0});
  return cases;
}

TEST(ImageLoader, PngLayoutsDecodeToPremultipliedBgra) {
  for (const PngCase& c : pngCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> file = fixtures::encodePng(c.spec);
    const PixelImage image = VSTGUI::decodePng(file.data(), file.size());
    ASSERT_EQ(image.width, 1);
    ASSERT_EQ(image.height, 1);
    // Every PNG decodes with hasAlpha set, including opaque RGB and grey.
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(image.pixel(0, 0), c.expected) << std::hex << image.pixel(0, 0);
  }
}

TEST(ImageLoader, PngKeepsOrientation) {
  PngSpec spec;
  spec.width = 2;
  spec.height = 2;
  spec.colourType = PNG_COLOR_TYPE_RGBA;
  spec.rows = {255, 0, 0,   255, 0, 255, 0, 255,   // top: red, green
               0,   0, 255, 255, 0, 0,   0, 255};  // bottom: blue, black
  const std::vector<std::uint8_t> file = fixtures::encodePng(spec);
  const PixelImage image = VSTGUI::decodePng(file.data(), file.size());
  ASSERT_EQ(image.width, 2);
  // Red 255 becomes 0xfe at (0, 0), so file row 0 stays the top row.
  EXPECT_EQ(image.pixel(0, 0), 0xfffe0000u);
  EXPECT_EQ(image.pixel(1, 0), 0xff00fe00u);
  EXPECT_EQ(image.pixel(0, 1), 0xff0000feu);
  EXPECT_EQ(image.pixel(1, 1), 0xff000000u);
}

// BMP pixels come through unscaled and opaque: b, g, r = 1, 2, 3 becomes 0xff030201 despite alpha
// 0 in the file, unlike PNG's scaling of 255 to 254.
TEST(ImageLoader, BmpIsCopiedOpaqueWithItsOrientation) {
  // Top row: (b, g, r) = (1, 2, 3), (4, 5, 6); bottom row: (7, 8, 9), (10, 11, 12); alpha 0 in the
  // file.
  const std::vector<std::uint8_t> bgra = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  struct Case {
    const char* name;
    int bitCount;
    bool topDown;
  };
  for (const Case& c : {Case{"32-bit bottom-up", 32, false}, Case{"32-bit top-down", 32, true},
                        Case{"24-bit bottom-up", 24, false}}) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> file = fixtures::encodeBmp(2, 2, bgra, c.bitCount, c.topDown);
    const PixelImage image = VSTGUI::decodeBmp(file.data(), file.size());
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_EQ(image.pixel(0, 0), 0xff030201u);
    EXPECT_EQ(image.pixel(1, 0), 0xff060504u);
    EXPECT_EQ(image.pixel(0, 1), 0xff090807u);
    EXPECT_EQ(image.pixel(1, 1), 0xff0c0b0au);
  }
}

// Half a PNG, plain text, or a BMP one byte short of its pixel data must all yield an empty image.
TEST(ImageLoader, DamagedDataGivesAnEmptyImage) {
  std::vector<std::uint8_t> png = fixtures::encodePng(onePixel(PNG_COLOR_TYPE_GRAY, 8, {1}));
  png.resize(png.size() / 2);
  EXPECT_TRUE(VSTGUI::decodePng(png.data(), png.size()).empty());
  const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n',
                                          ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_TRUE(VSTGUI::decodePng(text.data(), text.size()).empty());
  EXPECT_TRUE(VSTGUI::decodeBmp(text.data(), text.size()).empty());
  std::vector<std::uint8_t> bmp = fixtures::encodeBmp(2, 2, std::vector<std::uint8_t>(16, 9));
  bmp.resize(bmp.size() - 1);
  EXPECT_TRUE(VSTGUI::decodeBmp(bmp.data(), bmp.size()).empty());
}

// Id 1 exists as both PNG and BMP, and the premultiplied result shows the PNG was chosen. Id 3
// exists only under another type string, id 4 not at all, and a null table gives an empty image.
TEST(ImageLoader, ResourceLookupPrefersPngThenBitmap) {
  fixtures::ResourceTableBuilder builder;
  builder.add(1, VSTGUI::kResourceTypePng,
              fixtures::encodePng(onePixel(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 128})));
  builder.add(1, VSTGUI::kResourceTypeBitmap, fixtures::encodeBmp(1, 1, {1, 2, 3, 4}));
  builder.add(2, VSTGUI::kResourceTypeBitmap, fixtures::encodeBmp(1, 1, {1, 2, 3, 4}));
  builder.add(3, "IPG", fixtures::encodeBmp(1, 1, {1, 2, 3, 4}));
  const VSTGUI::ResourceTable* module = builder.table();

  const PixelImage png = VSTGUI::loadResourceImage(module, 1);
  EXPECT_TRUE(png.hasAlpha);
  EXPECT_EQ(png.pixel(0, 0), 0x80646464u);
  const PixelImage bmp = VSTGUI::loadResourceImage(module, 2);
  EXPECT_FALSE(bmp.hasAlpha);
  EXPECT_EQ(bmp.pixel(0, 0), 0xff030201u);
  for (int missing : {3, 4}) {
    const PixelImage none = VSTGUI::loadResourceImage(module, missing);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
  }
  EXPECT_TRUE(VSTGUI::loadResourceImage(nullptr, 1).empty());
}

}  // namespace
