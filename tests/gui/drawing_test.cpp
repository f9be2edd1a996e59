// What the kit paints: opaque images copied, alpha images blended over what
// lies beneath, read-outs boxed with centred text in the standard font.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/cdrawcontext.h"
#include "gui/cfont.h"
#include "gui/cframe.h"
#include "gui/cparamdisplay.h"
#include "tests/gui/image_fixtures.h"

using namespace VSTGUI;
namespace images = fixtures::editor_images;

namespace {

// Finds the row start as the data pointer plus y times the stride, because cairo may pad rows past
// 4 × width. Within the row it reads pixel x as one native 32-bit word, which for an ARGB32
// surface is premultiplied 0xAARRGGBB.
std::uint32_t pixelAt(cairo_surface_t* image, int x, int y) {
  const unsigned char* row =
      cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Shift 0 gives blue, 8 green, 16 red and 24 alpha of an 0xAARRGGBB word. For example, 0xff5a7f9d
// with shift 8 gives 0x7f = 127.
int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); }

// Each test gets a freshly built table of editor images, installed for the test's lifetime, and a
// 780 × 200 frame whose background is bitmap 128.
class Painting : public ::testing::Test {
 protected:
  // The images must be added before table() is taken, and the table installed before any CBitmap
  // is made by id, so that the ids resolve against it.
  void SetUp() override {
    images::addAll(builder);
    scoped = std::make_unique<fixtures::ScopedResourceTable>(builder.table());
    frame = new CFrame(CRect(0, 0, 780, 200), nullptr, nullptr);
    auto* background = new CBitmap(128);
    frame->setBackground(background);
    // Balances the reference taken by new, leaving the bitmap to the frame.
    background->forget();
  }
  // Deleting the frame also deletes its views. The members then go in reverse order: the scoped
  // table restores the previous one before the builder frees the bytes it points at.
  void TearDown() override { delete frame; }

  // A knob at (40, 45) of the small strip, or of strip id.
  CAnimKnob* addKnob(float value, int id = 129) {
    auto* strip = new CBitmap(id);
    auto* knob = new CAnimKnob(CRect(40, 45, 86, 91), nullptr, 0, 91, 46, strip, CPoint());
    strip->forget();
    knob->setValue(value);
    frame->addView(knob);
    return knob;
  }

  fixtures::ResourceTableBuilder builder;
  std::unique_ptr<fixtures::ScopedResourceTable> scoped;
  CFrame* frame = nullptr;
};

TEST_F(Painting, OpaqueBackgroundIsCopied) {
  cairo_surface_t* image = frame->renderImage();
  // At (413, 127) the expected word is 0xff5a7f9d: blue 413 & 0xff = 157, green 127, red 90.
  for (auto [x, y] : {std::pair{0, 0}, {779, 0}, {0, 199}, {413, 127}}) {
    EXPECT_EQ(pixelAt(image, x, y), images::backgroundPixel(x, y)) << x << "," << y;
  }
  // The surface returned by renderImage belongs to the caller.
  cairo_surface_destroy(image);
}

TEST_F(Painting, KnobBlendsTheFrameItsValueSelects) {
  // Value 0 selects the first frame and value 1 the last of the 91, index 90.
  for (auto [value, frameIndex] : {std::pair{0.0f, 0}, {1.0f, 90}}) {
    SCOPED_TRACE(value);
    CAnimKnob* knob = addKnob(value);
    cairo_surface_t* image = frame->renderImage();
    // The expected channel is premultiplied as (c × 255) >> 8. Grey 10 gives 9, and grey 190
    // (frame 90) gives 189. The pixel is opaque, so this is also the blended result.
    const int grey = (images::knobGrey(frameIndex) * 255) >> 8;
    // (60, 70) lies 20 right and 25 down inside the knob, below the frame's top row, so it is
    // fully opaque.
    EXPECT_EQ(pixelAt(image, 60, 70), 0xff000000u | grey << 16 | grey << 8 | grey);
    // Fully transparent: the background shows unchanged.
    EXPECT_EQ(pixelAt(image, 40, 45), images::backgroundPixel(40, 45));
    // Alpha 128 of grey 200, stored as 100, over the background.
    const std::uint32_t under = images::backgroundPixel(41, 45);
    // (41, 45) is pixel 1 of the frame's top row, stored premultiplied as (200 × 128) >> 8 = 100.
    const std::uint32_t blended = pixelAt(image, 41, 45);
    for (int shift : {0, 8, 16}) {
      // This is the over operator: source plus destination × (1 − 128/255). For blue under 41 it
      // gives 100 + 41 × 127/255 ≈ 120.4; the tolerance of 1 absorbs rounding.
      const double expected = 100.0 + channel(under, shift) * (255.0 - 128.0) / 255.0;
      EXPECT_NEAR(channel(blended, shift), expected, 1.0) << shift;
    }
    // Rebuilds the frame as SetUp does, so the next value starts with no knob on it.
    delete frame;  // also the knob
    frame = new CFrame(CRect(0, 0, 780, 200), nullptr, nullptr);
    auto* background = new CBitmap(128);
    frame->setBackground(background);
    background->forget();
    cairo_surface_destroy(image);
    (void)knob;
  }
}

// Id 999 is in no table, so the knob has no image. A 5-pixel grid over its whole rectangle must
// still show the plain background.
TEST_F(Painting, MissingImageDrawsNothing) {
  addKnob(0.5f, 999);
  cairo_surface_t* image = frame->renderImage();
  for (int y = 45; y < 91; y += 5) {
    for (int x = 40; x < 86; x += 5) {
      ASSERT_EQ(pixelAt(image, x, y), images::backgroundPixel(x, y)) << x << "," << y;
    }
  }
  cairo_surface_destroy(image);
}

// Rounds to two decimals: −60.6059 gives "−60.61". A small negative keeps its sign ("−0.00"), and
// negative infinity prints as "−inf".
TEST(ParamDisplay, FormatsWithTwoDecimals) {
  CParamDisplay display(CRect(0, 0, 40, 20));
  const std::pair<float, const char*> cases[] = {
      {1.0f, "1.00"},     {0.41f, "0.41"},
      {176.4f, "176.40"}, {-60.6059f, "-60.61"},
      {0.004f, "0.00"},   {-0.004f, "-0.00"},
      {5.0f, "5.00"},     {-std::numeric_limits<float>::infinity(), "-inf"}};
  for (auto [value, text] : cases) {
    display.setValue(value);
    EXPECT_EQ(display.text(), text) << value;
  }
}

TEST(ParamDisplay, StyleZeroIsABoxOutlinedInTheFrameColourWithTextInTheFontColour) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 40);
  {
    CDrawContext context(image);
    context.fillRect(CRect(0, 0, 60, 40), CColor{255, 255, 255, 255});
    CParamDisplay display(CRect(10, 10, 50, 30), nullptr, 0);
    display.setFont(kFontSmall);
    display.setFontColor(CColor{0, 255, 0, 255});
    display.setBackColor(CColor{0, 0, 0, 255});
    display.setFrameColor(CColor{127, 127, 127, 255});
    display.setValue(-60.61f);
    display.draw(&context);
  }
  // cairo requires a flush before the pixel data is read directly.
  cairo_surface_flush(image);
  EXPECT_EQ(pixelAt(image, 9, 9), 0xffffffffu);  // outside: untouched
  // These are the four corners and two edge midpoints of the 1-pixel outline. The right and bottom
  // edges are at 49 and 29, one inside the rectangle's 50 and 30.
  for (auto [x, y] : {std::pair{10, 10}, {49, 10}, {10, 29}, {49, 29}, {30, 10}, {10, 20}}) {
    EXPECT_EQ(pixelAt(image, x, y), 0xff7f7f7fu) << x << "," << y;
  }
  EXPECT_EQ(pixelAt(image, 11, 11), 0xff000000u);
  int green = 0;
  // Every inner pixel must have red and blue at zero, since only the black back and green text may
  // appear there. More than 20 strongly green pixels show that the text was drawn.
  for (int y = 11; y < 29; ++y) {
    for (int x = 11; x < 49; ++x) {
      const std::uint32_t p = pixelAt(image, x, y);
      EXPECT_EQ(channel(p, 16), 0);
      EXPECT_EQ(channel(p, 0), 0);
      if (channel(p, 8) > 128) ++green;
    }
  }
  EXPECT_GT(green, 20);  // the digits are there
  cairo_surface_destroy(image);
}

TEST(StandardFonts, TableAndArialMatchedToAMetricCompatibleFace) {
  EXPECT_STREQ(standardFont(kFontSmall).family, "Arial");
  EXPECT_EQ(standardFont(kFontSmall).height, 11);
  EXPECT_FALSE(standardFont(kFontSmall).bold);
  EXPECT_TRUE(standardFont(kSystemFont).bold);
  const int heights[] = {12, 18, 14, 12, 11, 10, 9, 13};
  for (int i = 0; i < kNumStandardFonts; ++i) {
    EXPECT_EQ(standardFont(static_cast<CFont>(i)).height, heights[i]) << i;
  }
  EXPECT_STREQ(standardFont(kFontSymbol).family, "Symbol");
  // Asking one past the table returns the very same entry as kSystemFont, by address and not as a
  // copy.
  EXPECT_EQ(&standardFont(kNumStandardFonts), &standardFont(kSystemFont));

  // Runs fontconfig's usual parse, substitute, default and match sequence, which resolves "Arial"
  // the way an application would. The test accepts the real face or the metric-compatible one it
  // names.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Arial"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  ASSERT_NE(match, nullptr);
  FcChar8* family = nullptr;
  ASSERT_EQ(FcPatternGetString(match, FC_FAMILY, 0, &family), FcResultMatch);
  const std::string name = reinterpret_cast<const char*>(family);
  EXPECT_TRUE(name == "Arial" || name == "Liberation Sans") << name;
  // The pattern returned by FcFontMatch is new and is freed along with the parsed one.
  FcPatternDestroy(match);
  FcPatternDestroy(pattern);
}

}  // namespace
