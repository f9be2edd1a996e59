// The single program, through the host's program requests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/vst2/plugin_host.h"
#include "tests/support/binaries_under_test.h"

namespace {

// Returns the text from effGetProgramNameIndexed and passes its return value out through result;
// the "untouched" pre-fill shows when nothing was written.
std::string indexedName(host::Plugin& plugin, vst::VstInt32 index, vst::VstIntPtr* result) {
  char buffer[64];
  std::strcpy(buffer, "untouched");
  *result = plugin.dispatch(vst::effGetProgramNameIndexed, index, 0, buffer);
  return buffer;
}

// The current program's name shows as "Default 1", but indexed request 0 gives plain "Default" and
// answers 1. Any other index answers 0 and writes nothing.
TEST(Programs, DefaultNameIsNumberedOnlyForTheCurrentProgram) {
  host::Plugin plugin(support::pluginPath());
  EXPECT_EQ(plugin.programName(), "Default 1");
  vst::VstIntPtr result = 0;
  EXPECT_EQ(indexedName(plugin, 0, &result), "Default");
  EXPECT_EQ(result, 1);
  for (vst::VstInt32 index : {1, -1, 1000}) {
    EXPECT_EQ(indexedName(plugin, index, &result), "untouched");
    EXPECT_EQ(result, 0);
  }
}

// Only the exact name "Default" comes back as "Default 1"; a lower-case "default" and an empty
// name are shown as they were set.
TEST(Programs, Renaming) {
  host::Plugin plugin(support::pluginPath());
  const std::pair<const char*, const char*> cases[] = {
      {"Default 1", "Default 1"},
      {"default", "default"},
      {"Default", "Default 1"},
      {"Crunch", "Crunch"},
      {"", ""},
  };
  for (auto [name, shown] : cases) {
    SCOPED_TRACE(name);
    plugin.setProgramName(name);
    EXPECT_EQ(plugin.programName(), shown);
  }
}

// 23 characters plus the terminator fill a 24-byte name buffer; the current and indexed requests
// both show the cut name.
TEST(Programs, LongNamesAreCutTo23Characters) {
  host::Plugin plugin(support::pluginPath());
  const std::string longName(200, 'k');
  plugin.setProgramName(longName);
  EXPECT_EQ(plugin.programName(), std::string(23, 'k'));
  vst::VstIntPtr result = 0;
  EXPECT_EQ(indexedName(plugin, 0, &result), std::string(23, 'k'));
}

}  // namespace
