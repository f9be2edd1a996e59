/*
 * Fills in the module's one plug-in descriptor, pairing the fixed id with a feature list that
 * hosts use to place the plug-in in their menus.
 */
#include "clap_plugin/descriptor.h"

#include "clap/abi/plugin_features.h"

namespace kelvara::clap_plugin {
namespace {

// The trailing nullptr ends the list, since the descriptor carries no count of its feature words.
const char* const kFeatures[] = {clap::kFeatureAudioEffect, clap::kFeatureDistortion,
                                 clap::kFeatureStereo, nullptr};

}  // namespace

const clap::PluginDescriptor kDescriptor = {
    clap::kVersion,
    kPluginId,
    "Kelvara",
    "Fenmarrow",
    "",
    "",
    "",
    KELVARA_VERSION,
    "Stereo valve saturation with a small EQ and filter section, hiss and drift",
    kFeatures};

}  // namespace kelvara::clap_plugin
