/*
 * Keeps each parameter value in a relaxed atomic that any thread may read or write, and records
 * the rate and render level the next blocks use.
 */
#include "engine/processor.h"

namespace kelvara {

Processor::Processor() {
  for (std::size_t i = 0; i < parameterValues.size(); ++i) {
    parameterValues[i].store(kDefaultValues[i], std::memory_order_relaxed);
  }
}

void Processor::setValue(std::int32_t index, float value) {
  if (!holdsValue(index)) return;
  parameterValues[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
}

ParameterValues Processor::values() const {
  ParameterValues all{};
  // Read through value(), so an index that holds no value reads 0, not what its slot stores.
  for (std::int32_t i = 0; i < kNumParams; ++i) all[static_cast<std::size_t>(i)] = value(i);
  return all;
}

void Processor::prepare(float rate, ProcessLevel level) {
  sampleRate = rate;
  processLevel = level;
}

}  // namespace kelvara
