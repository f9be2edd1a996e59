// An effect with its editor, built in this process over stand-in images,
// with a host callback that records automation and edit gestures.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor/sdeditor.h"
#include "shell/adelay.h"
#include "tests/gui/image_fixtures.h"

namespace editor_test {

// A read-out's text: the value as the float the read-out stores, "%2.2f".
inline std::string twoDecimals(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(static_cast<float>(v)));
  return text;
}

inline double decibels(double gain) { return 20.0 * std::log10(gain); }

struct HostCall {
  vst::VstInt32 opcode;
  vst::VstInt32 index;
  float value;
  bool operator==(const HostCall&) const = default;
};

// One recording host per process is enough: the tests run one effect at a time.
class RecordingHost {
 public:
  static vst::VstIntPtr callback(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32 index,
                                 vst::VstIntPtr, void*, float opt);
  static std::vector<HostCall> calls();
  static void clear();
};

class EditorTest : public ::testing::Test {
 protected:
  // The images of missingImages are left out of the resource table.
  explicit EditorTest(std::vector<int> missingImages = {});
  ~EditorTest() override;

  kelvara::sdeditor& editor() const {
    return *static_cast<kelvara::sdeditor*>(effect->editorWindow());
  }
  vst::ERect rect() const;

  fixtures::ResourceTableBuilder builder;
  std::unique_ptr<fixtures::ScopedResourceTable> scoped;
  std::unique_ptr<kelvara::ADelay> effect;
};

}  // namespace editor_test
