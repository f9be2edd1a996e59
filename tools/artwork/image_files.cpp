/*
 * Turns a canvas into the editor's image files. Each writer takes the canvas's straight pixels,
 * arranges them into the format's byte layout and writes them out, throwing std::runtime_error on
 * failure. The PNG writers build one byte vector per row and go through writePng, which opens the
 * file and hands row pointers to encodePng. The bitmap writer builds the whole file in memory,
 * headers first and then the rows bottom-up.
 */
#include "tools/artwork/image_files.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace kelvara::artwork {

namespace {

// Encodes with libpng's own error recovery (setjmp); the frame holds nothing that needs a
// destructor.
bool encodePng(std::FILE* file, png_uint_32 width, png_uint_32 height, int colourType,
               png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng jumps back here on any later error. Both structs are then freed and false is returned,
  // which writePng turns into an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Level 9 is zlib's strongest compression.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// rows: one vector of width * channels bytes per row, top row first.
void writePng(const std::filesystem::path& path, int width, int height, int colourType,
              std::vector<std::vector<png_byte>>& rows) {
  std::vector<png_bytep> rowPointers;
  // These pointers point into rows, so rows must stay alive and unresized until encodePng returns.
  for (auto& row : rows) rowPointers.push_back(row.data());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path.string());
  const bool encoded = encodePng(file, static_cast<png_uint_32>(width),
                                 static_cast<png_uint_32>(height), colourType, rowPointers.data());
  // The file is closed whether or not encoding succeeded, and a failed close also counts as a
  // failed write.
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) throw std::runtime_error("cannot write " + path.string());
}

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  // Least significant byte first: 54 with bytes 4 gives 54, 0, 0, 0.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void writeGreyAlphaPng(const std::filesystem::path& path, const Canvas& canvas) {
  const std::vector<Rgba> pixels = canvas.straightPixels();
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(canvas.height()));
  std::size_t i = 0;
  for (auto& row : rows) {
    for (int x = 0; x < canvas.width(); ++x, ++i) {
      const Rgba p = pixels[i];
      // Adding 1 rounds a third down and two thirds up: 0, 0, 2 gives 3 / 3 = 1, and 0, 0, 1 gives
      // 0.
      row.push_back(static_cast<png_byte>((p.r + p.g + p.b + 1) / 3));
      row.push_back(p.a);
    }
  }
  writePng(path, canvas.width(), canvas.height(), PNG_COLOR_TYPE_GRAY_ALPHA, rows);
}

void writeRgbaPng(const std::filesystem::path& path, const Canvas& canvas) {
  const std::vector<Rgba> pixels = canvas.straightPixels();
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(canvas.height()));
  std::size_t i = 0;
  for (auto& row : rows) {
    for (int x = 0; x < canvas.width(); ++x, ++i) {
      const Rgba p = pixels[i];
      row.insert(row.end(), {p.r, p.g, p.b, p.a});
    }
  }
  writePng(path, canvas.width(), canvas.height(), PNG_COLOR_TYPE_RGB_ALPHA, rows);
}

void writeOpaqueBmp(const std::filesystem::path& path, const Canvas& canvas) {
  constexpr std::uint32_t fileHeaderSize = 14;
  constexpr std::uint32_t infoHeaderSize = 40;
  constexpr std::uint32_t pixelsPerMetre = 2835;  // 72 dpi
  const auto width = static_cast<std::uint32_t>(canvas.width());
  const auto height = static_cast<std::uint32_t>(canvas.height());
  // Example: a 40 by 40 canvas gives 6400 bytes of pixels and, with the 54 header bytes, a file of
  // 6454 bytes.
  const std::uint32_t imageSize = width * height * 4;  // 4-byte pixels need no row padding

  std::vector<std::uint8_t> out;
  out.reserve(fileHeaderSize + infoHeaderSize + imageSize);
  out.push_back('B');
  out.push_back('M');
  putLittleEndian(out, fileHeaderSize + infoHeaderSize + imageSize, 4);
  putLittleEndian(out, 0, 4);  // two reserved words
  // Offset of the pixel data, which starts right after both headers.
  putLittleEndian(out, fileHeaderSize + infoHeaderSize, 4);

  putLittleEndian(out, infoHeaderSize, 4);
  putLittleEndian(out, width, 4);
  putLittleEndian(out, height, 4);  // positive: bottom row stored first
  putLittleEndian(out, 1, 2);       // planes
  putLittleEndian(out, 32, 2);      // bits per pixel
  putLittleEndian(out, 0, 4);       // uncompressed
  putLittleEndian(out, imageSize, 4);
  putLittleEndian(out, pixelsPerMetre, 4);
  putLittleEndian(out, pixelsPerMetre, 4);
  putLittleEndian(out, 0, 4);  // colours used
  putLittleEndian(out, 0, 4);  // important colours

  const std::vector<Rgba> pixels = canvas.straightPixels();
  // Rows go out bottom to top to match the positive height in the header. Each pixel's colour is
  // kept, and its alpha is replaced by 255.
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgba p = pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
      out.insert(out.end(), {p.b, p.g, p.r, std::uint8_t{255}});
    }
  }

  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // A single check after the write, because the stream's state covers both a failed open and a
  // failed write.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kelvara::artwork
