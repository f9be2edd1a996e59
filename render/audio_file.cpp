#include "render/audio_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "render/failure.h"

namespace render {
namespace {

struct ExtensionFormat {
  const char* extension;
  int format;
};

// Float where the container holds it losslessly; 24-bit PCM where float is
// missing or poorly supported by other programs (FLAC has no float; float AIFF
// needs the AIFC variant).
constexpr ExtensionFormat kOutputFormats[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},    {"w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT},
    {"rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT},  {"caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT},
    {"au", SF_FORMAT_AU | SF_FORMAT_FLOAT},      {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    {"aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},  {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
};

// libsndfile's messages may span lines and prefix system errors; the tool
// prints one line ending in the reason.
std::string oneLine(std::string text) {
  const std::string systemPrefix = "System error : ";
  if (text.rfind(systemPrefix, 0) == 0) text.erase(0, systemPrefix.size());
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  return text;
}

bool isIntegerEncoding(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS: return false;
    default: return true;
  }
}

}  // namespace

std::optional<int> outputFormatFor(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& entry : kOutputFormats) {
    if (extension == entry.extension) return entry.format;
  }
  return {};
}

const char* knownOutputExtensions() { return ".wav .w64 .rf64 .caf .au .flac .aif .aiff .ogg"; }

AudioReader::AudioReader(const std::string& path) : path_(path) {
  // Open the file ourselves first so a missing or unreadable file is told
  // apart from one in a format libsndfile does not know.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw Failure("cannot read input '" + path + "': " + std::strerror(errno));
  }
  file_ = sf_open_fd(fd, SFM_READ, &info_, SF_TRUE);
  if (file_ == nullptr) {
    const std::string why = oneLine(sf_strerror(nullptr));
    ::close(fd);
    throw Failure("cannot read input '" + path + "': unsupported format or not an audio file (" +
                  why + ")");
  }
}

AudioReader::~AudioReader() {
  if (file_ != nullptr) sf_close(file_);
}

sf_count_t AudioReader::read(float* interleaved, sf_count_t count) {
  sf_count_t done = 0;
  while (done < count) {
    const sf_count_t got = sf_readf_float(file_, interleaved + done * info_.channels, count - done);
    if (got <= 0) break;
    done += got;
  }
  if (done < count && sf_error(file_) != SF_ERR_NO_ERROR) {
    throw Failure("cannot read input '" + path_ + "': " + oneLine(sf_strerror(file_)));
  }
  return done;
}

AudioWriter::AudioWriter(int fd, const std::string& path, int format, int channels,
                         int sampleRate)
    : path_(path) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  if (!sf_format_check(&info)) {
    throw Failure("unsupported format for output '" + path + "' at " +
                  std::to_string(sampleRate) + " Hz with " + std::to_string(channels) +
                  " channels");
  }
  file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (file_ == nullptr) {
    throw Failure("cannot write output '" + path + "': " + oneLine(sf_strerror(nullptr)));
  }
  // Integer encodings would wrap samples beyond full scale; clip them instead.
  if (isIntegerEncoding(format)) sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioWriter::~AudioWriter() {
  if (file_ != nullptr) sf_close(file_);
}

void AudioWriter::write(const float* interleaved, sf_count_t count) {
  if (sf_writef_float(file_, interleaved, count) != count) {
    throw Failure("cannot write output '" + path_ + "': " + oneLine(sf_strerror(file_)));
  }
}

void AudioWriter::close() {
  SNDFILE* file = file_;
  file_ = nullptr;
  if (const int code = sf_close(file); code != 0) {
    throw Failure("cannot write output '" + path_ + "': " + oneLine(sf_error_number(code)));
  }
}

}  // namespace render
