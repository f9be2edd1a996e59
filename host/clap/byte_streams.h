// CLAP byte streams over memory, for saving and loading a plug-in's state.
// Both can be told to move at most a few bytes per call, as slow or
// fragmented streams of real hosts do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "clap/abi/stream.h"

namespace host {

class MemoryOutputStream {
 public:
  explicit MemoryOutputStream(std::size_t maxPerWrite = std::numeric_limits<std::size_t>::max());
  MemoryOutputStream(const MemoryOutputStream&) = delete;
  MemoryOutputStream& operator=(const MemoryOutputStream&) = delete;

  const clap::OutputStream* stream() const { return &stream_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t maxPerWrite_;
  clap::OutputStream stream_;
};

class MemoryInputStream {
 public:
  // Reads from bytes, which must outlive the stream; after failAfter bytes,
  // every read fails (-1).
  explicit MemoryInputStream(const std::vector<std::uint8_t>& bytes,
                             std::size_t maxPerRead = std::numeric_limits<std::size_t>::max(),
                             std::size_t failAfter = std::numeric_limits<std::size_t>::max());
  MemoryInputStream(const MemoryInputStream&) = delete;
  MemoryInputStream& operator=(const MemoryInputStream&) = delete;

  const clap::InputStream* stream() const { return &stream_; }
  // How far the plug-in has read, and whether it asked for more after the end.
  std::size_t position() const { return position_; }
  bool readAtEnd() const { return readAtEnd_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t maxPerRead_;
  std::size_t failAfter_;
  std::size_t position_ = 0;
  bool readAtEnd_ = false;
  clap::InputStream stream_;
};

}  // namespace host
