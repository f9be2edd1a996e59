// The object's life, its interfaces and its state.
#include "vst3/effect.h"

#include <pluginterfaces/base/ibstream.h>

#include "editor/editor_factory.h"
#include "vst3/state_stream.h"
#include "vst3_interfaces/interface_match.h"

namespace kelvara::vst3 {

using namespace Steinberg;

// Each controller value gets its default before the editor is made, because createEditor receives
// this object and may read the values at once.
Effect::Effect() {
  for (std::size_t i = 0; i < controllerValue.size(); ++i) {
    controllerValue[i].store(kDefaultValues[i], std::memory_order_relaxed);
  }
  editor_ = createEditor(*this);
}

// The editor closes its window first.
Effect::~Effect() {
  editor_.reset();
  // The handler holds the reference that setComponentHandler took, so it is given back here.
  if (componentHandler != nullptr) componentHandler->release();
}

tresult PLUGIN_API Effect::queryInterface(const TUID iid, void** object) {
  // A null out-pointer is rejected before anything is written.
  if (object == nullptr) return kInvalidArgument;
  void* found = nullptr;
  // FUnknown, IPluginBase and IComponent all resolve to the same IComponent pointer, so asking for
  // any of the three gives one identity.
  if (same(iid, FUnknown::iid) || same(iid, IPluginBase::iid) || same(iid, Vst::IComponent::iid)) {
    found = static_cast<Vst::IComponent*>(this);
  } else if (same(iid, Vst::IAudioProcessor::iid)) {
    found = static_cast<Vst::IAudioProcessor*>(this);
  } else if (same(iid, Vst::IProcessContextRequirements::iid)) {
    found = static_cast<Vst::IProcessContextRequirements*>(this);
  } else if (same(iid, Vst::IEditController::iid)) {
    found = static_cast<Vst::IEditController*>(this);
  } else if (same(iid, IToolRequests::iid)) {
    found = static_cast<IToolRequests*>(this);
  }
  *object = found;
  if (found == nullptr) return kNoInterface;
  // A successful query hands the caller a reference of its own, which it must release.
  addRef();
  return kResultOk;
}

// Returns the count after the increment; the count starts at 1 for the creator.
uint32 PLUGIN_API Effect::addRef() { return references.fetch_add(1) + 1; }

uint32 PLUGIN_API Effect::release() {
  const uint32 left = references.fetch_sub(1) - 1;
  // The last release deletes the object, which is why the destructor is private.
  if (left == 0) delete this;
  return left;
}

tresult PLUGIN_API Effect::initialize(FUnknown*) { return kResultOk; }

tresult PLUGIN_API Effect::terminate() {
  // Dropping the handler here gives back its reference before the host tears down.
  setComponentHandler(nullptr);
  return kResultOk;
}

// Both halves in one object: there is no controller class to create.
tresult PLUGIN_API Effect::getControllerClassId(TUID) { return kNotImplemented; }

tresult PLUGIN_API Effect::setState(IBStream* state) {
  ParameterValues values{};
  // A record that fails to read changes nothing and reports kResultFalse.
  if (!readState(state, &values)) return kResultFalse;
  for (std::int32_t i = 0; i < kNumParams; ++i) {
    if (!holdsValue(i)) continue;
    // Being one object, both halves take the value now: the engine for audio and the controller
    // for the editor and the host's queries.
    processor.setValue(i, values[static_cast<std::size_t>(i)]);
    setControllerValue(i, values[static_cast<std::size_t>(i)]);
  }
  return kResultOk;
}

tresult PLUGIN_API Effect::getState(IBStream* state) {
  // The record is written from the engine's values, not the controller's.
  return writeState(state, processor.values()) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Effect::setComponentState(IBStream* state) {
  ParameterValues values{};
  if (!readState(state, &values)) return kResultFalse;
  for (std::int32_t i = 0; i < kNumParams; ++i) {
    // Only the controller's side changes; the engine keeps its values until setState or process
    // brings new ones.
    if (holdsValue(i)) setControllerValue(i, values[static_cast<std::size_t>(i)]);
  }
  return kResultOk;
}

tresult PLUGIN_API Effect::drawSnapshot(const char* path) {
  if (path == nullptr) return kInvalidArgument;
  // An editor of its own, off-screen, over the same values.
  std::unique_ptr<AEffGUIEditor> editor = createEditor(*this);
  // A null editor, as in a build without one, or a failed snapshot both give kResultFalse.
  return editor != nullptr && editor->snapshot(path) ? kResultOk : kResultFalse;
}

}  // namespace kelvara::vst3
