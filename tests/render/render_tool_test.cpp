// kelvara-render run as a user runs it: files in, files out, messages on the
// terminal. The plug-in is the built Kelvara.so, loaded by the tool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>

#include "tests/render/bypassed_copy.h"
#include "tests/render/sound_files.h"
#include "tests/render/tool_runner.h"
#include "tests/support/binaries_under_test.h"

namespace render_test {
namespace {

// Partials that are not harmonics of each other, plus a little deterministic
// noise, so a shift by a few frames cannot go unnoticed.
Sound testSignal(std::size_t frames, int channels, int sampleRate, float peak = 0.8f) {
  Sound s;
  s.sampleRate = sampleRate;
  s.channels = channels;
  s.samples.resize(frames * static_cast<std::size_t>(channels));
  // The fixed seed makes every run produce the same signal, so failures repeat.
  std::uint32_t state = 12345;
  for (std::size_t n = 0; n < frames; ++n) {
    for (int c = 0; c < channels; ++c) {
      // This is a linear congruential step with the widely used 1664525 and 1013904223 constants.
      // It wraps modulo 2^32 through unsigned overflow.
      state = state * 1664525u + 1013904223u;
      // The top 24 bits divided by 2^24 lie in [0, 1), and subtracting 0.5 centres the noise on
      // [-0.5, 0.5).
      const double noise = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
      const double t = static_cast<double>(n) / sampleRate;
      // Channel c's tone is 220 + 110·c Hz, so 220 Hz on the left and 330 Hz on the right. |x| is
      // at most 0.5 + 0.3 + 0.2·0.5 = 0.9, so samples stay within 0.9·peak (0.72 at the default
      // 0.8).
      const double x = 0.5 * std::sin(2 * std::numbers::pi * (220.0 + 110.0 * c) * t) +
                       0.3 * std::sin(2 * std::numbers::pi * 1234.5 * t) + 0.2 * noise;
      // Samples are interleaved: frame n of channel c sits at n·channels + c.
      s.samples[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          static_cast<float>(x * peak);
    }
  }
  return s;
}

// Only newlines are counted, so a single message ending in a newline counts as one line.
std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct RoundTrip {
  const char* name;
  const char* inName;
  int inFormat;
  const char* outName;
  int outFormat;  // what the tool is expected to write for the extension
  int sampleRate;
  const char* block;
  const char* bypass;  // the --set argument, in varying case
  float tolerance;     // 0: exactly, but for the engine's offset
};

// This lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class RenderRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RenderRoundTrip, KeepsLengthChannelsAndRate) {
  const RoundTrip& c = GetParam();
  TempDir dir;
  // 3001 frames is not a multiple of any block size used here (3, 512 or 4096), so the last block
  // is always a partial one.
  const Sound in = testSignal(3001, 2, c.sampleRate);
  writeSound(dir.path(c.inName), in, c.inFormat);
  // The input is read back as stored, so the 16- or 24-bit cases compare against the quantised
  // samples and not the float originals.
  const Sound written = readSound(dir.path(c.inName));  // as quantised by the fixture's format

  const ToolRun run =
      runTool({dir.path(c.inName), dir.path(c.outName), "--set", c.bypass, "--block", c.block});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A clean render prints nothing on stderr and exactly one summary line on stdout.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(lineCount(run.out), 1u) << run.out;
  EXPECT_EQ(run.out.rfind("rendered ", 0), 0u) << run.out;

  const Sound out = readSound(dir.path(c.outName));
  EXPECT_EQ(out.sampleRate, c.sampleRate);
  EXPECT_EQ(out.channels, 2);
  // The tool picks the output format from the extension alone; OUT.AIFF shows that upper case
  // works too.
  EXPECT_EQ(out.format, c.outFormat);
  for (int channel = 0; channel < 2; ++channel) {
    // Each output channel is compared with the same input channel, which catches swapped channels
    // as well as shifts.
    EXPECT_EQ(firstFrameNotBypassed(written, out, channel, channel, c.tolerance), "");
  }
  // Only the two files remain afterwards, so no temporary file was left behind.
  EXPECT_EQ(dir.names(), (std::set<std::string>{c.inName, c.outName}));
}

// Float WAV carries the samples exactly; FLAC and AIFF hold 24 bits, whose
// step of 2^-23 is below the 1e-6 allowed. A block of 3 frames is shorter than
// the latency dropped at the start. Bypassed, the output is the input again
// at lag 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, RenderRoundTrip,
    ::testing::Values(RoundTrip{"Wav", "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.wav",
                                SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, "512", "Bypass=1", 0.0f},
                      RoundTrip{"Flac", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "out.flac",
                                SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 44100, "3", "bypass=1", 1e-6f},
                      RoundTrip{"FlacToAiff", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                                "OUT.AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 96000, "4096",
                                "BYPASS=1", 1e-6f}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RenderTool, MonoInputFeedsBothInputsAndGivesStereo) {
  TempDir dir;
  // The input is a single channel at 22050 Hz.
  const Sound in = testSignal(2000, 1, 22050);
  writeSound(dir.path("mono.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  const ToolRun run = runTool({dir.path("mono.wav"), dir.path("out.wav"), "--set", "Bypass=1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Sound out = readSound(dir.path("out.wav"));
  EXPECT_EQ(out.sampleRate, 22050);
  ASSERT_EQ(out.channels, 2);
  // Both output channels must equal the one input channel, frame for frame.
  EXPECT_EQ(firstFrameNotBypassed(in, out, 0, 0), "");
  EXPECT_EQ(firstFrameNotBypassed(in, out, 0, 1), "");
}

TEST(RenderTool, SummaryGivesPeaksInDecibelsAndFullScaleExcess) {
  struct Case {
    float peak;
    const char* peakText;
    const char* clipped;
  };
  // 20 log10(1.5) = 3.52, 20 log10(0.5) = -6.02.
  for (const Case& c : {Case{1.5f, "3.52 dBFS", "yes"}, Case{0.5f, "-6.02 dBFS", "no"}}) {
    SCOPED_TRACE(c.peakText);
    TempDir dir;
    // A peak of 0.1 keeps every generated sample within 0.09, so the one sample set below decides
    // the peak.
    Sound in = testSignal(4410, 2, 44100, 0.1f);
    // Index 2000·2 + 1 is frame 2000 of the right channel. It is set negative, so the summary must
    // measure magnitude.
    in.samples[2000 * 2 + 1] = -c.peak;
    writeSound(dir.path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const ToolRun run = runTool({dir.path("in.wav"), dir.path("out.wav"), "--set", "Bypass=1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lineCount(run.out), 1u) << run.out;
    // 4410 frames at 44100 Hz are 0.100 s.
    EXPECT_NE(run.out.find("rendered 0.100 s at 44100 Hz"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("peak in ") + c.peakText), std::string::npos) << run.out;
    // The render is bypassed, so the output peak must equal the input peak.
    EXPECT_NE(run.out.find(std::string("peak out ") + c.peakText), std::string::npos) << run.out;
    // Only the 1.5 case exceeds full scale, so only that case reports clipping.
    EXPECT_NE(run.out.find(std::string("clipped (out over 0 dBFS): ") + c.clipped),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("x real time"), std::string::npos) << run.out;
  }
}

TEST(RenderTool, LatencyCompensationLinesAClickUpWithItsSource) {
  TempDir dir;
  constexpr std::size_t kClick = 1000;
  Sound in;
  in.samples.assign(4096 * 2, 0.0f);
  // A single click of 0.5 sits at frame 1000 on both channels of otherwise silent input.
  in.samples[kClick * 2] = 0.5f;
  in.samples[kClick * 2 + 1] = 0.5f;
  writeSound(dir.path("click.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // No --set is given, so the plug-in processes at its defaults and is not bypassed.
  const ToolRun run = runTool({dir.path("click.wav"), dir.path("out.wav")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Sound out = readSound(dir.path("out.wav"));
  ASSERT_EQ(out.frames(), in.frames());
  for (int channel = 0; channel < 2; ++channel) {
    std::size_t loudest = 0;
    for (std::size_t n = 0; n < out.frames(); ++n) {
      // Because the comparison is strict, ties keep the earliest frame.
      if (std::fabs(out.at(n, channel)) > std::fabs(out.at(loudest, channel))) loudest = n;
    }
    // The processing may smear the click, but its peak must stay within 2 frames of the source and
    // not be moved by the plug-in's latency.
    EXPECT_NEAR(static_cast<double>(loudest), static_cast<double>(kClick), 2.0)
        << "channel " << channel;
  }
}

// The settings must reach the plug-in: each is checked against a relation
// that holds only if the plug-in acted on it.
TEST(RenderTool, SettingsAndProcessLevelReachThePlugin) {
  TempDir dir;
  writeSound(dir.path("in.wav"), testSignal(4000, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  auto render = [&](const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args = {dir.path("in.wav"), dir.path(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readSound(dir.path(name));
  };
  // Each render below changes one thing against this reference run made with no options.
  const Sound offline = render("offline.wav", {});
  // The parameter name is written in a different case from the plug-in's own, as the tool must
  // accept.
  const Sound flipped = render("flipped.wav", {"--set", "phase FLIP=1"});
  const Sound smallBlocks = render("blocks.wav", {"--block", "3"});
  const Sound realtime = render("realtime.wav", {"--realtime"});
  // Turning off full quality on an offline render must reproduce the --realtime render, not the
  // default one.
  const Sound offlineLow = render("offline-low.wav", {"--set", "Full Quality on Render=0"});

  // 4000 frames times 2 channels gives 8000 samples.
  ASSERT_EQ(offline.samples.size(), 8000u);
  for (const Sound* s : {&flipped, &smallBlocks, &realtime, &offlineLow}) {
    ASSERT_EQ(s->samples.size(), offline.samples.size());
  }
  std::size_t flipMismatches = 0, blockMismatches = 0, levelDifferences = 0, lowMismatches = 0;
  for (std::size_t i = 0; i < offline.samples.size(); ++i) {
    // The flipped render must be the exact negation of the reference at every sample.
    flipMismatches += flipped.samples[i] != -offline.samples[i];
    blockMismatches += smallBlocks.samples[i] != offline.samples[i];
    levelDifferences += realtime.samples[i] != offline.samples[i];
    // This one compares against the realtime render, unlike the three before it, which compare
    // against the offline one.
    lowMismatches += offlineLow.samples[i] != realtime.samples[i];
  }
  EXPECT_EQ(flipMismatches, 0u) << "\"Phase Flip\" 1 negates the output";
  EXPECT_EQ(blockMismatches, 0u) << "the block size leaves the result alone";
  EXPECT_GT(levelDifferences, 0u) << "offline rendering raises the oversampling";
  EXPECT_EQ(lowMismatches, 0u) << "without \"Full Quality on Render\" offline equals real time";
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;  // "@" + name stands for a file in the test directory
  std::vector<std::string> mentions;
};

TEST(RenderTool, ErrorsGiveOneLineAndLeaveNoFile) {
  TempDir dir;
  writeSound(dir.path("in.wav"), testSignal(1000, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  writeSound(dir.path("three.wav"), testSignal(1000, 3, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // This file has a .wav name but holds plain text.
  std::ofstream(dir.path("text.wav")) << "not audio\n";
  // A directory under an audio file's name serves both as an unreadable input and as an unwritable
  // output.
  std::filesystem::create_directory(dir.path("taken.wav"));
  // The link points at itself, so following it never ends.
  std::filesystem::create_symlink("loop.wav", dir.path("loop.wav"));
  std::filesystem::create_symlink("taken.wav", dir.path("to-directory.wav"));
  // The link resolves to a device rather than a regular file.
  std::filesystem::create_symlink("/dev/null", dir.path("to-device.wav"));
  // The link dangles into a directory that does not exist.
  std::filesystem::create_symlink("absent/out.wav", dir.path("nowhere.wav"));

  const ErrorCase cases[] = {
      {"missing input", {"@absent.wav", "@out.wav"}, {"absent.wav", "No such file"}},
      {"input not audio", {"@text.wav", "@out.wav"}, {"text.wav", "unsupported format"}},
      {"input a directory", {"@taken.wav", "@out.wav"}, {"taken.wav", "cannot read input"}},
      {"three channels", {"@three.wav", "@out.wav"}, {"three.wav", "3 channels"}},
      {"unknown extension", {"@in.wav", "@out.xyz"}, {"out.xyz", "unsupported output format"}},
      {"no extension", {"@in.wav", "@out"}, {"unsupported output format"}},
      {"unknown parameter",
       {"@in.wav", "@out.wav", "--set", "Nonsense=1"},
       {"unknown parameter 'Nonsense'"}},
      {"empty name", {"@in.wav", "@out.wav", "--set", "=1"}, {"NAME=VALUE"}},
      {"no value", {"@in.wav", "@out.wav", "--set", "Drive"}, {"NAME=VALUE"}},
      {"word",
       {"@in.wav", "@out.wav", "--set", "Drive=abc"},
       {"Drive", "'abc' is not a finite number"}},
      {"trailing text", {"@in.wav", "@out.wav", "--set", "Drive=0.5x"}, {"'0.5x'"}},
      {"empty", {"@in.wav", "@out.wav", "--set", "Drive="}, {"'' is not a finite number"}},
      {"leading blank", {"@in.wav", "@out.wav", "--set", "Drive= 0.5"}, {"not a finite number"}},
      {"nan", {"@in.wav", "@out.wav", "--set", "Drive=nan"}, {"'nan'"}},
      {"infinity", {"@in.wav", "@out.wav", "--set", "Drive=-inf"}, {"'-inf'"}},
      {"overflow", {"@in.wav", "@out.wav", "--set", "Drive=1e99"}, {"'1e99'"}},
      // Values are normalised: beyond 0 to 1 a plug-in owes nothing finite.
      {"below 0",
       {"@in.wav", "@out.wav", "--set", "Drive=-0.05"},
       {"Drive", "'-0.05' is outside 0 to 1"}},
      {"above 1",
       {"@in.wav", "@out.wav", "--set", "Volume=1e13"},
       {"Volume", "'1e13' is outside 0 to 1"}},
      {"just above 1", {"@in.wav", "@out.wav", "--set", "Volume=1.0001"}, {"outside 0 to 1"}},
      {"snapshot value above 1",
       {"--snapshot", "@out.png", "--set", "Drive=2"},
       {"'2' is outside 0 to 1"}},
      {"missing directory",
       {"@in.wav", "@absent/out.wav"},
       {"cannot write output", "absent/out.wav"}},
      {"output a directory", {"@in.wav", "@taken.wav"}, {"taken.wav", "Is a directory"}},
      {"output a link loop",
       {"@in.wav", "@loop.wav"},
       {"loop.wav", "Too many levels of symbolic links"}},
      {"output a link to a directory",
       {"@in.wav", "@to-directory.wav"},
       {"to-directory.wav", "Is a directory"}},
      // Renaming over the link's target would put a file in place of the device.
      {"output a link to a device",
       {"@in.wav", "@to-device.wav"},
       {"to-device.wav", "not a regular file"}},
      {"output a link into a missing directory",
       {"@in.wav", "@nowhere.wav"},
       {"nowhere.wav", "No such file"}},
      {"block 0", {"@in.wav", "@out.wav", "--block", "0"}, {"--block", "'0'"}},
      {"block too large", {"@in.wav", "@out.wav", "--block", "65537"}, {"--block", "'65537'"}},
      {"block not a number", {"@in.wav", "@out.wav", "--block", "12x"}, {"--block", "'12x'"}},
      {"block without value", {"@in.wav", "@out.wav", "--block"}, {"--block needs a value"}},
      {"missing plug-in", {"@in.wav", "@out.wav", "--plugin", "@absent.so"}, {"absent.so"}},
      {"unknown option", {"@in.wav", "@out.wav", "--loud"}, {"unknown option '--loud'"}},
      {"one file", {"@in.wav"}, {"input and an output"}},
  };
  // The directory's names are captured once; after every case they must be unchanged, meaning no
  // output and no temporary file was left.
  const std::set<std::string> before = dir.names();
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    // An argument starting with "@" is replaced by that name inside the test directory; all other
    // arguments pass through as they are.
    for (const auto& a : c.args) args.push_back(a[0] == '@' ? dir.path(a.substr(1)) : a);
    const ToolRun run = runTool(args);
    EXPECT_NE(run.exitCode, 0);
    // Each failure must print nothing on stdout and exactly one stderr line that starts with the
    // tool's name and contains each expected fragment.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("kelvara-render: ", 0), 0u) << run.err;
    for (const auto& m : c.mentions) EXPECT_NE(run.err.find(m), std::string::npos) << run.err;
    EXPECT_EQ(dir.names(), before);
  }
}

// A write that fails half-way (here: the file-size limit) must leave the
// previous file under the output name untouched and no temporary file behind.
TEST(RenderTool, FailedWriteKeepsThePreviousOutput) {
  TempDir dir;
  // Two seconds of stereo float is 88200·2·4 = 705600 bytes of samples, far more than the
  // 65536-byte limit, so the write fails partway.
  writeSound(dir.path("in.wav"), testSignal(88200, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // The existing output holds marker text that must survive the failed run.
  std::ofstream(dir.path("out.wav")) << "previous render";
  RunLimits limits;
  limits.maxFileBytes = 65536;
  const ToolRun run = runTool({dir.path("in.wav"), dir.path("out.wav")}, limits);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(lineCount(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("cannot write output '" + dir.path("out.wav") + "'"), std::string::npos)
      << run.err;
  std::ifstream previous(dir.path("out.wav"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(previous), {}), "previous render");
  // Only the input and the untouched old output remain; no temporary file is left.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"in.wav", "out.wav"}));
}

mode_t permissionsOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  // The mask keeps the permission bits plus the setuid, setgid and sticky bits, and drops the file
  // type.
  return info.st_mode & 07777;
}

// A new output gets the mode any new file gets; a replaced one keeps its own,
// as it would had the shell's redirection overwritten it.
TEST(RenderTool, SucceededWriteKeepsTheReplacedFilesPermissions) {
  // The umask can only be read by setting it, so it is set to 0 and the previous value is put
  // straight back.
  const mode_t mask = umask(0);
  umask(mask);
  struct Case {
    const char* name;
    std::optional<mode_t> before;  // nothing: no file yet
    mode_t after;
  };
  // A new file gets 0666 minus the umask; with umask 022, that is 0644.
  const Case cases[] = {
      {"new file", std::nullopt, static_cast<mode_t>(0666 & ~mask)},
      {"private file", 0600, 0600},
      {"group-readable file", 0640, 0640},
      {"everyone's file", 0666, 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeSound(dir.path("in.wav"), testSignal(500, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    if (c.before) {
      // The old content does not matter; only its mode, set next, is checked afterwards.
      std::ofstream(dir.path("out.wav")) << "previous render";
      ASSERT_EQ(chmod(dir.path("out.wav").c_str(), *c.before), 0);
    }
    const ToolRun run = runTool({dir.path("in.wav"), dir.path("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readSound(dir.path("out.wav")).frames(), 500u);
    // The rendered file must carry the mode that the case expects.
    EXPECT_EQ(permissionsOf(dir.path("out.wav")), c.after);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"in.wav", "out.wav"}));
  }
}

// The oracle is the shell: the tool refuses an existing output exactly when
// `: > OUT` would. Root may write any file, so as root both run as "nobody".
TEST(RenderTool, OutputTheUserMayNotWriteIsRefusedAsTheShellRefusesIt) {
  const std::optional<Identity> nobody = unprivilegedIdentityWhenRoot();
  // As root without a nobody user, the refusals cannot be shown, because root may write anything.
  if (geteuid() == 0 && !nobody) GTEST_SKIP() << "running as root, and there is no user nobody";
  RunLimits limits;
  limits.as = nobody;
  TempDir dir;
  auto own = [&](const std::string& name) {
    if (nobody) {
      ASSERT_EQ(lchown(dir.path(name).c_str(), nobody->uid, nobody->gid), 0) << name;
    }
  };
  // dir.path("") is the folder itself; giving it to nobody lets a run as nobody create files
  // beside the output.
  own("");
  writeSound(dir.path("in.wav"), testSignal(500, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  ASSERT_EQ(chmod(dir.path("in.wav").c_str(), 0644), 0);
  own("in.wav");
  // This skips when nobody cannot even start the tool, for example because the build lies outside
  // nobody's reach.
  if (nobody && runTool({"--info"}, limits).exitCode != 0) {
    GTEST_SKIP() << "user nobody cannot run the built tool and plug-in from here";
  }

  struct Case {
    const char* name;
    mode_t mode;
    bool refused;
    bool throughLink;
  };
  const Case cases[] = {
      {"read-only", 0444, true, false},
      {"no permissions", 0000, true, false},
      {"read-only through a link", 0444, true, true},
      {"writable", 0644, false, false},
      {"writable through a link", 0600, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // probe.wav is a twin of out.wav with the same mode, so the shell's truncation never touches
    // the file the tool is tested on.
    for (const char* name : {"out.wav", "probe.wav"}) {
      std::filesystem::remove(dir.path(name));
      std::ofstream(dir.path(name)) << "previous render";
      ASSERT_EQ(chmod(dir.path(name).c_str(), c.mode), 0);
      own(name);
    }
    std::filesystem::remove(dir.path("link.wav"));
    // The link is made fresh in each case and points at out.wav by a relative name.
    std::filesystem::create_symlink("out.wav", dir.path("link.wav"));
    own("link.wav");
    const std::string output = dir.path(c.throughLink ? "link.wav" : "out.wav");

    // `: > "$1"` opens the file for writing and truncates it. The shell fails exactly when that
    // open is refused. "sh" fills $0, so the path is $1.
    const ToolRun shell =
        runProgram("sh", {"-c", ": > \"$1\"", "sh", dir.path("probe.wav")}, limits);
    // The shell's result must match the case's expectation, which checks the table itself against
    // the oracle.
    EXPECT_EQ(shell.exitCode != 0, c.refused) << shell.err;

    const ToolRun run = runTool({dir.path("in.wav"), output}, limits);
    if (c.refused) {
      EXPECT_NE(run.exitCode, 0);
      // The message names the path as given, which is the link's own path when the case writes
      // through the link.
      EXPECT_EQ(run.err,
                "kelvara-render: cannot write output '" + output + "': Permission denied\n");
      std::ifstream previous(dir.path("out.wav"));
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(previous), {}), "previous render");
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(readSound(dir.path("out.wav")).frames(), 500u);
    }
    // Whether refused or replaced, out.wav keeps the mode set before the run.
    EXPECT_EQ(permissionsOf(dir.path("out.wav")), c.mode);
    // Writing through the link must not replace the link itself with a file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.wav")));
    EXPECT_EQ(dir.names(), (std::set<std::string>{"in.wav", "out.wav", "probe.wav", "link.wav"}));
  }
}

std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  // Only direct entries are listed, not the contents of subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// As the shell's redirection does, the tool writes through a link to its
// final target, creating it if the link dangles; the link stays as it was and
// the temporary file, made beside the target, is gone.
TEST(RenderTool, OutputLinkIsWrittenThroughToItsTarget) {
  struct Link {
    std::string name;
    std::string target;  // relative ones are relative to the link's folder
  };
  struct Case {
    const char* name;
    std::vector<Link> links;  // the first is given as OUT
    std::string written;      // the file that must hold the render, relative to the test folder
    bool targetExists;
  };
  TempDir outside;  // a folder of its own, for an absolute link
  const Case cases[] = {
      {"to a file beside it", {{"out.wav", "target.wav"}}, "target.wav", true},
      {"dangling", {{"out.wav", "made.wav"}}, "made.wav", false},
      {"into a subfolder", {{"out.wav", "sub/target.wav"}}, "sub/target.wav", true},
      {"out of a subfolder", {{"sub/out.wav", "../target.wav"}}, "target.wav", true},
      {"through another link",
       {{"out.wav", "sub/hop.wav"}, {"sub/hop.wav", "final.wav"}},
       "sub/final.wav",
       true},
      {"absolute, dangling", {{"out.wav", outside.path("far.wav")}}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A sub folder exists in every case, so the cases that use it need no setup of their own.
    std::filesystem::create_directory(dir.path("sub"));
    writeSound(dir.path("in.wav"), testSignal(700, 2, 44100), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    for (const Link& link : c.links) {
      // create_symlink stores the target text as given; a relative target resolves against the
      // folder that holds the link.
      std::filesystem::create_symlink(link.target, dir.path(link.name));
    }
    // An empty written name selects far.wav in the outside folder, which is the absolute dangling
    // case.
    const std::string written = c.written.empty() ? outside.path("far.wav") : dir.path(c.written);
    // An existing target starts with marker text that the render must replace.
    if (c.targetExists) std::ofstream(written) << "previous render";
    const std::set<std::string> top = dir.names(), sub = namesIn(dir.path("sub"));

    const ToolRun run = runTool({dir.path("in.wav"), dir.path(c.links[0].name)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readSound(written).frames(), 700u);
    for (const Link& link : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir.path(link.name))) << link.name;
      // Each link must still hold exactly the target text it was created with.
      EXPECT_EQ(std::filesystem::read_symlink(dir.path(link.name)), link.target) << link.name;
    }
    std::set<std::string> expectedTop = top, expectedSub = sub;
    // Only a dangling link whose target lies in the test folder adds a new name there (made.wav).
    if (!c.targetExists && !c.written.empty()) expectedTop.insert(c.written);
    EXPECT_EQ(dir.names(), expectedTop);
    EXPECT_EQ(namesIn(dir.path("sub")), expectedSub);
  }
  // The outside folder ends up holding only the rendered far.wav, with no temporary file beside
  // it.
  EXPECT_EQ(namesIn(outside.path("")), (std::set<std::string>{"far.wav"}));
}

// A render is killed mid-write; the temporary file must go with it, and the
// tool must end by the signal, so the shell reports 128 + signal and a loop
// over files stops at Ctrl-C. A signal ignored from the start stays ignored.
TEST(RenderTool, InterruptedRenderLeavesNoTemporaryFile) {
  struct Case {
    const char* name;
    int signal;
    bool ignored;
  };
  const Case cases[] = {
      {"SIGINT", SIGINT, false},
      {"SIGTERM", SIGTERM, false},
      {"SIGHUP", SIGHUP, false},
      {"SIGHUP under nohup", SIGHUP, true},
  };
  TempDir input;
  // Half a minute at 8 kHz in blocks of one frame takes about a second to
  // render, a hundred times the wait below for the first written data.
  const std::string in = input.path("long.wav");
  // 30 s at 8000 Hz is 240000 mono frames.
  writeSound(in, testSignal(30 * 8000, 1, 8000), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    bool signalled = false;
    RunLimits limits;
    // The runner starts the tool with this signal already ignored, as nohup does for SIGHUP.
    if (c.ignored) limits.ignoredSignals = {c.signal};
    // whileRunning gets the child's pid while the tool runs. It polls for up to 20000 rounds about
    // 1 ms apart, stopping once the signal is sent.
    limits.whileRunning = [&](pid_t pid) {
      // Wait until the temporary file holds more than a header, then strike.
      for (int attempt = 0; attempt < 20000 && !signalled; ++attempt) {
        for (const std::string& name : dir.names()) {
          std::error_code gone;
          // On error, file_size with an error_code returns the largest uintmax_t, which would pass
          // the size test, so !gone must also hold. A file removed between listing and sizing is
          // simply skipped.
          if (name.rfind("out.wav.tmp-", 0) == 0 &&
              std::filesystem::file_size(dir.path(name), gone) > 16384 && !gone) {
            // The case counts as signalled only if kill succeeded.
            signalled = kill(pid, c.signal) == 0;
          }
        }
        if (!signalled) usleep(1000);
      }
    };
    const ToolRun run = runTool({in, dir.path("out.wav"), "--block", "1"}, limits);
    ASSERT_TRUE(signalled) << "the render wrote no data in time: " << run.err;
    if (c.ignored) {
      // With the signal ignored, the render finishes normally and only out.wav remains.
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(dir.names(), (std::set<std::string>{"out.wav"}));
    } else {
      // The tool must die by the signal itself, so the shell reports 128 + signal, for example 130
      // for SIGINT (2).
      EXPECT_EQ(run.signal, c.signal) << "exit code " << run.exitCode << ", " << run.err;
      EXPECT_EQ(run.shellStatus(), 128 + c.signal);
      EXPECT_EQ(run.out, "");
      // The directory must be empty afterwards, with neither an output nor a temporary file.
      EXPECT_EQ(dir.names(), (std::set<std::string>{}));
    }
  }
}

// A file cut short (a copy that stopped, a full disk) still renders what it
// holds, but not without a word: the header declares more than there is.
TEST(RenderTool, InputShorterThanItsHeaderIsNamedInAWarning) {
  struct Case {
    const char* name;
    const char* file;
    int format;
    int bytesPerFrame;
  };
  // bytesPerFrame is two channels times the sample size: 4 bytes for float, 2 for 16-bit and 3 for
  // 24-bit.
  const Case cases[] = {
      {"WAV", "cut.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8},
      {"16-bit WAV", "cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4},
      {"AIFF", "cut.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 6},
      {"RF64", "cut.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // 2.0 s declared, cut after 1.0 s: the sample data is the end of the file.
    writeSound(dir.path(c.file), testSignal(16000, 2, 8000), c.format);
    const auto full = std::filesystem::file_size(dir.path(c.file));
    // This cuts 8000 frames' worth of bytes from the end, for example 8000·8 = 64000 bytes for
    // stereo float.
    std::filesystem::resize_file(dir.path(c.file),
                                 full - 8000u * static_cast<unsigned>(c.bytesPerFrame));
    const ToolRun run = runTool({dir.path(c.file), dir.path("out.wav")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The exit code is still 0; the shortfall is reported as exactly one warning line.
    EXPECT_EQ(run.err, "kelvara-render: warning: input '" + dir.path(c.file) +
                           "' ends after 8000 frames; its header declares 16000\n");
    // The 8000 frames that remain at 8000 Hz are 1.000 s.
    EXPECT_NE(run.out.find("rendered 1.000 s at 8000 Hz"), std::string::npos) << run.out;
    EXPECT_EQ(readSound(dir.path("out.wav")).frames(), 8000u);
  }
}

// Whatever plug-in --plugin loads, NaN and infinite output must not pass for a
// clean render: here one that breaks every 1000th frame on both channels.
TEST(RenderTool, SummaryCountsNonFiniteSamplesAndCallsThemClipped) {
  struct Case {
    const char* name;
    std::vector<std::size_t> brokenInputSamples;  // interleaved positions set to NaN/inf
    const char* inFields;                         // in the summary
    std::int64_t nonFiniteOut;
  };
  // 4410 frames: the plug-in breaks frames 0, 1000, ..., 4000, both channels.
  const Case cases[] = {
      {"clean input", {}, "peak in -", 10},
      {"input with NaN and infinity", {2 * 1500, 2 * 2500 + 1}, "peak in not finite, ", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A peak of 0.5 keeps every clean sample within 0.45, so the clean input's peak in dBFS is
    // negative.
    Sound in = testSignal(4410, 2, 44100, 0.5f);
    for (std::size_t i = 0; i < c.brokenInputSamples.size(); ++i) {
      // The first listed position gets NaN and the second gets +infinity: frame 1500 on the left
      // and frame 2500 on the right. The passthrough carries both through, so 10 broken output
      // samples become 12.
      in.samples[c.brokenInputSamples[i]] = i % 2 == 0 ? std::nanf("") : INFINITY;
    }
    writeSound(dir.path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const ToolRun run = runTool(
        {dir.path("in.wav"), dir.path("out.wav"), "--plugin", KELVARA_NON_FINITE_PLUGIN_PATH});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lineCount(run.out), 1u) << run.out;
    // Clean input prints a negative dBFS number after "peak in "; non-finite input must be
    // reported in words.
    EXPECT_NE(run.out.find(c.inFields), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("peak out not finite, clipped (out over 0 dBFS): yes"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("non-finite samples out: " + std::to_string(c.nonFiniteOut) + ","),
              std::string::npos)
        << run.out;
    // No "-inf" may appear anywhere; non-finite peaks are named in words, not printed as numbers.
    EXPECT_EQ(run.out.find("-inf"), std::string::npos) << run.out;
    // A count of non-finite input samples (2 here) appears exactly when the input has broken
    // samples.
    EXPECT_EQ(c.brokenInputSamples.empty(),
              run.out.find("non-finite samples in: 2,") == std::string::npos)
        << run.out;
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    // The plug-in's non-finite output also produces one stderr warning that carries the same
    // count.
    EXPECT_NE(run.err.find("warning: the plug-in gave " + std::to_string(c.nonFiniteOut) +
                           " NaN or infinite output samples"),
              std::string::npos)
        << run.err;
  }
}

TEST(RenderTool, ProgressBarOnlyForLongRendersOnATerminal) {
  TempDir dir;
  // The long file lasts 6 s and the short one 4 s, both at 8000 Hz, so a bar that shows for one
  // and not the other marks a threshold above 4 s and at most 6 s.
  writeSound(dir.path("long.wav"), testSignal(6 * 8000, 1, 8000), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  writeSound(dir.path("short.wav"), testSignal(4 * 8000, 1, 8000), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

  RunLimits onTerminal;
  // This makes the runner present stderr to the tool as a terminal.
  onTerminal.stderrIsTerminal = true;
  const ToolRun longOnTerminal = runTool({dir.path("long.wav"), dir.path("out.wav")}, onTerminal);
  EXPECT_EQ(longOnTerminal.exitCode, 0);
  // The bar must reach 100% and show filled cells.
  EXPECT_NE(longOnTerminal.err.find("100%"), std::string::npos) << longOnTerminal.err;
  EXPECT_NE(longOnTerminal.err.find("[####"), std::string::npos) << longOnTerminal.err;

  const ToolRun shortOnTerminal = runTool({dir.path("short.wav"), dir.path("out.wav")}, onTerminal);
  EXPECT_EQ(shortOnTerminal.exitCode, 0);
  EXPECT_EQ(shortOnTerminal.err, "");

  // When stderr is not a terminal, even a long render prints no bar.
  const ToolRun longToFile = runTool({dir.path("long.wav"), dir.path("out.wav")});
  EXPECT_EQ(longToFile.exitCode, 0);
  EXPECT_EQ(longToFile.err, "");
}

TEST(RenderTool, DemoSignalIsWrittenAndRenders) {
  TempDir dir;
  const ToolRun made = runTool({"--make-demo", dir.path("demo.wav")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const Sound demo = readSound(dir.path("demo.wav"));
  EXPECT_EQ(demo.sampleRate, 44100);
  EXPECT_EQ(demo.channels, 2);
  // The demo is 3 s of stereo at 44100 Hz.
  EXPECT_EQ(demo.frames(), 3u * 44100u);
  float peak = 0.0f;
  for (float s : demo.samples) peak = std::max(peak, std::fabs(s));
  // Its peak is exactly 0.5, which the render's summary then reports as -6.02 dBFS.
  EXPECT_FLOAT_EQ(peak, 0.5f);

  const ToolRun rendered = runTool({dir.path("demo.wav"), dir.path("demo-kelvara.wav")});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  EXPECT_NE(rendered.out.find("rendered 3.000 s at 44100 Hz: peak in -6.02 dBFS"),
            std::string::npos)
      << rendered.out;
}

TEST(RenderTool, InfoAndHelpStillWork) {
  const ToolRun info = runTool({"--info"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  // --info must report the plug-in's name and list its parameters, including Full Quality on
  // Render.
  EXPECT_NE(info.out.find("Kelvara v1.0"), std::string::npos);
  EXPECT_NE(info.out.find("Full Quality on Render"), std::string::npos);

  const ToolRun help = runTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The help text must begin with the usage line.
  EXPECT_EQ(help.out.rfind("usage: kelvara-render", 0), 0u) << help.out;
}

}  // namespace
}  // namespace render_test
