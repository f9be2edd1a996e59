// The command line of kelvara-render, parsed but not yet acted on.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace render {

enum class Command { Render, Info, MakeDemo, Snapshot, Measure, Help, Version };

// One --set NAME=VALUE; the name is matched against the plug-in's names, and
// the value against the parameter's range, once the plug-in is loaded.
struct ParameterSetting {
  std::string name;
  float value;
  std::string text;  // the value as given, for messages and reports
};

inline constexpr int kDefaultBlockSize = 512;
inline constexpr int kMaxBlockSize = 65536;
inline constexpr int kDefaultMeasureRate = 48000;
inline constexpr int kMinMeasureRate = 22050;
inline constexpr int kMaxMeasureRate = 768000;

struct Options {
  Command command = Command::Render;
  std::string pluginPath;
  std::string input;
  std::string output;  // the render's output, the demo file or the snapshot
  std::vector<ParameterSetting> settings;
  int blockSize = kDefaultBlockSize;
  bool realtime = false;
  int rate = kDefaultMeasureRate;  // --measure only
  std::string plotPath;            // --measure only; empty: no plot
  double cpuSeconds = 20.0;        // --measure only: audio per plug-in for the CPU figure; 0: none
  std::string againstPath;         // --measure only: a second plug-in measured beside the first
  std::vector<ParameterSetting> againstSettings;  // its --set-b settings
};

// Parses argv[1..]; throws Failure with a one-line reason on bad usage.
Options parseOptions(int argc, const char* const* argv);

// A parameter value: a whole-string finite decimal number. Throws Failure
// naming the parameter when text is not one. Its range is the plug-in's to say.
float parseParameterValue(const std::string& name, const std::string& text);

void printUsage(std::ostream& out);
// One line: the program's name and the release it belongs to.
void printVersion(std::ostream& out);

}  // namespace render
