#include "parameters/display_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "parameters/parameter_table.h"

namespace kelvara {
namespace {

// The value with its decimals cut, not rounded, after the sixth. A float
// widens to double exactly and glibc prints a double's exact decimal
// expansion, so cutting that text truncates.
std::string_view sixTruncatedDecimals(float value, char (&digits)[512]) {
  std::snprintf(digits, sizeof digits, "%.40f", static_cast<double>(value));
  std::string_view text(digits);
  if (const auto point = text.find('.'); point != std::string_view::npos) {
    text = text.substr(0, std::min(text.size(), point + 7));
  }
  return text.substr(0, std::min(text.size(), kDisplayTextLength));
}

}  // namespace

void displayText(std::int32_t index, float value, char* text, std::size_t capacity) {
  if (text == nullptr || capacity == 0 || static_cast<std::uint32_t>(index) >= kNumParams) return;
  char digits[512];
  std::string_view shown = "";  // never a null pointer for memcpy
  switch (kParameters[static_cast<std::size_t>(index)].display) {
    case DisplayRule::value: shown = sixTruncatedDecimals(value, digits); break;
    case DisplayRule::onUnlessZero: shown = value != 0.0f ? "On" : "Off"; break;
    case DisplayRule::onAtOne: shown = value == 1.0f ? "On" : "Off"; break;
    case DisplayRule::empty: break;
  }
  const std::size_t n = std::min(shown.size(), capacity - 1);
  std::memcpy(text, shown.data(), n);
  text[n] = '\0';
}

}  // namespace kelvara
