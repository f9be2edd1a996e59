// The URID map and unmap features an LV2 host offers: every URI a plug-in
// asks for gets a small number, the same one for the life of the process.
#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace host {

class UridMap {
 public:
  UridMap();
  UridMap(const UridMap&) = delete;
  UridMap& operator=(const UridMap&) = delete;

  LV2_URID map(const char* uri);
  const char* unmap(LV2_URID urid);

  // The feature records; they point at this object, which must outlive them.
  LV2_URID_Map* mapFeature() { return &map_; }
  LV2_URID_Unmap* unmapFeature() { return &unmap_; }

 private:
  std::mutex mutex_;  // plug-ins may map from their own threads
  std::map<std::string, LV2_URID> ids_;
  std::vector<const std::string*> uris_;  // by id - 1; the map's keys stay put
  LV2_URID_Map map_;
  LV2_URID_Unmap unmap_;
};

}  // namespace host
