// The editor and the effect's parameters in both directions: host changes
// move controls and read-outs, gestures automate the effect, the clip lamp
// follows the audio, and all of it from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/cframe.h"
#include "gui/cmoviebitmap.h"
#include "gui/cmoviebutton.h"
#include "gui/cparamdisplay.h"
#include "parameters/parameter_index.h"
#include "tests/editor/control_places.h"
#include "tests/editor/editor_fixture.h"

using namespace kelvara;
using editor_test::EditorTest;
using editor_test::HostCall;
using editor_test::RecordingHost;

namespace {

using editor_test::decibels;
using editor_test::twoDecimals;
// Cubes a normalized value, as the HP frequency read-out does: 0.5 gives 0.125, and 0.125 * 999 +
// 1 = 125.875.
double cube(double v) { return v * v * v; }

// The middle of the control of index, offset by dx and dy.
VSTGUI::CPoint on(ParameterIndex index, int dx = 0, int dy = 0) {
  const auto [x, y] = editor_test::centreOf(index);
  return VSTGUI::CPoint(x + dx, y + dy);
}

// Expected host calls in the form RecordingHost stores them, with a zero value for begin and end.
HostCall begin(int index) { return {vst::audioMasterBeginEdit, index, 0.0f}; }
HostCall automate(int index, float v) { return {vst::audioMasterAutomate, index, v}; }
HostCall end(int index) { return {vst::audioMasterEndEdit, index, 0.0f}; }

class EditorSync : public EditorTest {
 protected:
  // Each test starts with the window open; a failed open stops the test before its body runs.
  void SetUp() override { ASSERT_TRUE(editor().open(nullptr)); }
  void TearDown() override { editor().close(); }

  VSTGUI::CFrame& frame() { return *editor().getFrame(); }
  std::string readout(vst::VstInt32 index) { return editor().displayFor(index)->text(); }
  int lampFrame() {
    // The clip lamp's frame: 0 is off, 1 is lit.
    return dynamic_cast<VSTGUI::CMovieBitmap*>(editor().controlFor(kClipIndicator))->frameIndex();
  }

  // Every control's value and every read-out's text, to see that nothing moved.
  std::vector<std::string> everything() {
    // Control values go through to_string, and read-out texts are added only where a parameter has
    // a read-out, giving one list that a single check can compare.
    std::vector<std::string> state;
    for (int i = 0; i < kNumParams; ++i) {
      state.push_back(std::to_string(editor().controlFor(i)->getValue()));
      if (VSTGUI::CParamDisplay* d = editor().displayFor(i)) state.push_back(d->text());
    }
    return state;
  }
};

TEST_F(EditorSync, HostChangesMoveTheControlAndItsReadout) {
  struct Case {
    vst::VstInt32 index;
    float value;
    std::string text;
  };
  // Expected texts come from the same formulas the read-outs use: Cutoff 0.5 gives (9500 + 1000) *
  // 0.001 = 10.5, Drive 1.0 gives 20 log10(5.25) = 14.40, and Quality 1.0 gives 882.
  const Case cases[] = {
      {kCutoff, 0.5f, twoDecimals((0.5 * 19000.0 + 1000.0) * 0.001)},
      {kResonance, 0.5f, "4.00"},
      {kDrive, 1.0f, twoDecimals(decibels(5.0 + 0.25))},
      {kBias, 0.2f, twoDecimals(0.2f * 10.0f)},
      {kVolume, 1.0f, twoDecimals(decibels(8.0))},
      {kHpFreq, 0.5f, twoDecimals(cube(0.5) * 999.0 + 1.0)},
      {kPeakFreq, 1.0f, "5.00"},
      {kPeakGain, 1.0f, "15.00"},
      {kShelfFreq, 0.0f, "1.00"},
      {kShelfGain, 0.0f, "-15.00"},
      {kNoise, 1.0f, twoDecimals(decibels(0.01 + 0.000001))},
      {kQuality, 1.0f, twoDecimals(20 * 44.1)},
      {kAnalogDrift, 1.0f, twoDecimals(decibels(0.25 + 0.000001))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    effect->setParameter(c.index, c.value);
    // The control takes the value exactly as set, with no quantizing.
    EXPECT_EQ(editor().controlFor(c.index)->getValue(), c.value);
    EXPECT_EQ(readout(c.index), c.text);
  }
}

TEST_F(EditorSync, BoostRefreshesTheDriveReadoutAndLeavesTheKnob) {
  // At Drive 0.2 without boost the gain is 5 * 0.2 + 0.25 = 1.25; the boost multiplies the 1 by 5,
  // giving 5.25 and 14.40 dB, while the Drive knob stays at 0.2.
  EXPECT_EQ(readout(kDrive), twoDecimals(decibels(5.0 * 0.2f + 0.25)));
  effect->setParameter(kBoost, 1.0f);
  EXPECT_EQ(readout(kDrive), twoDecimals(decibels(5.0 * 0.2f * 5.0 + 0.25)));
  EXPECT_EQ(readout(kDrive), "14.40");
  EXPECT_EQ(editor().controlFor(kDrive)->getValue(), 0.2f);
  EXPECT_EQ(editor().controlFor(kBoost)->getValue(), 1.0f);
}

TEST_F(EditorSync, SwitchAtAHalfShowsOnAndAClickSendsZero) {
  effect->setParameter(kMono, 0.5f);
  auto* mono = dynamic_cast<VSTGUI::CMovieButton*>(editor().controlFor(kMono));
  // Frame 1 is the on picture, so 0.5 already counts as on.
  EXPECT_EQ(mono->frameIndex(), 1);
  RecordingHost::clear();
  // A click on a key that shows on sends 0 between the begin and end gestures, and the effect
  // takes that value.
  frame().onMouseDown(on(kMono), VSTGUI::kLButton);
  frame().onMouseUp(on(kMono), 0);
  EXPECT_EQ(RecordingHost::calls(),
            (std::vector<HostCall>{begin(kMono), automate(kMono, 0.0f), end(kMono)}));
  EXPECT_EQ(effect->getParameter(kMono), 0.0f);
  EXPECT_EQ(mono->frameIndex(), 0);
}

TEST_F(EditorSync, OutOfRangeIndexesAndAClosedWindowChangeNothing) {
  const auto before = everything();
  // Indexes at kNumParams, below zero and far past the end go to both the effect and the editor.
  for (vst::VstInt32 index : {vst::VstInt32{kNumParams}, -1, 1000}) {
    effect->setParameter(index, 0.77f);
    editor().setParameter(index, 0.77f);
  }
  editor().idle();
  EXPECT_EQ(everything(), before);

  // With the window closed, the editor's setParameter leaves no trace: after reopening, Drive
  // reads the effect's own 0.2 and the lamp stays off after idle.
  editor().close();
  editor().setParameter(kDrive, 0.9f);  // the effect still says 0.2
  editor().setParameter(kClipIndicator, 1.0f);
  ASSERT_TRUE(editor().open(nullptr));
  EXPECT_EQ(editor().controlFor(kDrive)->getValue(), 0.2f);
  editor().idle();
  EXPECT_EQ(lampFrame(), 0);
}

TEST_F(EditorSync, LampFollowsTheValueArgumentAtIdle) {
  // The lamp lights from 0.5 upward: 0.3 and 0.0 leave it off, while 0.5 and 1.0 light it.
  for (auto [value, expected] : {std::pair{0.3f, 0}, {0.5f, 1}, {1.0f, 1}, {0.0f, 0}}) {
    effect->setParameter(kClipIndicator, value);
    editor().idle();
    EXPECT_EQ(lampFrame(), expected) << value;
  }
}

TEST_F(EditorSync, ClippingAudioLightsTheLamp) {
  // A constant input of 4.0 with Volume at 1.0 clips; the lamp is checked after idle, where the
  // editor takes up the change.
  std::vector<float> in(256, 4.0f), silent(256, 0.0f), outL(256), outR(256);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {outL.data(), outR.data()};
  effect->setParameter(kVolume, 1.0f);
  effect->processReplacing(inputs, outputs, 256);
  editor().idle();
  EXPECT_EQ(lampFrame(), 1);
}

TEST_F(EditorSync, ChangesFromControlsThatHaveNoParameterAreIgnored) {
  // Tags for the clip lamp, one past the last parameter and -1 name no settable parameter, so a
  // change from such a control must reach no host call.
  for (vst::VstInt32 tag : {vst::VstInt32{kClipIndicator}, vst::VstInt32{kNumParams}, -1}) {
    VSTGUI::CMovieButton stray(VSTGUI::CRect(0, 0, 1, 1), &editor(), tag, 20, nullptr,
                               VSTGUI::CPoint());
    stray.setValue(1.0f);
    editor().valueChanged(nullptr, &stray);
  }
  EXPECT_TRUE(RecordingHost::calls().empty());
}

TEST_F(EditorSync, DragAutomatesEveryStepBetweenBeginAndEnd) {
  frame().onMouseDown(on(kDrive), VSTGUI::kLButton);
  frame().onMouseMoved(on(kDrive, 0, -20), VSTGUI::kLButton);
  frame().onMouseMoved(on(kDrive, 0, -40), VSTGUI::kLButton);
  frame().onMouseUp(on(kDrive, 0, -40), 0);

  // Dragging upward moves the value by 1/200 per pixel: 20 pixels raise 0.2 to 0.3 and 40 pixels
  // raise it to 0.4, and each move is automated before the end gesture.
  const float last = 0.2f + 40.0f / 200.0f;
  const float first = 0.2f + 20.0f / 200.0f;
  EXPECT_EQ(RecordingHost::calls(), (std::vector<HostCall>{begin(kDrive), automate(kDrive, first),
                                                           automate(kDrive, last), end(kDrive)}));
  EXPECT_EQ(editor().controlFor(kDrive)->getValue(), last);
  EXPECT_EQ(effect->getParameter(kDrive), last);
  EXPECT_EQ(readout(kDrive), twoDecimals(decibels(5.0 * last + 0.25)));
}

TEST_F(EditorSync, WheelAndControlClickOnAKnob) {
  frame().onWheel(on(kNoise), 1.0f, 0);  // 0.12 -> 0.22
  // Control-click resets a knob to its default; Quality already sits there, so only begin and end
  // are sent, with no automate.
  frame().onMouseDown(on(kQuality), VSTGUI::kLButton | VSTGUI::kControl);
  const float noise = 0.12f + 0.1f;
  EXPECT_EQ(RecordingHost::calls(),
            (std::vector<HostCall>{begin(kNoise), automate(kNoise, noise), end(kNoise),
                                   begin(kQuality), end(kQuality)}));
  effect->setParameter(kQuality, 0.9f);
  RecordingHost::clear();
  // Moved away to 0.9, Quality is reset by control-click, which sends its default of 0.16.
  frame().onMouseDown(on(kQuality), VSTGUI::kLButton | VSTGUI::kControl);
  EXPECT_EQ(RecordingHost::calls(),
            (std::vector<HostCall>{begin(kQuality), automate(kQuality, 0.16f), end(kQuality)}));
  EXPECT_EQ(effect->getParameter(kNoise), noise);
  EXPECT_EQ(effect->getParameter(kQuality), 0.16f);
}

TEST_F(EditorSync, ChangesFromOtherThreadsReachTheControlsAtIdle) {
  // A setParameter on another thread does not move the control at once: Volume keeps its 0.5 until
  // idle applies the change.
  std::thread automation([&] { effect->setParameter(kVolume, 1.0f); });
  automation.join();
  EXPECT_EQ(editor().controlFor(kVolume)->getValue(), 0.5f);
  editor().idle();
  EXPECT_EQ(editor().controlFor(kVolume)->getValue(), 1.0f);
  EXPECT_EQ(readout(kVolume), twoDecimals(decibels(8.0)));
}

// Audio, automation and the window's life all at once; run it under
// ThreadSanitizer to see the races it would otherwise hide.
TEST_F(EditorSync, AudioAutomationAndWindowLifeTogether) {
  editor().close();
  // The number of bitmaps alive with the window closed, the level that every open and close must
  // return to.
  const int liveClosed = VSTGUI::CBitmap::liveCount();
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> in(128, 0.0f), outL(128), outR(128);
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {outL.data(), outR.data()};
    float phase = 0.0f;
    // Feeds a sine of amplitude 2.0 block after block until stop is set, so processing overlaps
    // every open, idle, wheel turn and close below.
    while (!stop.load()) {
      for (float& s : in) s = 2.0f * std::sin(phase += 0.05f);
      effect->processReplacing(inputs, outputs, 128);
    }
  });
  std::thread automation([&] {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> index(0, kNumParams - 1);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    while (!stop.load()) effect->setParameter(index(random), value(random));
  });
  // Each round opens the window, idles three times, turns Drive and closes again, all while the
  // audio and automation threads run.
  for (int round = 0; round < 150; ++round) {
    ASSERT_TRUE(editor().open(nullptr));
    for (int i = 0; i < 3; ++i) editor().idle();
    frame().onWheel(on(kDrive), 1.0f, 0);
    editor().close();
  }
  stop = true;
  audio.join();
  automation.join();
  // Every round's bitmaps have been released, so the count is back at its closed level.
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveClosed);
  ASSERT_TRUE(editor().open(nullptr));
}

}  // namespace
