/*
 * Allocates bound plus kGuardBytes bytes, fills the bound with fill_ and the guard with an
 * index-dependent pattern, then checks after the plug-in writes whether the guard changed or
 * written text lacks a terminator.
 */
#include "tests/fuzz/guarded_buffer.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace fuzz {
namespace {

unsigned char guardByte(std::size_t i) { return static_cast<unsigned char>(0x5A ^ (i * 37)); }

}  // namespace

GuardedBuffer::GuardedBuffer(std::size_t bound, unsigned char fill)
    : bound_(bound), fill_(fill), bytes_(new unsigned char[bound + kGuardBytes]) {
  std::fill_n(bytes_.get(), bound_, fill_);
  for (std::size_t i = 0; i < kGuardBytes; ++i) bytes_[bound_ + i] = guardByte(i);
}

void GuardedBuffer::holdString(const std::string& text) {
  // With bound 0, bound_ - 1 would wrap and there is no room even for a terminator.
  if (bound_ == 0) return;
  const std::size_t n = std::min(text.size(), bound_ - 1);
  std::memcpy(bytes_.get(), text.data(), n);
  bytes_[n] = 0;
}

std::string GuardedBuffer::guardViolation() const {
  std::size_t last = 0;
  for (std::size_t i = 0; i < kGuardBytes; ++i) {
    // last keeps the furthest changed guard byte, so a change at guard index 2 reports 3 bytes
    // past the bound.
    if (bytes_[bound_ + i] != guardByte(i)) last = i + 1;
  }
  if (last == 0) return {};
  std::ostringstream what;
  what << "wrote " << last << " byte(s) past the " << bound_ << "-byte bound";
  return what.str();
}

std::string GuardedBuffer::textViolation() const {
  if (std::string guard = guardViolation(); !guard.empty()) return guard;
  const unsigned char* begin = bytes_.get();
  const unsigned char* end = begin + bound_;
  const bool touched = std::any_of(begin, end, [this](unsigned char b) { return b != fill_; });
  // A buffer still all fill passes; once any byte differs, a zero must lie within the bound.
  if (!touched || std::find(begin, end, 0) != end) return {};
  std::ostringstream what;
  what << "wrote text without a terminator inside the " << bound_ << "-byte bound";
  return what.str();
}

}  // namespace fuzz
