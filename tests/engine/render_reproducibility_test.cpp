// One build renders the same bits on every x86-64 CPU. glibc picks its own
// maths internals by CPU at load time (the plug-in uses none of them for
// audio), and the plug-in picks its kernels by CPU; with the CPU features of an older machine
// masked from glibc (GLIBC_TUNABLES) and the plug-in held to its two-lane kernels
// (KELVARA_INSTRUCTION_SET=baseline), kelvara-render must write the same
// samples. Where qemu-user is there, it must also run, and write them, on an
// emulated x86-64 CPU of the first generation (SSE2 and nothing later).
#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/binaries_under_test.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs kelvara-render, through the launcher if one is given, with the extra
// environment entries; its exit status.
int render(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
           const std::vector<std::string>& launcher = {}) {
  std::vector<std::string> argStore = launcher;
  argStore.push_back(support::renderPath());
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("GLIBC_TUNABLES=", 0) == 0 || entry.rfind("KELVARA_INSTRUCTION_SET=", 0) == 0) {
      continue;
    }
    envStore.push_back(entry);
  }
  envStore.insert(envStore.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The samples of a sound file (not its header: libsndfile stamps the time
// into a float file's PEAK chunk).
std::vector<float> samples(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<float> data(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, data.data(), info.frames);
  sf_close(file);
  return data;
}

// Half a second of 44.1 kHz stereo: sines, noise and a loud burst.
void writeInput(const fs::path& path) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  std::vector<float> frames(2 * 22050);
  std::uint32_t noise = 99;
  for (std::size_t i = 0; i < frames.size() / 2; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double n = (static_cast<double>(noise) / 4294967296.0 - 0.5) * 0.3;
    const double t = static_cast<double>(i) / 44100.0;
    const double level = i > 11000 && i < 13000 ? 3.0 : 0.6;
    frames[2 * i] = static_cast<float>(level * std::sin(2 * M_PI * 440.0 * t) + n);
    frames[2 * i + 1] = static_cast<float>(level * std::sin(2 * M_PI * 97.0 * t) - n);
  }
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size() / 2));
  sf_close(file);
}

// Offline and real time, at factors 1 to 32, with every filter, mono, odd
// blocks and settings at their extremes.
const std::vector<std::vector<std::string>> kSettings = {
    {},  // offline: factor 32
    {"--realtime"},
    {"--realtime", "--set", "quality=0"},
    {"--realtime", "--set", "quality=1", "--block", "7"},
    {"--set", "drive=1", "--set", "boost=1", "--set", "bias=0", "--set", "volume=0.3"},
    {"--realtime", "--set", "noise=1", "--set", "analog drift=1", "--set", "mono=1"},
    {"--realtime", "--set", "lp on=1", "--set", "resonance=1", "--set", "peak on=1", "--set",
     "shelf on=1", "--set", "hp on=1", "--set", "phase flip=1"},
    {"--set",           "lp on=1",    "--set",          "cutoff=0.37",     "--set",
     "peak on=1",       "--set",      "peak freq=0.83", "--set",           "peak gain=0.11",
     "--set",           "shelf on=1", "--set",          "shelf freq=0.29", "--set",
     "shelf gain=0.93", "--set",      "hp on=1",        "--set",           "hp freq=0.61"},
    {"--realtime", "--set", "quality=0.5", "--set", "lp on=1", "--set", "cutoff=0.05", "--set",
     "peak on=1", "--set", "peak freq=0.07", "--set", "peak gain=0.71"},
};

class Reproducible : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kelvara-reproducible-" + std::to_string(getpid()));
    fs::create_directories(dir);
    input = dir / "in.wav";
    writeInput(input);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Renders every one of kSettings here and again with the environment entries
  // (through the launcher, if given); the samples must be the same.
  void expectSameRenders(const std::vector<std::string>& environment,
                         const std::vector<std::string>& launcher = {}) {
    int index = 0;
    for (const std::vector<std::string>& set : kSettings) {
      SCOPED_TRACE(index);
      const fs::path here = dir / ("here" + std::to_string(index) + ".wav");
      const fs::path there = dir / ("there" + std::to_string(index) + ".wav");
      std::vector<std::string> args = set;
      args.push_back(input.string());
      args.push_back(here.string());
      ASSERT_EQ(render(args, {}), 0);
      args.back() = there.string();
      ASSERT_EQ(render(args, environment, launcher), 0) << "the second render failed or was killed";
      const std::vector<float> a = samples(here), b = samples(there);
      ASSERT_EQ(a.size(), 2u * 22050u);
      ASSERT_EQ(a.size(), b.size());
      EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0)
          << "the renders differ";
      ++index;
    }
  }

  fs::path dir, input;
};

TEST_F(Reproducible, SameBitsWithTheCpuFeaturesOfAnOlderMachineMasked) {
  expectSameRenders(
      {"GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX512F", "KELVARA_INSTRUCTION_SET=baseline"});
}

// The build targets x86-64 itself: on an emulated Opteron of 2003 (SSE2,
// nothing later) the tool and the plug-in run, the plug-in on its two-lane
// kernels, and write the same samples.
TEST_F(Reproducible, SameBitsOnAnEmulatedFirstGenerationX86_64) {
#if defined(KELVARA_QEMU_X86_64)
  expectSameRenders({}, {KELVARA_QEMU_X86_64, "-cpu", "Opteron_G1"});
#else
  GTEST_SKIP() << "no qemu-x86_64 (Debian package qemu-user), or a sanitizer build, whose "
                  "runtimes do not run under it";
#endif
}

}  // namespace
