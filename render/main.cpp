// kelvara-render: runs the Kelvara plug-in, loaded as a host loads it, on
// audio files.
#include <iostream>

#include "host/load_error.h"
#include "host/open_plugin.h"
#include "render/demo_signal.h"
#include "render/failure.h"
#include "render/info.h"
#include "render/measure_command.h"
#include "render/options.h"
#include "render/render_command.h"
#include "render/signal_cleanup.h"
#include "render/snapshot_command.h"

int main(int argc, char** argv) {
  // Called before the options are parsed, so it is in place before any command can create a file.
  render::installSignalCleanup();
  render::Options options;
  try {
    options = render::parseOptions(argc, argv);
  } catch (const render::Failure& e) {
    std::cerr << "kelvara-render: " << e.what() << " (try --help)\n";
    // Exit status 2 marks bad usage found before any plug-in loads; a failure while a command runs
    // exits with 1.
    return 2;
  }
  try {
    switch (options.command) {
      case render::Command::Help: render::printUsage(std::cout); break;
      case render::Command::Version: render::printVersion(std::cout); break;
      case render::Command::Info: {
        // The plug-in returned by openPlugin is destroyed at the end of this statement, once
        // printInfo has returned.
        render::printInfo(*host::openPlugin(options.pluginPath), std::cout);
        break;
      }
      case render::Command::MakeDemo: render::writeDemoFile(options.output); break;
      case render::Command::Render: render::runRender(options); break;
      case render::Command::Snapshot: render::runSnapshot(options); break;
      case render::Command::Measure: render::runMeasure(options); break;
    }
  } catch (const render::Failure& e) {
    std::cerr << "kelvara-render: " << e.what() << "\n";
    return 1;
  } catch (const host::LoadError& e) {
    std::cerr << "kelvara-render: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
