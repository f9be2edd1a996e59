// A value that one thread writes whole and others read whenever they like,
// with no ordering between them: a plain load or store on x86-64, but
// well-defined for the compiler and for ThreadSanitizer.
#pragma once

#include <atomic>

namespace vst {

template <typename T>
class Relaxed {
 public:
  constexpr Relaxed(T initial = T{}) noexcept : value(initial) {}
  Relaxed(const Relaxed& other) noexcept : value(other.load()) {}
  Relaxed& operator=(const Relaxed& other) noexcept {
    store(other.load());
    return *this;
  }
  Relaxed& operator=(T v) noexcept {
    store(v);
    return *this;
  }
  operator T() const noexcept { return load(); }

  T load() const noexcept { return value.load(std::memory_order_relaxed); }
  void store(T v) noexcept { value.store(v, std::memory_order_relaxed); }

 private:
  std::atomic<T> value;
  static_assert(std::atomic<T>::is_always_lock_free, "must stay a plain store");
};

}  // namespace vst
