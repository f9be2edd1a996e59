// The host as a plug-in sees it: who it is, its extensions, and three
// requests a plug-in may make of it from any thread.
#pragma once

#include <cstddef>

#include "clap/abi/version.h"

namespace clap {

struct Host {
  Version clapVersion;
  void* hostData;  // the host's own
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;

  // The host's record for extension id (e.g. kExtParams), or null.
  const void* (*getExtension)(const Host* host, const char* extensionId);
  // Asks for deactivate and activate again, on the main thread.
  void (*requestRestart)(const Host* host);
  // Asks for activation and processing, when the host has stopped them.
  void (*requestProcess)(const Host* host);
  // Asks for a call to Plugin::onMainThread, on the main thread.
  void (*requestCallback)(const Host* host);
};

static_assert(offsetof(Host, hostData) == 16);
static_assert(offsetof(Host, getExtension) == 56);
static_assert(offsetof(Host, requestCallback) == 80);
static_assert(sizeof(Host) == 88);

}  // namespace clap
