#include "parameters/unit_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "parameters/value_in_units.h"

namespace kelvara {
namespace {

// Whether the engine hears a switch's value as on.
bool switchIsOn(std::int32_t index, float value) {
  switch (index) {
    case kBypass: return value != 0.0f;
    case kFullQualityOnRender:
    case kBoost: return value > 0.0f;
    default: return value == 1.0f;
  }
}

bool isSwitch(std::int32_t index) { return kParameters[index].control == Control::key; }

// The number a read-out shows, and its unit's text and decimals.
struct Shown {
  double number;
  const char* format;
};

Shown shownFor(std::int32_t index, float value, const ParameterValues& values,
               const UnitContext& context) {
  const ParameterRow& row = kParameters[index];
  if (row.readout == Readout::valueTimes8) return {value * 8.0, "%.2f"};
  if (row.readout == Readout::valueTimes10) return {value * 10.0, "%.2f"};
  ParameterValues with = values;
  with[index] = value;
  const double units = valueInUnits(index, with, context.sampleRate, context.rendering);
  switch (row.units) {
    case Units::cutoffKilohertz:
    case Units::peakFreqKilohertz:
    case Units::shelfFreqKilohertz: return {units, "%.2f kHz"};
    case Units::oversampledKilohertz: return {units, "%.1f kHz"};
    case Units::hpFreqHertz: return {units, "%.1f Hz"};
    case Units::driveDecibels:
    case Units::volumeDecibels:
    case Units::peakGainDecibels:
    case Units::shelfGainDecibels:
    case Units::noiseDecibels:
    case Units::driftDecibels: return {units, "%+.1f dB"};
    case Units::none: break;
  }
  return {value, "%.3f"};
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The number of text in the read-out's own unit: a frequency may come in Hz
// or kHz whichever the read-out shows. False for a unit of another kind.
bool numberInShownUnit(Units units, std::string_view text, double* number) {
  // from_chars reads the C locale's numbers whatever locale the host set.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // "-inf dB" is the text of silence.
  if (error != std::errc() || std::isnan(parsed)) return false;
  const std::string_view unit = trimmed(text.substr(static_cast<std::size_t>(end - text.data())));
  const bool kilohertzShown =
      units == Units::cutoffKilohertz || units == Units::peakFreqKilohertz ||
      units == Units::shelfFreqKilohertz || units == Units::oversampledKilohertz;
  if (unit.empty()) {
    *number = parsed;
  } else if (equalsIgnoringCase(unit, "khz") && (kilohertzShown || units == Units::hpFreqHertz)) {
    *number = kilohertzShown ? parsed : parsed * 1000.0;
  } else if (equalsIgnoringCase(unit, "hz") && (kilohertzShown || units == Units::hpFreqHertz)) {
    *number = kilohertzShown ? parsed * 0.001 : parsed;
  } else if (equalsIgnoringCase(unit, "db") && !kilohertzShown && units != Units::hpFreqHertz &&
             units != Units::none) {
    *number = parsed;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void unitText(std::int32_t index, float value, const ParameterValues& values,
              const UnitContext& context, char* text, std::size_t capacity) {
  if (capacity == 0) return;
  text[0] = '\0';
  if (!holdsValue(index)) return;
  if (isSwitch(index)) {
    std::snprintf(text, capacity, "%s", switchIsOn(index, value) ? "On" : "Off");
    return;
  }
  const Shown shown = shownFor(index, value, values, context);
  char full[32];
  std::snprintf(full, sizeof full, shown.format, shown.number);
  // A number that rounds to zero shows no minus sign: "-0.0 dB" would read
  // back as a different value from "+0.0 dB".
  if (full[0] == '-' && std::strspn(full + 1, "0.") == std::strcspn(full + 1, " ")) {
    std::memmove(full, full + 1, std::strlen(full));
    if (shown.format[1] == '+') {
      std::memmove(full + 1, full, std::strlen(full) + 1);
      full[0] = '+';
    }
  }
  std::snprintf(text, capacity, "%s", full);
}

bool valueFromUnitText(std::int32_t index, const char* text, const ParameterValues& values,
                       const UnitContext& context, float* value) {
  if (!holdsValue(index) || text == nullptr) return false;
  const std::string_view s = trimmed(text);
  if (isSwitch(index)) {
    if (equalsIgnoringCase(s, "on")) {
      *value = 1.0f;
    } else if (equalsIgnoringCase(s, "off")) {
      *value = 0.0f;
    } else {
      double number = 0.0;
      if (!numberInShownUnit(Units::none, s, &number)) return false;
      *value = number >= 0.5 ? 1.0f : 0.0f;
    }
    return true;
  }
  double target = 0.0;
  if (!numberInShownUnit(kParameters[index].units, s, &target)) return false;
  // Every shown number rises with the value, so the value is found by halving
  // the range: the least value that shows at least the target, or the one
  // just below it where that one is nearer.
  const auto shownAt = [&](float v) { return shownFor(index, v, values, context).number; };
  float low = 0.0f, high = 1.0f;
  if (shownAt(high) <= target) {
    *value = high;
    return true;
  }
  if (shownAt(low) >= target) {
    *value = low;
    return true;
  }
  while (std::nextafter(low, high) < high) {
    const float middle = low + (high - low) * 0.5f;
    if (middle <= low || middle >= high) break;
    (shownAt(middle) < target ? low : high) = middle;
  }
  *value = std::fabs(shownAt(low) - target) < std::fabs(shownAt(high) - target) ? low : high;
  return true;
}

}  // namespace kelvara
