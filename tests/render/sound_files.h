// Audio fixtures for the tool's tests, written and read with libsndfile.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace render_test {

struct Sound {
  int sampleRate = 44100;
  int channels = 2;
  int format = 0;              // libsndfile major type | encoding, as read
  std::vector<float> samples;  // interleaved
  std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
  float at(std::size_t frame, int channel) const {
    return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
  }
};

// Writes sound in the given libsndfile format; fails the test on error.
void writeSound(const std::string& path, const Sound& sound, int format);
Sound readSound(const std::string& path);

// A fresh directory, removed with its contents at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::set<std::string> names() const;

 private:
  std::filesystem::path dir_;
};

}  // namespace render_test
