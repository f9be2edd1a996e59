#include "host/lv2/lilv_world.h"

#include <filesystem>
#include <mutex>

#include "host/load_error.h"

namespace host {

LilvWorld* lv2World() {
  // The static local is built once, on first call, and C++ makes that first initialisation
  // thread-safe; the world is never freed.
  static LilvWorld* const world = [] {
    LilvWorld* w = lilv_world_new();
    lilv_world_load_all(w);
    return w;
  }();
  return world;
}

std::string nodeText(const LilvNode* node) {
  if (node == nullptr) return {};
  const char* text = lilv_node_as_string(node);
  return text == nullptr ? std::string() : text;
}

namespace {

bool isUri(const std::string& text) {
  return text.rfind("urn:", 0) == 0 || text.find("://") != std::string::npos;
}

const LilvPlugin* pluginOfBundle(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) {
    throw LoadError("cannot load plug-in " + path + ": no such LV2 bundle folder");
  }
  LilvWorld* world = lv2World();
  std::string folder = std::filesystem::absolute(path).lexically_normal().string();
  // Bundle URIs name folders and end in a slash, so without it lilv_node_equals would never match
  // a loaded bundle.
  if (folder.back() != '/') folder += '/';
  const OwnedNode bundle(lilv_new_file_uri(world, nullptr, folder.c_str()));
  const auto inBundle = [&]() -> const LilvPlugin* {
    const LilvPlugins* plugins = lilv_world_get_all_plugins(world);
    LILV_FOREACH(plugins, i, plugins) {
      const LilvPlugin* plugin = lilv_plugins_get(plugins, i);
      if (lilv_node_equals(lilv_plugin_get_bundle_uri(plugin), bundle.get())) return plugin;
    }
    return nullptr;
  };
  // A bundle on LV2_PATH is loaded already; loading it again makes lilv warn.
  static std::mutex loading;
  // Holding the lock over the lookup, the load and the second lookup keeps two threads from both
  // loading the same bundle.
  std::lock_guard<std::mutex> lock(loading);
  if (const LilvPlugin* plugin = inBundle()) return plugin;
  lilv_world_load_bundle(world, bundle.get());
  if (const LilvPlugin* plugin = inBundle()) return plugin;
  throw LoadError("cannot load plug-in " + path + ": the bundle describes no LV2 plug-in");
}

}  // namespace

const LilvPlugin* findLv2Plugin(const std::string& uriOrBundle) {
  if (!isUri(uriOrBundle) || uriOrBundle.rfind("file://", 0) == 0) {
    std::string path = uriOrBundle;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    return pluginOfBundle(path);
  }
  LilvWorld* world = lv2World();
  const OwnedNode uri(lilv_new_uri(world, uriOrBundle.c_str()));
  const LilvPlugin* plugin =
      uri ? lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri.get()) : nullptr;
  if (plugin == nullptr) {
    throw LoadError("cannot load plug-in " + uriOrBundle +
                    ": no installed LV2 plug-in has this URI (lv2ls lists them; LV2_PATH says "
                    "where to look)");
  }
  return plugin;
}

}  // namespace host
