// Kelvara.clap as a CLAP host meets it: the module's entry and factory, the
// plug-in's ports, parameters (against the VST 2.4 table), texts, flush, and
// process calls a host must not make.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clap/abi/entry.h"
#include "clap/abi/plugin_factory.h"
#include "host/clap/clap_plugin.h"
#include "host/clap/event_list.h"
#include "parameters/parameter_table.h"
#include "tests/clap/clap_binaries.h"

namespace clap_test {
namespace {

using namespace kelvara;

TEST(ClapModule, OffersOnePluginWithItsIdVendorAndFeatures) {
  // RTLD_NOW resolves every symbol at load, so an unresolved import fails here with dlerror's text
  // rather than at a later call; RTLD_LOCAL keeps the module's symbols out of the global
  // namespace, as a host loading several plug-ins would.
  void* module = dlopen(clapPluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto* entry = static_cast<const clap::PluginEntry*>(dlsym(module, "clap_entry"));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(clap::isCompatible(entry->clapVersion));
  // The entry is initialised with the module's own path before any factory is asked for, as CLAP
  // requires.
  ASSERT_TRUE(entry->init(clapPluginPath().c_str()));
  EXPECT_EQ(entry->getFactory("clap.no-such-factory"), nullptr);
  const auto* factory =
      static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->getPluginCount(factory), 1u);
  // Index 1 is one past the single plug-in, so the factory must bounds-check and return null.
  EXPECT_EQ(factory->getPluginDescriptor(factory, 1), nullptr);
  const clap::PluginDescriptor* d = factory->getPluginDescriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(clap::isCompatible(d->clapVersion));
  EXPECT_STREQ(d->id, "com.fenmarrow.kelvara");
  EXPECT_STREQ(d->name, "Kelvara");
  EXPECT_STREQ(d->vendor, "Fenmarrow");
  EXPECT_STREQ(d->version, KELVARA_PROJECT_VERSION);
  std::vector<std::string> features;
  // The features array ends with a null sentinel; the loop collects up to it, so the comparison
  // below also checks order and that nothing follows the three.
  for (const char* const* f = d->features; *f != nullptr; ++f) features.emplace_back(*f);
  EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion", "stereo"}));

  host::ClapHost host;
  // An id the factory does not know gives null, not a plug-in.
  EXPECT_EQ(factory->createPlugin(factory, host.record(), "com.fenmarrow.other"), nullptr);
  const clap::Plugin* plugin = factory->createPlugin(factory, host.record(), d->id);
  ASSERT_NE(plugin, nullptr);
  // desc points at the very descriptor the factory handed out.
  EXPECT_EQ(plugin->desc, d);
  EXPECT_TRUE(plugin->init(plugin));
  EXPECT_EQ(plugin->getExtension(plugin, "clap.no-such-extension"), nullptr);
  // Teardown runs in reverse: destroy the plug-in, deinit the entry, then unload, so no module
  // code is reached after dlclose.
  plugin->destroy(plugin);
  entry->deinit();
  dlclose(module);
}

TEST(ClapPlugin, HasOneStereoPortEachWayThatMayShareBuffers) {
  host::ClapPlugin plugin(clapPluginPath());
  ASSERT_EQ(plugin.inputPorts().size(), 1u);
  ASSERT_EQ(plugin.outputPorts().size(), 1u);
  // Input and output ports face the same checks; an inPlacePair of 0 names port 0 of the other
  // direction, so a host may pass one buffer both ways.
  for (const clap::AudioPortInfo& port : {plugin.inputPorts()[0], plugin.outputPorts()[0]}) {
    EXPECT_EQ(port.id, 0u);
    EXPECT_EQ(port.channelCount, 2u);
    EXPECT_EQ(port.flags, clap::kAudioPortIsMain);
    ASSERT_NE(port.portType, nullptr);
    EXPECT_STREQ(port.portType, clap::kPortStereo);
    EXPECT_EQ(port.inPlacePair, 0u);
  }
  // Five frames, the same delay the VST 2.4 build reports as initialDelay.
  EXPECT_EQ(plugin.latency(), 5);
  EXPECT_NE(plugin.extension<clap::PluginRender>(clap::kExtRender), nullptr);
  // The gui extension is offered exactly when the binaries under test were built with an editor,
  // so a headless build must return null.
  EXPECT_EQ(plugin.extension<clap::PluginGui>(clap::kExtGui) != nullptr,
            support::binariesHaveEditor());
}

TEST(ClapPlugin, ParametersAreTheVstTableWithoutTheIndicatorLane) {
  host::ClapPlugin plugin(clapPluginPath());
  const std::vector<clap::ParamInfo>& infos = plugin.parameterInfos();
  // 22 entries: the VST table minus the rows that hold no value, in table order.
  ASSERT_EQ(infos.size(), 22u);
  // position counts only value-holding rows, so it indexes infos and parameterValue, while info.id
  // keeps the VST index; the two drift apart after the first skipped row.
  std::size_t position = 0;
  for (const ParameterRow& row : kParameters) {
    if (!holdsValue(row.index)) continue;
    const clap::ParamInfo& info = infos[position];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(info.id, static_cast<clap::Id>(row.index));
    EXPECT_EQ(std::string(info.name), row.name);
    EXPECT_STREQ(info.module, "");
    // Every parameter is exposed normalised to 0..1, with the table's default unchanged.
    EXPECT_EQ(info.minValue, 0.0);
    EXPECT_EQ(info.maxValue, 1.0);
    EXPECT_EQ(info.defaultValue, static_cast<double>(row.defaultValue));
    EXPECT_EQ(plugin.parameterValue(static_cast<int>(position)), info.defaultValue);
    std::uint32_t flags = clap::kParamIsAutomatable;
    // Only key controls are stepped, and only Bypass carries the bypass flag.
    if (row.control == Control::key) flags |= clap::kParamIsStepped;
    if (row.index == kBypass) flags |= clap::kParamIsBypass;
    EXPECT_EQ(info.flags, flags);
    ++position;
  }
  const auto* params = plugin.extension<clap::PluginParams>(clap::kExtParams);
  clap::ParamInfo info{};
  // Index 22 is one past the last entry.
  EXPECT_FALSE(params->getInfo(plugin.plugin(), 22, &info));
  double value = -1.0;
  // The indicator lane is a VST row but not a CLAP parameter, so its id is refused just like the
  // unknown id 23.
  EXPECT_FALSE(params->getValue(plugin.plugin(), kClipIndicator, &value));
  EXPECT_FALSE(params->getValue(plugin.plugin(), 23, &value));
}

// Each text reads back as a value whose text is the same, for every
// parameter over its range; switches say On and Off.
TEST(ClapPlugin, TextsInTheEditorsUnitsReadBack) {
  host::ClapPlugin plugin(clapPluginPath());
  const auto* params = plugin.extension<clap::PluginParams>(clap::kExtParams);
  const clap::Plugin* p = plugin.plugin();
  for (const clap::ParamInfo& info : plugin.parameterInfos()) {
    SCOPED_TRACE(info.name);
    // Each value goes text, value, text; the second text must equal the first, so formatting and
    // parsing agree even where the text rounds the value.
    for (double value : {0.0, 0.1, 0.25, 0.5, 0.77, 1.0}) {
      char text[64] = {};
      ASSERT_TRUE(params->valueToText(p, info.id, value, text, sizeof text));
      double back = -1.0;
      ASSERT_TRUE(params->textToValue(p, info.id, text, &back)) << text;
      EXPECT_GE(back, 0.0);
      EXPECT_LE(back, 1.0);
      char again[64] = {};
      ASSERT_TRUE(params->valueToText(p, info.id, back, again, sizeof again));
      EXPECT_STREQ(again, text) << "from " << value;
    }
    double untouched = 0.5;
    // Unparsable text returns false and leaves the output variable as it was.
    EXPECT_FALSE(params->textToValue(p, info.id, "loud", &untouched));
    EXPECT_EQ(untouched, 0.5);
  }
  char on[16], off[16];
  ASSERT_TRUE(params->valueToText(p, kBypass, 1.0, on, sizeof on));
  ASSERT_TRUE(params->valueToText(p, kBypass, 0.0, off, sizeof off));
  EXPECT_STREQ(on, "On");
  EXPECT_STREQ(off, "Off");
  char khz[16];
  ASSERT_TRUE(params->valueToText(p, kCutoff, 1.0, khz, sizeof khz));
  EXPECT_NE(std::string(khz).find("kHz"), std::string::npos) << khz;

  // A short buffer gets a cut, terminated text and nothing past it.
  char small[8];
  std::memset(small, '#', sizeof small);
  // With size 4 the text is cut to 3 characters plus its terminator; bytes 4 to 7 still hold the
  // '#' fill, so nothing was written past the given size.
  ASSERT_TRUE(params->valueToText(p, kCutoff, 1.0, small, 4));
  EXPECT_EQ(std::strlen(small), 3u);
  EXPECT_EQ(std::string(small + 4, 4), "####");
  // The indicator has no text, being no CLAP parameter.
  EXPECT_FALSE(params->valueToText(p, kClipIndicator, 0.0, small, sizeof small));
}

// Without processing, the host's values arrive through flush, on the main
// thread while inactive and between blocks while active.
TEST(ClapPlugin, FlushTakesValuesWhenNotProcessing) {
  host::ClapPlugin plugin(clapPluginPath());
  const int drive = plugin.findParameter("Drive");
  plugin.setParameterValue(drive, 0.65);  // inactive: the host flushes at once
  // Compared against 0.65f widened, since the plug-in keeps the value in single precision.
  EXPECT_EQ(plugin.parameterValue(drive), static_cast<double>(0.65f));

  plugin.activate(48000.0, 128);
  const auto* params = plugin.extension<clap::PluginParams>(clap::kExtParams);
  host::EventList in, out;
  // One list at time 0: a valid value, a value for an id that is no parameter, and a gesture
  // begin; flush applies the first and skips the rest without failing.
  in.push(host::paramValueEvent(0, kNoise, 0.25).header);
  in.push(host::paramValueEvent(0, kClipIndicator, 0.25).header);  // no such parameter
  in.push(host::paramGestureEvent(0, clap::kEventParamGestureBegin, kNoise).header);
  params->flush(plugin.plugin(), in.input(), out.output());
  EXPECT_EQ(plugin.parameterValue(plugin.findParameter("Noise")), 0.25);
  EXPECT_EQ(out.size(), 0u) << "nothing to tell without an editor's changes";
  plugin.deactivate();
}

// Blocks a host must not send are refused without a write to any buffer.
TEST(ClapPlugin, RefusesProcessBeforeActivateAndBlocksBeyondItsSize) {
  host::ClapPlugin plugin(clapPluginPath());
  const clap::Plugin* p = plugin.plugin();
  constexpr float kUntouched = 12345.0f;
  std::vector<float> inL(512, 0.5f), inR(512, -0.5f), outL(512, kUntouched), outR(512, kUntouched);
  float* ins[] = {inL.data(), inR.data()};
  float* outs[] = {outL.data(), outR.data()};
  // Two 32-bit channels, no 64-bit data, zero latency and no constant-channel mask.
  clap::AudioBuffer input{ins, nullptr, 2, 0, 0}, output{outs, nullptr, 2, 0, 0};
  host::EventList events, sent;
  clap::Process block{};
  // A steadyTime of -1 tells the plug-in the host keeps no steady sample clock.
  block.steadyTime = -1;
  block.framesCount = 256;
  block.audioInputs = &input;
  block.audioOutputs = &output;
  block.audioInputsCount = 1;
  block.audioOutputsCount = 1;
  block.inEvents = events.input();
  block.outEvents = sent.output();
  // All 512 output frames still at kUntouched means a refused call wrote nothing, not even within
  // its own framesCount.
  auto untouched = [&] {
    for (std::size_t i = 0; i < outL.size(); ++i) {
      if (outL[i] != kUntouched || outR[i] != kUntouched) return false;
    }
    return true;
  };

  // Before activate any block is an error.
  EXPECT_EQ(p->process(p, &block), clap::kProcessError);
  EXPECT_TRUE(untouched());

  // Activated for 1 to 128 frames per block, so the 256-frame block next exceeds the agreed
  // maximum.
  ASSERT_TRUE(p->activate(p, 44100.0, 1, 128));
  ASSERT_TRUE(p->startProcessing(p));
  EXPECT_EQ(p->process(p, &block), clap::kProcessError) << "256 frames, at most 128 agreed";
  EXPECT_TRUE(untouched());
  block.framesCount = 128;
  output.channelCount = 1;
  EXPECT_EQ(p->process(p, &block), clap::kProcessError) << "one output channel";
  output.channelCount = 2;
  block.audioInputsCount = 0;
  EXPECT_EQ(p->process(p, &block), clap::kProcessError) << "no input port";
  EXPECT_TRUE(untouched());

  block.audioInputsCount = 1;
  // A valid 128-frame block: frame 0 is written while frame 128, just past the block, stays
  // untouched, so exactly framesCount frames are written.
  EXPECT_EQ(p->process(p, &block), clap::kProcessContinue);
  EXPECT_NE(outL[0], kUntouched);
  EXPECT_EQ(outL[128], kUntouched);
  p->stopProcessing(p);
  p->deactivate(p);
  block.framesCount = 64;
  // After deactivate even a 64-frame block, inside the old maximum, is refused.
  EXPECT_EQ(p->process(p, &block), clap::kProcessError) << "after deactivate";
  EXPECT_EQ(outL[128], kUntouched);
}

}  // namespace
}  // namespace clap_test
