// The parameter changes a host hands a block (IParameterChanges), with room
// for a fixed number of queues and points made up front, so that filling
// them on the audio thread allocates nothing.
#pragma once

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <vector>

#include "host/vst3/host_object.h"

namespace host {

class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue {
 public:
  explicit ParamValueQueue(int capacity) { points_.reserve(static_cast<std::size_t>(capacity)); }

  void reset(Steinberg::Vst::ParamID id) {
    id_ = id;
    points_.clear();
  }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
  KELVARA_HOST_OWNED_REFERENCES
  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id_; }
  Steinberg::int32 PLUGIN_API getPointCount() override {
    return static_cast<Steinberg::int32>(points_.size());
  }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                         Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

 private:
  struct Point {
    Steinberg::int32 offset;
    Steinberg::Vst::ParamValue value;
  };
  Steinberg::Vst::ParamID id_ = 0;
  std::vector<Point> points_;
};

class ParameterChanges final : public Steinberg::Vst::IParameterChanges {
 public:
  // Room for queues parameters of points points each.
  ParameterChanges(int queues, int points);

  void clear() { used_ = 0; }
  // Adds a point for id, in a queue of its own or the one it has.
  bool add(Steinberg::Vst::ParamID id, Steinberg::int32 offset, Steinberg::Vst::ParamValue value);

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
  KELVARA_HOST_OWNED_REFERENCES
  Steinberg::int32 PLUGIN_API getParameterCount() override { return used_; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;

 private:
  std::vector<ParamValueQueue> queues_;
  Steinberg::int32 used_ = 0;
};

}  // namespace host
