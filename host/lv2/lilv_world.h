// The LV2 plug-ins this process can see, through lilv: every bundle on
// LV2_PATH (or lilv's default path), plus bundles named by their folder.
#pragma once

#include <lilv/lilv.h>

#include <memory>
#include <string>

namespace host {

// Frees a node lilv handed over.
struct LilvNodeFree {
  void operator()(LilvNode* node) const { lilv_node_free(node); }
};
using OwnedNode = std::unique_ptr<LilvNode, LilvNodeFree>;

// The process's world, loaded on first use. It stays until the process ends:
// lilv 0.24 aborts in lilv_world_free once some plug-ins' modules (Calf's)
// have been loaded and released.
LilvWorld* lv2World();

// The plug-in a URI names, or the first one of the bundle folder a path
// names; throws LoadError naming what was not found.
const LilvPlugin* findLv2Plugin(const std::string& uriOrBundle);

// A node's text, or "" for none.
std::string nodeText(const LilvNode* node);

}  // namespace host
