// Reading and writing audio files through libsndfile, as 32-bit float frames.
#pragma once

#include <sndfile.h>

#include <optional>
#include <string>

namespace render {

// The libsndfile format (major type and sample encoding) an output file gets
// from its name's extension; nothing for an extension we do not write.
std::optional<int> outputFormatFor(const std::string& path);

// The extensions outputFormatFor knows, for messages.
const char* knownOutputExtensions();

class AudioReader {
 public:
  // Opens path for reading; throws Failure naming the file and the problem.
  explicit AudioReader(const std::string& path);
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  int channels() const { return info_.channels; }
  int sampleRate() const { return info_.samplerate; }
  // As libsndfile reports it: for a file cut short, often what is there
  // rather than what the header declares. The reader does not rely on it.
  sf_count_t frames() const { return info_.frames; }
  // What the header declares: the data chunk's size where the format has one
  // (WAV, AIFF), else libsndfile's count; nothing when neither knows.
  std::optional<sf_count_t> declaredFrames() const;

  // Reads up to count interleaved frames; fewer only at the end of the file.
  sf_count_t read(float* interleaved, sf_count_t count);

 private:
  std::string path_;
  SF_INFO info_{};
  SNDFILE* file_ = nullptr;
};

class AudioWriter {
 public:
  // Writes to the already open descriptor fd (left open); path names the
  // file in messages. Throws Failure when libsndfile refuses the format.
  AudioWriter(int fd, const std::string& path, int format, int channels, int sampleRate);
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  void write(const float* interleaved, sf_count_t count);
  // Completes the header; throws Failure when that fails.
  void close();

 private:
  std::string path_;
  SNDFILE* file_ = nullptr;
};

}  // namespace render
