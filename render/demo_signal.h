// A short demo signal to run through the plug-in: plucked-string notes, an
// arpeggio and then a strummed chord, in stereo.
#pragma once

#include <string>
#include <vector>

namespace render {

inline constexpr int kDemoSampleRate = 44100;
inline constexpr double kDemoSeconds = 3.0;

// Interleaved stereo frames, peak at half of full scale.
std::vector<float> demoSignal(int sampleRate);

// Writes the demo signal at kDemoSampleRate to path, in the format its
// extension names; throws Failure.
void writeDemoFile(const std::string& path);

}  // namespace render
