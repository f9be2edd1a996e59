// Controls without a window: the value each shows, and the mouse gestures
// with the listener and edit begin/end calls they produce.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gui/canimknob.h"
#include "gui/cframe.h"
#include "gui/cmoviebitmap.h"
#include "gui/cmoviebutton.h"
#include "gui/knob_mode.h"

using namespace VSTGUI;

namespace {

// Begin and end carry value 0, so the defaulted == compares whole sequences exactly.
struct Event {
  enum Kind { kBegin, kChange, kEnd } kind;
  int tag;
  float value;
  bool operator==(const Event&) const = default;
};

// Records what a frame's controls report, in order.
class Recorder : public CControlListener, public CFrameEditor {
 public:
  // Records the value at the moment of the change, not the value at the end of the gesture.
  void valueChanged(CDrawContext*, CControl* control) override {
    events.push_back({Event::kChange, control->getTag(), control->getValue()});
  }
  // A nonzero swallow makes this answer nonzero;
  // PassiveLampRightClicksAndSwallowedPressesReportNothing relies on it.
  long controlModifierClicked(CDrawContext*, CControl*, long) override { return swallow; }
  void beginEdit(std::int32_t tag) override { events.push_back({Event::kBegin, tag, 0}); }
  void endEdit(std::int32_t tag) override { events.push_back({Event::kEnd, tag, 0}); }

  std::vector<Event> events;
  long swallow = 0;
};

class Gestures : public ::testing::Test {
 protected:
  void SetUp() override {
    // Knob mode is global state, so each test starts from linear mode.
    setKnobMode(kLinearMode);
    frame = new CFrame(CRect(0, 0, 200, 100), nullptr, &recorder);
    // Tag 7, 91 frames of 46 pixels, default value 0.4. The button has tag 9 and the lamp tag 10.
    knob = new CAnimKnob(CRect(0, 0, 46, 46), &recorder, 7, 91, 46, nullptr, CPoint());
    knob->setDefaultValue(0.4f);
    button = new CMovieButton(CRect(50, 0, 90, 20), &recorder, 9, 20, nullptr, CPoint());
    lamp = new CMovieBitmap(CRect(100, 0, 140, 20), &recorder, 10, 2, 20, nullptr, CPoint());
    frame->addView(knob);
    frame->addView(button);
    frame->addView(lamp);
  }
  void TearDown() override { delete frame; }

  // A press at the knob's centre, moves by the given offsets, release at the last.
  void drag(const std::vector<CPoint>& offsets, const std::vector<int>& held) {
    // held has one entry more than offsets: the press, then each move. The release uses the last
    // entry and happens at the last position, or at the start if there were no moves.
    const CPoint start(23, 23);
    frame->onMouseDown(start, kLButton | held.front());
    CPoint at = start;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      at = CPoint(start.x + offsets[i].x, start.y + offsets[i].y);
      frame->onMouseMoved(at, kLButton | held[i + 1]);
    }
    frame->onMouseUp(at, held.back());
  }

  // Every change between one begin and one end, each reporting the knob's value then.
  void expectOneGesture(int tag) {
    // At least a begin and an end; everything between them must be a change for the same tag.
    ASSERT_GE(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events.front(), (Event{Event::kBegin, tag, 0}));
    EXPECT_EQ(recorder.events.back(), (Event{Event::kEnd, tag, 0}));
    for (std::size_t i = 1; i + 1 < recorder.events.size(); ++i) {
      EXPECT_EQ(recorder.events[i].kind, Event::kChange);
      EXPECT_EQ(recorder.events[i].tag, tag);
    }
  }

  Recorder recorder;
  CFrame* frame = nullptr;
  CAnimKnob* knob = nullptr;
  CMovieButton* button = nullptr;
  CMovieBitmap* lamp = nullptr;
};

TEST_F(Gestures, LinearDragSpans200PixelsOr300WithShift) {
  struct Case {
    const char* name;
    float start;
    std::vector<CPoint> moves;
    std::vector<int> held;  // modifiers at the press, then at each move
    float expected;
  };
  // Linear mode spans 200 pixels, with horizontal and vertical movement adding up. Right 50 then
  // up 50 gives 0.25 + 0.25. Releasing shift midway gives 100/300 + 50/200, about 0.583.
  const Case cases[] = {
      {"up 100", 0.0f, {{0, -40}, {0, -100}}, {0, 0, 0}, 0.5f},
      {"right 50 then up 50", 0.0f, {{50, 0}, {50, -50}}, {0, 0, 0}, 0.5f},
      {"down 40", 0.5f, {{0, 40}}, {0, 0}, 0.3f},
      {"clamped at the top", 0.5f, {{0, -400}}, {0, 0}, 1.0f},
      {"clamped at the bottom", 0.5f, {{-300, 0}}, {0, 0}, 0.0f},
      {"shift: 150 up is half", 0.0f, {{0, -150}}, {kShift, kShift}, 0.5f},
      {"shift let go mid-drag rescales from there",
       0.0f,
       {{0, -100}, {0, -150}},
       {kShift, kShift, 0},
       100.0f / 300.0f + 50.0f / 200.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    knob->setValue(c.start);
    recorder.events.clear();
    drag(c.moves, c.held);
    EXPECT_NEAR(knob->getValue(), c.expected, 1e-6);
    expectOneGesture(7);
    ASSERT_GE(recorder.events.size(), 3u);
    // The second-to-last event, the last change, must carry the final value.
    EXPECT_EQ(recorder.events[recorder.events.size() - 2].value, knob->getValue());
  }
}

TEST_F(Gestures, ControlClickReturnsKnobToDefaultAndTogglesButton) {
  knob->setValue(0.9f);
  // A control-click returns the knob to its default of 0.4 as a full begin, change and end
  // gesture. The press returns false.
  EXPECT_FALSE(frame->onMouseDown(CPoint(10, 10), kLButton | kControl));
  EXPECT_EQ(knob->getValue(), 0.4f);
  EXPECT_EQ(
      recorder.events,
      (std::vector<Event>{{Event::kBegin, 7, 0}, {Event::kChange, 7, 0.4f}, {Event::kEnd, 7, 0}}));
  recorder.events.clear();
  frame->onMouseDown(CPoint(60, 10), kLButton | kControl);
  EXPECT_EQ(button->getValue(), 1.0f);
}

TEST_F(Gestures, WheelStepsAreGesturesOfTheirOwnAndClamp) {
  struct Case {
    float start;
    float steps;
    int held;
    float expected;
    bool reported;
  };
  // One wheel step moves 0.1, or 0.01 with shift, clamped to 0 to 1. A step that cannot move the
  // value reports nothing.
  const Case cases[] = {
      {0.5f, 1, 0, 0.6f, true},  {0.5f, -1, 0, 0.4f, true},  {0.5f, 1, kShift, 0.51f, true},
      {0.95f, 1, 0, 1.0f, true}, {0.05f, -1, 0, 0.0f, true}, {1.0f, 1, 0, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " by " << c.steps);
    knob->setValue(c.start);
    recorder.events.clear();
    EXPECT_TRUE(frame->onWheel(CPoint(20, 20), c.steps, c.held));
    EXPECT_NEAR(knob->getValue(), c.expected, 1e-6);
    if (c.reported) {
      EXPECT_EQ(recorder.events, (std::vector<Event>{{Event::kBegin, 7, 0},
                                                     {Event::kChange, 7, knob->getValue()},
                                                     {Event::kEnd, 7, 0}}));
    } else {
      EXPECT_TRUE(recorder.events.empty());
    }
  }
}

TEST_F(Gestures, ButtonClickSetsOneFromZeroAndZeroFromAnythingElse) {
  for (float start : {0.0f, 0.5f, 1.0f, -1.0f}) {
    SCOPED_TRACE(start);
    button->setValue(start);
    recorder.events.clear();
    frame->onMouseDown(CPoint(60, 10), kLButton);
    frame->onMouseUp(CPoint(60, 10), 0);
    // Only an exact 0 becomes 1; any other value, -1 included, becomes 0.
    const float expected = start == 0.0f ? 1.0f : 0.0f;
    EXPECT_EQ(button->getValue(), expected);
    EXPECT_EQ(recorder.events,
              (std::vector<Event>{
                  {Event::kBegin, 9, 0}, {Event::kChange, 9, expected}, {Event::kEnd, 9, 0}}));
  }
}

TEST_F(Gestures, PassiveLampRightClicksAndSwallowedPressesReportNothing) {
  // The lamp ignores presses and the wheel. A right click does nothing, and with swallow set
  // neither the button press nor the knob's control-click reports.
  frame->onMouseDown(CPoint(110, 10), kLButton);
  frame->onMouseUp(CPoint(110, 10), 0);
  frame->onWheel(CPoint(110, 10), 1, 0);
  frame->onMouseDown(CPoint(60, 10), kRButton);
  recorder.swallow = 1;
  frame->onMouseDown(CPoint(60, 10), kLButton);
  frame->onMouseDown(CPoint(20, 20), kLButton | kControl);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(button->getValue(), 0.0f);
}

TEST_F(Gestures, ClosingTheFrameMidDragEndsTheGesture) {
  frame->onMouseDown(CPoint(20, 20), kLButton);
  frame->onMouseMoved(CPoint(20, 0), kLButton);
  // Deleting the frame mid-drag must still end the knob's gesture.
  delete frame;
  frame = nullptr;
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.back(), (Event{Event::kEnd, 7, 0}));
}

TEST_F(Gestures, CircularModeFollowsTheAngle) {
  setKnobMode(kCircularMode);
  frame->onMouseDown(CPoint(23, 0), kLButton);  // straight up: the middle
  EXPECT_NEAR(knob->getValue(), 0.5f, 1e-6);
  frame->onMouseMoved(CPoint(46, 23), kLButton);  // right: 90 of 270 degrees past the middle
  EXPECT_NEAR(knob->getValue(), 0.5f + 90.0f / 270.0f, 1e-6);
  frame->onMouseUp(CPoint(46, 23), 0);
  setKnobMode(kLinearMode);
}

TEST(ControlFrames, ValueSelectsTheStripFrame) {
  CAnimKnob knob(CRect(0, 0, 46, 46), nullptr, 0, 91, 46, nullptr, CPoint());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Knob frames run 0 to 90 from value × 90, cut down and clamped. 0.155 gives 13.95, so frame 13;
  // 0.999 gives frame 89; out-of-range values and NaN clamp to an end.
  const std::pair<float, int> knobCases[] = {{-0.5f, 0},   {0.0f, 0},  {0.155f, 13}, {0.5f, 45},
                                             {0.999f, 89}, {1.0f, 90}, {1.5f, 90},   {nan, 0}};
  for (auto [value, expected] : knobCases) {
    knob.setValue(value);
    EXPECT_EQ(knob.frameIndex(), expected) << value;
  }
  CMovieButton button(CRect(0, 0, 40, 20), nullptr, 0, 20, nullptr, CPoint());
  for (auto [value, expected] :
       {std::pair{0.0f, 0}, {0.5f, 1}, {1.0f, 1}, {-1.0f, 1}, {1e-30f, 1}}) {
    button.setValue(value);
    EXPECT_EQ(button.frameIndex(), expected) << value;
  }
  CMovieBitmap lamp(CRect(0, 0, 40, 20), nullptr, 10, 2, 20, nullptr, CPoint());
  for (auto [value, expected] : {std::pair{0.0f, 0}, {0.3f, 0}, {0.5f, 1}, {1.0f, 1}, {-2.0f, 0}}) {
    lamp.setValue(value);
    EXPECT_EQ(lamp.frameIndex(), expected) << value;
  }
  // The lamp keeps its value within 0 to 1, so 5 reads back as 1.
  lamp.setValue(5.0f);
  EXPECT_EQ(lamp.getValue(), 1.0f);
}

}  // namespace
