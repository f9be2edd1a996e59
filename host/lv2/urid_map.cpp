/*
 * Numbers URIs from 1 upward, in the order they are first seen, and turns numbers back into the
 * stored text; the C callbacks forward to these methods through the handle.
 */
#include "host/lv2/urid_map.h"

namespace host {

UridMap::UridMap() {
  map_.handle = this;
  map_.map = [](LV2_URID_Map_Handle self, const char* uri) {
    return static_cast<UridMap*>(self)->map(uri);
  };
  unmap_.handle = this;
  unmap_.unmap = [](LV2_URID_Unmap_Handle self, LV2_URID urid) {
    return static_cast<UridMap*>(self)->unmap(urid);
  };
}

LV2_URID UridMap::map(const char* uri) {
  if (uri == nullptr) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  // A repeat keeps its first id: for example, A→1, B→2, then A again→1.
  const auto [place, added] = ids_.try_emplace(uri, static_cast<LV2_URID>(uris_.size() + 1));
  if (added) uris_.push_back(&place->first);
  return place->second;
}

const char* UridMap::unmap(LV2_URID urid) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (urid == 0 || urid > uris_.size()) return nullptr;
  return uris_[urid - 1]->c_str();
}

}  // namespace host
