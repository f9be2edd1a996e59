#pragma once
// A picture of the editor as the images will show it, for judging the artwork by eye.

#include <filesystem>
#include <vector>

#include "tools/artwork/canvas.h"
#include "tools/artwork/key_strips.h"

namespace kelvara::artwork {

struct Artwork {
  Canvas background;
  Canvas smallKnob;
  Canvas largeKnob;
  std::vector<KeyStrip> keys;
};

// Two windows, doubled in size: above with the effect's initial settings, below with the knobs
// at their ends and middle and every key and the lamp on.
void writePreview(const std::filesystem::path& path, const Artwork& artwork);

}  // namespace kelvara::artwork
