/*
 * Hosts one LV2 plug-in through lilv. The constructor refuses plug-ins whose features or options
 * are not offered, records every port's kind and range, sorts them into main audio and parameter
 * lists, and makes one instance, or two for dual mono, at a fixed rate and block length. activate
 * makes new instances when the rate or block length changes, then runs one block of silence so the
 * latency port is filled. process cuts the host's buffers into runs of at most instanceMaxFrames_
 * and pads short ones for fixed-length plug-ins. Before each run, runBlock reconnects the main
 * audio ports and resets the atom headers. Both instances read the same controls_, so one
 * parameter write reaches both.
 */
#include "host/lv2/lv2_plugin.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/load_error.h"
#include "host/lv2/lilv_world.h"
#include "host/module.h"

namespace host {
namespace {

// One map for the whole process, so a URI gets the same number in every plug-in and in the atom
// headers runBlock writes.
UridMap& processUrids() {
  static UridMap urids;
  return urids;
}

OwnedNode uriNode(const char* uri) { return OwnedNode(lilv_new_uri(lv2World(), uri)); }

// Frames of silence run at activation so a plug-in writes its latency port.
constexpr int kPrimingFrames = 64;

// %g gives short text, such as 48000 → "48000" and 0.25 → "0.25".
std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

Lv2Plugin::Lv2Plugin(const std::string& uriOrBundle, const InstanceSettings& settings)
    : plugin_(findLv2Plugin(uriOrBundle)), requestedAs_(uriOrBundle), settings_(settings) {
  // The order matters: checkFeatures runs first so that a refused plug-in throws before anything
  // is built. readPorts must come before instantiate, which sizes its buffers from the port lists.
  // setProcessLevel needs freewheelPort_ from readPorts.
  checkFeatures(uriOrBundle);
  readPorts();
  instantiate(settings.sampleRate, settings.blockSize);
  setProcessLevel(settings.processLevel);
}

Lv2Plugin::~Lv2Plugin() {
  // Deactivation comes first, as LV2 wants an active instance deactivated before it is freed.
  deactivate();
  freeInstances();
}

std::string Lv2Plugin::uri() const { return nodeText(lilv_plugin_get_uri(plugin_)); }

// Collects every refusal before it throws, so one error lists them all, comma-separated, with
// options marked " (option)".
void Lv2Plugin::checkFeatures(const std::string& name) const {
  LilvNodes* required = lilv_plugin_get_required_features(plugin_);
  std::string missing;
  LILV_FOREACH(nodes, i, required) {
    const std::string feature = nodeText(lilv_nodes_get(required, i));
    if (!HostFeatures::offers(feature, settings_.blockSize)) {
      missing += (missing.empty() ? "" : ", ") + feature;
    }
  }
  lilv_nodes_free(required);
  // Options it cannot start without count as features too.
  const OwnedNode requiredOption = uriNode(LV2_OPTIONS__requiredOption);
  // The objects of the triples (plug-in, opts:requiredOption, ?) are the option keys the plug-in
  // cannot start without.
  LilvNodes* options = lilv_world_find_nodes(lv2World(), lilv_plugin_get_uri(plugin_),
                                             requiredOption.get(), nullptr);
  LILV_FOREACH(nodes, i, options) {
    const std::string option = nodeText(lilv_nodes_get(options, i));
    if (!HostFeatures::providesOption(option)) {
      missing += (missing.empty() ? "" : ", ") + option + " (option)";
    }
  }
  lilv_nodes_free(options);
  if (!missing.empty()) {
    throw LoadError("cannot load plug-in " + name +
                    ": it requires LV2 features this host does not offer: " + missing);
  }
}

void Lv2Plugin::readPorts() {
  const OwnedNode audio = uriNode(LILV_URI_AUDIO_PORT), control = uriNode(LILV_URI_CONTROL_PORT),
                  atom = uriNode(LV2_ATOM__AtomPort), cv = uriNode(LILV_URI_CV_PORT),
                  input = uriNode(LILV_URI_INPUT_PORT),
                  sideChain = uriNode(LV2_CORE_PREFIX "isSideChain"),
                  optional = uriNode(LV2_CORE__connectionOptional),
                  toggled = uriNode(LV2_CORE__toggled), integer = uriNode(LV2_CORE__integer),
                  unitNode = uriNode(LV2_UNITS__unit), unitSymbol = uriNode(LV2_UNITS__symbol),
                  freeWheeling = uriNode(LV2_CORE__freeWheeling),
                  enabled = uriNode(LV2_CORE__enabled),
                  fixed = uriNode(LV2_BUF_SIZE__fixedBlockLength),
                  powerOf2 = uriNode(LV2_BUF_SIZE__powerOf2BlockLength);

  const std::uint32_t count = lilv_plugin_get_num_ports(plugin_);
  std::vector<float> minimum(count), maximum(count), defaults(count);
  // lilv writes NaN where a port declares no minimum, maximum or default; the control branch below
  // replaces those.
  lilv_plugin_get_port_ranges_float(plugin_, minimum.data(), maximum.data(), defaults.data());
  ports_.resize(count);
  // Indexed by port index for every port, so each control port, input or output, can be connected
  // to its own float; other entries stay unused.
  controls_.assign(count, 0.0f);
  for (std::uint32_t i = 0; i < count; ++i) {
    const LilvPort* lp = lilv_plugin_get_port_by_index(plugin_, i);
    Port& p = ports_[i];
    p.input = lilv_port_is_a(plugin_, lp, input.get());
    p.symbol = nodeText(lilv_port_get_symbol(plugin_, lp));
    const OwnedNode portName(lilv_port_get_name(plugin_, lp));
    // lilv_port_get_name hands over a new node, which OwnedNode frees; without a name the symbol
    // stands in.
    p.name = portName ? nodeText(portName.get()) : p.symbol;
    p.sideChain = lilv_port_has_property(plugin_, lp, sideChain.get());
    p.optional = lilv_port_has_property(plugin_, lp, optional.get());
    if (lilv_port_is_a(plugin_, lp, audio.get())) {
      p.kind = PortKind::audio;
    } else if (lilv_port_is_a(plugin_, lp, control.get())) {
      p.kind = PortKind::control;
    } else if (lilv_port_is_a(plugin_, lp, atom.get())) {
      p.kind = PortKind::atom;
    } else if (lilv_port_is_a(plugin_, lp, cv.get())) {
      p.kind = PortKind::cv;
    } else if (!p.optional) {
      throw LoadError("cannot load plug-in " + requestedAs_ + ": its port '" + p.symbol +
                      "' is of a type this host does not connect");
    }
    if (p.kind != PortKind::control) continue;

    p.toggled = lilv_port_has_property(plugin_, lp, toggled.get());
    p.integer = lilv_port_has_property(plugin_, lp, integer.get());
    p.minimum = std::isnan(minimum[i]) ? 0.0f : minimum[i];
    // With nothing declared, the range becomes 0 to 1 with default 0. With a minimum of 20 and no
    // maximum, the maximum becomes max(20, 1) = 20.
    p.maximum = std::isnan(maximum[i]) ? std::max(p.minimum, 1.0f) : maximum[i];
    p.defaultValue = std::isnan(defaults[i]) ? p.minimum : defaults[i];
    controls_[i] = p.defaultValue;
    // The unit's own units:symbol, such as "dB", is shown; a unit without one leaves unit empty.
    if (const OwnedNode unit(lilv_port_get(plugin_, lp, unitNode.get())); unit) {
      const OwnedNode symbol(lilv_world_get(lv2World(), unit.get(), unitSymbol.get(), nullptr));
      p.unit = symbol ? nodeText(symbol.get()) : "";
    }
    if (LilvScalePoints* points = lilv_port_get_scale_points(plugin_, lp)) {
      LILV_FOREACH(scale_points, k, points) {
        const LilvScalePoint* point = lilv_scale_points_get(points, k);
        // Points keep their declared order, and parameterText returns the first whose value equals
        // the control exactly.
        p.scalePoints.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                                   nodeText(lilv_scale_point_get_label(point)));
      }
      lilv_scale_points_free(points);
    }
  }

  // Only input ports are searched; -1 means the plug-in has no port with that designation.
  const auto designated = [&](const LilvNode* designation) {
    const LilvPort* port = lilv_plugin_get_port_by_designation(plugin_, input.get(), designation);
    return port ? static_cast<int>(lilv_port_get_index(plugin_, port)) : -1;
  };
  freewheelPort_ = designated(freeWheeling.get());
  enabledPort_ = designated(enabled.get());
  // Starts at 1 so the plug-in processes rather than bypasses; the host alone owns this port.
  if (enabledPort_ >= 0) controls_[static_cast<std::size_t>(enabledPort_)] = 1.0f;
  if (lilv_plugin_has_latency(plugin_)) {
    // The latency port is a control output, so run() writes its value into
    // controls_[latencyPort_].
    latencyPort_ = static_cast<int>(lilv_plugin_get_latency_port_index(plugin_));
  }
  // Both kinds are met by running only whole maxFrames-long blocks, which process does when
  // fixedBlock_ is set.
  fixedBlock_ = lilv_plugin_has_feature(plugin_, fixed.get()) ||
                lilv_plugin_has_feature(plugin_, powerOf2.get());

  for (std::uint32_t i = 0; i < count; ++i) {
    const Port& p = ports_[i];
    const int index = static_cast<int>(i);
    // Side-chain audio is left out of the host's channels; it stays connected to silence or to the
    // sink.
    if (p.kind == PortKind::audio && !p.sideChain) (p.input ? audioIn_ : audioOut_).push_back(i);
    if (p.kind == PortKind::control && p.input && index != freewheelPort_ &&
        index != enabledPort_) {
      parameters_.push_back(i);
    }
  }
  // Only exactly one main input and one main output qualify; for example, 1 in and 2 out runs as a
  // single instance.
  dualMono_ = audioIn_.size() == 1 && audioOut_.size() == 1;
}

void Lv2Plugin::instantiate(double sampleRate, int maxFrames) {
  // Old instances go first, since the HostFeatures they were made with is replaced below.
  freeInstances();
  const auto frames = static_cast<std::size_t>(maxFrames);
  silence_.assign(frames, 0.0f);
  sink_.assign(frames, 0.0f);
  // For example, a dual-mono plug-in needs max(1,1)×2 = 2 pads, and 2 in with 4 out needs 4; this
  // is at least both channel counts, so runBlock never indexes past them.
  const std::size_t channels = std::max(audioIn_.size(), audioOut_.size()) * (dualMono_ ? 2 : 1);
  padIn_.assign(channels, std::vector<float>(frames));
  padOut_.assign(channels, std::vector<float>(frames));
  blockIn_.assign(channels, nullptr);
  blockOut_.assign(channels, nullptr);
  // Mapped with the same map the plug-in receives, so the sequence and chunk types written in
  // runBlock mean the same to it.
  sequenceUrid_ = processUrids().map(LV2_ATOM__Sequence);
  chunkUrid_ = processUrids().map(LV2_ATOM__Chunk);
  // Rebuilt on each instantiation because the features carry the rate and the block lengths.
  features_ = std::make_unique<HostFeatures>(processUrids(), name(), sampleRate, maxFrames);
  instanceRate_ = sampleRate;
  instanceMaxFrames_ = maxFrames;

  for (int n = 0; n < (dualMono_ ? 2 : 1); ++n) {
    Instance made;
    made.instance = lilv_plugin_instantiate(plugin_, sampleRate, features_->features());
    if (made.instance == nullptr) {
      // If the second instance is refused, the first is freed too, so no half-built pair remains.
      freeInstances();
      throw LoadError("cannot load plug-in " + requestedAs_ + ": the plug-in refused to start at " +
                      numberText(sampleRate) + " Hz");
    }
    made.atomBuffers.resize(ports_.size());
    for (std::uint32_t i = 0; i < ports_.size(); ++i) {
      const Port& p = ports_[i];
      switch (p.kind) {
        case PortKind::control: lilv_instance_connect_port(made.instance, i, &controls_[i]); break;
        case PortKind::atom:
          // 8192 / 8 = 1024 words; uint64_t storage gives the 8-byte alignment that atoms need.
          made.atomBuffers[i].assign(kAtomBufferBytes / sizeof(std::uint64_t), 0);
          lilv_instance_connect_port(made.instance, i, made.atomBuffers[i].data());
          break;
        case PortKind::cv:
          // Both instances share one silence_ buffer and one sink_ buffer, so CV outputs from
          // either are simply discarded.
          lilv_instance_connect_port(made.instance, i, p.input ? silence_.data() : sink_.data());
          break;
        case PortKind::audio:
          // Side chains hear silence; main ports are connected block by block.
          lilv_instance_connect_port(made.instance, i, p.input ? silence_.data() : sink_.data());
          break;
        case PortKind::other: break;  // optional, left unconnected
      }
    }
    instances_.push_back(std::move(made));
  }
  keepModuleLoaded();
}

// Like the VST 2.4 host, keep a plug-in's module loaded once its instances
// are freed: what a module allocates for the process's life (tables, caches)
// would otherwise look like leaks, and loading it again costs time.
void Lv2Plugin::keepModuleLoaded() {
  const LilvNode* library = lilv_plugin_get_library_uri(plugin_);
  // lilv_file_uri_parse allocates the path, and lilv_free releases it below.
  char* path = library ? lilv_file_uri_parse(lilv_node_as_uri(library), nullptr) : nullptr;
  if (path == nullptr) return;
  // lilv loaded it already; this only marks it never to be unloaded.
  pinLoadedModule(path);
  lilv_free(path);
}

void Lv2Plugin::freeInstances() {
  // instances_ is left empty, so repeated calls, as from instantiate and the destructor, do
  // nothing more.
  for (Instance& i : instances_) lilv_instance_free(i.instance);
  instances_.clear();
}

std::string Lv2Plugin::name() {
  // lilv_plugin_get_name hands over a new node; OwnedNode frees it.
  const OwnedNode node(lilv_plugin_get_name(plugin_));
  return nodeText(node.get());
}

std::string Lv2Plugin::vendor() {
  const OwnedNode node(lilv_plugin_get_author_name(plugin_));
  return nodeText(node.get());
}

std::vector<std::pair<std::string, std::string>> Lv2Plugin::identity() {
  std::vector<std::pair<std::string, std::string>> rows;
  rows.emplace_back("product", name());
  rows.emplace_back("vendor", vendor());
  rows.emplace_back("format", "LV2");
  rows.emplace_back("uri", uri());
  const LilvPluginClass* pluginClass = lilv_plugin_get_class(plugin_);
  rows.emplace_back("class", pluginClass ? nodeText(lilv_plugin_class_get_label(pluginClass)) : "");
  const char* bundle = lilv_node_as_uri(lilv_plugin_get_bundle_uri(plugin_));
  char* bundlePath = bundle ? lilv_file_uri_parse(bundle, nullptr) : nullptr;
  rows.emplace_back("bundle", bundlePath ? bundlePath : "");
  lilv_free(bundlePath);
  rows.emplace_back("inputs/outputs", std::to_string(inputChannels()) + "/" +
                                          std::to_string(outputChannels()) +
                                          (dualMono_ ? " (" + audioMapping() + ")" : ""));
  if (latencyPort_ >= 0 && !active_) {
    // The priming run in activate fills controls_[latencyPort_]. When the plug-in is already
    // active, the value from its last run is shown instead.
    activate(instanceRate_, instanceMaxFrames_);  // the latency port is written by run()
    deactivate();
  }
  rows.emplace_back("latency", latencyPort_ >= 0 ? std::to_string(latency()) + " samples" : "none");
  rows.emplace_back("freewheel port", freewheelPort_ >= 0 ? ports_[freewheelPort_].symbol : "none");
  LilvNodes* required = lilv_plugin_get_required_features(plugin_);
  std::string features;
  LILV_FOREACH(nodes, i, required) {
    features += (features.empty() ? "" : ", ") + nodeText(lilv_nodes_get(required, i));
  }
  lilv_nodes_free(required);
  rows.emplace_back("requires", features.empty() ? "nothing" : features);
  rows.emplace_back("values", "in the plug-in's own units (--set takes them so)");
  return rows;
}

// In dual mono, the single main port counts twice: 1 port × 2 = 2 channels.
int Lv2Plugin::inputChannels() { return static_cast<int>(audioIn_.size()) * (dualMono_ ? 2 : 1); }

int Lv2Plugin::outputChannels() { return static_cast<int>(audioOut_.size()) * (dualMono_ ? 2 : 1); }

int Lv2Plugin::latency() {
  if (latencyPort_ < 0) return 0;
  const float frames = controls_[static_cast<std::size_t>(latencyPort_)];
  // Rounded to whole frames, such as 63.6 → 64; NaN or infinity reports 0.
  return std::isfinite(frames) ? static_cast<int>(std::lround(frames)) : 0;
}

std::string Lv2Plugin::audioMapping() {
  return dualMono_ ? "mono plug-in run as dual mono: two instances, one per channel" : "";
}

std::string Lv2Plugin::parameterName(int position) { return parameterPort(position).name; }
std::string Lv2Plugin::parameterSymbol(int position) { return parameterPort(position).symbol; }

PluginInstance::ParameterRange Lv2Plugin::parameterRange(int position) {
  const Port& p = parameterPort(position);
  return {p.minimum, p.maximum, p.defaultValue, true};
}

// Both at() calls throw std::out_of_range for a position past parameterCount().
double Lv2Plugin::parameterValue(int position) { return controls_.at(parameters_.at(position)); }

void Lv2Plugin::setParameterValue(int position, double value) {
  // The port reads this float directly, so the new value takes effect at the next run, in both
  // instances.
  controls_.at(parameters_.at(position)) = static_cast<float>(value);
}

std::string Lv2Plugin::parameterText(int position) {
  const Port& p = parameterPort(position);
  const float value = controls_[parameters_.at(position)];
  for (const auto& [point, label] : p.scalePoints) {
    // Exact comparison: a point at 2 labelled "Saw" matches 2.0, while 2.5 falls through to the
    // number.
    if (point == value) return label;
  }
  if (p.toggled) return value > 0.0f ? "on" : "off";
  return numberText(value);
}

std::string Lv2Plugin::parameterUnit(int position) { return parameterPort(position).unit; }

void Lv2Plugin::setProcessLevel(ProcessLevel level) {
  settings_.processLevel = level;
  if (freewheelPort_ >= 0) {
    // The freewheel port is 1 for offline processing and 0 otherwise; without such a port, only
    // the setting is stored.
    controls_[static_cast<std::size_t>(freewheelPort_)] =
        level == ProcessLevel::offline ? 1.0f : 0.0f;
  }
}

void Lv2Plugin::activate(double sampleRate, int maxFrames) {
  deactivate();
  // The rate and the block lengths are fixed when an LV2 plug-in is made.
  if (sampleRate != instanceRate_ || maxFrames != instanceMaxFrames_) {
    instantiate(sampleRate, maxFrames);
  }
  for (Instance& i : instances_) lilv_instance_activate(i.instance);
  active_ = true;
  if (latencyPort_ >= 0) {
    // A plug-in reports its latency from run(): one short block of silence.
    const int frames = fixedBlock_ ? maxFrames : std::min(maxFrames, kPrimingFrames);
    std::vector<float*> in, out;
    // The pads are sized for max(inputs, outputs) channels, and the priming output is discarded.
    for (auto& channel : padIn_) {
      std::fill(channel.begin(), channel.end(), 0.0f);
      in.push_back(channel.data());
    }
    for (auto& channel : padOut_) out.push_back(channel.data());
    runBlock(in.data(), out.data(), frames);
  }
}

void Lv2Plugin::deactivate() {
  // A no-op when inactive, so activate and the destructor call it unconditionally.
  if (!active_) return;
  for (Instance& i : instances_) lilv_instance_deactivate(i.instance);
  active_ = false;
}

void Lv2Plugin::process(float** inputs, float** outputs, int frames) {
  // When inactive, nothing is run and the outputs are not written.
  if (!active_) return;
  const int ins = inputChannels(), outs = outputChannels();
  float** in = blockIn_.data();
  float** out = blockOut_.data();
  // For example, 1000 frames with a 512 limit run as 512 and then 488.
  for (int start = 0; start < frames; start += instanceMaxFrames_) {
    const int n = std::min(frames - start, instanceMaxFrames_);
    if (fixedBlock_ && n < instanceMaxFrames_) {
      // Whole blocks only: the rest of the block is silence, its output dropped.
      for (int c = 0; c < ins; ++c) {
        // For example, 488 frames become a 512-frame block, with the input's last 24 frames
        // zeroed; only 488 output frames are copied back.
        std::copy_n(inputs[c] + start, n, padIn_[static_cast<std::size_t>(c)].data());
        std::fill(padIn_[static_cast<std::size_t>(c)].begin() + n,
                  padIn_[static_cast<std::size_t>(c)].end(), 0.0f);
        in[c] = padIn_[static_cast<std::size_t>(c)].data();
      }
      for (int c = 0; c < outs; ++c) out[c] = padOut_[static_cast<std::size_t>(c)].data();
      runBlock(in, out, instanceMaxFrames_);
      for (int c = 0; c < outs; ++c) std::copy_n(out[c], n, outputs[c] + start);
      continue;
    }
    // Ordinary blocks run in place: the pointers are offsets into the host's buffers, with no
    // copying.
    for (int c = 0; c < ins; ++c) in[c] = inputs[c] + start;
    for (int c = 0; c < outs; ++c) out[c] = outputs[c] + start;
    runBlock(in, out, n);
  }
}

void Lv2Plugin::runBlock(float** inputs, float** outputs, int frames) {
  for (std::size_t n = 0; n < instances_.size(); ++n) {
    Instance& instance = instances_[n];
    // Dual mono: instance n plays channel n; otherwise the ports in order.
    for (std::size_t c = 0; c < audioIn_.size(); ++c) {
      // In dual mono, audioIn_ has one entry, so instance 0 reads channel 0 and instance 1 reads
      // channel 1. Otherwise n is 0 and port c gets channel c.
      lilv_instance_connect_port(instance.instance, audioIn_[c], inputs[n + c]);
    }
    for (std::size_t c = 0; c < audioOut_.size(); ++c) {
      lilv_instance_connect_port(instance.instance, audioOut_[c], outputs[n + c]);
    }
    // Reset before every run, because the plug-in overwrites output headers, and inputs must read
    // as sequences with no events.
    for (std::uint32_t i = 0; i < ports_.size(); ++i) {
      if (ports_[i].kind != PortKind::atom) continue;
      auto* atom = reinterpret_cast<LV2_Atom_Sequence*>(instance.atomBuffers[i].data());
      if (ports_[i].input) {  // an empty sequence
        atom->atom.type = sequenceUrid_;
        // A size of just the body header means the sequence holds no events.
        atom->atom.size = sizeof(LV2_Atom_Sequence_Body);
        atom->body.unit = 0;
        atom->body.pad = 0;
      } else {  // room for the plug-in to write into
        atom->atom.type = chunkUrid_;
        // The chunk's size tells the plug-in how much room it has: 8192 − 8 = 8184 bytes.
        atom->atom.size = kAtomBufferBytes - sizeof(LV2_Atom);
      }
    }
    lilv_instance_run(instance.instance, static_cast<std::uint32_t>(frames));
  }
}

}  // namespace host
