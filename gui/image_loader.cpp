/*
 * Turns PNG or BMP resource bytes into a PixelImage with one 32-bit word per pixel and rows from
 * the top. decodePng feeds libpng from memory through MemoryReader and readFromMemory. All the
 * setjmp-guarded work sits in readPng, and the result is then premultiplied by alpha. decodeBmp
 * parses uncompressed 24- or 32-bit headers by hand and makes every pixel opaque.
 * loadResourceImage tries a PNG resource of the id, then a BITMAP one. A malformed input gives an
 * empty image, but a failed pixel allocation is passed on as an exception.
 */
#include "gui/image_loader.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace VSTGUI {

// Pixel words are built and read as 0xAARRGGBB, which gives the blue, green, red, alpha byte order
// only on a little-endian machine, so other targets fail to build.
static_assert(std::endian::native == std::endian::little,
              "libpng and the bitmap reader write blue, green, red, alpha in that order");

namespace {

// Larger images than this are refused rather than allocated.
constexpr std::uint32_t kMaxSide = 32768;

// The read cursor libpng hands back through png_get_io_ptr; position stays at or below size
// because readFromMemory checks before advancing.
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Comparing with the bytes left instead of position + count cannot overflow. For example, with
  // size 100, position 96 and count 8, the remaining 4 is too few, so png_error jumps back to
  // readPng's setjmp.
  if (count > reader->size - reader->position) png_error(png, "truncated PNG data");
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

// Warnings are dropped; errors keep libpng's default handler, which ends in the jump to readPng.
void ignoreWarning(png_structp, png_const_charp) {}

// Everything libpng may jump out of lives here, with only trivial locals, so
// that a longjmp skips no destructor; the caller owns the pixel storage.
bool readPng(png_structp png, png_infop info, MemoryReader* reader, PixelImage* image,
             std::vector<png_bytep>* rows) {
  // Nonzero only when libpng jumps back after an error, so every later failure returns false from
  // here.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, reader, readFromMemory);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  // Zero sides are refused, and the cap bounds the allocation at 32768 × 32768 × 4 bytes.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;

  // Every layout becomes 8-bit blue, green, red, alpha.
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  // Grey of 1, 2 or 4 bits is widened to 8 before it is copied into red, green and blue.
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (bitDepth == 16) png_set_strip_16(png);
  // A tRNS chunk becomes a real alpha channel; layouts with no alpha, palette included, get an
  // opaque 0xff filler byte after the colour, so every pixel ends up with four bytes.
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_tRNS_to_alpha(png);
  } else if ((colourType & PNG_COLOR_MASK_ALPHA) == 0) {
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  }
  png_set_bgr(png);
  // Interlaced images need several passes, which png_read_image then performs into the same rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Confirms the transforms gave exactly four bytes a pixel, e.g. 400 for width 100, before any
  // pixel is written.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;

  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  // An allocation failure here throws out of readPng to the catch in decodePng.
  image->pixels.resize(static_cast<std::size_t>(width) * height);
  rows->resize(height);
  // Row pointers aim into the image's own storage, so libpng writes the pixels in place, top row
  // first.
  for (png_uint_32 y = 0; y < height; ++y) {
    (*rows)[y] =
        reinterpret_cast<png_bytep>(image->pixels.data() + static_cast<std::size_t>(y) * width);
  }
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  return true;
}

// Each colour times alpha, shifted down by eight bits.
void premultiply(PixelImage& image) {
  for (std::uint32_t& pixel : image.pixels) {
    const std::uint32_t alpha = pixel >> 24;
    // For 0x80FF4000, alpha 128 gives red 255 × 128 >> 8 = 127 and green 64 × 128 >> 8 = 32, so
    // the result is 0x807F2000; with alpha 255, a colour of 255 becomes 254.
    const auto times = [&](int shift) { return ((pixel >> shift & 0xffu) * alpha >> 8) << shift; };
    pixel = times(0) | times(8) | times(16) | alpha << 24;
  }
}

// The first byte is the lowest; the caller must make four bytes readable.
std::uint32_t readLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t readLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

PixelImage decodePng(const std::uint8_t* data, std::size_t size) {
  PixelImage image;
  // Data too short for the 8-byte signature, or not starting with it, is refused before libpng is
  // set up.
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
  if (png == nullptr) return image;
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{data, size, 0};
  std::vector<png_bytep> rows;
  bool ok = false;
  try {
    ok = info != nullptr && readPng(png, info, &reader, &image, &rows);
  } catch (...) {  // out of memory for the pixels
    // Frees the libpng structures before the exception leaves, so they do not outlive a failed
    // allocation.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    throw;
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  // A fresh image drops any width, height or pixels readPng set before failing.
  if (!ok) return PixelImage();
  premultiply(image);
  // Every PNG is marked as having alpha, even one that is fully opaque.
  image.hasAlpha = true;
  return image;
}

PixelImage decodeBmp(const std::uint8_t* data, std::size_t size) {
  PixelImage image;
  // A whole .bmp file starts with a 14-byte file header; a bitmap resource
  // starts directly with the information header.
  std::size_t headerStart = 0;
  std::size_t pixelStart = 0;
  if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
    headerStart = 14;
    // The file header's pixel offset; zero here falls back to the computed offset.
    pixelStart = readLe32(data + 10);
  }
  if (size < headerStart + 40) return image;
  const std::uint8_t* h = data + headerStart;
  const std::uint32_t headerSize = readLe32(h);
  const auto width = static_cast<std::int32_t>(readLe32(h + 4));
  const auto height = static_cast<std::int32_t>(readLe32(h + 8));
  const std::uint16_t bitCount = readLe16(h + 14);
  const std::uint32_t compression = readLe32(h + 16);
  constexpr std::uint32_t kRgb = 0, kBitFields = 3;
  // The header must be at least the 40-byte form and lie wholly inside the data.
  if (headerSize < 40 || size < headerStart + headerSize) return image;
  if (bitCount != 32 && bitCount != 24) return image;
  if (compression != kRgb && !(compression == kBitFields && bitCount == 32)) return image;
  if (compression == kBitFields) {
    // Only the plain layout, red in the third byte, green in the second, blue in the first.
    const std::size_t masks = headerSize >= 52 ? headerStart + 40 : headerStart + headerSize;
    // Each bitfield mask must match the byte layout the copy loop assumes, or the image is
    // refused.
    if (size < masks + 12 || readLe32(data + masks) != 0x00ff0000u ||
        readLe32(data + masks + 4) != 0x0000ff00u || readLe32(data + masks + 8) != 0x000000ffu) {
      return image;
    }
  }
  const bool bottomUp = height > 0;
  // Widened to 64 bits so negating the most negative height cannot overflow; that value then fails
  // the size cap.
  const std::int64_t rows = bottomUp ? height : -static_cast<std::int64_t>(height);
  if (width <= 0 || rows <= 0 || width > static_cast<std::int32_t>(kMaxSide) || rows > kMaxSide) {
    return image;
  }
  // Without a file offset, pixels follow the header, plus the 12 mask bytes a 40-byte bitfields
  // header is followed by.
  if (pixelStart == 0) {
    pixelStart =
        headerStart + headerSize + (compression == kBitFields && headerSize == 40 ? 12 : 0);
  }
  // Rows are padded to four bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, so 12
  // bytes.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  // Dividing instead of multiplying stride by rows avoids overflow; e.g. 1000 bytes at stride 12
  // allow 83 rows.
  if (pixelStart > size || (size - pixelStart) / stride < static_cast<std::size_t>(rows)) {
    return image;
  }

  image.width = width;
  image.height = static_cast<int>(rows);
  image.pixels.resize(static_cast<std::size_t>(width) * image.height);
  const std::size_t step = bitCount / 8;
  for (int y = 0; y < image.height; ++y) {
    // Bottom-up data stores the last screen row first, so y 0 reads source row height − 1.
    const int sourceRow = bottomUp ? image.height - 1 - y : y;
    const std::uint8_t* src = data + pixelStart + static_cast<std::size_t>(sourceRow) * stride;
    std::uint32_t* dst = &image.pixels[static_cast<std::size_t>(y) * width];
    // Step is 3 or 4; a 32-bit pixel's fourth byte is ignored and alpha forced to 0xff.
    for (int x = 0; x < width; ++x, src += step, ++dst) {
      *dst = 0xff000000u | static_cast<std::uint32_t>(src[2]) << 16 |
             static_cast<std::uint32_t>(src[1]) << 8 | src[0];
    }
  }
  image.hasAlpha = false;
  return image;
}

PixelImage loadResourceImage(const ResourceTable* table, int id) {
  // A PNG resource that fails to decode yields an empty image; no fallback to a BITMAP of the same
  // id.
  if (const Resource* png = findResource(table, id, kResourceTypePng)) {
    return decodePng(png->data, png->size);
  }
  if (const Resource* bmp = findResource(table, id, kResourceTypeBitmap)) {
    return decodeBmp(bmp->data, bmp->size);
  }
  return PixelImage();
}

}  // namespace VSTGUI
