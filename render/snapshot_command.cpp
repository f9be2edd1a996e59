#include "render/snapshot_command.h"

#include <optional>

#include "host/plugin_host.h"
#include "render/failure.h"
#include "render/parameter_settings.h"
#include "render/pending_output.h"
#include "shell/vendor_requests.h"

namespace render {

void runSnapshot(const Options& options) {
  std::optional<host::Plugin> plugin;
  try {
    plugin.emplace(options.pluginPath);
  } catch (const host::LoadError& e) {
    throw Failure(e.what());
  }
  for (const ParameterValue& p : resolveParameters(*plugin, options.settings)) {
    plugin->setParameter(p.index, p.value);
  }
  PendingOutput pending(options.output);
  const std::string& path = pending.temporaryPath();
  if (plugin->dispatch(vst::effVendorSpecific, kelvara::kRequestSnapshot, 0,
                       const_cast<char*>(path.c_str())) != 1) {
    throw Failure("the plug-in could not draw its editor into '" + options.output + "'");
  }
  pending.commit();
}

}  // namespace render
