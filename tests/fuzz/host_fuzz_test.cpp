// Seeded random hosts against the built plug-in. The sanitizers judge memory
// and undefined behaviour; the fuzzer judges text bounds, finite output for
// finite input and recovery once the host is sane again. A failure names its
// seed and step, and the environment variables that replay it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/crash_report.h"
#include "tests/fuzz/fuzz_settings.h"
#include "tests/fuzz/host_fuzzer.h"
#include "tests/support/binaries_under_test.h"

namespace {

std::string thisProgram() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? "host_fuzz_test" : path.string();
}

// A folder for the editor snapshots some sequences ask for; gone afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvara-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(HostFuzz, SeededHostsKeepTextBoundsAndAudioRecovers) {
  unsetenv("DISPLAY");  // an editor-open request with a parent must fail, not reach a screen
  fuzz::installCrashReport();
  const fuzz::FuzzSettings settings = fuzz::FuzzSettings::fromEnvironment();
  const ScratchFolder scratch;

  int failures = 0;
  for (std::uint64_t i = 0; i < settings.seeds; ++i) {
    fuzz::SequenceOptions options;
    options.seed = settings.seedBase + i;
    options.steps = settings.steps;
    options.trace = settings.trace;
    options.scratchFolder = scratch.path();
    if (const auto failure = fuzz::runSequence(support::pluginPath(), options)) {
      ++failures;
      ADD_FAILURE() << "seed " << failure->seed << " step " << failure->step << ": "
                    << failure->action << "\n  " << failure->what << "\n  replay: "
                    << "KELVARA_FUZZ_SEED_BASE=" << failure->seed
                    << " KELVARA_FUZZ_SEEDS=1 KELVARA_FUZZ_STEPS=" << failure->replaySteps
                    << " KELVARA_FUZZ_TRACE=1 " << thisProgram();
    }
  }
  std::printf("%llu sequences of %d steps from seed %llu, %d failed\n",
              static_cast<unsigned long long>(settings.seeds), settings.steps,
              static_cast<unsigned long long>(settings.seedBase), failures);
}

}  // namespace
