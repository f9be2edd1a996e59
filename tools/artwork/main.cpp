// kelvara-artwork: paints the editor's thirteen images into a folder.
//   kelvara-artwork <folder> [--preview <file.png>]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "tools/artwork/background.h"
#include "tools/artwork/image_files.h"
#include "tools/artwork/key_strips.h"
#include "tools/artwork/knob_strip.h"
#include "tools/artwork/lettering.h"
#include "tools/artwork/preview.h"

namespace {

// File names by image id, as resources/resources.list names them.
const std::map<int, const char*> keyFileNames{
    {131, "button_hp.png"},     {132, "button_peak.png"},  {133, "button_shelf.png"},
    {134, "button_lp.png"},     {135, "button_boost.png"}, {136, "lamp_over.png"},
    {137, "button_bypass.png"}, {138, "button_mono.png"},  {139, "button_phase.png"},
    {140, "button_render.png"},
};

// Exit status 2 marks a malformed command line, apart from 1 for a failure while painting or
// writing.
int usage() {
  std::fprintf(stderr, "usage: kelvara-artwork <output folder> [--preview <file.png>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvara::artwork;
  // Only a folder alone, or a folder followed by "--preview" and a file, is accepted.
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) return usage();
  const std::filesystem::path folder = argv[1];
  try {
    // The font check comes before any painting, so a substituted face stops the run before any
    // image is written.
    requireFontFamily(serifFamily);
    if (!std::filesystem::is_directory(folder))
      throw std::runtime_error("no such folder: " + folder.string());

    // Every image is painted before the first is written, so an exception while painting leaves
    // the folder unchanged.
    Artwork artwork{paintBackground(), paintKnobStrip(46), paintKnobStrip(80), paintKeyStrips()};
    writeOpaqueBmp(folder / "background.bmp", artwork.background);
    writeGreyAlphaPng(folder / "knob_small.png", artwork.smallKnob);
    writeGreyAlphaPng(folder / "knob_large.png", artwork.largeKnob);
    // at() throws std::out_of_range for a strip whose image id has no file name, and that lands in
    // the catch below.
    for (const KeyStrip& strip : artwork.keys)
      writeRgbaPng(folder / keyFileNames.at(strip.imageId), strip.canvas);

    // The preview is drawn from the same images that were just written.
    if (argc == 4) writePreview(argv[3], artwork);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvara-artwork: %s\n", e.what());
    return 1;
  }
  return 0;
}
