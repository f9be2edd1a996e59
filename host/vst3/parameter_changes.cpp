/*
 * Serves a block's parameter changes from storage sized once. ParameterChanges owns a fixed set of
 * queues and hands out the first used_ of them by index. It claims the next free queue, reset to
 * the new id, when a parameter first appears, and clear only rewinds that count.
 */
#include "host/vst3/parameter_changes.h"

namespace host {

using namespace Steinberg;

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID iid, void** object) {
  if (isInterface<FUnknown>(iid) || isInterface<Vst::IParamValueQueue>(iid)) {
    *object = this;
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset,
                                             Vst::ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kInvalidArgument;
  sampleOffset = points_[static_cast<std::size_t>(index)].offset;
  value = points_[static_cast<std::size_t>(index)].value;
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value,
                                             int32& index) {
  // A full queue refuses the point rather than let push_back reallocate, so a queue made with room
  // for 16 keeps at most 16.
  if (points_.size() == points_.capacity()) return kOutOfMemory;
  index = getPointCount();
  points_.push_back({sampleOffset, value});
  return kResultOk;
}

ParameterChanges::ParameterChanges(int queues, int points) {
  // Reserving first lets emplace_back build every queue in place, each with its own point
  // capacity.
  queues_.reserve(static_cast<std::size_t>(queues));
  for (int i = 0; i < queues; ++i) queues_.emplace_back(points);
}

bool ParameterChanges::add(Vst::ParamID id, int32 offset, Vst::ParamValue value) {
  int32 index = 0;
  Vst::IParamValueQueue* queue = addParameterData(id, index);
  int32 point = 0;
  // Returns false when every queue is taken by other ids or the parameter's queue is full. For
  // example, with room for 2 queues, ids 5, 7 and 5 succeed and then id 9 fails.
  return queue != nullptr && queue->addPoint(offset, value, point) == kResultOk;
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** object) {
  if (isInterface<FUnknown>(iid) || isInterface<Vst::IParameterChanges>(iid)) {
    *object = this;
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
  return index >= 0 && index < used_ ? &queues_[static_cast<std::size_t>(index)] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id,
                                                                     int32& index) {
  // A parameter already in a used queue gets that queue back, so its points stay together.
  for (int32 i = 0; i < used_; ++i) {
    if (queues_[static_cast<std::size_t>(i)].getParameterId() == id) {
      index = i;
      return &queues_[static_cast<std::size_t>(i)];
    }
  }
  if (used_ == static_cast<int32>(queues_.size())) return nullptr;
  index = used_++;
  queues_[static_cast<std::size_t>(index)].reset(id);
  return &queues_[static_cast<std::size_t>(index)];
}

}  // namespace host
