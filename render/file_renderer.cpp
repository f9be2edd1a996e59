/*
 * Runs an input file through a plug-in block by block and writes stereo output. renderThrough
 * applies the process level and parameters before activate, then loops. Each pass reads up to a
 * block of interleaved frames, splits them into left and right planes, processes them, drops the
 * first latency frames, interleaves the rest and writes them. Peaks and non-finite counts go into
 * RenderResult along the way. After the input ends, latency frames of silence flush the tail, and
 * deactivate follows the loop.
 */
#include "render/file_renderer.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// Peaks over finite samples only; NaN and infinities are counted instead, so
// the summary can neither hide them nor be swallowed by them.
void measure(const float* samples, std::size_t count, float& peak, std::int64_t& nonFinite) {
  for (std::size_t i = 0; i < count; ++i) {
    const float magnitude = std::fabs(samples[i]);
    if (std::isfinite(magnitude)) {
      peak = std::max(peak, magnitude);
    } else {
      ++nonFinite;
    }
  }
}

}  // namespace

RenderResult renderThrough(host::PluginInstance& plugin, AudioReader& in, AudioWriter& out,
                           const RenderSetup& setup, ProgressBar& progress) {
  const int channels = in.channels();
  const std::size_t block = static_cast<std::size_t>(setup.blockSize);

  plugin.setProcessLevel(setup.processLevel);
  for (const auto& p : setup.parameters) plugin.setParameterValue(p.position, p.value);
  plugin.activate(in.sampleRate(), setup.blockSize);

  std::vector<float> interleavedIn(block * static_cast<std::size_t>(channels));
  std::vector<float> interleavedOut(block * 2);
  std::vector<float> inL(block), inR(block), outL(block), outR(block);
  float* inputs[2] = {inL.data(), inR.data()};
  float* outputs[2] = {outL.data(), outR.data()};

  // The first `latency` output frames answer no input frame: drop them, and
  // feed as many frames of silence after the input so its end comes out.
  const std::int64_t latency = std::max(plugin.latency(), 0);
  const bool monoOut = plugin.outputChannels() == 1;
  std::int64_t toDrop = latency;
  std::int64_t silenceLeft = latency;
  bool inputDone = false;
  RenderResult result;

  for (;;) {
    std::size_t fromFile = 0;
    if (!inputDone) {
      const sf_count_t got = in.read(interleavedIn.data(), static_cast<sf_count_t>(block));
      fromFile = static_cast<std::size_t>(got);
      // A short read marks the end of input. If the file length is an exact multiple of block, the
      // input only ends on the next read, which returns 0.
      inputDone = fromFile < block;
    }
    std::size_t silence = 0;
    if (inputDone) {
      // Silence fills only what the short block leaves. For example, with block 512, 100 frames
      // read and latency 64, silence is 64 and the block holds 164 frames.
      silence = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(block - fromFile), silenceLeft));
      silenceLeft -= static_cast<std::int64_t>(silence);
    }
    const std::size_t frames = fromFile + silence;
    // Stops once input is exhausted and every latency frame of silence has been fed.
    if (frames == 0) break;

    measure(interleavedIn.data(), fromFile * static_cast<std::size_t>(channels), result.peakIn,
            result.nonFiniteIn);
    for (std::size_t i = 0; i < fromFile; ++i) {
      inL[i] = interleavedIn[i * static_cast<std::size_t>(channels)];
      // With one channel, the input feeds both sides. With more than two, only the first channel
      // is used, again on both sides.
      inR[i] = channels == 2 ? interleavedIn[i * 2 + 1] : inL[i];
    }
    std::fill(inL.begin() + static_cast<std::ptrdiff_t>(fromFile),
              inL.begin() + static_cast<std::ptrdiff_t>(frames), 0.0f);
    std::fill(inR.begin() + static_cast<std::ptrdiff_t>(fromFile),
              inR.begin() + static_cast<std::ptrdiff_t>(frames), 0.0f);

    plugin.process(inputs, outputs, static_cast<int>(frames));
    if (monoOut) std::copy_n(outL.begin(), frames, outR.begin());  // one output feeds both sides

    // For example, with latency 64 and block 512, the first block drops 64 frames and keeps 448,
    // and later blocks drop none.
    const std::size_t first =
        static_cast<std::size_t>(std::min<std::int64_t>(toDrop, static_cast<std::int64_t>(frames)));
    toDrop -= static_cast<std::int64_t>(first);
    const std::size_t kept = frames - first;
    for (std::size_t i = 0; i < kept; ++i) {
      interleavedOut[2 * i] = outL[first + i];
      interleavedOut[2 * i + 1] = outR[first + i];
    }
    measure(interleavedOut.data(), kept * 2, result.peakOut, result.nonFiniteOut);
    out.write(interleavedOut.data(), static_cast<sf_count_t>(kept));
    result.frames += static_cast<std::int64_t>(kept);
    progress.update(result.frames);
  }

  plugin.deactivate();
  return result;
}

}  // namespace render
