// The 23 parameter indexes described once: the engine, every plug-in format,
// the program, the editor and the tests read these rows. A parameter's name,
// default, place in the program or text rule changes here and nowhere else.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "parameters/parameter_index.h"

namespace kelvara {

// What the host's display text shows.
enum class DisplayRule : std::uint8_t {
  value,         // the normalised value, six truncated decimals, 8 characters
  onUnlessZero,  // "On" or "Off": on at anything but exactly 0 (Bypass)
  onAtOne,       // "On" or "Off": on only at exactly 1 (Phase Flip)
  empty,         // the indicator lane
};

// The value in units that the editor's read-outs show (kHz, Hz, dB); the
// formulas are in derived_values.h.
enum class Units : std::uint8_t {
  none,
  cutoffKilohertz,       // the stored "Cutoff" in kHz
  driveDecibels,         // the drive gain in dB, from "Drive" and "Boost"
  volumeDecibels,        // the output gain in dB
  hpFreqHertz,           // the high-pass corner, whatever "HP On" holds
  peakFreqKilohertz,     // the stored peak centre in kHz
  peakGainDecibels,      // the stored peak gain
  shelfFreqKilohertz,    // the stored shelf corner in kHz
  shelfGainDecibels,     // the stored shelf gain
  noiseDecibels,         // the hiss level in dB
  oversampledKilohertz,  // the stored oversampled rate in kHz
  driftDecibels,         // the drift depth in dB
};

// What the editor shows a parameter with.
enum class Control : std::uint8_t { smallKnob, largeKnob, key, lamp };

// How a change of the parameter reaches an editor read-out.
enum class Readout : std::uint8_t {
  none,
  units,         // the read-out of readoutIndex shows that index's value in units
  valueTimes8,   // the value scaled, no units (Resonance)
  valueTimes10,  // (Bias)
};

struct ParameterRow {
  ParameterIndex index;
  std::string_view name;  // as the host shows it; empty for the indicator lane
  float defaultValue;     // single precision, as the program and the live field hold it
  // Where applying a program sets it: 0 first. -1 for the indexes a program
  // does not store (Bypass, the indicator lane).
  std::int8_t programOrder;
  DisplayRule display;
  Units units;
  Control control;
  Readout readout;
  ParameterIndex readoutIndex;  // the read-out a change refreshes (Boost: Drive's)

  // A program stores the value, and setParameter writes it there too.
  constexpr bool inProgram() const { return programOrder >= 0; }
};

// Labels are empty for every index: the editor's read-outs carry the units.
inline constexpr std::array<ParameterRow, kNumParams> kParameters{{
    {kCutoff, "Cutoff", 1.0f, 0, DisplayRule::value, Units::cutoffKilohertz, Control::smallKnob,
     Readout::units, kCutoff},
    {kResonance, "Resonance", 0.0f, 1, DisplayRule::value, Units::none, Control::smallKnob,
     Readout::valueTimes8, kResonance},
    {kDrive, "Drive", 0.2f, 3, DisplayRule::value, Units::driveDecibels, Control::largeKnob,
     Readout::units, kDrive},
    {kBias, "Bias", 0.5f, 2, DisplayRule::value, Units::none, Control::largeKnob,
     Readout::valueTimes10, kBias},
    {kVolume, "Volume", 0.5f, 4, DisplayRule::value, Units::volumeDecibels, Control::largeKnob,
     Readout::units, kVolume},
    {kMono, "Mono", 0.0f, 6, DisplayRule::value, Units::none, Control::key, Readout::none, kMono},
    {kBypass, "Bypass", 0.0f, -1, DisplayRule::onUnlessZero, Units::none, Control::key,
     Readout::none, kBypass},
    {kPhaseFlip, "Phase Flip", 0.0f, 5, DisplayRule::onAtOne, Units::none, Control::key,
     Readout::none, kPhaseFlip},
    // The Drive read-out's decibels depend on Boost too.
    {kBoost, "Boost", 0.0f, 7, DisplayRule::value, Units::none, Control::key, Readout::units,
     kDrive},
    {kLpOn, "LP On", 0.0f, 8, DisplayRule::value, Units::none, Control::key, Readout::none, kLpOn},
    {kClipIndicator, "", 0.0f, -1, DisplayRule::empty, Units::none, Control::lamp, Readout::none,
     kClipIndicator},
    {kHpOn, "HP On", 0.0f, 9, DisplayRule::value, Units::none, Control::key, Readout::none, kHpOn},
    {kHpFreq, "HP Freq", 0.0f, 10, DisplayRule::value, Units::hpFreqHertz, Control::smallKnob,
     Readout::units, kHpFreq},
    {kPeakOn, "Peak On", 0.0f, 11, DisplayRule::value, Units::none, Control::key, Readout::none,
     kPeakOn},
    {kPeakFreq, "Peak Freq", 0.4f, 12, DisplayRule::value, Units::peakFreqKilohertz,
     Control::smallKnob, Readout::units, kPeakFreq},
    {kPeakGain, "Peak Gain", 0.5f, 13, DisplayRule::value, Units::peakGainDecibels,
     Control::smallKnob, Readout::units, kPeakGain},
    {kShelfOn, "Shelf On", 0.0f, 14, DisplayRule::value, Units::none, Control::key, Readout::none,
     kShelfOn},
    {kShelfFreq, "Shelf Freq", 0.5f, 15, DisplayRule::value, Units::shelfFreqKilohertz,
     Control::smallKnob, Readout::units, kShelfFreq},
    {kShelfGain, "Shelf Gain", 0.5f, 16, DisplayRule::value, Units::shelfGainDecibels,
     Control::smallKnob, Readout::units, kShelfGain},
    {kNoise, "Noise", 0.12f, 17, DisplayRule::value, Units::noiseDecibels, Control::smallKnob,
     Readout::units, kNoise},
    {kQuality, "Quality", 0.16f, 18, DisplayRule::value, Units::oversampledKilohertz,
     Control::smallKnob, Readout::units, kQuality},
    {kFullQualityOnRender, "Full Quality on Render", 1.0f, 19, DisplayRule::value, Units::none,
     Control::key, Readout::none, kFullQualityOnRender},
    {kAnalogDrift, "Analog Drift", 0.155f, 20, DisplayRule::value, Units::driftDecibels,
     Control::smallKnob, Readout::units, kAnalogDrift},
}};

constexpr const ParameterRow& parameterRow(ParameterIndex index) { return kParameters[index]; }

// Rows are in index order, so kParameters[i] describes index i.
static_assert([] {
  for (std::size_t i = 0; i < kParameters.size(); ++i) {
    if (kParameters[i].index != static_cast<ParameterIndex>(i)) return false;
  }
  return true;
}());

// The names fit the 24 bytes the plug-in writes for a name.
static_assert([] {
  for (const ParameterRow& row : kParameters) {
    if (row.name.size() > 23) return false;
  }
  return true;
}());

// Only indexes that hold a value are stored in a program, and the program
// orders count 0, 1, 2, ... without a gap or a repeat.
static_assert([] {
  std::array<int, kNumParams> seen{};
  int stored = 0;
  for (const ParameterRow& row : kParameters) {
    if (!row.inProgram()) continue;
    if (!holdsValue(row.index) || row.programOrder >= kNumParams) return false;
    ++seen[static_cast<std::size_t>(row.programOrder)];
    ++stored;
  }
  for (int i = 0; i < kNumParams; ++i) {
    if (seen[static_cast<std::size_t>(i)] != (i < stored ? 1 : 0)) return false;
  }
  return true;
}());

// Every parameter's value by index; the indicator lane's slot holds 0.
using ParameterValues = std::array<float, kNumParams>;

inline constexpr ParameterValues kDefaultValues = [] {
  ParameterValues values{};
  for (const ParameterRow& row : kParameters) values[row.index] = row.defaultValue;
  return values;
}();

}  // namespace kelvara
