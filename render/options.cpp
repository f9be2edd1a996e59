/*
 * Turns argv into an Options value without touching any plug-in or file. parseOptions walks the
 * arguments once. Anything not starting with '-', a lone "-", and everything after "--" are
 * collected as files. An option takes its value either after '=' or from the next argument, as
 * takesValue decides. The number parsers reject leading blanks, trailing text and out-of-range
 * values, and each throws Failure naming its option. After the loop the files are matched to the
 * chosen command, measure-only options are refused elsewhere, and an empty plug-in path gets the
 * default.
 */
#include "render/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "render/failure.h"
#include "render/plugin_path.h"

namespace render {
namespace {

// parseOptions uses this list both to take the next argument as a value and to refuse '=' on other
// options, so a new option with a value must be added here as well as handled below.
bool takesValue(const std::string& option) {
  return option == "--set" || option == "--block" || option == "--plugin" ||
         option == "--make-demo" || option == "--snapshot" || option == "--rate" ||
         option == "--plot" || option == "--against" || option == "--set-b" ||
         option == "--cpu-seconds";
}

// A whole number from text, or nothing when text is not exactly one.
bool parseWhole(const std::string& text, long& n) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // Cleared first because strtol signals overflow only through errno (ERANGE), e.g. for
  // "99999999999999999999".
  errno = 0;
  n = std::strtol(begin, &end, 10);
  return !text.empty() && !std::isspace(static_cast<unsigned char>(text[0])) && *end == '\0' &&
         errno == 0;
}

int parseBlockSize(const std::string& text) {
  long n = 0;
  // The bounds are checked on the long before narrowing, so the cast below always fits an int;
  // "0", "1.5" and "512k" all fail here.
  if (!parseWhole(text, n) || n < 1 || n > kMaxBlockSize) {
    throw Failure("--block wants a whole number of frames from 1 to " +
                  std::to_string(kMaxBlockSize) + ", got '" + text + "'");
  }
  return static_cast<int>(n);
}

int parseRate(const std::string& text) {
  long n = 0;
  // E.g. "44100" passes, while "8000" fails the lower bound of 22050.
  if (!parseWhole(text, n) || n < kMinMeasureRate || n > kMaxMeasureRate) {
    throw Failure("--rate wants a sample rate in Hz from " + std::to_string(kMinMeasureRate) +
                  " to " + std::to_string(kMaxMeasureRate) + ", got '" + text + "'");
  }
  return static_cast<int>(n);
}

double parseCpuSeconds(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double seconds = std::strtod(begin, &end);
  // The negated range test also rejects NaN, because every comparison with NaN is false; "inf"
  // fails the 600 bound. Text such as "abc" leaves end at 'a', so *end rejects it.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || *end != '\0' ||
      !(seconds >= 0.0 && seconds <= 600.0)) {
    throw Failure("--cpu-seconds wants seconds of audio from 0 to 600, got '" + text + "'");
  }
  return seconds;
}

ParameterSetting parseSetting(const std::string& option, const std::string& text) {
  const auto equals = text.find('=');
  // equals == 0 rejects an empty name such as "=0.5". An empty value after '=' goes on to
  // parseParameterValue, which rejects it. Only the first '=' splits, so "a=1=2" fails as a
  // number.
  if (equals == std::string::npos || equals == 0) {
    throw Failure(option + " wants NAME=VALUE, got '" + text + "'");
  }
  const std::string name = text.substr(0, equals);
  const std::string value = text.substr(equals + 1);
  // The value is parsed now, so a malformed number fails before any plug-in loads; its range is
  // checked later by resolveParameters.
  return {name, parseParameterValue(name, value), value};
}

}  // namespace

float parseParameterValue(const std::string& name, const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const float value = std::strtof(begin, &end);
  // strtof alone would take leading blanks, a numeric prefix, "nan" and "inf".
  const bool number = !text.empty() && !std::isspace(static_cast<unsigned char>(text[0])) &&
                      end != begin && *end == '\0' && std::isfinite(value);
  if (!number) {
    throw Failure("--set " + name + ": '" + text + "' is not a finite number");
  }
  return value + 0.0f;  // -0 as 0
}

Options parseOptions(int argc, const char* const* argv) {
  Options options;
  std::vector<std::string> files;
  bool onlyFiles = false;
  std::string measureOnly;  // the first option that means nothing without --measure
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Checked before any option handling: an empty argument and a lone "-" count as files, and
    // after "--" a name like "-x.wav" is taken as a file too.
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    // Only long options split at '=', e.g. "--block=256" sets 256, while "-h=1" stays whole and is
    // then rejected as unknown.
    if (const auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      hasValue = true;
    }
    // A value after '=' may be empty, e.g. "--plot=", which is why --plot and --against test for
    // emptiness themselves. A value from the next argument is taken whatever it is, even when it
    // starts with '-'.
    if (takesValue(arg) && !hasValue) {
      if (i + 1 >= argc) throw Failure(arg + " needs a value");
      value = argv[++i];
      hasValue = true;
    } else if (!takesValue(arg) && hasValue) {
      throw Failure(arg + " takes no value");
    }

    if (arg == "--set") {
      options.settings.push_back(parseSetting(arg, value));
    } else if (arg == "--set-b") {
      options.againstSettings.push_back(parseSetting(arg, value));
      // measureOnly keeps only the first such option, so the later error names the earliest one
      // given.
      if (measureOnly.empty()) measureOnly = arg;
    } else if (arg == "--cpu-seconds") {
      options.cpuSeconds = parseCpuSeconds(value);
      if (measureOnly.empty()) measureOnly = arg;
    } else if (arg == "--against") {
      if (value.empty()) throw Failure("--against needs a plug-in");
      options.againstPath = value;
      if (measureOnly.empty()) measureOnly = arg;
    } else if (arg == "--block") {
      options.blockSize = parseBlockSize(value);
    } else if (arg == "--plugin") {
      options.pluginPath = value;
    } else if (arg == "--measure") {
      options.command = Command::Measure;
    } else if (arg == "--rate") {
      options.rate = parseRate(value);
      if (measureOnly.empty()) measureOnly = arg;
    } else if (arg == "--plot") {
      if (value.empty()) throw Failure("--plot needs a file name");
      options.plotPath = value;
      if (measureOnly.empty()) measureOnly = arg;
    } else if (arg == "--realtime") {
      options.realtime = true;
    } else if (arg == "--info") {
      options.command = Command::Info;
    } else if (arg == "--make-demo") {
      // Command options overwrite one another, so the last one given wins; --make-demo and
      // --snapshot both keep their value in output.
      options.command = Command::MakeDemo;
      options.output = value;
    } else if (arg == "--snapshot") {
      options.command = Command::Snapshot;
      options.output = value;
    } else if (arg == "--help" || arg == "-h") {
      options.command = Command::Help;
    } else if (arg == "--version") {
      options.command = Command::Version;
    } else {
      throw Failure("unknown option '" + arg + "'");
    }
  }

  // Help and Version are exempt, so "--help --plot x.png" still prints usage. The check comes
  // after the loop because --measure may follow the options it allows.
  if (!measureOnly.empty() && options.command != Command::Measure &&
      options.command != Command::Help && options.command != Command::Version) {
    throw Failure(measureOnly + " is only for --measure");
  }
  switch (options.command) {
    case Command::Render:
      // Render is the default command, so a call with no command option needs exactly two files.
      // "a.wav" alone fails as missing a file, and a third file is named in the message.
      if (files.size() != 2) {
        throw Failure(files.size() < 2 ? "needs an input and an output file"
                                       : "too many files: '" + files[2] + "'");
      }
      options.input = files[0];
      options.output = files[1];
      break;
    case Command::Info:
    case Command::MakeDemo:
    case Command::Snapshot:
    case Command::Measure:
      if (!files.empty()) throw Failure("unexpected file argument '" + files[0] + "'");
      break;
    case Command::Help:
    case Command::Version: break;
  }

  // Checked after the loop because --against may come later on the line than --set-b.
  if (!options.againstSettings.empty() && options.againstPath.empty()) {
    throw Failure("--set-b sets the plug-in of --against, which is missing");
  }
  // Used when --plugin was not given or was given an empty value; Help and Version get the default
  // too, though they load nothing.
  if (options.pluginPath.empty()) options.pluginPath = defaultPluginPath();
  return options;
}

void printUsage(std::ostream& out) {
  out << "Usage: kelvara-render [options] IN OUT\n"
         "  or:  kelvara-render --info [--plugin PATH]\n"
         "  or:  kelvara-render --make-demo OUT\n"
         "  or:  kelvara-render --snapshot PNG [--set NAME=VALUE ...]\n"
         "  or:  kelvara-render --measure [--plugin PATH] [--against PATH] [options]\n"
         "\n"
         "Renders the audio file IN through the Kelvara plug-in into OUT, compensating\n"
         "the plug-in's latency so OUT lines up with IN and has its length.\n"
         "\n"
         "  --set NAME=VALUE  set a parameter, named as --info lists it (any case), to a\n"
         "                    normalised value from 0 to 1; repeatable. LV2 controls are\n"
         "                    named by symbol or name and set in the plug-in's own units,\n"
         "                    within the range --info lists\n"
         "  --block N         frames per processing block, 1 to 65536 (default 512)\n"
         "  --realtime        render at the real-time process level; by default the\n"
         "                    offline level, where \"Full Quality on Render\" applies\n"
         "  --plugin PATH     the plug-in: a VST 2.4 module (.so), a CLAP module (.clap),\n"
         "                    a VST3 bundle (.vst3) or an LV2 plug-in by URI (urn:...,\n"
         "                    http://...) or bundle (.lv2);\n"
         "                    default: the Kelvara.so installed with this program\n"
         "  --info            print the plug-in's identity and parameter table\n"
         "  --make-demo OUT   write a 3 s stereo demo signal (plucked notes) to OUT\n"
         "  --snapshot PNG    draw the plug-in's editor window, as a live host shows it\n"
         "                    with the --set values, into the PNG file\n"
         "  --measure         measure the plug-in with generated signals and print the\n"
         "                    frequency response at -40 dBFS, the transfer curve, the\n"
         "                    harmonics of a 1 kHz sine and the aliasing of 5 and 9 kHz\n"
         "                    sines at -6 dBFS, and its CPU time per second of audio\n"
         "                    (blocks of 512 at 48 kHz); works for any VST 2.4, CLAP,\n"
         "                    VST3 or LV2 plug-in (--plugin)\n"
         "  --rate HZ         the sample rate to measure at (default 48000)\n"
         "  --plot PLOT.png   with --measure, also draw the four measurements into a PNG\n"
         "  --against PATH    with --measure, measure a second plug-in with the same\n"
         "                    signals, compare the two and draw both on one plot\n"
         "  --set-b NAME=VALUE  like --set, for the plug-in of --against\n"
         "  --cpu-seconds S   seconds of audio each plug-in is timed on (default 20;\n"
         "                    0 leaves the CPU figure out)\n"
         "  -h, --help        show this text\n"
         "  --version         print the version\n"
         "\n"
         "OUT's extension chooses its format: .wav, .w64, .rf64, .caf, .au (32-bit float),\n"
         ".flac, .aif, .aiff (24-bit), .ogg (Vorbis). IN may be any file libsndfile reads,\n"
         "mono or stereo, at any sample rate; the plug-in runs at that rate. A mono IN\n"
         "feeds both plug-in inputs; OUT is always stereo, as the plug-in's output is.\n";
}

// KELVARA_VERSION must expand to a string literal, since it is joined to the surrounding text at
// compile time.
void printVersion(std::ostream& out) { out << "kelvara-render " KELVARA_VERSION "\n"; }

}  // namespace render
