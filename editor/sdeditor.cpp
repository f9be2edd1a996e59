#include "sdeditor.h"

#include "audio_effect.h"
#include "canimknob.h"
#include "cbitmap.h"
#include "cframe.h"
#include "cmoviebitmap.h"
#include "cmoviebutton.h"
#include "cparamdisplay.h"
#include "knob_mode.h"
#include "parameter_index.h"

namespace kelvara {
namespace {

using VSTGUI::CPoint;
using VSTGUI::CRect;

constexpr int kBackgroundId = 128;
constexpr int kKnobFrames = 91;
constexpr int kSmallKnobSize = 46;
constexpr int kLargeKnobSize = 80;
constexpr int kButtonHeight = 20;
constexpr int kLampFrames = 2;

constexpr VSTGUI::CColor kReadoutText{0, 255, 0, 255};
constexpr VSTGUI::CColor kReadoutBack{0, 0, 0, 255};
constexpr VSTGUI::CColor kReadoutFrame{127, 127, 127, 255};

// The parameter whose read-out a change of index refreshes; -1 for none.
vst::VstInt32 readoutOf(vst::VstInt32 index) {
  switch (index) {
    case kMono:
    case kBypass:
    case kPhaseFlip:
    case kLpOn:
    case kHpOn:
    case kPeakOn:
    case kShelfOn:
    case kFullQualityOnRender:
      return -1;
    case kBoost:  // the Drive read-out's decibels depend on Boost too
      return kDrive;
    default:
      return index;
  }
}

bool isUiThread(const std::atomic<std::thread::id>& ui) {
  return std::this_thread::get_id() == ui.load(std::memory_order_relaxed);
}

}  // namespace

sdeditor::sdeditor(vst::AudioEffect* effect) : AEffGUIEditor(effect) {
  hBackground = new VSTGUI::CBitmap(kBackgroundId);
  rect.top = 0;
  rect.left = 0;
  rect.bottom = static_cast<std::int16_t>(hBackground->getHeight());
  rect.right = static_cast<std::int16_t>(hBackground->getWidth());
}

sdeditor::~sdeditor() {
  // A host that released the effect with the window open leaks nothing.
  close();
  if (hBackground != nullptr) hBackground->forget();
  hBackground = nullptr;
}

bool sdeditor::open(void* parentWindow) {
  // A second open without a close replaces the window instead of leaking it.
  if (frame != nullptr) close();
  systemWindow = parentWindow;

  smallKnobBitmap = new VSTGUI::CBitmap(129);
  largeKnobBitmap = new VSTGUI::CBitmap(130);
  hpOnBitmap = new VSTGUI::CBitmap(131);
  peakOnBitmap = new VSTGUI::CBitmap(132);
  shelfOnBitmap = new VSTGUI::CBitmap(133);
  lpOnBitmap = new VSTGUI::CBitmap(134);
  boostBitmap = new VSTGUI::CBitmap(135);
  lampBitmap = new VSTGUI::CBitmap(136);
  bypassBitmap = new VSTGUI::CBitmap(137);
  monoBitmap = new VSTGUI::CBitmap(138);
  phaseFlipBitmap = new VSTGUI::CBitmap(139);
  fullQualityBitmap = new VSTGUI::CBitmap(140);
  VSTGUI::CBitmap* const strips[] = {
      smallKnobBitmap, largeKnobBitmap, hpOnBitmap,  peakOnBitmap, shelfOnBitmap, lpOnBitmap,
      boostBitmap,     lampBitmap,      bypassBitmap, monoBitmap,  phaseFlipBitmap,
      fullQualityBitmap};

  const CRect size(0, 0, hBackground->getWidth(), hBackground->getHeight());
  auto* newFrame = new VSTGUI::CFrame(size, parentWindow, this);
  if (parentWindow != nullptr && !size.isEmpty() && !newFrame->hasWindow()) {
    // No display, or not the host's window: nothing opens.
    delete newFrame;
    for (VSTGUI::CBitmap* strip : strips) strip->forget();
    systemWindow = nullptr;
    return false;
  }
  newFrame->setBackground(hBackground);

  auto knob = [&](const CRect& r, vst::VstInt32 tag, VSTGUI::CBitmap* strip, int frameSize,
                  float defaultValue) {
    auto* k = new VSTGUI::CAnimKnob(r, this, tag, kKnobFrames, frameSize, strip, CPoint(0, 0));
    k->setValue(effect->getParameter(tag));
    k->setDefaultValue(defaultValue);
    k->setTransparency(false);
    newFrame->addView(k);
    return k;
  };
  auto button = [&](const CRect& r, vst::VstInt32 tag, VSTGUI::CBitmap* strip) {
    auto* b = new VSTGUI::CMovieButton(r, this, tag, kButtonHeight, strip, CPoint(0, 0));
    b->setValue(effect->getParameter(tag));
    b->setTransparency(false);
    newFrame->addView(b);
    return b;
  };

  hpFreqKnob = knob(CRect(40, 45, 86, 91), kHpFreq, smallKnobBitmap, kSmallKnobSize, 0.0f);
  peakFreqKnob = knob(CRect(90, 45, 136, 91), kPeakFreq, smallKnobBitmap, kSmallKnobSize, 0.4f);
  shelfFreqKnob =
      knob(CRect(140, 45, 186, 91), kShelfFreq, smallKnobBitmap, kSmallKnobSize, 0.5f);
  cutoffKnob = knob(CRect(190, 45, 236, 91), kCutoff, smallKnobBitmap, kSmallKnobSize, 1.0f);
  peakGainKnob = knob(CRect(90, 115, 136, 161), kPeakGain, smallKnobBitmap, kSmallKnobSize, 0.5f);
  shelfGainKnob =
      knob(CRect(140, 115, 186, 161), kShelfGain, smallKnobBitmap, kSmallKnobSize, 0.5f);
  resonanceKnob =
      knob(CRect(190, 115, 236, 161), kResonance, smallKnobBitmap, kSmallKnobSize, 0.0f);
  analogDriftKnob =
      knob(CRect(550, 115, 596, 161), kAnalogDrift, smallKnobBitmap, kSmallKnobSize, 0.155f);
  noiseKnob = knob(CRect(600, 115, 646, 161), kNoise, smallKnobBitmap, kSmallKnobSize, 0.12f);
  qualityKnob = knob(CRect(650, 115, 696, 161), kQuality, smallKnobBitmap, kSmallKnobSize, 0.16f);
  biasKnob = knob(CRect(265, 80, 345, 160), kBias, largeKnobBitmap, kLargeKnobSize, 0.5f);
  driveKnob = knob(CRect(355, 80, 435, 160), kDrive, largeKnobBitmap, kLargeKnobSize, 0.2f);
  volumeKnob = knob(CRect(445, 80, 525, 160), kVolume, largeKnobBitmap, kLargeKnobSize, 0.5f);
  hpOnButton = button(CRect(40, 90, 80, 110), kHpOn, hpOnBitmap);
  peakOnButton = button(CRect(90, 90, 130, 110), kPeakOn, peakOnBitmap);
  shelfOnButton = button(CRect(140, 90, 180, 110), kShelfOn, shelfOnBitmap);
  lpOnButton = button(CRect(190, 90, 230, 110), kLpOn, lpOnBitmap);
  clipLamp = new VSTGUI::CMovieBitmap(CRect(415, 55, 455, 75), this, kClipIndicator, kLampFrames,
                                      kButtonHeight, lampBitmap, CPoint(0, 0));
  clipLamp->setValue(0.0f);
  clipLamp->setTransparency(false);
  newFrame->addView(clipLamp);
  boostButton = button(CRect(325, 55, 365, 75), kBoost, boostBitmap);
  bypassButton = button(CRect(550, 50, 610, 70), kBypass, bypassBitmap);
  monoButton = button(CRect(615, 50, 675, 70), kMono, monoBitmap);
  phaseFlipButton = button(CRect(680, 50, 740, 70), kPhaseFlip, phaseFlipBitmap);
  fullQualityButton = button(CRect(700, 90, 740, 110), kFullQualityOnRender, fullQualityBitmap);

  // After the controls: their getParameter calls refresh the derived values
  // that the unit conversions read.
  auto display = [&](const CRect& r, float shown) {
    auto* d = new VSTGUI::CParamDisplay(r, nullptr, 0);
    d->setFont(VSTGUI::kFontSmall);
    d->setFontColor(kReadoutText);
    d->setBackColor(kReadoutBack);
    d->setFrameColor(kReadoutFrame);
    d->setValue(shown);
    newFrame->addView(d);
    return d;
  };
  vst::AudioEffect* fx = effect;
  hpFreqDisplay = display(CRect(40, 20, 80, 40), fx->getParameterValueInUnits(kHpFreq));
  peakFreqDisplay = display(CRect(90, 20, 130, 40), fx->getParameterValueInUnits(kPeakFreq));
  shelfFreqDisplay = display(CRect(140, 20, 180, 40), fx->getParameterValueInUnits(kShelfFreq));
  cutoffDisplay = display(CRect(190, 20, 230, 40), fx->getParameterValueInUnits(kCutoff));
  peakGainDisplay = display(CRect(90, 160, 130, 180), fx->getParameterValueInUnits(kPeakGain));
  shelfGainDisplay =
      display(CRect(140, 160, 180, 180), fx->getParameterValueInUnits(kShelfGain));
  resonanceDisplay = display(CRect(190, 160, 230, 180), fx->getParameter(kResonance) * 8.0f);
  biasDisplay = display(CRect(280, 55, 320, 75), fx->getParameter(kBias) * 10.0f);
  driveDisplay = display(CRect(370, 55, 410, 75), fx->getParameterValueInUnits(kDrive));
  volumeDisplay = display(CRect(460, 55, 500, 75), fx->getParameterValueInUnits(kVolume));
  analogDriftDisplay =
      display(CRect(550, 90, 590, 110), fx->getParameterValueInUnits(kAnalogDrift));
  noiseDisplay = display(CRect(600, 90, 640, 110), fx->getParameterValueInUnits(kNoise));
  qualityDisplay = display(CRect(650, 90, 690, 110), fx->getParameterValueInUnits(kQuality));

  setKnobMode(VSTGUI::kLinearMode);
  for (VSTGUI::CBitmap* strip : strips) strip->forget();

  // Nothing that came in before this point may overwrite the fresh values.
  pendingControls.store(0, std::memory_order_relaxed);
  pendingDisplays.store(0, std::memory_order_relaxed);
  lampValue.store(0.0f, std::memory_order_relaxed);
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

float sdeditor::readoutValue(vst::VstInt32 index, float parameterValue) {
  switch (index) {
    case kResonance: return parameterValue * 8.0f;
    case kBias: return parameterValue * 10.0f;
    case kBoost: return effect->getParameterValueInUnits(kDrive);
    default: return effect->getParameterValueInUnits(index);
  }
}

void sdeditor::setParameter(vst::VstInt32 index, float value) {
  if (!windowOpen.load(std::memory_order_acquire)) return;
  if (static_cast<std::uint32_t>(index) >= kSlots) return;
  if (index == kClipIndicator) {
    lampValue.store(value, std::memory_order_relaxed);
    return;
  }
  // The control shows what the effect holds; reading it also refreshes the
  // derived values that the read-out's conversion uses.
  const float current = effect->getParameter(index);
  pendingControlValue[index].store(current, std::memory_order_relaxed);
  pendingControls.fetch_or(1u << index, std::memory_order_release);
  if (const vst::VstInt32 shownIn = readoutOf(index); shownIn >= 0) {
    pendingDisplayValue[shownIn].store(readoutValue(index, current), std::memory_order_relaxed);
    pendingDisplays.fetch_or(1u << shownIn, std::memory_order_release);
  }
  if (isUiThread(uiThread)) applyPending();
}

void sdeditor::applyPending() {
  if (frame == nullptr) return;
  std::uint32_t controls = pendingControls.exchange(0, std::memory_order_acquire);
  for (int i = 0; controls != 0; ++i, controls >>= 1) {
    if ((controls & 1u) == 0) continue;
    if (VSTGUI::CControl* c = controlFor(i)) {
      c->setValue(pendingControlValue[i].load(std::memory_order_relaxed));
    }
  }
  std::uint32_t displays = pendingDisplays.exchange(0, std::memory_order_acquire);
  for (int i = 0; displays != 0; ++i, displays >>= 1) {
    if ((displays & 1u) == 0) continue;
    if (VSTGUI::CParamDisplay* d = displayFor(i)) {
      d->setValue(pendingDisplayValue[i].load(std::memory_order_relaxed));
    }
  }
  clipLamp->setValue(lampValue.load(std::memory_order_relaxed));
}

void sdeditor::valueChanged(VSTGUI::CDrawContext* context, VSTGUI::CControl* control) {
  (void)context;
  if (control == nullptr) return;
  const vst::VstInt32 tag = control->getTag();
  if (static_cast<std::uint32_t>(tag) >= kSlots || tag == kClipIndicator) return;
  effect->setParameterAutomated(tag, control->getValue());
}

VSTGUI::CControl* sdeditor::controlFor(vst::VstInt32 index) const {
  if (frame == nullptr) return nullptr;
  switch (index) {
    case kCutoff: return cutoffKnob;
    case kResonance: return resonanceKnob;
    case kDrive: return driveKnob;
    case kBias: return biasKnob;
    case kVolume: return volumeKnob;
    case kMono: return monoButton;
    case kBypass: return bypassButton;
    case kPhaseFlip: return phaseFlipButton;
    case kBoost: return boostButton;
    case kLpOn: return lpOnButton;
    case kClipIndicator: return clipLamp;
    case kHpOn: return hpOnButton;
    case kHpFreq: return hpFreqKnob;
    case kPeakOn: return peakOnButton;
    case kPeakFreq: return peakFreqKnob;
    case kPeakGain: return peakGainKnob;
    case kShelfOn: return shelfOnButton;
    case kShelfFreq: return shelfFreqKnob;
    case kShelfGain: return shelfGainKnob;
    case kNoise: return noiseKnob;
    case kQuality: return qualityKnob;
    case kFullQualityOnRender: return fullQualityButton;
    case kAnalogDrift: return analogDriftKnob;
    default: return nullptr;
  }
}

VSTGUI::CParamDisplay* sdeditor::displayFor(vst::VstInt32 index) const {
  if (frame == nullptr) return nullptr;
  switch (index) {
    case kCutoff: return cutoffDisplay;
    case kResonance: return resonanceDisplay;
    case kDrive:
    case kBoost: return driveDisplay;
    case kBias: return biasDisplay;
    case kVolume: return volumeDisplay;
    case kHpFreq: return hpFreqDisplay;
    case kPeakFreq: return peakFreqDisplay;
    case kPeakGain: return peakGainDisplay;
    case kShelfFreq: return shelfFreqDisplay;
    case kShelfGain: return shelfGainDisplay;
    case kNoise: return noiseDisplay;
    case kQuality: return qualityDisplay;
    case kAnalogDrift: return analogDriftDisplay;
    default: return nullptr;
  }
}

}  // namespace kelvara
