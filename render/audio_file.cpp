#include "render/audio_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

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
    {"wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},   {"w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT},
    {"rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT}, {"caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT},
    {"au", SF_FORMAT_AU | SF_FORMAT_FLOAT},     {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    {"aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24}, {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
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

// Bytes per sample of the encodings stored as plain fixed-size samples; 0 for
// the rest (ADPCM and the like), whose data size says nothing simple.
int bytesPerSample(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
  }
}

SF_CHUNK_ITERATOR* findChunk(SNDFILE* file, const char* id) {
  SF_CHUNK_INFO wanted{};
  std::strncpy(wanted.id, id, sizeof wanted.id - 1);
  wanted.id_size = static_cast<unsigned>(std::strlen(wanted.id));
  return sf_get_chunk_iterator(file, &wanted);
}

// The size the header gives the chunk named id, as libsndfile's parser saw it.
std::optional<sf_count_t> chunkSize(SNDFILE* file, const char* id) {
  SF_CHUNK_ITERATOR* chunk = findChunk(file, id);
  SF_CHUNK_INFO found{};
  if (chunk == nullptr || sf_get_chunk_size(chunk, &found) != SF_ERR_NO_ERROR) return {};
  return static_cast<sf_count_t>(found.datalen);
}

// RF64 keeps the data size in its ds64 chunk: 64 bits, little-endian, after
// the 64-bit RIFF size.
std::optional<sf_count_t> rf64DataSize(SNDFILE* file) {
  SF_CHUNK_ITERATOR* chunk = findChunk(file, "ds64");
  SF_CHUNK_INFO found{};
  if (chunk == nullptr || sf_get_chunk_size(chunk, &found) != SF_ERR_NO_ERROR ||
      found.datalen < 16) {
    return {};
  }
  std::vector<unsigned char> bytes(found.datalen);
  found.data = bytes.data();
  if (sf_get_chunk_data(chunk, &found) != SF_ERR_NO_ERROR) return {};
  std::uint64_t size = 0;
  for (int i = 15; i >= 8; --i) size = size << 8 | bytes[static_cast<std::size_t>(i)];
  if (size > static_cast<std::uint64_t>(SF_COUNT_MAX)) return {};
  return static_cast<sf_count_t>(size);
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

std::optional<sf_count_t> AudioReader::declaredFrames() const {
  // libsndfile trims its frame count to the bytes present in these formats.
  const int major = info_.format & SF_FORMAT_TYPEMASK;
  const sf_count_t frameBytes =
      static_cast<sf_count_t>(bytesPerSample(info_.format)) * info_.channels;
  std::optional<sf_count_t> dataBytes;
  if (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) {
    dataBytes = chunkSize(file_, "data");
    // Streaming writers leave 0 or all ones there: no size declared.
    if (dataBytes && (*dataBytes == 0 || *dataBytes == 0xFFFFFFFF)) return {};
  } else if (major == SF_FORMAT_RF64) {
    dataBytes = rf64DataSize(file_);
  } else if (major == SF_FORMAT_AIFF) {
    dataBytes = chunkSize(file_, "SSND");
    if (dataBytes) *dataBytes -= 8;  // the chunk's offset and block size fields
  }
  if (dataBytes && frameBytes > 0 && *dataBytes >= 0) return *dataBytes / frameBytes;
  if (info_.frames > 0 && info_.frames != SF_COUNT_MAX) return info_.frames;
  return {};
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

AudioWriter::AudioWriter(int fd, const std::string& path, int format, int channels, int sampleRate)
    : path_(path) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  if (!sf_format_check(&info)) {
    throw Failure("unsupported format for output '" + path + "' at " + std::to_string(sampleRate) +
                  " Hz with " + std::to_string(channels) + " channels");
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
