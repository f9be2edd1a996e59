/*
 * Records a controller's edit calls under one mutex. Every begin, perform and end goes into a full
 * log, and each perform also goes into a second list that the processor side drains. Both lists
 * are taken out by swapping in an empty list.
 */
#include "host/vst3/component_handler.h"

namespace host {

using namespace Steinberg;

std::vector<ComponentHandler::Edit> ComponentHandler::takeEdits() {
  std::lock_guard lock(mutex_);
  // std::exchange hands back the whole list and leaves it empty, so each edit is returned only
  // once.
  return std::exchange(edits_, {});
}

std::vector<ComponentHandler::Edit> ComponentHandler::takePerformed() {
  std::lock_guard lock(mutex_);
  return std::exchange(performed_, {});
}

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** object) {
  if (isInterface<FUnknown>(iid) || isInterface<Vst::IComponentHandler>(iid)) {
    *object = this;
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API ComponentHandler::beginEdit(Vst::ParamID id) {
  std::lock_guard lock(mutex_);
  edits_.push_back({Edit::begin, id, 0.0});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue value) {
  std::lock_guard lock(mutex_);
  edits_.push_back({Edit::perform, id, value});
  performed_.push_back({Edit::perform, id, value});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(Vst::ParamID id) {
  std::lock_guard lock(mutex_);
  edits_.push_back({Edit::end, id, 0.0});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32) { return kResultOk; }

}  // namespace host
