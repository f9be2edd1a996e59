// The module as a host's scanner meets it: dlopen, ModuleEntry, the factory
// and its one class, and the component's interfaces, buses and parameters
// against the parameter table the VST 2.4 plug-in is described by.
#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "host/load_error.h"
#include "host/open_plugin.h"
#include "host/vst3/vst3_module.h"
#include "host/vst3/vst3_plugin.h"
#include "parameters/parameter_table.h"
#include "tests/support/white_noise.h"
#include "tests/vst3/vst3_bundle.h"
#include "vst3_interfaces/utf16.h"

namespace vst3_test {
namespace {

using namespace Steinberg;
using kelvara::vst3::fromUtf16;

// The class ID the README gives: B28A97C0793449988772FCE66F7403A9.
const TUID kReadmeClassId = INLINE_UID(0xB28A97C0, 0x79344998, 0x8772FCE6, 0x6F7403A9);

// Walks the factory the way a scanner does: the plain factory info, the single class through the
// second-level factory, the wide-string info through IPluginFactory3, and createInstance refusing
// whatever the class does not offer.
TEST(Vst3Factory, OffersOneAudioEffectClassWithTheFixedIdAndItsCategories) {
  host::Vst3Module module(bundlePath());
  IPluginFactory& factory = module.factory();
  PFactoryInfo info{};
  ASSERT_EQ(factory.getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Fenmarrow");
  // With exactly one class, index 0 is the only valid index, and index 1 is checked below to be
  // refused with kInvalidArgument.
  ASSERT_EQ(factory.countClasses(), 1);

  // Category, sub-categories, version and cardinality exist only in PClassInfo2, so the test stops
  // here if the module offers no second-level factory.
  ASSERT_NE(module.factory2(), nullptr);
  PClassInfo2 classInfo{};
  ASSERT_EQ(module.factory2()->getClassInfo2(0, &classInfo), kResultOk);
  // TUID is a 16-byte char array with no equality operator, so the IDs are compared byte for byte.
  EXPECT_EQ(std::memcmp(classInfo.cid, kReadmeClassId, sizeof(TUID)), 0);
  EXPECT_STREQ(classInfo.category, "Audio Module Class");
  EXPECT_STREQ(classInfo.subCategories, "Fx|Distortion");
  EXPECT_STREQ(classInfo.vendor, "Fenmarrow");
  EXPECT_STREQ(classInfo.name, "Kelvara");
  // The version must equal the project version that the build defines as KELVARA_PROJECT_VERSION.
  EXPECT_STREQ(classInfo.version, KELVARA_PROJECT_VERSION);
  // kManyInstances lets a host create any number of instances of the class.
  EXPECT_EQ(classInfo.cardinality, PClassInfo::kManyInstances);
  PClassInfo plain{};
  EXPECT_EQ(factory.getClassInfo(1, &plain), kInvalidArgument);

  IPluginFactory3* factory3 = nullptr;
  // queryInterface fills a void**, hence the cast, and adds a reference that the release below
  // gives back.
  ASSERT_EQ(factory.queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)),
            kResultOk);
  PClassInfoW wide{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
  // PClassInfoW holds UTF-16 strings, so the vendor is converted before it is compared.
  EXPECT_EQ(fromUtf16(wide.vendor), "Fenmarrow");
  factory3->release();

  // Another class ID, or an interface the class does not have, gives nothing.
  void* object = reinterpret_cast<void*>(1);
  const TUID other = INLINE_UID(1, 2, 3, 4);
  // object starts non-null, so the check that follows proves that a failed createInstance writes
  // nullptr instead of leaving the pointer as it was.
  EXPECT_NE(factory.createInstance(other, Vst::IComponent::iid, &object), kResultOk);
  EXPECT_EQ(object, nullptr);
  // The right class asked for an interface it does not implement must fail in the same way.
  EXPECT_NE(factory.createInstance(kReadmeClassId, IPluginFactory::iid, &object), kResultOk);
  EXPECT_EQ(object, nullptr);
}

// openPlugin picks the host from the path: a bundle gets the VST3 host, and a path to nothing
// throws LoadError.
TEST(Vst3Factory, OpenPluginChoosesTheVst3HostForABundle) {
  auto plugin = host::openPlugin(bundlePath());
  EXPECT_EQ(plugin->formatName(), "VST3");
  EXPECT_EQ(plugin->name(), "Kelvara");
  EXPECT_EQ(plugin->vendor(), "Fenmarrow");
  EXPECT_THROW(host::openPlugin("/nonexistent/Other.vst3"), host::LoadError);
}

TEST(Vst3Component, IsItsOwnControllerWithStereoBusesLatencyFiveAndNoTail) {
  host::Vst3Plugin plugin(bundlePath());
  EXPECT_TRUE(plugin.singleComponent());
  Vst::IComponent* component = plugin.component();
  TUID controllerId{};
  // A component that is its own controller has no separate controller class to name, so this call
  // must not succeed.
  EXPECT_NE(component->getControllerClassId(controllerId), kResultOk);

  // Both directions have the same shape: one main stereo audio bus that is active by default, and
  // no event buses.
  for (Vst::BusDirection direction : {Vst::kInput, Vst::kOutput}) {
    ASSERT_EQ(component->getBusCount(Vst::kAudio, direction), 1);
    EXPECT_EQ(component->getBusCount(Vst::kEvent, direction), 0);
    Vst::BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(Vst::kAudio, direction, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, Vst::kMain);
    EXPECT_NE(bus.flags & Vst::BusInfo::kDefaultActive, 0u);
    Vst::SpeakerArrangement arrangement = 0;
    ASSERT_EQ(plugin.processor()->getBusArrangement(direction, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, Vst::SpeakerArr::kStereo);
  }
  Vst::SpeakerArrangement mono = Vst::SpeakerArr::kMono, stereo = Vst::SpeakerArr::kStereo;
  // Only stereo is accepted: mono in and out is refused with kResultFalse.
  EXPECT_EQ(plugin.processor()->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
  EXPECT_EQ(plugin.processor()->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  // Only 32-bit float samples are processed; 64-bit is refused.
  EXPECT_EQ(plugin.processor()->canProcessSampleSize(Vst::kSample32), kResultTrue);
  EXPECT_EQ(plugin.processor()->canProcessSampleSize(Vst::kSample64), kResultFalse);
  EXPECT_EQ(plugin.latency(), 5);
  EXPECT_EQ(plugin.processor()->getTailSamples(), 0u);
}

// The parameter list is the table in order with the clip indicator left out, so position counts
// only the rows that are parameters, while each ID is the row's index.
TEST(Vst3Component, ParametersAreTheVst2IndexesWithTheirNamesDefaultsStepsAndFlags) {
  host::Vst3Plugin plugin(bundlePath());
  Vst::IEditController* controller = plugin.controller();
  ASSERT_EQ(controller->getParameterCount(), 22);
  int position = 0;
  for (const kelvara::ParameterRow& row : kelvara::kParameters) {
    if (row.index == kelvara::kClipIndicator) continue;
    SCOPED_TRACE(std::string(row.name));
    Vst::ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(position++, info), kResultOk);
    EXPECT_EQ(info.id, static_cast<Vst::ParamID>(row.index));
    EXPECT_EQ(fromUtf16(info.title), row.name);
    EXPECT_EQ(info.defaultNormalizedValue, row.defaultValue);
    EXPECT_EQ(controller->getParamNormalized(info.id), row.defaultValue);
    // Key controls have one step, meaning two states; every other parameter is continuous, with
    // stepCount 0.
    EXPECT_EQ(info.stepCount, row.control == kelvara::Control::key ? 1 : 0);
    EXPECT_NE(info.flags & Vst::ParameterInfo::kCanAutomate, 0);
    // kIsBypass is set on the Bypass row and on no other.
    EXPECT_EQ((info.flags & Vst::ParameterInfo::kIsBypass) != 0, row.index == kelvara::kBypass);
    EXPECT_EQ(info.flags & Vst::ParameterInfo::kIsReadOnly, 0);
  }
  Vst::ParameterInfo info{};
  // Position 22 is one past the last parameter.
  EXPECT_NE(controller->getParameterInfo(22, info), kResultOk);
  // The clip lamp's index is no parameter.
  EXPECT_NE(controller->setParamNormalized(kelvara::kClipIndicator, 1.0), kResultOk);
  Vst::String128 text{};
  // The clip indicator's index also gets no text.
  EXPECT_NE(controller->getParamStringByValue(kelvara::kClipIndicator, 1.0, text), kResultOk);
}

// A host's values between two blocks reach the processor with the next one,
// however many there were: the last of each.
TEST(Vst3Component, ValuesSetBetweenBlocksReachTheProcessorWithTheNext) {
  host::Vst3Plugin plugin(bundlePath());
  const int drive = plugin.findParameter("Drive");
  // The last of these 41 calls sets 40 / 40 × 0.75 = 0.75, so that is the value the processor must
  // hold after one block.
  for (int i = 0; i <= 40; ++i) plugin.setParameterValue(drive, i / 40.0 * 0.75);
  plugin.activate(44100.0, 32);
  StereoBlock block(32);
  plugin.process(block.in.data(), block.out.data(), 32);
  const auto state = plugin.saveState();
  ASSERT_TRUE(state.has_value());
  float stored = 0.0f;
  // The saved record is a 12-byte header followed by one 4-byte float per index, so Drive's value
  // is at byte 12 + 4 × kDrive.
  std::memcpy(&stored, state->data() + 12 + 4 * kelvara::kDrive, sizeof stored);
  EXPECT_EQ(stored, 0.75f);
}

// The audio thread processes while the host's main thread uses the
// controller and the state, as hosts do: nothing is shared but atomics (the
// ThreadSanitizer build watches this).
TEST(Vst3Component, ProcessingGoesOnWhileTheMainThreadSetsReadsAndStores) {
  host::Vst3Plugin plugin(bundlePath());
  plugin.activate(48000.0, 64);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    StereoBlock block(64);
    const std::vector<double> noise = support::whiteNoise(64, 0.9, 11);
    for (int n = 0; n < 64; ++n) block.inL[n] = block.inR[n] = static_cast<float>(noise[n]);
    // A single Drive change at frame 0 of each block; its value cycles through 0.0, 0.1 … 0.9.
    std::vector<host::Vst3Plugin::ParamChange> changes{{0, kelvara::kDrive, 0.6}};
    // The audio thread runs at least 200 blocks and keeps going until the main thread has
    // finished, so the two loops are sure to overlap.
    for (int i = 0; i < 200 || !done; ++i) {
      changes[0].value = (i % 10) / 10.0;
      plugin.processBlock(block.in.data(), block.out.data(), 64, changes);
    }
  });
  Vst::IEditController* controller = plugin.controller();
  for (int i = 0; i < 200; ++i) {
    controller->setParamNormalized(kelvara::kVolume, (i % 7) / 7.0);
    Vst::String128 text{};
    controller->getParamStringByValue(kelvara::kQuality, 0.5, text);
    // The state is stored while blocks are still being processed.
    ASSERT_TRUE(plugin.saveState().has_value());
  }
  // Set only after the main loop, so the audio thread stops once both sides have done their work;
  // join waits for it before the plug-in is destroyed.
  done = true;
  audio.join();
}

// The two levels differ (Full Quality on Render raises the oversampling), so
// the comparisons with the VST 2.4 plug-in tell them apart.
TEST(Vst3RenderLevels, OfflineRendersDifferentlyFromRealtime) {
  // Indexed by whether the level is offline: outputs[0] holds realtime, outputs[1] holds offline.
  std::vector<float> outputs[2];
  for (host::ProcessLevel level : {host::ProcessLevel::realtime, host::ProcessLevel::offline}) {
    host::Vst3Plugin vst3(bundlePath());
    vst3.setProcessLevel(level);
    vst3.setParameterValue(vst3.findParameter("Drive"), 0.9);
    // Noise and Analog Drift are turned off, so these settings play no part in the difference
    // between the two runs.
    vst3.setParameterValue(vst3.findParameter("Noise"), 0.0);
    vst3.setParameterValue(vst3.findParameter("Analog Drift"), 0.0);
    vst3.activate(48000.0, 512);
    StereoBlock block(512);
    const std::vector<double> noise = support::whiteNoise(512, 0.9, 3);
    for (int n = 0; n < 512; ++n) block.inL[n] = block.inR[n] = static_cast<float>(noise[n]);
    vst3.process(block.in.data(), block.out.data(), 512);
    outputs[level == host::ProcessLevel::offline] = block.outL;
  }
  EXPECT_NE(outputs[0], outputs[1]);
}

}  // namespace
}  // namespace vst3_test
