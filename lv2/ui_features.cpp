/*
 * Reads the host's features by URI from their null-terminated array, and the sample rate from the
 * options feature, whose keys are compared as URIDs from the host's map.
 */
#include "lv2/ui_features.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cstring>

namespace kelvara::lv2 {

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
  // A null array counts as empty.
  for (; features != nullptr && *features != nullptr; ++features) {
    if (std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
  }
  return nullptr;
}

bool hasFeature(const LV2_Feature* const* features, const char* uri) {
  for (; features != nullptr && *features != nullptr; ++features) {
    if (std::strcmp((*features)->URI, uri) == 0) return true;
  }
  return false;
}

float hostSampleRate(const LV2_Feature* const* features) {
  const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
  const auto* options =
      static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
  if (map == nullptr || options == nullptr) return 0.0f;
  const LV2_URID sampleRate = map->map(map->handle, LV2_PARAMETERS__sampleRate);
  const LV2_URID atomFloat = map->map(map->handle, LV2_ATOM__Float);
  const LV2_URID atomDouble = map->map(map->handle, LV2_ATOM__Double);
  // The options list ends at an entry with key 0 and null value; other keys and null values are
  // skipped.
  for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
    if (o->key != sampleRate || o->value == nullptr) continue;
    // A float or a double of matching size is taken; any other type or size is passed over,
    // leaving 0 at the end.
    if (o->type == atomFloat && o->size == sizeof(float)) {
      return *static_cast<const float*>(o->value);
    }
    if (o->type == atomDouble && o->size == sizeof(double)) {
      return static_cast<float>(*static_cast<const double*>(o->value));
    }
  }
  return 0.0f;
}

}  // namespace kelvara::lv2
