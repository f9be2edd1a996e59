/*
 * Decodes a PNG with libpng into a PngFile. readPngFile opens the file, closes it however decode
 * ends, and turns a failure to open or to decode into std::runtime_error. decode always fills the
 * header fields. It reads samples only for 8-bit images that are not interlaced, row by row into
 * one buffer with the top row first.
 */
#include "tests/artwork/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

namespace {

// libpng reports errors by longjmp; every C++ object here is constructed before setjmp.
bool decode(std::FILE* file, PngFile& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // A libpng error jumps back here: the structs are freed and the file counts as undecodable.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.bitDepth = png_get_bit_depth(png, info);
  out.colourType = png_get_color_type(png, info);
  out.interlace = png_get_interlace_type(png, info);
  out.channels = png_get_channels(png, info);
  // For any other image the samples stay empty, so PngFile::at must not be used on it.
  if (out.bitDepth == 8 && out.interlace == PNG_INTERLACE_NONE) {
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    out.samples.resize(rowBytes * out.height);
    for (std::uint32_t y = 0; y < out.height; ++y)
      png_read_row(png, out.samples.data() + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

PngFile readPngFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path);
  PngFile png;
  const bool decoded = decode(file, png);
  std::fclose(file);
  if (!decoded) throw std::runtime_error("cannot decode " + path);
  return png;
}
