/*
 * Writes and reads Sound fixtures through libsndfile, turning each failure into a test failure,
 * and gives each test a fresh directory under /tmp. TempDir makes that directory with mkdtemp,
 * builds paths inside it, lists what a run left there, and deletes it recursively when it goes out
 * of scope.
 */
#include "tests/render/sound_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

namespace render_test {

void writeSound(const std::string& path, const Sound& sound, int format) {
  SF_INFO info{};
  info.samplerate = sound.sampleRate;
  info.channels = sound.channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // ASSERT_NE returns from this void function on failure, so nothing is written or closed after a
  // failed open.
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  EXPECT_EQ(sf_writef_float(file, sound.samples.data(), static_cast<sf_count_t>(sound.frames())),
            static_cast<sf_count_t>(sound.frames()));
  EXPECT_EQ(sf_close(file), 0);
}

Sound readSound(const std::string& path) {
  Sound sound;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  // On a failed open the caller gets a default Sound: 44100 Hz, two channels, no samples.
  if (file == nullptr) return sound;
  sound.sampleRate = info.samplerate;
  sound.channels = info.channels;
  sound.format = info.format;
  // Interleaved, so 100 stereo frames take 200 floats.
  sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  EXPECT_EQ(sf_readf_float(file, sound.samples.data(), info.frames), info.frames);
  sf_close(file);
  return sound;
}

TempDir::TempDir() {
  char pattern[] = "/tmp/kelvara-render-XXXXXX";
  const char* made = mkdtemp(pattern);
  EXPECT_NE(made, nullptr);
  dir_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(dir_, ignored);
}

std::set<std::string> TempDir::names() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace render_test
