// Writes the Turtle files of the LV2 bundle from the parameter table, so the
// LV2 ports always carry the VST 2.4 parameters' names, order and defaults.
//
//   kelvara-lv2-description OUT_DIR DSP_BINARY [X11_UI_BINARY GTK3_UI_BINARY]
//
// writes OUT_DIR/manifest.ttl, kelvara.ttl and presets.ttl; without the UI
// binaries the plug-in is described without an editor.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/processor.h"
#include "lv2/port_layout.h"
#include "lv2/uris.h"
#include "parameters/parameter_table.h"

namespace {

using namespace kelvara;
using namespace kelvara::lv2;

constexpr const char* kPrefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pg:   <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf:  <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n\n";

// The shortest decimal that reads back as the same float (0.155, not
// 0.155000001), always with a point so Turtle takes it as a number.
std::string decimal(float value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  std::string s(text, error == std::errc{} ? end : text);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

std::string uri(const char* u) { return std::string("<") + u + ">"; }

bool isSwitch(const ParameterRow& row) { return row.control == Control::key; }

void controlRange(std::ostream& out, float defaultValue) {
  out << "        lv2:default " << decimal(defaultValue) << " ;\n"
      << "        lv2:minimum 0.0 ;\n"
      << "        lv2:maximum 1.0 ;\n";
}

void offOnPoints(std::ostream& out) {
  out << "        lv2:portProperty lv2:toggled ;\n"
      << "        lv2:scalePoint [ rdfs:label \"Off\" ; rdf:value 0.0 ] ,\n"
      << "                       [ rdfs:label \"On\" ; rdf:value 1.0 ] ;\n";
}

// An audio port as one channel of the stereo input or output group.
void audioPort(std::ostream& out, Port port, bool input, bool left, const char* symbol,
               const char* name) {
  out << "    lv2:port [\n"
      << "        a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
      << "        lv2:index " << port << " ;\n"
      << "        lv2:symbol \"" << symbol << "\" ;\n"
      << "        lv2:name \"" << name << "\" ;\n"
      << "        pg:group " << uri(input ? kInputGroupUri : kOutputGroupUri) << " ;\n"
      << "        lv2:designation pg:" << (left ? "left" : "right") << " ;\n"
      << "    ] ;\n";
}

// The audio ports make one stereo pair in and one out, so hosts route and
// label them as pairs; the output is made from the input.
std::string portGroups() {
  std::ostringstream out;
  out << uri(kInputGroupUri) << "\n"
      << "    a pg:InputGroup , pg:StereoGroup ;\n"
      << "    lv2:symbol \"in\" ;\n"
      << "    lv2:name \"In\" .\n\n"
      << uri(kOutputGroupUri) << "\n"
      << "    a pg:OutputGroup , pg:StereoGroup ;\n"
      << "    lv2:symbol \"out\" ;\n"
      << "    lv2:name \"Out\" ;\n"
      << "    pg:source " << uri(kInputGroupUri) << " .\n\n";
  return out.str();
}

// The clip lamp reaches the editor as a port event.
void clipNotification(std::ostream& out) {
  out << "    ui:portNotification [\n"
      << "        ui:plugin " << uri(kPluginUri) << " ;\n"
      << "        lv2:symbol \"clip\" ;\n"
      << "        ui:protocol ui:floatProtocol\n"
      << "    ] .\n";
}

std::string pluginDescription(bool withUi) {
  std::ostringstream out;
  out << kPrefixes << portGroups();
  out << uri(kPluginUri) << "\n"
      << "    a lv2:Plugin , lv2:DistortionPlugin ;\n"
      << "    doap:name \"Kelvara\" ;\n"
      // A maintainer belongs to a project, not to a plug-in.
      << "    lv2:project [\n"
      << "        a doap:Project ;\n"
      << "        doap:name \"Kelvara\" ;\n"
      << "        doap:maintainer [ foaf:name \"Fenmarrow\" ]\n"
      << "    ] ;\n"
      << "    rdfs:comment \"Stereo valve saturation with an EQ and filter section, hiss and "
         "drift.\" ;\n"
      << "    lv2:optionalFeature lv2:hardRTCapable ;\n";
  if (withUi) out << "    ui:ui " << uri(kUiUri) << " , " << uri(kGtk3UiUri) << " ;\n";
  out << "    pg:mainInput " << uri(kInputGroupUri) << " ;\n"
      << "    pg:mainOutput " << uri(kOutputGroupUri) << " ;\n";
  audioPort(out, kInL, true, true, "in_l", "In L");
  audioPort(out, kInR, true, false, "in_r", "In R");
  audioPort(out, kOutL, false, true, "out_l", "Out L");
  audioPort(out, kOutR, false, false, "out_r", "Out R");

  // The parameters, normalised 0..1 with the VST 2.4 defaults.
  for (const ParameterRow& row : kParameters) {
    if (!holdsValue(row.index)) continue;
    out << "    lv2:port [\n"
        << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << portOf(row.index) << " ;\n"
        << "        lv2:symbol \"" << portSymbol(row.name) << "\" ;\n"
        << "        lv2:name \"" << row.name << "\" ;\n";
    controlRange(out, row.defaultValue);
    if (isSwitch(row)) offOnPoints(out);
    out << "    ] ;\n";
  }

  out << "    lv2:port [\n"
      << "        a lv2:InputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << kFreewheelPort << " ;\n"
      << "        lv2:symbol \"freewheel\" ;\n"
      << "        lv2:name \"Freewheel\" ;\n"
      << "        lv2:designation lv2:freeWheeling ;\n"
      << "        lv2:portProperty pprops:notOnGUI ;\n";
  controlRange(out, 0.0f);
  offOnPoints(out);
  out << "    ] ;\n"
      << "    lv2:port [\n"
      << "        a lv2:OutputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << kLatencyPort << " ;\n"
      << "        lv2:symbol \"latency\" ;\n"
      << "        lv2:name \"Latency\" ;\n"
      << "        lv2:designation lv2:latency ;\n"
      << "        lv2:portProperty lv2:integer , pprops:notOnGUI ;\n"
      << "        lv2:default " << Processor::kLatency << " ;\n"
      << "        lv2:minimum 0 ;\n"
      << "        lv2:maximum " << Processor::kLatency << " ;\n"
      << "    ] ;\n"
      << "    lv2:port [\n"
      << "        a lv2:OutputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << kClipPort << " ;\n"
      << "        lv2:symbol \"clip\" ;\n"
      << "        lv2:name \"Clip\" ;\n";
  controlRange(out, 0.0f);
  offOnPoints(out);
  out << "    ] .\n";

  if (withUi) {
    // The X11 editor lives in the host's window and needs the host's idle calls.
    out << "\n"
        << uri(kUiUri) << "\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n";
    clipNotification(out);
    // The GTK 3 widget is placed by the host and idles itself.
    out << "\n"
        << uri(kGtk3UiUri) << "\n"
        << "    a ui:Gtk3UI ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch ;\n";
    clipNotification(out);
  }
  return out.str();
}

// The one program, "Default 1": every value it stores (Bypass is not one).
std::string presets() {
  std::ostringstream out;
  out << kPrefixes;
  out << uri(kDefaultPresetUri) << "\n"
      << "    a pset:Preset ;\n"
      << "    lv2:appliesTo " << uri(kPluginUri) << " ;\n"
      << "    rdfs:label \"Default 1\"";
  for (const ParameterRow& row : kParameters) {
    if (!row.inProgram()) continue;
    out << " ;\n    lv2:port [ lv2:symbol \"" << portSymbol(row.name) << "\" ; pset:value "
        << decimal(row.defaultValue) << " ]";
  }
  out << " .\n";
  return out.str();
}

std::string manifest(const std::string& dspBinary, const std::string& x11UiBinary,
                     const std::string& gtk3UiBinary) {
  std::ostringstream out;
  out << kPrefixes;
  // The release's minor and micro version (the major one is in the URI) sit
  // in the manifest, which hosts read first: lilv keeps the newer of two
  // bundles of the plug-in by them.
  out << uri(kPluginUri) << "\n"
      << "    a lv2:Plugin ;\n"
      << "    lv2:binary <" << dspBinary << "> ;\n"
      << "    lv2:minorVersion " << KELVARA_VERSION_MINOR << " ;\n"
      << "    lv2:microVersion " << KELVARA_VERSION_MICRO << " ;\n"
      << "    rdfs:seeAlso <kelvara.ttl> .\n\n";
  if (!x11UiBinary.empty()) {
    out << uri(kUiUri) << "\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary <" << x11UiBinary << "> ;\n"
        << "    rdfs:seeAlso <kelvara.ttl> .\n\n"
        << uri(kGtk3UiUri) << "\n"
        << "    a ui:Gtk3UI ;\n"
        << "    ui:binary <" << gtk3UiBinary << "> ;\n"
        << "    rdfs:seeAlso <kelvara.ttl> .\n\n";
  }
  out << uri(kDefaultPresetUri) << "\n"
      << "    a pset:Preset ;\n"
      << "    lv2:appliesTo " << uri(kPluginUri) << " ;\n"
      << "    rdfs:seeAlso <presets.ttl> .\n";
  return out.str();
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) std::cerr << "kelvara-lv2-description: cannot write " << path << "\n";
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::cerr
        << "usage: kelvara-lv2-description OUT_DIR DSP_BINARY [X11_UI_BINARY GTK3_UI_BINARY]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const std::string x11UiBinary = argc == 5 ? argv[3] : "";
  const std::string gtk3UiBinary = argc == 5 ? argv[4] : "";
  const bool ok = writeFile(dir + "/manifest.ttl", manifest(argv[2], x11UiBinary, gtk3UiBinary)) &&
                  writeFile(dir + "/kelvara.ttl", pluginDescription(!x11UiBinary.empty())) &&
                  writeFile(dir + "/presets.ttl", presets());
  return ok ? 0 : 1;
}
