/*
 * Maps each CFont number to a fixed family, pixel height and bold flag from one table.
 */
#include "gui/cfont.h"

namespace VSTGUI {
namespace {
constexpr CFontDesc kStandardFonts[kNumStandardFonts] = {
    {"Arial", 12, true},  {"Arial", 18, false}, {"Arial", 14, false}, {"Arial", 12, false},
    {"Arial", 11, false}, {"Arial", 10, false}, {"Arial", 9, false},  {"Symbol", 13, false},
};
}  // namespace

const CFontDesc& standardFont(CFont font) {
  const int n = static_cast<int>(font);
  // Any number outside the table, such as -1 or 8, falls back to entry 0.
  return kStandardFonts[n >= 0 && n < kNumStandardFonts ? n : 0];
}

}  // namespace VSTGUI
