/*
 * Encodes a QImage as PNG with libpng into a string. PngBytes brings the image to RGB32 and checks
 * whether every pixel is grey. It then sets up libpng with callbacks that append bytes to, and
 * store error text in, one Output. Encode does the libpng calls under setjmp, and PngBytes frees
 * libpng's structures before returning or throwing.
 */
#include "review/png_encoding.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qr2fr::review {
namespace {

// Shared by the write callback (the bytes) and the error callback (the message). The message is
// held in a plain array, cut at 199 characters.
struct Output {
  std::string bytes;
  char error[200] = "";
};

// libpng's write callback: each block of encoded bytes is appended in the order libpng produces
// it.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  out->bytes.append(reinterpret_cast<const char*>(data), length);
}

// Nothing is buffered outside the string, so there is nothing to flush.
void Flush(png_structp) {}

// libpng's error handler must not return: it keeps the message, then jumps back to the setjmp in
// Encode.
void Fail(png_structp png, png_const_charp message) {
  auto* out = static_cast<Output*>(png_get_error_ptr(png));
  std::snprintf(out->error, sizeof out->error, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop the encoding.
void Warn(png_structp, png_const_charp) {}

// The grey level of every pixel, or nothing when one of them has colour.
std::vector<std::uint8_t> GreyLevels(const QImage& image) {
  // A pixel is grey when its blue, green and red bytes are equal. The low 16 bits of p ^ (p >> 8)
  // hold blue^green and green^red, and both are 0 exactly then. For example, 0xFF808080 gives 0,
  // while 0xFF808081 gives 1. Scanning stops at the first row with colour, and a grey pixel's
  // level is its blue byte.
  const int width = image.width(), height = image.height();
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height));
  std::uint8_t* out = grey.data();
  for (int y = 0; y < height; ++y, out += width) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // Two plain passes over the row, which the compiler turns into vector code.
    std::uint32_t colour = 0;
    for (int x = 0; x < width; ++x) colour |= (line[x] ^ (line[x] >> 8)) & 0xFFFFu;
    if (colour) return {};
    for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>(line[x]);
  }
  return grey;
}

// Only plain data between setjmp and the end: libpng leaves by longjmp.
bool Encode(png_structp png, png_infop info, const QImage& image, const std::uint8_t* grey,
            int compression) {
  // setjmp returns nonzero only when Fail jumps back, and then the encoding is abandoned.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
               static_cast<png_uint_32>(image.height()), 8,
               grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Choosing a filter per row costs more than it saves on pages that are
  // mostly paper.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // Sets zlib's level, from 1 (fastest) to 9 (smallest), as described for kPngCompression.
  png_set_compression_level(png, compression);
  png_write_info(png, info);
  const int height = image.height();
  if (grey) {
    const std::size_t width = static_cast<std::size_t>(image.width());
    // Grey rows are width bytes each, packed without padding by GreyLevels.
    for (int y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(grey + static_cast<std::size_t>(y) * width));
  } else {
    // 0xffRRGGBB words: B, G, R, filler in memory on this byte order.
    png_set_bgr(png);
    // Tells libpng that each input pixel has a fourth byte after the colour bytes, which it drops,
    // so 8-bit RGB is stored.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

// Any other format is converted to RGB32 first, so both paths read 4-byte 0xffRRGGBB pixels. The
// string is reserved at 16 bytes per pixel of width as an opening size. When either libpng
// structure cannot be made, info is null and an exception is thrown. The structures are destroyed
// before the result is known, so a failed encoding frees them too.
std::string PngBytes(const QImage& picture, int compression) {
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 rows are written as B, G, R, filler");
  if (picture.isNull()) throw std::runtime_error("cannot encode an empty picture");
  const QImage image = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
  const std::vector<std::uint8_t> grey = GreyLevels(image);
  Output out;
  out.bytes.reserve(static_cast<std::size_t>(image.width()) * 16);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, Fail, Warn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("cannot encode a picture: out of memory");
  }
  png_set_write_fn(png, &out, Append, Flush);
  const bool encoded = Encode(png, info, image, grey.empty() ? nullptr : grey.data(), compression);
  png_destroy_write_struct(&png, &info);
  if (!encoded) throw std::runtime_error(std::string("cannot encode a picture: ") + out.error);
  return std::move(out.bytes);
}

}  // namespace qr2fr::review
