#pragma once
// Reads a PNG as stored: header fields and raw 8-bit samples, without conversions.

#include <cstdint>
#include <string>
#include <vector>

struct PngFile {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int interlace = 0;
  int channels = 0;
  std::vector<std::uint8_t> samples;  // rows top first; empty unless 8-bit and not interlaced

  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const {
    return samples.data() +
           (static_cast<std::size_t>(y) * width + x) * static_cast<std::size_t>(channels);
  }
};

// Throws std::runtime_error when the file cannot be read or decoded.
PngFile readPngFile(const std::string& path);
