// What an LV2 host offers a UI through its features, read the same way by
// every UI type the bundle has.
#pragma once

#include <lv2/core/lv2.h>

namespace kelvara::lv2 {

// The data of the feature with this URI; null when the host does not offer it
// (or offers it with null data).
const void* findFeature(const LV2_Feature* const* features, const char* uri);
bool hasFeature(const LV2_Feature* const* features, const char* uri);

// The host's sample rate from its options, when it gives one; 0 otherwise.
float hostSampleRate(const LV2_Feature* const* features);

}  // namespace kelvara::lv2
