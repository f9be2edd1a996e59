// The editor window's life: rectangle, what an open window shows for the
// effect's values (on the controls and in the pixels), images and their
// reference counts across opens and closes, and hosts that misbehave.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/cframe.h"
#include "gui/cmoviebitmap.h"
#include "gui/cmoviebutton.h"
#include "gui/cparamdisplay.h"
#include "shell/parameter_index.h"
#include "tests/editor/editor_fixture.h"

using namespace kelvara;
using editor_test::EditorTest;
namespace images = fixtures::editor_images;

namespace {

using editor_test::decibels;
using editor_test::twoDecimals;

std::uint32_t pixelAt(cairo_surface_t* image, int x, int y) {
  const unsigned char* row =
      cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// An opaque fixture colour as the loader stores it, (c * 255) >> 8 per channel.
std::uint32_t premultipliedOpaque(std::uint32_t argb) {
  std::uint32_t out = 0xff000000u;
  for (int shift : {0, 8, 16}) out |= (((argb >> shift) & 0xffu) * 255u >> 8) << shift;
  return out;
}

std::uint32_t knobPixel(int frameIndex) {
  const std::uint32_t g = static_cast<std::uint32_t>(images::knobGrey(frameIndex));
  return premultipliedOpaque(0xff000000u | g << 16 | g << 8 | g);
}

struct Readout {
  vst::VstInt32 index;
  int left, top;
  std::string text;
};

// What every read-out shows with the effect as constructed at 44100 Hz.
std::vector<Readout> initialReadouts() {
  const double peakFreq = 0.4f, drift = 0.155f, noise = 0.12f;
  return {
      {kHpFreq, 40, 20, "1.00"},
      {kPeakFreq, 90, 20, twoDecimals((peakFreq * peakFreq * peakFreq * 4900.0 + 100.0) * 0.001)},
      {kShelfFreq, 140, 20, "5.50"},
      {kCutoff, 190, 20, "20.00"},
      {kPeakGain, 90, 160, "0.00"},
      {kShelfGain, 140, 160, "0.00"},
      {kResonance, 190, 160, "0.00"},
      {kBias, 280, 55, "5.00"},
      {kDrive, 370, 55, twoDecimals(decibels(5.0 * 0.2f + 0.25))},
      {kVolume, 460, 55, "0.00"},
      {kAnalogDrift, 550, 90, twoDecimals(decibels(0.25 * drift * drift * drift + 0.000001))},
      {kNoise, 600, 90, twoDecimals(decibels(0.01 * noise * noise + 0.000001))},
      {kQuality, 650, 90, "176.40"},
  };
}

struct ButtonView {
  vst::VstInt32 index;
  int imageId;
  VSTGUI::CRect size;
  int frameIndex;  // at construction
};

const ButtonView kButtons[] = {
    {kHpOn, 131, {40, 90, 80, 110}, 0},
    {kPeakOn, 132, {90, 90, 130, 110}, 0},
    {kShelfOn, 133, {140, 90, 180, 110}, 0},
    {kLpOn, 134, {190, 90, 230, 110}, 0},
    {kBoost, 135, {325, 55, 365, 75}, 0},
    {kBypass, 137, {550, 50, 610, 70}, 0},
    {kMono, 138, {615, 50, 675, 70}, 0},
    {kPhaseFlip, 139, {680, 50, 740, 70}, 0},
    {kFullQualityOnRender, 140, {700, 90, 740, 110}, 1},
};

struct KnobView {
  vst::VstInt32 index;
  VSTGUI::CRect size;
  float defaultValue;
};

const KnobView kKnobs[] = {
    {kHpFreq, {40, 45, 86, 91}, 0.0f},        {kPeakFreq, {90, 45, 136, 91}, 0.4f},
    {kShelfFreq, {140, 45, 186, 91}, 0.5f},   {kCutoff, {190, 45, 236, 91}, 1.0f},
    {kPeakGain, {90, 115, 136, 161}, 0.5f},   {kShelfGain, {140, 115, 186, 161}, 0.5f},
    {kResonance, {190, 115, 236, 161}, 0.0f}, {kAnalogDrift, {550, 115, 596, 161}, 0.155f},
    {kNoise, {600, 115, 646, 161}, 0.12f},    {kQuality, {650, 115, 696, 161}, 0.16f},
    {kBias, {265, 80, 345, 160}, 0.5f},       {kDrive, {355, 80, 435, 160}, 0.2f},
    {kVolume, {445, 80, 525, 160}, 0.5f},
};

VSTGUI::CPoint centre(const VSTGUI::CRect& r) {
  return VSTGUI::CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(EditorTest, RectangleIsTheBackgroundsSizeBeforeAnyOpen) {
  const vst::ERect r = rect();
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 200);
  EXPECT_EQ(r.right, 780);
  EXPECT_NE(effect->getAeffect()->flags & vst::effFlagsHasEditor, 0);
  EXPECT_EQ(editor().getFrame(), nullptr);
}

TEST_F(EditorTest, OpenShowsTheEffectsInitialValues) {
  ASSERT_TRUE(editor().open(nullptr));
  ASSERT_NE(editor().getFrame(), nullptr);
  EXPECT_EQ(editor().getFrame()->getNbViews(), 36);

  for (const Readout& r : initialReadouts()) {
    SCOPED_TRACE(r.index);
    VSTGUI::CParamDisplay* display = editor().displayFor(r.index);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text(), r.text);
    EXPECT_EQ(display->getViewSize(), VSTGUI::CRect(r.left, r.top, r.left + 40, r.top + 20));
    EXPECT_EQ(display->getFont(), VSTGUI::kFontSmall);
    EXPECT_EQ(display->getFontColor(), (VSTGUI::CColor{0, 255, 0, 255}));
    EXPECT_EQ(display->getBackColor(), (VSTGUI::CColor{0, 0, 0, 255}));
    EXPECT_EQ(display->getFrameColor(), (VSTGUI::CColor{127, 127, 127, 255}));
    EXPECT_EQ(display->getStyle(), 0);
  }
  for (const ButtonView& b : kButtons) {
    SCOPED_TRACE(b.index);
    auto* button = dynamic_cast<VSTGUI::CMovieButton*>(editor().controlFor(b.index));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getViewSize(), b.size);
    EXPECT_EQ(button->getTag(), b.index);
    EXPECT_EQ(button->frameIndex(), b.frameIndex);
  }
  auto* lamp = dynamic_cast<VSTGUI::CMovieBitmap*>(editor().controlFor(kClipIndicator));
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->frameIndex(), 0);
  for (const KnobView& k : kKnobs) {
    SCOPED_TRACE(k.index);
    auto* knob = dynamic_cast<VSTGUI::CAnimKnob*>(editor().controlFor(k.index));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getViewSize(), k.size);
    EXPECT_EQ(knob->getValue(), effect->getParameter(k.index));
    EXPECT_EQ(knob->getDefaultValue(), k.defaultValue);
  }
  editor().close();
}

TEST_F(EditorTest, OffScreenRenderShowsTheSameFrames) {
  // Knobs at 0 and 1 show the first and the last frame of their strips.
  effect->setParameter(kResonance, 0.0f);
  effect->setParameter(kCutoff, 1.0f);
  ASSERT_TRUE(editor().open(nullptr));
  cairo_surface_t* image = editor().getFrame()->renderImage();

  for (const ButtonView& b : kButtons) {
    SCOPED_TRACE(b.index);
    const VSTGUI::CPoint c = centre(b.size);
    EXPECT_EQ(pixelAt(image, c.x, c.y),
              premultipliedOpaque(images::buttonColour(b.imageId, b.frameIndex)));
  }
  EXPECT_EQ(pixelAt(image, 435, 65), premultipliedOpaque(images::buttonColour(136, 0)));
  EXPECT_EQ(pixelAt(image, 213, 138), knobPixel(0));   // Resonance
  EXPECT_EQ(pixelAt(image, 213, 68), knobPixel(90));   // Cutoff
  EXPECT_EQ(pixelAt(image, 395, 120), knobPixel(18));  // Drive 0.2
  for (const Readout& r : initialReadouts()) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(pixelAt(image, r.left, r.top), 0xff7f7f7fu);
    EXPECT_EQ(pixelAt(image, r.left + 1, r.top + 1), 0xff000000u);
  }
  // Where nothing lies over it, the background shows as it is.
  EXPECT_EQ(pixelAt(image, 10, 190), images::backgroundPixel(10, 190));
  cairo_surface_destroy(image);
  editor().close();
}

TEST_F(EditorTest, SnapshotWritesTheOffScreenRender) {
  const std::string path =
      ::testing::TempDir() + "editor_snapshot_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(editor().snapshot(path.c_str()));
  EXPECT_EQ(editor().getFrame(), nullptr);  // opened for the picture only
  cairo_surface_t* written = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(written), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(written), 780);
  ASSERT_EQ(cairo_image_surface_get_height(written), 200);
  ASSERT_TRUE(editor().open(nullptr));
  cairo_surface_t* rendered = editor().getFrame()->renderImage();
  int differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 780; ++x) differing += pixelAt(written, x, y) != pixelAt(rendered, x, y);
  }
  EXPECT_EQ(differing, 0);
  cairo_surface_destroy(written);
  cairo_surface_destroy(rendered);
  editor().close();
  std::remove(path.c_str());
}

TEST_F(EditorTest, OnlyTheBackgroundStaysLoadedBetweenWindows) {
  VSTGUI::CBitmap* background = editor().getBackgroundBitmap();
  const int liveClosed = VSTGUI::CBitmap::liveCount();
  EXPECT_EQ(background->getNbReference(), 1);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const long decodesBefore = VSTGUI::CBitmap::decodeCount();
    effect->setParameter(kDrive, 0.1f * static_cast<float>(round + 1));
    ASSERT_TRUE(editor().open(nullptr));
    // Twelve strips decoded afresh; the background is not reloaded.
    EXPECT_EQ(VSTGUI::CBitmap::decodeCount() - decodesBefore, 12);
    EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveClosed + 12);
    EXPECT_EQ(editor().getBackgroundBitmap(), background);
    EXPECT_EQ(background->getNbReference(), 2);
    EXPECT_EQ(editor().controlFor(kDrive)->getValue(), 0.1f * static_cast<float>(round + 1));
    // The small knob strip is held by its ten knobs only.
    EXPECT_EQ(editor().controlFor(kHpFreq)->getBackground()->getNbReference(), 10);
    EXPECT_EQ(editor().controlFor(kDrive)->getBackground()->getNbReference(), 3);
    editor().close();
    EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveClosed);
    EXPECT_EQ(background->getNbReference(), 1);
  }
}

TEST_F(EditorTest, MisbehavingHostsCrashNothingAndLeakNothing) {
  const int liveClosed = VSTGUI::CBitmap::liveCount();
  editor().close();
  editor().idle();
  ASSERT_TRUE(editor().open(nullptr));
  ASSERT_TRUE(editor().open(nullptr));  // open twice: the first window goes
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveClosed + 12);
  editor().idle();
  editor().close();
  editor().close();
  editor().idle();
  editor().setParameter(kDrive, 0.3f);
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveClosed);
  // Deleting the effect with the window open releases it all as well.
  ASSERT_TRUE(editor().open(nullptr));
  const int liveBeforeDelete = VSTGUI::CBitmap::liveCount();
  effect.reset();
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveBeforeDelete - 13);
}

TEST_F(EditorTest, UnreachableDisplayFailsTheOpenAndAudioGoesOn) {
  const char* saved = std::getenv("DISPLAY");
  const std::string previous = saved ? saved : "";
  setenv("DISPLAY", ":4711", 1);  // nothing listens there
  const int liveClosed = VSTGUI::CBitmap::liveCount();
  EXPECT_FALSE(editor().open(reinterpret_cast<void*>(0x400001)));
  EXPECT_EQ(editor().getFrame(), nullptr);
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveClosed);
  editor().idle();
  editor().close();
  if (saved) {
    setenv("DISPLAY", previous.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }

  float in[2][64] = {}, out[2][64] = {};
  in[0][0] = 0.5f;
  float* inputs[] = {in[0], in[1]};
  float* outputs[] = {out[0], out[1]};
  effect->processReplacing(inputs, outputs, 64);
  float energy = 0.0f;
  for (float s : out[0]) energy += s * s;
  EXPECT_GT(energy, 0.0f);
}

class EditorWithoutBackground : public EditorTest {
 protected:
  EditorWithoutBackground() : EditorTest({128}) {}
};

TEST_F(EditorWithoutBackground, RectangleIsEmpty) {
  const vst::ERect r = rect();
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(r.right, 0);
  ASSERT_TRUE(editor().open(nullptr));
  editor().close();
}

class EditorWithoutSmallKnobs : public EditorTest {
 protected:
  EditorWithoutSmallKnobs() : EditorTest({129}) {}
};

TEST_F(EditorWithoutSmallKnobs, MissingStripDrawsNothing) {
  ASSERT_TRUE(editor().open(nullptr));
  EXPECT_EQ(editor().controlFor(kHpFreq)->getBackground()->getWidth(), 0);
  cairo_surface_t* image = editor().getFrame()->renderImage();
  for (int y = 45; y < 90; y += 3) {  // the HP On button starts at row 90
    for (int x = 40; x < 86; x += 3) {
      ASSERT_EQ(pixelAt(image, x, y), images::backgroundPixel(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(pixelAt(image, 395, 120), knobPixel(18));  // the large knobs still draw
  cairo_surface_destroy(image);
  editor().close();
}

}  // namespace
