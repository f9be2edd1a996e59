// The editor window's life: rectangle, what an open window shows for the
// effect's values (on the controls and in the pixels), images and their
// reference counts across opens and closes, and hosts that misbehave.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "editor/editor_layout.h"
#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/cframe.h"
#include "gui/cmoviebitmap.h"
#include "gui/cmoviebutton.h"
#include "gui/cparamdisplay.h"
#include "parameters/parameter_index.h"
#include "parameters/parameter_table.h"
#include "tests/editor/control_places.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/pixels.h"

using namespace kelvara;
using editor_test::EditorTest;
namespace images = fixtures::editor_images;

namespace {

using editor_test::centreOf;
using editor_test::decibels;
using editor_test::placeOf;
using editor_test::twoDecimals;

using support::pixelAt;

// An opaque fixture colour as the loader stores it, (c * 255) >> 8 per channel.
std::uint32_t premultipliedOpaque(std::uint32_t argb) {
  // Alpha starts at 0xff; the loop scales blue, green and red (shifts 0, 8 and 16) by 255/256 with
  // truncation, so 0xff becomes 0xfe and 0x80 becomes 0x7f.
  std::uint32_t out = 0xff000000u;
  for (int shift : {0, 8, 16}) out |= (((argb >> shift) & 0xffu) * 255u >> 8) << shift;
  return out;
}

std::uint32_t knobPixel(int frameIndex) {
  // The knob strip's grey for a frame is placed in all three channels and scaled the same way.
  const std::uint32_t g = static_cast<std::uint32_t>(images::knobGrey(frameIndex));
  return premultipliedOpaque(0xff000000u | g << 16 | g << 8 | g);
}

// What every read-out shows with the effect as constructed at 44100 Hz.
std::map<vst::VstInt32, std::string> initialReadouts() {
  // Read-outs that depend on a default are computed from the parameter table, so a change in the
  // table moves the expectation with it; the others are fixed texts.
  const double peakFreq = parameterRow(kPeakFreq).defaultValue;
  const double drive = parameterRow(kDrive).defaultValue;
  const double drift = parameterRow(kAnalogDrift).defaultValue;
  const double noise = parameterRow(kNoise).defaultValue;
  // Peak frequency uses the cube of its value, v^3 * 4900 + 100, times 0.001, so 0 gives 0.10 and
  // 1 gives 5.00.
  return {
      {kHpFreq, "1.00"},
      {kPeakFreq, twoDecimals((peakFreq * peakFreq * peakFreq * 4900.0 + 100.0) * 0.001)},
      {kShelfFreq, "5.50"},
      {kCutoff, "20.00"},
      {kPeakGain, "0.00"},
      {kShelfGain, "0.00"},
      {kResonance, "0.00"},
      {kBias, "5.00"},
      {kDrive, twoDecimals(decibels(5.0 * drive + 0.25))},
      {kVolume, "0.00"},
      {kAnalogDrift, twoDecimals(decibels(0.25 * drift * drift * drift + 0.000001))},
      {kNoise, twoDecimals(decibels(0.01 * noise * noise + 0.000001))},
      {kQuality, "176.40"},
  };
}

VSTGUI::CRect viewRect(const layout::Rect& r) {
  return VSTGUI::CRect(r.left, r.top, r.right, r.bottom);
}

// Of the keys, only "Full Quality on Render" is on at construction.
int initialFrame(vst::VstInt32 key) { return key == kFullQualityOnRender ? 1 : 0; }

TEST_F(EditorTest, RectangleIsTheBackgroundsSizeBeforeAnyOpen) {
  // Before any open, the rectangle comes from the background image: 780 by 200, with no frame yet.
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

  const std::map<vst::VstInt32, std::string> texts = initialReadouts();
  // Every read-out the layout lists must exist, sit exactly at its layout rectangle and show the
  // default text; texts.at throws for an index missing from initialReadouts.
  for (const layout::ReadoutPlace& r : layout::kReadouts) {
    SCOPED_TRACE(r.index);
    VSTGUI::CParamDisplay* display = editor().displayFor(r.index);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text(), texts.at(r.index));
    EXPECT_EQ(display->getViewSize(), viewRect(r.rect));
    EXPECT_EQ(display->getFont(), VSTGUI::kFontSmall);
    EXPECT_EQ(display->getFontColor(), (VSTGUI::CColor{0, 255, 0, 255}));
    EXPECT_EQ(display->getBackColor(), (VSTGUI::CColor{0, 0, 0, 255}));
    EXPECT_EQ(display->getFrameColor(), (VSTGUI::CColor{127, 127, 127, 255}));
    EXPECT_EQ(display->getStyle(), 0);
  }
  for (const layout::ControlPlace& k : layout::kKeys) {
    SCOPED_TRACE(k.index);
    // The clip lamp is a movie bitmap rather than a button and starts at frame 0; the other keys
    // are buttons tagged with their parameter index.
    if (k.index == kClipIndicator) {
      auto* lamp = dynamic_cast<VSTGUI::CMovieBitmap*>(editor().controlFor(k.index));
      ASSERT_NE(lamp, nullptr);
      EXPECT_EQ(lamp->getViewSize(), viewRect(k.rect));
      EXPECT_EQ(lamp->frameIndex(), 0);
      continue;
    }
    auto* button = dynamic_cast<VSTGUI::CMovieButton*>(editor().controlFor(k.index));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getViewSize(), viewRect(k.rect));
    EXPECT_EQ(button->getTag(), k.index);
    EXPECT_EQ(button->frameIndex(), initialFrame(k.index));
  }
  for (const layout::ControlPlace& k : layout::kKnobs) {
    SCOPED_TRACE(k.index);
    auto* knob = dynamic_cast<VSTGUI::CAnimKnob*>(editor().controlFor(k.index));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getViewSize(), viewRect(k.rect));
    EXPECT_EQ(knob->getValue(), effect->getParameter(k.index));
    EXPECT_EQ(knob->getDefaultValue(), parameterRow(k.index).defaultValue);
  }
  editor().close();
}

TEST_F(EditorTest, OffScreenRenderShowsTheSameFrames) {
  // Knobs at 0 and 1 show the first and the last frame of their strips.
  effect->setParameter(kResonance, 0.0f);
  // Resonance 0 and Cutoff 1 pick the strip's first and last frames, 0 and 90; Drive at 0.2 picks
  // 0.2 * 90 = 18.
  effect->setParameter(kCutoff, 1.0f);
  ASSERT_TRUE(editor().open(nullptr));
  cairo_surface_t* image = editor().getFrame()->renderImage();

  for (const layout::ControlPlace& k : layout::kKeys) {
    SCOPED_TRACE(k.index);
    const auto [x, y] = centreOf(k.index);  // the lamp is off
    EXPECT_EQ(pixelAt(image, x, y),
              premultipliedOpaque(images::buttonColour(k.image, initialFrame(k.index))));
  }
  const auto resonance = centreOf(kResonance), cutoff = centreOf(kCutoff), drive = centreOf(kDrive);
  EXPECT_EQ(pixelAt(image, resonance.x, resonance.y), knobPixel(0));
  EXPECT_EQ(pixelAt(image, cutoff.x, cutoff.y), knobPixel(90));
  EXPECT_EQ(pixelAt(image, drive.x, drive.y), knobPixel(18));  // Drive 0.2
  for (const layout::ReadoutPlace& r : layout::kReadouts) {
    SCOPED_TRACE(r.index);
    // A read-out's outer pixel is the grey frame colour 127, stored as is; one pixel in is the
    // black background.
    EXPECT_EQ(pixelAt(image, r.rect.left, r.rect.top), 0xff7f7f7fu);
    EXPECT_EQ(pixelAt(image, r.rect.left + 1, r.rect.top + 1), 0xff000000u);
  }
  // Where nothing lies over it, the background shows as it is.
  EXPECT_EQ(pixelAt(image, 10, 190), images::backgroundPixel(10, 190));
  cairo_surface_destroy(image);
  editor().close();
}

TEST_F(EditorTest, SnapshotWritesTheOffScreenRender) {
  // The process id keeps test processes running in parallel from writing the same file.
  const std::string path =
      ::testing::TempDir() + "editor_snapshot_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(editor().snapshot(path.c_str()));
  EXPECT_EQ(editor().getFrame(), nullptr);  // opened for the picture only
  cairo_surface_t* written = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(written), CAIRO_STATUS_SUCCESS);
  // The PNG must have the editor's size before the pixel comparison, so the loops stay in bounds.
  ASSERT_EQ(cairo_image_surface_get_width(written), 780);
  ASSERT_EQ(cairo_image_surface_get_height(written), 200);
  ASSERT_TRUE(editor().open(nullptr));
  cairo_surface_t* rendered = editor().getFrame()->renderImage();
  int differing = 0;
  // Every pixel of the 780 by 200 image must match the live render; counting them lets one check
  // report how many differ.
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
  // With no window open, the editor holds the only reference to the background.
  EXPECT_EQ(background->getNbReference(), 1);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const long decodesBefore = VSTGUI::CBitmap::decodeCount();
    // A different Drive in each round (0.1, 0.2, 0.3) shows that each open reads the effect's
    // current value.
    effect->setParameter(kDrive, 0.1f * static_cast<float>(round + 1));
    ASSERT_TRUE(editor().open(nullptr));
    // Twelve strips decoded afresh; the background is not reloaded.
    EXPECT_EQ(VSTGUI::CBitmap::decodeCount() - decodesBefore, 12);
    EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveClosed + 12);
    EXPECT_EQ(editor().getBackgroundBitmap(), background);
    // The open frame adds one reference to the background, and close takes it back to 1.
    EXPECT_EQ(background->getNbReference(), 2);
    EXPECT_EQ(editor().controlFor(kDrive)->getValue(), 0.1f * static_cast<float>(round + 1));
    // The small knob strip is held by its ten knobs only.
    EXPECT_EQ(editor().controlFor(kHpFreq)->getBackground()->getNbReference(), 10);
    EXPECT_EQ(editor().controlFor(kDrive)->getBackground()->getNbReference(), 3);
    editor().close();
    // Closing frees all twelve strips, so the count returns to its closed level.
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
  // The count is still only 12 above the closed level after the second open, so the first window's
  // strips were released.
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveClosed + 12);
  editor().idle();
  // A second close, an idle and a setParameter on a closed editor must all do nothing.
  editor().close();
  editor().close();
  editor().idle();
  editor().setParameter(kDrive, 0.3f);
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveClosed);
  // Deleting the effect with the window open releases it all as well.
  ASSERT_TRUE(editor().open(nullptr));
  const int liveBeforeDelete = VSTGUI::CBitmap::liveCount();
  effect.reset();
  // Deleting the effect frees the 12 strips and the background, 13 bitmaps in all.
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveBeforeDelete - 13);
}

TEST_F(EditorTest, UnreachableDisplayFailsTheOpenAndAudioGoesOn) {
  const char* saved = std::getenv("DISPLAY");
  // DISPLAY is saved here and restored below, so later tests see the environment as it was.
  const std::string previous = saved ? saved : "";
  setenv("DISPLAY", ":4711", 1);  // nothing listens there
  const int liveClosed = VSTGUI::CBitmap::liveCount();
  // The open fails on the unreachable display and leaves neither a frame nor a bitmap behind.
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
  // A single impulse of 0.5: any energy at the output shows that processing still runs after the
  // failed open.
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

// With image 128 left out of the table, the rectangle reports zero size, yet open still succeeds.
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
  // The missing strip leaves the HP frequency knob's background zero pixels wide.
  EXPECT_EQ(editor().controlFor(kHpFreq)->getBackground()->getWidth(), 0);
  cairo_surface_t* image = editor().getFrame()->renderImage();
  const layout::Rect knob = placeOf(kHpFreq);
  // Every third pixel in x and y over the knob's area must show the background.
  for (int y = knob.top; y < knob.bottom - 1; y += 3) {  // the HP On key covers the last row
    for (int x = knob.left; x < knob.right; x += 3) {
      ASSERT_EQ(pixelAt(image, x, y), images::backgroundPixel(x, y)) << x << "," << y;
    }
  }
  const auto drive = centreOf(kDrive);
  EXPECT_EQ(pixelAt(image, drive.x, drive.y), knobPixel(18));  // the large knobs still draw
  cairo_surface_destroy(image);
  editor().close();
}

}  // namespace
