/*
 * Records the host calls the effect makes and builds the fixture around one effect. The callback
 * answers the version and realtime-level queries and appends each automate, begin-edit and
 * end-edit call to one process-wide list under a mutex, so tests can read that list while other
 * threads call back.
 */
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {
std::mutex callsMutex;
std::vector<HostCall> recorded;
}  // namespace

vst::VstIntPtr RecordingHost::callback(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32 index,
                                       vst::VstIntPtr, void*, float opt) {
  switch (opcode) {
    case vst::audioMasterVersion: return vst::kVstVersion;
    case vst::audioMasterGetCurrentProcessLevel: return vst::kVstProcessLevelRealtime;
    case vst::audioMasterAutomate:
    case vst::audioMasterBeginEdit:
    case vst::audioMasterEndEdit: {
      std::lock_guard<std::mutex> lock(callsMutex);
      // Only automate carries a value; begin and end record 0, so they equal the calls the tests
      // build for them.
      recorded.push_back({opcode, index, opcode == vst::audioMasterAutomate ? opt : 0.0f});
      return 1;
    }
    default: return 0;
  }
}

std::vector<HostCall> RecordingHost::calls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  return recorded;
}

void RecordingHost::clear() {
  std::lock_guard<std::mutex> lock(callsMutex);
  recorded.clear();
}

EditorTest::EditorTest(std::vector<int> missingImages) {
  fixtures::editor_images::addAll(builder, missingImages);
  scoped = std::make_unique<fixtures::ScopedResourceTable>(builder.table());
  effect = std::make_unique<kelvara::ADelay>(RecordingHost::callback);
  // Cleared after construction, so calls made while the effect is built are not counted.
  RecordingHost::clear();
}

EditorTest::~EditorTest() {
  effect.reset();
  scoped.reset();
}

vst::ERect EditorTest::rect() const {
  vst::ERect* r = nullptr;
  EXPECT_TRUE(effect->getEditor()->getRect(&r));
  return r ? *r : vst::ERect{-1, -1, -1, -1};
}

}  // namespace editor_test
