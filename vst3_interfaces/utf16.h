// Text between our 8-bit strings and the UTF-16 strings of the VST3
// interfaces. Our names and value texts are ASCII; other characters come and
// go as '?' rather than being cut apart.
#pragma once

#include <pluginterfaces/vst/vsttypes.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvara::vst3 {

// Writes text into target, cut to capacity - 1 characters and terminated.
inline void copyToUtf16(std::string_view text, Steinberg::Vst::TChar* target,
                        std::size_t capacity) {
  if (capacity == 0) return;
  std::size_t n = 0;
  for (; n < text.size() && n + 1 < capacity; ++n) {
    const auto c = static_cast<unsigned char>(text[n]);
    target[n] = c < 0x80 ? static_cast<Steinberg::Vst::TChar>(c) : u'?';
  }
  target[n] = 0;
}

// The terminated UTF-16 text, at most limit characters of it, as 8-bit text.
inline std::string fromUtf16(const Steinberg::Vst::TChar* text, std::size_t limit = 4096) {
  std::string result;
  if (text == nullptr) return result;
  for (std::size_t n = 0; n < limit && text[n] != 0; ++n) {
    result.push_back(text[n] < 0x80 ? static_cast<char>(text[n]) : '?');
  }
  return result;
}

}  // namespace kelvara::vst3
