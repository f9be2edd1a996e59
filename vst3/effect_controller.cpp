// The controller half: the parameter list, values as text, the controller's
// values, the editor and its model.
#include <pluginterfaces/gui/iplugview.h>

#include <cmath>
#include <cstring>

#include "parameters/value_in_units.h"
#include "vst3/effect.h"
#include "vst3/parameter_list.h"
#include "vst3_interfaces/utf16.h"

namespace kelvara::vst3 {

using namespace Steinberg;

ParameterValues Effect::controllerValues() const {
  ParameterValues values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Each value is loaded on its own, so a change made meanwhile on another thread can leave the
    // copy mixing older and newer values.
    values[i] = controllerValue[i].load(std::memory_order_relaxed);
  }
  return values;
}

UnitContext Effect::unitContext() const {
  // Both come from the last setupProcessing, or the member defaults of 44100 and realtime before
  // it.
  return {sampleRate.load(std::memory_order_relaxed),
          renderingOffline.load(std::memory_order_relaxed)};
}

void Effect::setControllerValue(std::int32_t index, float value) {
  controllerValue[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
  // With no editor the value is only stored.
  if (editor_ != nullptr) editor_->setParameter(index, value);
}

int32 PLUGIN_API Effect::getParameterCount() { return kParameterCount; }

tresult PLUGIN_API Effect::getParameterInfo(int32 position, Vst::ParameterInfo& info) {
  // idAt gives a negative id for a position outside the list, which is refused.
  const std::int32_t id = idAt(position);
  if (id < 0) return kInvalidArgument;
  info = parameterInfo(id);
  return kResultOk;
}

tresult PLUGIN_API Effect::getParamStringByValue(Vst::ParamID id, Vst::ParamValue value,
                                                 Vst::String128 text) {
  const std::int32_t index = indexOfId(id);
  if (index < 0 || text == nullptr) return kInvalidArgument;
  char units[kUnitTextLength + 1];
  // The text is made from the given value together with every controller value and the rate and
  // render mode, so it is formatted for the value the host asks about, not only the current one.
  unitText(index, static_cast<float>(value), controllerValues(), unitContext(), units,
           sizeof units);
  // 128 is the length of String128; the copy writes within it.
  copyToUtf16(units, text, 128);
  return kResultOk;
}

tresult PLUGIN_API Effect::getParamValueByString(Vst::ParamID id, Vst::TChar* text,
                                                 Vst::ParamValue& value) {
  const std::int32_t index = indexOfId(id);
  if (index < 0 || text == nullptr) return kInvalidArgument;
  float found = 0.0f;
  // The host's text is read for at most 128 units; text that does not parse leaves value as it was
  // and returns kResultFalse.
  if (!valueFromUnitText(index, fromUtf16(text, 128).c_str(), controllerValues(), unitContext(),
                         &found)) {
    return kResultFalse;
  }
  value = found;
  return kResultOk;
}

// The values have no plain range of their own: plain is normalised.
Vst::ParamValue PLUGIN_API Effect::normalizedParamToPlain(Vst::ParamID, Vst::ParamValue value) {
  return value;
}

Vst::ParamValue PLUGIN_API Effect::plainParamToNormalized(Vst::ParamID, Vst::ParamValue plain) {
  return plain;
}

Vst::ParamValue PLUGIN_API Effect::getParamNormalized(Vst::ParamID id) {
  const std::int32_t index = indexOfId(id);
  // An unknown id reads as 0.0 rather than failing.
  return index < 0 ? 0.0 : controllerValue[static_cast<std::size_t>(index)].load();
}

tresult PLUGIN_API Effect::setParamNormalized(Vst::ParamID id, Vst::ParamValue value) {
  const std::int32_t index = indexOfId(id);
  // NaN and infinities are refused; finite values are stored as given, with no clamping to 0..1
  // here.
  if (index < 0 || !std::isfinite(value)) return kInvalidArgument;
  setControllerValue(index, static_cast<float>(value));
  return kResultOk;
}

tresult PLUGIN_API Effect::setComponentHandler(Vst::IComponentHandler* handler) {
  // Setting the same handler again changes nothing; otherwise the new one is referenced before the
  // old one is released, and null simply drops the current handler, as terminate does.
  if (handler == componentHandler) return kResultOk;
  if (handler != nullptr) handler->addRef();
  if (componentHandler != nullptr) componentHandler->release();
  componentHandler = handler;
  return kResultOk;
}

tresult PLUGIN_API Effect::valueInUnits(Vst::ParamID id, double* units) {
  const std::int32_t index = indexOfId(id);
  if (index < 0 || units == nullptr) return kInvalidArgument;
  const UnitContext context = unitContext();
  *units = kelvara::valueInUnits(index, processor.values(), context.sampleRate, context.rendering);
  return kResultOk;
}

// The model of the editor.

float Effect::value(std::int32_t index) {
  // Indexes without a value read as 0 for the editor.
  return holdsValue(index) ? controllerValue[static_cast<std::size_t>(index)].load() : 0.0f;
}

float Effect::valueInUnits(std::int32_t index) {
  const UnitContext context = unitContext();
  return kelvara::valueInUnits(index, controllerValues(), context.sampleRate, context.rendering);
}

void Effect::beginGesture(std::int32_t index) {
  // Without a handler the gesture is not passed on; the value change itself still happens in
  // userChange.
  if (holdsValue(index) && componentHandler != nullptr) {
    componentHandler->beginEdit(static_cast<Vst::ParamID>(index));
  }
}

// The value is the controller's at once and shown; the host takes it to the
// processor.
void Effect::userChange(std::int32_t index, float value) {
  if (!holdsValue(index)) return;
  // Stored and shown first, so the editor updates even when no handler is set; in that case the
  // engine does not receive the value from here.
  setControllerValue(index, value);
  if (componentHandler != nullptr) {
    componentHandler->performEdit(static_cast<Vst::ParamID>(index), value);
  }
}

void Effect::endGesture(std::int32_t index) {
  if (holdsValue(index) && componentHandler != nullptr) {
    componentHandler->endEdit(static_cast<Vst::ParamID>(index));
  }
}

}  // namespace kelvara::vst3
