// The one stored program: the parameter values it shadows and its name. The
// parameter table says which values a program stores and in which order
// applying it sets them; the record keeps them in index order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "parameters/parameter_table.h"
#include "vst/relaxed.h"

namespace kelvara {

// How many values a program stores: every index but "Bypass" and the indicator lane.
inline constexpr std::size_t kProgramValues = [] {
  std::size_t n = 0;
  for (const ParameterRow& row : kParameters) n += row.inProgram() ? 1 : 0;
  return n;
}();

// The indexes a program stores, in the order applying it sets them.
inline constexpr std::array<ParameterIndex, kProgramValues> kApplyOrder = [] {
  std::array<ParameterIndex, kProgramValues> order{};
  for (const ParameterRow& row : kParameters) {
    if (row.inProgram()) order[static_cast<std::size_t>(row.programOrder)] = row.index;
  }
  return order;
}();

struct ProgramRecord {
  using Value = vst::Relaxed<float>;

  ProgramRecord();  // every value its default, named "Default"

  // The stored value of index; index must be one a program stores.
  Value& operator[](ParameterIndex index) { return values[slotOf(index)]; }

  static constexpr std::size_t kNameSize = 24;  // 23 characters and the terminator

  // The values in index order, skipping what a program does not store.
  std::array<Value, kProgramValues> values;
  char name[kNameSize];

 private:
  static constexpr std::size_t slotOf(ParameterIndex index) {
    std::size_t slot = 0;
    for (std::int32_t i = 0; i < index; ++i)
      slot += kParameters[static_cast<std::size_t>(i)].inProgram() ? 1 : 0;
    return slot;
  }
};

// Values and the name follow each other with no gap: the record's layout.
static_assert(sizeof(ProgramRecord) == kProgramValues * sizeof(float) + ProgramRecord::kNameSize);

}  // namespace kelvara
