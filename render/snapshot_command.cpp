/*
 * Opens the plug-in with its default settings and applies each resolved --set value. It then asks
 * the plug-in to draw its editor into the pending output's temporary path. The output is committed
 * only when the plug-in reports success.
 */
#include "render/snapshot_command.h"

#include <memory>

#include "host/load_error.h"
#include "host/open_plugin.h"
#include "render/failure.h"
#include "render/parameter_settings.h"
#include "render/pending_output.h"

namespace render {

void runSnapshot(const Options& options) {
  std::unique_ptr<host::PluginInstance> plugin;
  try {
    plugin = host::openPlugin(options.pluginPath);
  } catch (const host::LoadError& e) {
    throw Failure(e.what());
  }
  for (const ParameterValue& p : resolveParameters(*plugin, options.settings)) {
    plugin->setParameterValue(p.position, p.value);
  }
  PendingOutput pending(options.output);
  const std::string& path = pending.temporaryPath();
  // The plug-in writes the file itself; its true or false answer is the only sign of success.
  if (!plugin->drawEditorSnapshot(path)) {
    throw Failure("the plug-in could not draw its editor into '" + options.output + "'");
  }
  pending.commit();
}

}  // namespace render
