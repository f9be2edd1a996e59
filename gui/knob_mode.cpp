/*
 * Keeps the library-wide knob mode in one lock-free atomic; relaxed order suffices, as nothing
 * else travels with it.
 */
#include "gui/knob_mode.h"

#include <atomic>

namespace VSTGUI {
namespace {
std::atomic<int> knobMode{kCircularMode};
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace

void setKnobMode(int mode) { knobMode.store(mode, std::memory_order_relaxed); }
int getKnobMode() { return knobMode.load(std::memory_order_relaxed); }

}  // namespace VSTGUI
