// A host buffer of exactly the size a request promises, followed by guard
// bytes: a plug-in that writes past the promise changes the guard, and one
// that writes past the guard meets AddressSanitizer at the allocation's end.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace fuzz {

class GuardedBuffer {
 public:
  static constexpr std::size_t kGuardBytes = 64;

  // The first `bound` bytes hold `fill`; the guard holds a pattern of its own.
  GuardedBuffer(std::size_t bound, unsigned char fill);

  char* data() { return reinterpret_cast<char*>(bytes_.get()); }
  std::size_t bound() const { return bound_; }

  // Places a terminated string at the start (cut to fit the bound).
  void holdString(const std::string& text);

  // Empty while nothing past the bound was touched; otherwise what was.
  std::string guardViolation() const;
  // As guardViolation, and text written inside the bound must also end in a
  // terminator inside it. A buffer left untouched passes.
  std::string textViolation() const;

 private:
  std::size_t bound_;
  unsigned char fill_;
  std::unique_ptr<unsigned char[]> bytes_;
};

}  // namespace fuzz
