/*
 * Builds the LV2 features and options offered to one plug-in instance: URID map and unmap, options
 * for sample rate, block lengths and atom sequence size, block-length properties, and a log.
 * options_ points into this object's own fields, features_ points into options_ and log_, and
 * pointers_ points into features_. These pointers stay valid only while the object stays where it
 * is and the vectors do not grow.
 */
#include "host/lv2/host_features.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>

#include <cstdarg>
#include <cstdio>

namespace host {
namespace {

// n & (n - 1) clears the lowest set bit, so 256 gives true and 96 gives false.
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

// The sample rate is stored as a float because its option is typed as an atom Float.
HostFeatures::HostFeatures(UridMap& urids, std::string pluginName, double sampleRate, int maxFrames)
    : urids_(urids),
      pluginName_(std::move(pluginName)),
      sampleRate_(static_cast<float>(sampleRate)),
      minFrames_(1),
      maxFrames_(maxFrames),
      sequenceBytes_(static_cast<std::int32_t>(kAtomBufferBytes)) {
  const LV2_URID intType = urids.map(LV2_ATOM__Int);
  const auto option = [&](const char* key, LV2_URID type, std::uint32_t size, const void* value) {
    options_.push_back({LV2_OPTIONS_INSTANCE, 0, urids.map(key), size, type, value});
  };
  option(LV2_PARAMETERS__sampleRate, urids.map(LV2_ATOM__Float), sizeof sampleRate_, &sampleRate_);
  option(LV2_BUF_SIZE__minBlockLength, intType, sizeof minFrames_, &minFrames_);
  option(LV2_BUF_SIZE__maxBlockLength, intType, sizeof maxFrames_, &maxFrames_);
  // The nominal block length reports the same value as the maximum.
  option(LV2_BUF_SIZE__nominalBlockLength, intType, sizeof maxFrames_, &maxFrames_);
  option(LV2_BUF_SIZE__sequenceSize, intType, sizeof sequenceBytes_, &sequenceBytes_);
  // A terminator entry with no key or value ends the options array.
  options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

  log_.handle = this;
  log_.printf = logPrintf;
  log_.vprintf = logVprintf;

  // The bounded and fixed block-length entries carry no data; they only state properties.
  features_ = {
      {LV2_URID__map, urids.mapFeature()},       {LV2_URID__unmap, urids.unmapFeature()},
      {LV2_OPTIONS__options, options_.data()},   {LV2_BUF_SIZE__boundedBlockLength, nullptr},
      {LV2_BUF_SIZE__fixedBlockLength, nullptr}, {LV2_LOG__log, &log_},
  };
  // This is offered only when maxFrames is a power of two, such as 512 but not 480.
  if (powerOfTwo(maxFrames)) features_.push_back({LV2_BUF_SIZE__powerOf2BlockLength, nullptr});
  // pointers_ is filled only after features_ is complete, because a later push_back could move the
  // features. The final null ends the array.
  for (const LV2_Feature& f : features_) pointers_.push_back(&f);
  pointers_.push_back(nullptr);
}

bool HostFeatures::offers(const std::string& uri, int maxFrames) {
  // Core properties some plug-ins list as features: we are no live host with
  // hard deadlines to break, and never process in place.
  static const char* const kHonoured[] = {
      LV2_URID__map,
      LV2_URID__unmap,
      LV2_OPTIONS__options,
      LV2_BUF_SIZE__boundedBlockLength,
      LV2_BUF_SIZE__fixedBlockLength,
      LV2_LOG__log,
      LV2_CORE__hardRTCapable,
      LV2_CORE__inPlaceBroken,
      LV2_CORE__isLive,
  };
  for (const char* honoured : kHonoured) {
    if (uri == honoured) return true;
  }
  // Power-of-two block length is honoured only for a block size that is one, matching what the
  // constructor offers.
  return uri == LV2_BUF_SIZE__powerOf2BlockLength && powerOfTwo(maxFrames);
}

// These are the five keys the constructor puts in options_.
bool HostFeatures::providesOption(const std::string& uri) {
  return uri == LV2_PARAMETERS__sampleRate || uri == LV2_BUF_SIZE__minBlockLength ||
         uri == LV2_BUF_SIZE__maxBlockLength || uri == LV2_BUF_SIZE__nominalBlockLength ||
         uri == LV2_BUF_SIZE__sequenceSize;
}

int HostFeatures::logPrintf(LV2_Log_Handle self, LV2_URID type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = logVprintf(self, type, format, args);
  va_end(args);
  return n;
}

// Errors and warnings go to standard error, named; notes and traces are the
// plug-in's chatter and are dropped.
int HostFeatures::logVprintf(LV2_Log_Handle self, LV2_URID type, const char* format, va_list args) {
  auto* features = static_cast<HostFeatures*>(self);
  const bool error = type == features->urids_.map(LV2_LOG__Error);
  // Notes and traces return 0, meaning nothing was printed.
  if (!error && type != features->urids_.map(LV2_LOG__Warning)) return 0;
  std::fprintf(stderr, "%s (LV2 log, %s): ", features->pluginName_.c_str(),
               error ? "error" : "warning");
  // Returns the number of characters of the message itself, not of the prefix.
  return std::vfprintf(stderr, format, args);
}

}  // namespace host
