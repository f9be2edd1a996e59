#pragma once
// Writers for the exact file formats the editor loads.

#include <filesystem>

#include "tools/artwork/canvas.h"

namespace kelvara::artwork {

// 8-bit grey with alpha, not interlaced; grey is the mean of the three colour channels.
void writeGreyAlphaPng(const std::filesystem::path& path, const Canvas& canvas);

// 8-bit RGBA, not interlaced.
void writeRgbaPng(const std::filesystem::path& path, const Canvas& canvas);

// Uncompressed 32 bits per pixel bitmap with file and info headers, rows bottom-up,
// bytes blue, green, red, alpha and every alpha 255 (the canvas is taken as opaque).
void writeOpaqueBmp(const std::filesystem::path& path, const Canvas& canvas);

}  // namespace kelvara::artwork
