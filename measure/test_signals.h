// The generated signals the analyser plays into a plug-in. Tones sit on the
// bins of a power-of-two analysis frame, so each is periodic in that frame
// and its harmonics and their folded images land on bins as well.
#pragma once

#include <cstddef>
#include <vector>

namespace measure {

// The analysis frame for a rate: the smallest power of two of at least one
// second, fine enough to place tones and resolve lines below 1 Hz apart.
std::size_t analysisFrameSize(double rate);

// The odd bin nearest hz. An odd bin is coprime with the frame size, so no two
// harmonics of the tone fold onto the same bin.
std::size_t oddBinNear(double hz, std::size_t frameSize, double rate);

double dbToAmplitude(double db);
double amplitudeToDb(double amplitude);  // −400 dB for silence

// amplitude · sin(2π · bin · n / frameSize) for n = 0 … length − 1, the phase
// taken from integer arithmetic so every period is the same to the last bit.
std::vector<float> binSine(double amplitude, std::size_t bin, std::size_t frameSize,
                           std::size_t length);

// One period of a multitone: equal-amplitude cosines on the given bins with
// Schroeder phases (a low crest factor), scaled to the RMS asked for.
std::vector<float> multitonePeriod(const std::vector<std::size_t>& bins, std::size_t frameSize,
                                   double rms);

}  // namespace measure
