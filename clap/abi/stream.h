// Byte streams for saving and loading a plug-in's state.
#pragma once

#include <cstdint>

namespace clap {

struct InputStream {
  void* ctx;  // the host's own
  // Up to size bytes into buffer: how many were read, 0 at the end, -1 on error.
  std::int64_t (*read)(const InputStream* stream, void* buffer, std::uint64_t size);
};

struct OutputStream {
  void* ctx;
  // Up to size bytes from buffer: how many were taken (maybe fewer), -1 on error.
  std::int64_t (*write)(const OutputStream* stream, const void* buffer, std::uint64_t size);
};

static_assert(sizeof(InputStream) == 16);
static_assert(sizeof(OutputStream) == 16);

}  // namespace clap
