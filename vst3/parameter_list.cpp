#include "vst3/parameter_list.h"

#include "vst3_interfaces/utf16.h"

namespace kelvara::vst3 {

using Steinberg::Vst::ParameterInfo;

ParameterInfo parameterInfo(std::int32_t index) {
  const ParameterRow& row = kParameters[static_cast<std::size_t>(index)];
  ParameterInfo info{};
  info.id = static_cast<Steinberg::Vst::ParamID>(index);
  copyToUtf16(row.name, info.title, std::size(info.title));
  copyToUtf16(row.name, info.shortTitle, std::size(info.shortTitle));
  // The value texts carry their units ("+1.9 dB"); a unit here too would
  // show twice in hosts that append it.
  copyToUtf16("", info.units, std::size(info.units));
  // Switches are on or off; the knobs are continuous.
  info.stepCount = row.control == Control::key ? 1 : 0;
  info.defaultNormalizedValue = row.defaultValue;
  info.unitId = Steinberg::Vst::kRootUnitId;
  info.flags = ParameterInfo::kCanAutomate;
  if (index == kBypass) info.flags |= ParameterInfo::kIsBypass;
  return info;
}

}  // namespace kelvara::vst3
