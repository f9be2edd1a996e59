// Extension "clap.posix-fd-support": the host watches file descriptors for the
// plug-in (an X server connection, say) and calls it on the main thread when
// one is ready.
#pragma once

#include <cstdint>

#include "clap/abi/host.h"
#include "clap/abi/plugin.h"

namespace clap {

inline constexpr char kExtPosixFdSupport[] = "clap.posix-fd-support";

enum PosixFdFlags : std::uint32_t {
  kPosixFdRead = 1u << 0,
  kPosixFdWrite = 1u << 1,
  kPosixFdError = 1u << 2,
};

struct PluginPosixFdSupport {
  void (*onFd)(const Plugin* plugin, int fd, std::uint32_t flags);  // PosixFdFlags
};

struct HostPosixFdSupport {
  bool (*registerFd)(const Host* host, int fd, std::uint32_t flags);
  bool (*modifyFd)(const Host* host, int fd, std::uint32_t flags);
  bool (*unregisterFd)(const Host* host, int fd);
};

}  // namespace clap
