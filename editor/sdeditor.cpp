#include "editor/sdeditor.h"

#include "editor/editor_layout.h"
#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/cframe.h"
#include "gui/cmoviebitmap.h"
#include "gui/cmoviebutton.h"
#include "gui/cparamdisplay.h"
#include "gui/knob_mode.h"
#include "parameters/parameter_table.h"

namespace kelvara {
namespace {

using VSTGUI::CPoint;
using VSTGUI::CRect;

constexpr VSTGUI::CColor kReadoutText{0, 255, 0, 255};
constexpr VSTGUI::CColor kReadoutBack{0, 0, 0, 255};
constexpr VSTGUI::CColor kReadoutFrame{127, 127, 127, 255};

// The strips 129 to 140, loaded while open runs.
constexpr int kFirstStrip = layout::kSmallKnobImage;
constexpr int kStripCount = 12;

CRect toRect(const layout::Rect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

// The read-out a change of index refreshes; -1 for none.
std::int32_t readoutOf(std::int32_t index) {
  const ParameterRow& row = kParameters[static_cast<std::size_t>(index)];
  return row.readout == Readout::none ? -1 : row.readoutIndex;
}

bool isUiThread(const std::atomic<std::thread::id>& ui) {
  return std::this_thread::get_id() == ui.load(std::memory_order_relaxed);
}

}  // namespace

sdeditor::sdeditor(EditorModel& model) : AEffGUIEditor(model) {
  hBackground = new VSTGUI::CBitmap(layout::kBackgroundImage);
  rect.top = 0;
  rect.left = 0;
  rect.bottom = static_cast<std::int16_t>(hBackground->getHeight());
  rect.right = static_cast<std::int16_t>(hBackground->getWidth());
}

sdeditor::~sdeditor() {
  // A host that released the plug-in with the window open leaks nothing.
  close();
  if (hBackground != nullptr) hBackground->forget();
  hBackground = nullptr;
}

bool sdeditor::open(void* parentWindow) {
  // A second open without a close replaces the window instead of leaking it.
  if (frame != nullptr) close();
  systemWindow = parentWindow;

  const CRect size(0, 0, hBackground->getWidth(), hBackground->getHeight());
  auto* newFrame = new VSTGUI::CFrame(size, parentWindow, this);
  if (parentWindow != nullptr && !size.isEmpty() && !newFrame->hasWindow()) {
    // No display, or not the host's window: nothing opens, and no strip is
    // decoded for nothing.
    delete newFrame;
    systemWindow = nullptr;
    return false;
  }
  newFrame->setBackground(hBackground);

  std::array<VSTGUI::CBitmap*, kStripCount> strips{};
  for (int i = 0; i < kStripCount; ++i) strips[i] = new VSTGUI::CBitmap(kFirstStrip + i);
  auto strip = [&](int image) { return strips[static_cast<std::size_t>(image - kFirstStrip)]; };
  auto forgetStrips = [&] {
    for (VSTGUI::CBitmap* b : strips) b->forget();
  };

  for (const layout::ControlPlace& place : layout::kKnobs) {
    const int frameSize = place.rect.height();
    auto* k = new VSTGUI::CAnimKnob(toRect(place.rect), this, place.index, layout::kKnobFrames,
                                    frameSize, strip(place.image), CPoint(0, 0));
    k->setValue(model.value(place.index));
    // The default-value gesture returns a knob to the parameter's initial setting.
    k->setDefaultValue(parameterRow(place.index).defaultValue);
    k->setTransparency(false);
    newFrame->addView(k);
    controls[place.index] = k;
  }
  for (const layout::ControlPlace& place : layout::kKeys) {
    VSTGUI::CControl* c = nullptr;
    if (parameterRow(place.index).control == Control::lamp) {
      c = new VSTGUI::CMovieBitmap(toRect(place.rect), this, place.index, layout::kKeyFrames,
                                   layout::kKeyFrameHeight, strip(place.image), CPoint(0, 0));
      c->setValue(0.0f);
    } else {
      c = new VSTGUI::CMovieButton(toRect(place.rect), this, place.index, layout::kKeyFrameHeight,
                                   strip(place.image), CPoint(0, 0));
      c->setValue(model.value(place.index));
    }
    c->setTransparency(false);
    newFrame->addView(c);
    controls[place.index] = c;
  }

  // After the controls: their getParameter calls refresh the derived values
  // that the unit conversions read.
  for (const layout::ReadoutPlace& place : layout::kReadouts) {
    auto* d = new VSTGUI::CParamDisplay(toRect(place.rect), nullptr, 0);
    d->setFont(VSTGUI::kFontSmall);
    d->setFontColor(kReadoutText);
    d->setBackColor(kReadoutBack);
    d->setFrameColor(kReadoutFrame);
    d->setValue(readoutValue(place.index, model.value(place.index)));
    newFrame->addView(d);
    readouts[place.index] = d;
  }

  setKnobMode(VSTGUI::kLinearMode);
  forgetStrips();

  // Nothing that came in before this point may overwrite the fresh values.
  pendingControls.store(0, std::memory_order_relaxed);
  pendingDisplays.store(0, std::memory_order_relaxed);
  uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  frame = newFrame;
  windowOpen.store(true, std::memory_order_release);
  return true;
}

void sdeditor::close() {
  windowOpen.store(false, std::memory_order_release);
  delete frame;
  frame = nullptr;
  systemWindow = nullptr;
}

void sdeditor::idle() {
  if (frame != nullptr) applyPending();
  AEffGUIEditor::idle();
}

bool sdeditor::snapshot(const char* pngPath) {
  if (frame != nullptr) applyPending();
  return AEffGUIEditor::snapshot(pngPath);
}

float sdeditor::readoutValue(std::int32_t index, float parameterValue) {
  const ParameterRow& row = kParameters[static_cast<std::size_t>(index)];
  switch (row.readout) {
    case Readout::valueTimes8: return parameterValue * 8.0f;
    case Readout::valueTimes10: return parameterValue * 10.0f;
    case Readout::units: return model.valueInUnits(row.readoutIndex);
    case Readout::none: break;
  }
  return 0.0f;
}

void sdeditor::setParameter(std::int32_t index, float value) {
  (void)value;  // the control shows what the model holds, read back below
  if (!windowOpen.load(std::memory_order_acquire)) return;
  // The indicator lane has no value: the lamp polls the model's.
  if (!holdsValue(index)) return;
  // The control shows what the model holds. The read-out's units are asked
  // for after the value: a model may bring them up to date on that read.
  const float current = model.value(index);
  pendingControlValue[index].store(current, std::memory_order_relaxed);
  pendingControls.fetch_or(1u << index, std::memory_order_release);
  if (const std::int32_t shownIn = readoutOf(index); shownIn >= 0) {
    pendingDisplayValue[shownIn].store(readoutValue(index, current), std::memory_order_relaxed);
    pendingDisplays.fetch_or(1u << shownIn, std::memory_order_release);
  }
  if (isUiThread(uiThread)) applyPending();
}

void sdeditor::applyPending() {
  if (frame == nullptr) return;
  std::uint32_t changed = pendingControls.exchange(0, std::memory_order_acquire);
  for (std::size_t i = 0; changed != 0; ++i, changed >>= 1) {
    if ((changed & 1u) != 0 && controls[i] != nullptr) {
      controls[i]->setValue(pendingControlValue[i].load(std::memory_order_relaxed));
    }
  }
  changed = pendingDisplays.exchange(0, std::memory_order_acquire);
  for (std::size_t i = 0; changed != 0; ++i, changed >>= 1) {
    if ((changed & 1u) != 0 && readouts[i] != nullptr) {
      readouts[i]->setValue(pendingDisplayValue[i].load(std::memory_order_relaxed));
    }
  }
  controls[kClipIndicator]->setValue(model.clipLamp());
}

void sdeditor::valueChanged(VSTGUI::CDrawContext* context, VSTGUI::CControl* control) {
  (void)context;
  if (control == nullptr) return;
  const std::int32_t tag = control->getTag();
  if (!holdsValue(tag)) return;
  model.userChange(tag, control->getValue());
}

VSTGUI::CControl* sdeditor::controlFor(std::int32_t index) const {
  if (frame == nullptr || static_cast<std::uint32_t>(index) >= kNumParams) return nullptr;
  return controls[static_cast<std::size_t>(index)];
}

VSTGUI::CParamDisplay* sdeditor::displayFor(std::int32_t index) const {
  if (frame == nullptr || static_cast<std::uint32_t>(index) >= kNumParams) return nullptr;
  const std::int32_t shownIn = readoutOf(index);
  return shownIn < 0 ? nullptr : readouts[static_cast<std::size_t>(shownIn)];
}

}  // namespace kelvara
