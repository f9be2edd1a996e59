/*
 * Hosts the plug-in through lilv for the tests. World loads every bundle lilv finds, looks the
 * plug-in up by kPluginUri, and keeps URI nodes and URID mappings alive as long as it lives.
 * Instance borrows a World to instantiate, connect and run the plug-in. Ports are found by symbol
 * through World::portIndex, which throws when the plug-in or the port is missing, so an Instance
 * must not outlive its World.
 */
#include "tests/lv2/lilv_host.h"

#include <lv2/core/lv2.h>

#include <cctype>
#include <stdexcept>

namespace lv2_test {

std::string symbolFor(const std::string& parameterName) {
  std::string symbol;
  for (char c : parameterName) {
    // Only spaces become underscores; other characters are just lower-cased, so "HP Freq" gives
    // "hp_freq".
    symbol += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return symbol;
}

World::World() : world(lilv_world_new()) {
  lilv_world_load_all(world);
  // Left null when lilv did not find the plug-in; port() then gives null and portIndex() throws.
  kelvara = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri(kPluginUri));
}

World::~World() {
  for (auto& [text, node] : nodes) lilv_node_free(node);
  lilv_world_free(world);
}

const LilvNode* World::uri(const std::string& u) {
  // Each URI gets one node, made on first request and freed by the destructor.
  auto [it, inserted] = nodes.emplace(u, nullptr);
  if (inserted) it->second = lilv_new_uri(world, u.c_str());
  return it->second;
}

const LilvPort* World::port(const std::string& symbol) {
  // The returned port belongs to the plug-in's description, not to s, so s can be freed at once.
  LilvNode* s = lilv_new_string(world, symbol.c_str());
  const LilvPort* p = kelvara ? lilv_plugin_get_port_by_symbol(kelvara, s) : nullptr;
  lilv_node_free(s);
  return p;
}

std::uint32_t World::portIndex(const std::string& symbol) {
  const LilvPort* p = port(symbol);
  if (p == nullptr) throw std::runtime_error("no port " + symbol);
  return lilv_port_get_index(kelvara, p);
}

LV2_URID World::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
  auto* self = static_cast<World*>(handle);
  for (std::size_t i = 0; i < self->mapped.size(); ++i) {
    // Linear search over the URIs mapped so far. A URID is the 1-based position in mapped, so the
    // first URI maps to 1 and 0 is never returned.
    if (self->mapped[i] == uri) return static_cast<LV2_URID>(i + 1);
  }
  self->mapped.emplace_back(uri);
  return static_cast<LV2_URID>(self->mapped.size());
}

Instance::Instance(World& world, double sampleRate) : world(world) {
  const LilvPlugin* plugin = world.plugin();
  if (plugin == nullptr) return;
  const std::uint32_t count = lilv_plugin_get_num_ports(plugin);
  // controls is sized once here and not resized, so the addresses handed to the plug-in stay
  // valid.
  controls.assign(count, 0.0f);
  std::vector<float> defaults(count, 0.0f);
  lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
  instance = lilv_plugin_instantiate(plugin, sampleRate, nullptr);
  if (instance == nullptr) return;
  const LilvNode* control = world.uri(LV2_CORE__ControlPort);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!lilv_port_is_a(plugin, lilv_plugin_get_port_by_index(plugin, i), control)) continue;
    controls[i] = defaults[i] == defaults[i] ? defaults[i] : 0.0f;  // NaN: no default given
    // Only control ports are connected here; connectAudio must be called before run.
    lilv_instance_connect_port(instance, i, &controls[i]);
  }
  lilv_instance_activate(instance);
}

Instance::~Instance() {
  if (instance == nullptr) return;
  lilv_instance_deactivate(instance);
  lilv_instance_free(instance);
}

void Instance::set(const std::string& symbol, float value) {
  // Throws when the symbol is unknown, and at() throws when construction stopped early and left
  // controls empty.
  controls.at(world.portIndex(symbol)) = value;
}

float Instance::get(const std::string& symbol) { return controls.at(world.portIndex(symbol)); }

void Instance::connectAudio(float* inL, float* inR, float* outL, float* outR) {
  lilv_instance_connect_port(instance, world.portIndex("in_l"), inL);
  lilv_instance_connect_port(instance, world.portIndex("in_r"), inR);
  lilv_instance_connect_port(instance, world.portIndex("out_l"), outL);
  lilv_instance_connect_port(instance, world.portIndex("out_r"), outR);
}

void Instance::run(std::uint32_t frames) { lilv_instance_run(instance, frames); }

}  // namespace lv2_test
