// What LV2 hosts read about the plug-in before they load any code: its ports,
// ranges, defaults, designations, features and preset, read through lilv and
// through the lv2ls and lv2info tools, and held against what the VST 2.4
// edition reports for the same parameters.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/vst2/plugin_host.h"
#include "tests/lv2/lilv_host.h"
#include "tests/render/tool_runner.h"
#include "tests/support/binaries_under_test.h"

namespace lv2_test {
namespace {

// This VST index is skipped by vstParameters, so every comparison between the two editions below
// covers only the other parameters.
constexpr int kIndicatorLane = 10;

// The switches: on at exactly 1 ("Bypass": off at exactly 0).
const std::set<std::string> kSwitches = {"Mono",    "Bypass",   "Phase Flip",
                                         "Boost",   "LP On",    "HP On",
                                         "Peak On", "Shelf On", "Full Quality on Render"};

// The VST 2.4 edition's parameters as a host sees them: index, name, default.
struct VstParameter {
  int index;
  std::string name;
  float defaultValue;
};

// Loads the VST 2.4 module afresh on each call and reads each value before anything is set, so the
// value read is the parameter's default as a freshly loaded plug-in reports it.
std::vector<VstParameter> vstParameters() {
  host::Plugin plugin(support::pluginPath());
  std::vector<VstParameter> out;
  for (int i = 0; i < plugin.numParams(); ++i) {
    if (i == kIndicatorLane) continue;
    out.push_back({i, plugin.parameterName(i), plugin.getParameter(i)});
  }
  return out;
}

class Lv2Description : public ::testing::Test {
 protected:
  // An ASSERT in SetUp ends the test before its body runs, so no test dereferences a null plugin
  // when lilv cannot find the bundle.
  void SetUp() override { ASSERT_NE(world.plugin(), nullptr) << "lilv did not find the bundle"; }

  // An absent node reads as -1234, which no expected value equals, so a missing default, minimum
  // or maximum fails its comparison instead of crashing.
  float number(const LilvNode* node) { return node ? lilv_node_as_float(node) : -1234.0f; }
  bool hasProperty(const LilvPort* port, const char* property) {
    return lilv_port_has_property(world.plugin(), port, world.uri(property));
  }
  bool isA(const LilvPort* port, const char* portClass) {
    return lilv_port_is_a(world.plugin(), port, world.uri(portClass));
  }
  // lilv_port_get_name returns a node the caller owns; it is copied to a string and then freed,
  // and a port without a name gives "".
  std::string portName(const LilvPort* port) {
    LilvNode* name = lilv_port_get_name(world.plugin(), port);
    std::string text = name ? lilv_node_as_string(name) : "";
    lilv_node_free(name);
    return text;
  }

  World world;
};

TEST_F(Lv2Description, IdentityClassAndFeatures) {
  const LilvPlugin* p = world.plugin();
  LilvNode* name = lilv_plugin_get_name(p);
  EXPECT_STREQ(lilv_node_as_string(name), "Kelvara");
  lilv_node_free(name);
  LilvNode* author = lilv_plugin_get_author_name(p);
  ASSERT_NE(author, nullptr);
  EXPECT_STREQ(lilv_node_as_string(author), "Fenmarrow");
  lilv_node_free(author);
  EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(p))),
               LV2_CORE__DistortionPlugin);
  // The release's minor and micro version; the major one is in the URI.
  LilvNodes* minor = lilv_plugin_get_value(p, world.uri(LV2_CORE__minorVersion));
  LilvNodes* micro = lilv_plugin_get_value(p, world.uri(LV2_CORE__microVersion));
  ASSERT_EQ(lilv_nodes_size(minor), 1u);
  ASSERT_EQ(lilv_nodes_size(micro), 1u);
  EXPECT_EQ(lilv_node_as_int(lilv_nodes_get_first(minor)), KELVARA_PROJECT_VERSION_MINOR);
  EXPECT_EQ(lilv_node_as_int(lilv_nodes_get_first(micro)), KELVARA_PROJECT_VERSION_MICRO);
  lilv_nodes_free(minor);
  lilv_nodes_free(micro);

  // A host refuses a plug-in whose required features it does not offer, so none are listed, not
  // even URID mapping.
  LilvNodes* required = lilv_plugin_get_required_features(p);
  EXPECT_EQ(lilv_nodes_size(required), 0u);
  lilv_nodes_free(required);
  LilvNodes* optional = lilv_plugin_get_optional_features(p);
  EXPECT_TRUE(lilv_nodes_contains(optional, world.uri(LV2_CORE__hardRTCapable)));
  // In-place buffers work (see the render tests), so this is never claimed.
  EXPECT_FALSE(lilv_nodes_contains(optional, world.uri(LV2_CORE__inPlaceBroken)));
  lilv_nodes_free(optional);
  // lilv_plugin_has_feature looks at both required and optional features, so this also checks
  // inPlaceBroken is not required.
  EXPECT_FALSE(lilv_plugin_has_feature(p, world.uri(LV2_CORE__inPlaceBroken)));
}

TEST_F(Lv2Description, PortsByKindAndDesignation) {
  const LilvPlugin* p = world.plugin();
  // 29 is the sum of the four counts below: 2 audio in, 2 audio out, 23 control in and 2 control
  // out.
  EXPECT_EQ(lilv_plugin_get_num_ports(p), 29u);
  auto count = [&](const char* a, const char* b) {
    return lilv_plugin_get_num_ports_of_class(p, world.uri(a), world.uri(b), nullptr);
  };
  EXPECT_EQ(count(LV2_CORE__AudioPort, LV2_CORE__InputPort), 2u);
  EXPECT_EQ(count(LV2_CORE__AudioPort, LV2_CORE__OutputPort), 2u);
  EXPECT_EQ(count(LV2_CORE__ControlPort, LV2_CORE__InputPort), 23u);  // 22 and freewheel
  EXPECT_EQ(count(LV2_CORE__ControlPort, LV2_CORE__OutputPort), 2u);  // latency and clip

  ASSERT_TRUE(lilv_plugin_has_latency(p));
  // The latency port is found by its index, and its symbol must be "latency" because the lv2info
  // check below looks it up under that name.
  const LilvPort* latency = lilv_plugin_get_port_by_index(p, lilv_plugin_get_latency_port_index(p));
  EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(p, latency)), "latency");

  // The freewheel port is looked up the way a host finds it, by direction and designation, not by
  // symbol.
  const LilvPort* freewheel = lilv_plugin_get_port_by_designation(
      p, world.uri(LV2_CORE__InputPort), world.uri(LV2_CORE__freeWheeling));
  ASSERT_NE(freewheel, nullptr);
  EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(p, freewheel)), "freewheel");
  EXPECT_TRUE(isA(freewheel, LV2_CORE__ControlPort));
  EXPECT_TRUE(hasProperty(freewheel, LV2_CORE__toggled));

  const LilvPort* clip = world.port("clip");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(isA(clip, LV2_CORE__OutputPort));
  EXPECT_TRUE(isA(clip, LV2_CORE__ControlPort));
}

// Hosts start an output's memory at its default, so the defaults are what a
// fresh instance reports: latency 5, clip dark. Ports a user has no business
// moving are hidden with the port-properties extension's notOnGUI.
TEST_F(Lv2Description, ControlOutputsAndHiddenPorts) {
  const LilvPlugin* p = world.plugin();
  struct Output {
    const char* symbol;
    float defaultValue, minimum, maximum;
    bool hidden;
  };
  for (const Output& o :
       {Output{"latency", 5.0f, 0.0f, 5.0f, true}, Output{"clip", 0.0f, 0.0f, 1.0f, false}}) {
    SCOPED_TRACE(o.symbol);
    const LilvPort* port = world.port(o.symbol);
    ASSERT_NE(port, nullptr);
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    // lilv_port_get_range hands back newly allocated nodes, or null for a missing value; each is
    // freed after it is read.
    lilv_port_get_range(p, port, &def, &min, &max);
    EXPECT_EQ(number(def), o.defaultValue);
    EXPECT_EQ(number(min), o.minimum);
    EXPECT_EQ(number(max), o.maximum);
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
    EXPECT_EQ(hasProperty(port, LV2_PORT_PROPS__notOnGUI), o.hidden);
  }
  EXPECT_TRUE(hasProperty(world.port("freewheel"), LV2_PORT_PROPS__notOnGUI));
  for (std::uint32_t i = 0; i < lilv_plugin_get_num_ports(p); ++i) {
    // lv2core has no such property: hosts that look for the real one miss it.
    EXPECT_FALSE(hasProperty(lilv_plugin_get_port_by_index(p, i), LV2_CORE_PREFIX "notOnGUI"))
        << "port " << i;
  }
}

// The audio ports, with the indexes and symbols sessions store, are one
// stereo pair in and one out: the plug-in's main input and output groups,
// left and right by designation.
TEST_F(Lv2Description, AudioPortsAreTheMainStereoGroups) {
  const LilvPlugin* p = world.plugin();
  // The plug-in names exactly one main input group and one main output group, and the two must be
  // different nodes.
  LilvNodes* mainInputs = lilv_plugin_get_value(p, world.uri(LV2_PORT_GROUPS__mainInput));
  LilvNodes* mainOutputs = lilv_plugin_get_value(p, world.uri(LV2_PORT_GROUPS__mainOutput));
  ASSERT_EQ(lilv_nodes_size(mainInputs), 1u);
  ASSERT_EQ(lilv_nodes_size(mainOutputs), 1u);
  const LilvNode* in = lilv_nodes_get_first(mainInputs);
  const LilvNode* out = lilv_nodes_get_first(mainOutputs);
  ASSERT_TRUE(lilv_node_is_uri(in) && lilv_node_is_uri(out));
  EXPECT_FALSE(lilv_node_equals(in, out));

  auto groupIs = [&](const LilvNode* group, const char* groupClass) {
    // A group's classes are read as rdf:type statements about the group node itself, asked of the
    // whole world and not only of the plug-in.
    return lilv_world_ask(world.get(), group, world.uri(LILV_NS_RDF "type"), world.uri(groupClass));
  };
  auto symbolOf = [&](const LilvNode* group) {
    LilvNode* symbol = lilv_world_get(world.get(), group, world.uri(LV2_CORE__symbol), nullptr);
    std::string text = symbol ? lilv_node_as_string(symbol) : "";
    lilv_node_free(symbol);
    return text;
  };
  EXPECT_TRUE(groupIs(in, LV2_PORT_GROUPS__InputGroup));
  EXPECT_TRUE(groupIs(in, LV2_PORT_GROUPS__StereoGroup));
  EXPECT_TRUE(groupIs(out, LV2_PORT_GROUPS__OutputGroup));
  EXPECT_TRUE(groupIs(out, LV2_PORT_GROUPS__StereoGroup));
  EXPECT_EQ(symbolOf(in), "in");
  EXPECT_EQ(symbolOf(out), "out");
  // pg:source links the output group to the input group as the place its signal comes from.
  EXPECT_TRUE(lilv_world_ask(world.get(), out, world.uri(LV2_PORT_GROUPS__source), in));

  struct AudioPort {
    std::uint32_t index;
    const char* symbol;
    const LilvNode* group;
    const char* direction;
    const char* channel;
  };
  // Indexes 0 to 3 are fixed because sessions store ports by index and symbol; reordering them
  // would break saved sessions.
  const AudioPort ports[] = {
      {0, "in_l", in, LV2_CORE__InputPort, LV2_PORT_GROUPS__left},
      {1, "in_r", in, LV2_CORE__InputPort, LV2_PORT_GROUPS__right},
      {2, "out_l", out, LV2_CORE__OutputPort, LV2_PORT_GROUPS__left},
      {3, "out_r", out, LV2_CORE__OutputPort, LV2_PORT_GROUPS__right},
  };
  for (const AudioPort& a : ports) {
    SCOPED_TRACE(a.symbol);
    const LilvPort* port = world.port(a.symbol);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(lilv_port_get_index(p, port), a.index);
    EXPECT_TRUE(isA(port, LV2_CORE__AudioPort));
    EXPECT_TRUE(isA(port, a.direction));
    LilvNodes* group = lilv_port_get_value(p, port, world.uri(LV2_PORT_GROUPS__group));
    ASSERT_EQ(lilv_nodes_size(group), 1u);
    EXPECT_TRUE(lilv_node_equals(lilv_nodes_get_first(group), a.group));
    lilv_nodes_free(group);
    // As a host finds a channel: by its direction and designation.
    EXPECT_EQ(lilv_plugin_get_port_by_designation(p, world.uri(a.direction), world.uri(a.channel)),
              port);
  }
  lilv_nodes_free(mainInputs);
  lilv_nodes_free(mainOutputs);
}

// Every VST 2.4 parameter with a value is a control input of the same name,
// in index order, normalised 0..1 with the same default.
TEST_F(Lv2Description, ParametersAreControlInputsInIndexOrder) {
  const LilvPlugin* p = world.plugin();
  // previousPort starts at 0 and the audio ports hold 0 to 3, so the first parameter's index must
  // already be above 0 and each later one above its predecessor.
  std::uint32_t previousPort = 0;
  for (const VstParameter& v : vstParameters()) {
    SCOPED_TRACE(v.name);
    // The control port is found by the symbol that symbolFor gives for the VST name, and the same
    // mapping is used for the preset and lv2info checks below.
    const LilvPort* port = world.port(symbolFor(v.name));
    ASSERT_NE(port, nullptr);
    const std::uint32_t index = lilv_port_get_index(p, port);
    EXPECT_GT(index, previousPort);
    previousPort = index;
    EXPECT_TRUE(isA(port, LV2_CORE__InputPort));
    EXPECT_TRUE(isA(port, LV2_CORE__ControlPort));
    EXPECT_EQ(portName(port), v.name);

    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(p, port, &def, &min, &max);
    // The comparison is exact: the Turtle default must parse to the same float that getParameter
    // returned on a fresh instance.
    EXPECT_EQ(number(def), v.defaultValue);
    EXPECT_EQ(number(min), 0.0f);
    EXPECT_EQ(number(max), 1.0f);
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);

    // Only names in kSwitches carry lv2:toggled, and any other port that carried it would fail as
    // well.
    const bool isSwitch = kSwitches.count(v.name) > 0;
    EXPECT_EQ(hasProperty(port, LV2_CORE__toggled), isSwitch);
    LilvScalePoints* points = lilv_port_get_scale_points(p, port);
    std::map<std::string, float> labels;
    // Scale points are gathered into a label-to-value map, so their order in the Turtle does not
    // matter.
    LILV_FOREACH(scale_points, i, points) {
      const LilvScalePoint* point = lilv_scale_points_get(points, i);
      labels[lilv_node_as_string(lilv_scale_point_get_label(point))] =
          lilv_node_as_float(lilv_scale_point_get_value(point));
    }
    lilv_scale_points_free(points);
    if (isSwitch) {
      // A switch has exactly two points, Off at 0 and On at 1; any other parameter has none.
      EXPECT_EQ(labels, (std::map<std::string, float>{{"Off", 0.0f}, {"On", 1.0f}}));
    } else {
      EXPECT_TRUE(labels.empty());
    }
  }
  // A few defaults as the VST 2.4 edition documents them.
  auto defaultOf = [&](const char* symbol) {
    LilvNode* def = nullptr;
    lilv_port_get_range(p, world.port(symbol), &def, nullptr, nullptr);
    const float v = number(def);
    lilv_node_free(def);
    return v;
  };
  // Exact float comparisons hold because the defaults in the Turtle parse to the same float as
  // these literals.
  EXPECT_EQ(defaultOf("drive"), 0.2f);
  EXPECT_EQ(defaultOf("analog_drift"), 0.155f);
  EXPECT_EQ(defaultOf("full_quality_on_render"), 1.0f);
  EXPECT_EQ(defaultOf("noise"), 0.12f);
}

// lilv calls this once for each port value in the state; only values of float size are kept, keyed
// by port symbol.
void collectPortValue(const char* symbol, void* data, const void* value, std::uint32_t size,
                      std::uint32_t) {
  if (size == sizeof(float)) {
    (*static_cast<std::map<std::string, float>*>(data))[symbol] = *static_cast<const float*>(value);
  }
}

// The one program is a preset of the same name with the values it stores:
// all but "Bypass".
TEST_F(Lv2Description, DefaultProgramIsAPreset) {
  // lilv_plugin_get_related finds presets that point back at the plug-in, and exactly one must
  // exist.
  LilvNodes* presets = lilv_plugin_get_related(world.plugin(), world.uri(LV2_PRESETS__Preset));
  ASSERT_EQ(lilv_nodes_size(presets), 1u);
  const LilvNode* preset = lilv_nodes_get_first(presets);
  // The preset's own description is loaded into the world first, so that lilv_state_new_from_world
  // can find its port values.
  lilv_world_load_resource(world.get(), preset);
  LilvState* state = lilv_state_new_from_world(world.get(), world.urids(), preset);
  ASSERT_NE(state, nullptr);

  host::Plugin vst(support::pluginPath());
  EXPECT_EQ(std::string(lilv_state_get_label(state)), vst.programName());
  std::map<std::string, float> values;
  // Each stored port value goes through collectPortValue into the map, so a port the preset leaves
  // out is missing from values.
  lilv_state_emit_port_values(state, collectPortValue, &values);
  std::map<std::string, float> expected;
  for (const VstParameter& v : vstParameters()) {
    // Bypass is left out of the expected map, so the preset must store every other parameter at
    // its default and no port beyond those.
    if (v.name != "Bypass") expected[symbolFor(v.name)] = v.defaultValue;
  }
  EXPECT_EQ(values, expected);
  lilv_state_free(state);
  lilv_nodes_free(presets);
}

// lv2ls and lv2info, the command-line tools of lilv, as a user runs them.
TEST_F(Lv2Description, Lv2lsAndLv2infoSeeTheBundle) {
  const render_test::ToolRun ls = render_test::runProgram("lv2ls", {});
  ASSERT_EQ(ls.exitCode, 0) << ls.err;
  // Prepending "\n" lets the first output line match as well, and the surrounding newlines ensure
  // the URI is a whole line, not part of a longer URI.
  EXPECT_NE(("\n" + ls.out).find(std::string("\n") + kPluginUri + "\n"), std::string::npos)
      << ls.out;

  const render_test::ToolRun info = render_test::runProgram("lv2info", {kPluginUri});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("Class:             Distortion Plugin"), std::string::npos);
  EXPECT_NE(info.out.find("Has latency:       yes"), std::string::npos);
  // The X11 UI appears in lv2info exactly when the binaries were built with an editor, and is
  // absent otherwise.
  EXPECT_EQ(info.out.find("http://lv2plug.in/ns/extensions/ui#X11UI") != std::string::npos,
            support::binariesHaveEditor());
  EXPECT_NE(info.out.find("Default 1"), std::string::npos);

  // Each "Port N:" block's fields, by symbol.
  std::map<std::string, std::map<std::string, std::string>> ports;
  std::istringstream lines(info.out);
  std::map<std::string, std::string> block;
  // A block is stored only if it has a Symbol field, so the plug-in header lines before the first
  // port are dropped.
  auto flush = [&] {
    if (block.count("Symbol")) ports[block["Symbol"]] = block;
    block.clear();
  };
  for (std::string line; std::getline(lines, line);) {
    const auto start = line.find_first_not_of('\t');
    // A line indented by exactly one tab and starting "Port " opens a new port block; the port's
    // fields sit one tab deeper.
    if (start == 1 && line.rfind("\tPort ", 0) == 0) flush();
    const auto colon = line.find(':');
    // Blank lines and lines without a colon carry no field and are skipped.
    if (start == std::string::npos || colon == std::string::npos) continue;
    const std::string key = line.substr(start, colon - start);
    const auto value = line.find_first_not_of(' ', colon + 1);
    // The key runs from the indentation to the first colon, and the value starts after the padding
    // spaces; later colons stay in the value, so designation and group URIs come through whole.
    block[key] = value == std::string::npos ? "" : line.substr(value);
  }
  // The last port block has no following heading to end it, so it is stored here.
  flush();

  EXPECT_EQ(ports.size(), 29u);
  for (const VstParameter& v : vstParameters()) {
    SCOPED_TRACE(v.name);
    auto& port = ports[symbolFor(v.name)];
    char expectedDefault[32];
    // "%f" prints six decimal places, as lv2info does, so a default of 0.2f becomes "0.200000".
    std::snprintf(expectedDefault, sizeof expectedDefault, "%f", v.defaultValue);
    EXPECT_EQ(port["Name"], v.name);
    EXPECT_EQ(port["Minimum"], "0.000000");
    EXPECT_EQ(port["Maximum"], "1.000000");
    EXPECT_EQ(port["Default"], expectedDefault);
  }
  EXPECT_EQ(ports["latency"]["Designation"], LV2_CORE__latency);
  EXPECT_EQ(ports["latency"]["Default"], "5.000000");
  EXPECT_EQ(ports["clip"]["Default"], "0.000000");
  EXPECT_EQ(ports["freewheel"]["Designation"], LV2_CORE__freeWheeling);
  EXPECT_EQ(ports["in_l"]["Designation"], LV2_PORT_GROUPS__left);
  EXPECT_EQ(ports["out_r"]["Designation"], LV2_PORT_GROUPS__right);
  EXPECT_EQ(ports["in_r"]["Group"], "urn:fenmarrow:kelvara#in");
  EXPECT_EQ(ports["out_l"]["Group"], "urn:fenmarrow:kelvara#out");
}

}  // namespace
}  // namespace lv2_test
