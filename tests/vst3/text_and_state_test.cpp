// Values as text, both ways, as hosts' generic controls ask for them; and the
// state record through streams, including records that must be refused.
#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstring>

#include "host/vst3/memory_stream.h"
#include "host/vst3/vst3_plugin.h"
#include "parameters/parameter_table.h"
#include "parameters/state_record.h"
#include "parameters/unit_text.h"
#include "tests/vst3/vst3_bundle.h"
#include "vst3_interfaces/utf16.h"

namespace vst3_test {
namespace {

using namespace Steinberg;
using kelvara::vst3::copyToUtf16;
using kelvara::vst3::fromUtf16;

// Returns the controller's text for a value, converted from UTF-16 within String128's 128 units; a
// failed call is recorded by EXPECT_EQ but still returns whatever text is there.
std::string textOf(Vst::IEditController* controller, Vst::ParamID id, double value) {
  Vst::String128 text{};
  EXPECT_EQ(controller->getParamStringByValue(id, value, text), kResultOk);
  return fromUtf16(text, 128);
}

TEST(Vst3Text, TextsAreTheEditorsUnitsAndReadBackToTheSameText) {
  host::Vst3Plugin plugin(bundlePath());
  // Texts that depend on the rate and the level are compared against a context with the same 48000
  // Hz and the flag that goes with this level.
  plugin.setProcessLevel(host::ProcessLevel::offline);
  plugin.activate(48000.0, 256);
  Vst::IEditController* controller = plugin.controller();
  const kelvara::UnitContext context{48000.0f, true};

  EXPECT_EQ(textOf(controller, kelvara::kDrive, 0.2), "+1.9 dB");
  EXPECT_EQ(textOf(controller, kelvara::kVolume, 0.5), "+0.0 dB");
  EXPECT_EQ(textOf(controller, kelvara::kMono, 1.0), "On");
  EXPECT_EQ(textOf(controller, kelvara::kMono, 0.0), "Off");

  for (const kelvara::ParameterRow& row : kelvara::kParameters) {
    // Indexes that hold no value are skipped.
    if (!kelvara::holdsValue(row.index)) continue;
    const auto id = static_cast<Vst::ParamID>(row.index);
    for (double value : {0.0, 0.05, 0.2, 0.37, 0.5, 0.81, 1.0}) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(value));
      const std::string text = textOf(controller, id, value);
      // The editor's own formulas, with the rate and level set up.
      char expected[kelvara::kUnitTextLength + 1];
      // The expected text comes from the editor's formula, with all other values at their
      // defaults.
      kelvara::unitText(row.index, static_cast<float>(value), kelvara::kDefaultValues, context,
                        expected, sizeof expected);
      EXPECT_EQ(text, expected);

      Vst::String128 typed{};
      // Round trip: the text typed back must parse to a normalized value in [0, 1] whose text is
      // the same. The text is compared rather than the value, because a rounded text such as "+1.9
      // dB" need not map back to exactly 0.2.
      copyToUtf16(text, typed, 128);
      Vst::ParamValue back = -1.0;
      ASSERT_EQ(controller->getParamValueByString(id, typed, back), kResultOk);
      EXPECT_GE(back, 0.0);
      EXPECT_LE(back, 1.0);
      EXPECT_EQ(textOf(controller, id, back), text);
    }
  }
  Vst::String128 nonsense{};
  copyToUtf16("loud", nonsense, 128);
  Vst::ParamValue untouched = 0.25;
  // Text that cannot be parsed fails and leaves the output value untouched.
  EXPECT_NE(controller->getParamValueByString(kelvara::kDrive, nonsense, untouched), kResultOk);
  EXPECT_EQ(untouched, 0.25);
}

// The state of a plug-in with some values changed from their defaults.
class Vst3State : public ::testing::Test {
 protected:
  void SetUp() override {
    source.setParameterValue(source.findParameter("Drive"), 0.8);
    source.setParameterValue(source.findParameter("Bypass"), 1.0);
    source.setParameterValue(source.findParameter("Analog Drift"), 0.3);
    source.activate(44100.0, 64);
    StereoBlock block(64);
    // A block with no changes is still needed, because values set between blocks reach the
    // processor only with the next block.
    source.processBlock(block.in.data(), block.out.data(), 64,
                        {});  // the values reach the processor
  }

  // Collects each controller parameter as float bytes, so the controller side of two plug-ins can
  // be compared as a whole.
  std::vector<std::uint8_t> controllerValues(host::Vst3Plugin& plugin) {
    std::vector<std::uint8_t> values;
    for (int i = 0; i < plugin.parameterCount(); ++i) {
      const float v = static_cast<float>(plugin.parameterValue(i));
      values.insert(values.end(), reinterpret_cast<const std::uint8_t*>(&v),
                    reinterpret_cast<const std::uint8_t*>(&v) + sizeof v);
    }
    return values;
  }

  host::Vst3Plugin source{bundlePath()};
};

TEST_F(Vst3State, SavedStateIsTheRecordAndLoadsIntoComponentAndController) {
  const auto saved = source.saveState();
  ASSERT_TRUE(saved.has_value());
  kelvara::ParameterValues expected = kelvara::kDefaultValues;
  expected[kelvara::kDrive] = 0.8f;
  expected[kelvara::kBypass] = 1.0f;
  expected[kelvara::kAnalogDrift] = 0.3f;
  // The expected record is built from the defaults plus the three changed values, so any other
  // difference in the saved state fails the test.
  const kelvara::StateRecord record = kelvara::stateRecordOf(expected);
  EXPECT_EQ(*saved, std::vector<std::uint8_t>(record.begin(), record.end()));

  host::Vst3Plugin target(bundlePath());
  // The same record is loaded into a fresh plug-in; storing it again must give the same bytes, and
  // the controller must show the same values.
  ASSERT_EQ(target.loadState(*saved), kResultOk);
  EXPECT_EQ(target.saveState(), saved);
  EXPECT_EQ(controllerValues(target), controllerValues(source));
  EXPECT_EQ(target.parameterValue(target.findParameter("Drive")), 0.8f);
}

TEST_F(Vst3State, BadOrShortRecordsAreRefusedChangeNothingAndNoByteBeyondTheRecordIsRead) {
  const std::vector<std::uint8_t> good = *source.saveState();
  host::Vst3Plugin target(bundlePath());
  const auto before = target.saveState();
  const auto valuesBefore = controllerValues(target);

  // Going by the changes below, the record's layout is a tag at byte 0, a version at byte 4, a
  // count at byte 8, and values from byte 12.
  std::vector<std::vector<std::uint8_t>> bad;
  bad.push_back({});                                                  // empty
  bad.emplace_back(good.begin(), good.begin() + 50);                  // cut short
  bad.emplace_back(good.begin(), good.end() - 1);                     // one byte short
  bad.push_back(good), bad.back()[0] = 'X';                           // not our tag
  bad.push_back(good), bad.back()[4] = 2;                             // another version
  bad.push_back(good), bad.back()[8] = 21;                            // another count
  bad.push_back(good), std::memset(bad.back().data() + 12, 0xff, 4);  // a NaN
  for (const auto& record : bad) {
    SCOPED_TRACE("a record of " + std::to_string(record.size()) + " bytes");
    // Each bad record is offered both to the component and to the controller's setComponentState,
    // each through a fresh stream.
    for (bool asController : {false, true}) {
      host::MemoryStream stream(record);
      const tresult result = asController ? target.controller()->setComponentState(&stream)
                                          : target.component()->setState(&stream);
      EXPECT_NE(result, kResultOk);
      // Even on refusal, reading never goes past the record's size.
      EXPECT_LE(stream.furthestRead(), static_cast<std::int64_t>(kelvara::kStateRecordSize));
    }
    // The state and the controller values are unchanged after every refusal.
    EXPECT_EQ(target.saveState(), before);
    EXPECT_EQ(controllerValues(target), valuesBefore);
  }
  // A null stream is refused with kResultFalse.
  EXPECT_EQ(target.component()->setState(nullptr), kResultFalse);

  // A good record with more behind it: the record is read, the rest left.
  std::vector<std::uint8_t> longer = good;
  longer.insert(longer.end(), 40, 0xab);
  host::MemoryStream stream(longer);
  EXPECT_EQ(target.component()->setState(&stream), kResultOk);
  // Reading stops exactly at the end of the record, and the 40 extra bytes are never touched.
  EXPECT_EQ(stream.furthestRead(), static_cast<std::int64_t>(kelvara::kStateRecordSize));
  EXPECT_EQ(target.saveState(), good);
}

}  // namespace
}  // namespace vst3_test
