// The test's LV2 host, on lilv as real hosts are: it finds the plug-in from
// LV2_PATH (the build's bundle and the system's LV2 specifications), reads its
// description and runs instances of it. Nothing of the plug-in's own code is
// linked in.
#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lv2_test {

inline constexpr const char* kPluginUri = "urn:fenmarrow:kelvara";

// Symbol of the port that carries a VST 2.4 parameter: its name in lower
// case, spaces as underscores.
std::string symbolFor(const std::string& parameterName);

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  LilvWorld* get() const { return world; }
  // Kelvara as lilv found it; null when it did not.
  const LilvPlugin* plugin() const { return kelvara; }
  // A URI node that lives as long as the world.
  const LilvNode* uri(const std::string& u);
  const LilvPort* port(const std::string& symbol);
  std::uint32_t portIndex(const std::string& symbol);

  // A URID map for lilv's state functions and for UI features.
  LV2_URID_Map* urids() { return &map; }

 private:
  static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);

  LilvWorld* world = nullptr;
  const LilvPlugin* kelvara = nullptr;
  std::map<std::string, LilvNode*> nodes;
  std::vector<std::string> mapped;
  LV2_URID_Map map{this, &World::mapUri};
};

// An instance of the plug-in with every control port connected to a value
// of its own, each starting at the port's default, as a host connects them.
class Instance {
 public:
  Instance(World& world, double sampleRate);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool valid() const { return instance != nullptr; }
  void set(const std::string& symbol, float value);
  float get(const std::string& symbol);
  // Connects the four audio ports; buffers may be shared (in place).
  void connectAudio(float* inL, float* inR, float* outL, float* outR);
  void run(std::uint32_t frames);

 private:
  World& world;
  LilvInstance* instance = nullptr;
  std::vector<float> controls;  // by port index; audio ports' entries unused
};

}  // namespace lv2_test
