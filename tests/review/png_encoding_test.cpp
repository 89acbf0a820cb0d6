// The review's PNG writer: what it writes reads back the same, grey as grey.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "review/png_encoding.h"

namespace qr2fr::review {
namespace {

// Reads the bytes with Qt's own PNG reader. EXPECT rather than ASSERT lets a failed load go on as
// a null image, which then fails the comparison as well. The conversion to RGB32 makes the
// comparison with Picture's RGB32 images a comparison of pixels, not of formats.
QImage Decoded(const std::string& png) {
  QImage image;
  EXPECT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                 static_cast<int>(png.size()), "PNG"));
  return image.convertToFormat(QImage::Format_RGB32);
}

// The colour type byte of the header chunk: 0 grey, 2 RGB.
int ColourType(const std::string& png) {
  // In a PNG file the 8-byte signature, the 4-byte chunk length, the 4-byte IHDR type, width,
  // height and bit depth come first, so the colour type is at byte 8+4+4+4+4+1 = 25. Data too
  // short to reach it gives -1, which matches no Kind.
  return png.size() > 25 ? static_cast<unsigned char>(png[25]) : -1;
}

// The values are the PNG colour type codes, so a Kind compares directly with ColourType.
enum Kind { kGrey = 0, kRgb = 2 };

// Grey levels, and for colour a colour at every fifth pixel.
QImage Picture(int width, int height, Kind kind) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Levels change across both axes, so every row differs; for example x=3, y=2 gives 21+26 =
      // 47. Only the RGB kind gets unequal channels, and only in every fifth column, so that the
      // writer must notice a few coloured pixels among grey ones.
      const int level = (x * 7 + y * 13) % 256;
      QRgb pixel = qRgb(level, level, level);
      if (kind == kRgb && x % 5 == 0) pixel = qRgb(level, y % 256, 200);
      image.setPixel(x, y, pixel);
    }
  return image;
}

struct PngCase {
  const char* name;
  int width;
  int height;
  Kind kind;
  // The level passed to PngBytes; the cases cover the default and levels 1 and 9.
  int compression;
};

class PngRoundTrip : public testing::TestWithParam<PngCase> {};

TEST_P(PngRoundTrip, ReadsBackPixelForPixel) {
  const PngCase& c = GetParam();
  const QImage picture = Picture(c.width, c.height, c.kind);
  const std::string png = PngBytes(picture, c.compression);
  // The writer must choose grey (0) when every pixel has equal channels and RGB (2) otherwise.
  EXPECT_EQ(ColourType(png), c.kind);
  EXPECT_EQ(Decoded(png), picture);
}

INSTANTIATE_TEST_SUITE_P(Review, PngRoundTrip,
                         testing::Values(PngCase{"grey", 120, 40, kGrey, kPngCompression},
                                         PngCase{"colour", 120, 40, kRgb, kPngCompression},
                                         PngCase{"one_pixel", 1, 1, kGrey, 1},
                                         PngCase{"odd_width_colour", 67, 3, kRgb, 9}),
                         [](const testing::TestParamInfo<PngCase>& info) {
                           // gtest appends this name to the test's name, so the names must be
                           // unique and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST(PngBytesTest, OtherPixelFormatsAreWrittenAsTheyLook) {
  // Opaque red in ARGB32 must come back as plain red, so the alpha channel does not change the
  // colour that is written.
  QImage argb(10, 10, QImage::Format_ARGB32);
  argb.fill(qRgba(255, 0, 0, 255));
  EXPECT_EQ(Decoded(PngBytes(argb)).pixel(3, 3), qRgb(255, 0, 0));
}

TEST(PngBytesTest, AnEmptyPictureIsAnError) {
  // A null QImage has no pixels to write, and PngBytes must throw instead of returning bytes.
  EXPECT_THROW(PngBytes(QImage()), std::runtime_error);
}

}  // namespace
}  // namespace qr2fr::review
