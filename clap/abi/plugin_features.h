// Feature words a plug-in descriptor lists, so hosts can sort plug-ins into
// their menus. A descriptor may list words of its own too.
#pragma once

namespace clap {

inline constexpr char kFeatureInstrument[] = "instrument";
inline constexpr char kFeatureAudioEffect[] = "audio-effect";
inline constexpr char kFeatureNoteEffect[] = "note-effect";
inline constexpr char kFeatureAnalyzer[] = "analyzer";

inline constexpr char kFeatureDistortion[] = "distortion";
inline constexpr char kFeatureEqualizer[] = "equalizer";
inline constexpr char kFeatureFilter[] = "filter";

inline constexpr char kFeatureMono[] = "mono";
inline constexpr char kFeatureStereo[] = "stereo";
inline constexpr char kFeatureSurround[] = "surround";

}  // namespace clap
