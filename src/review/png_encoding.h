// PNG for the review's pictures, made fast: a run writes one or more
// full-page pictures per report, and encoding them is most of what the review
// costs. Rows go unfiltered into fast deflate; a picture with no colour but
// grey is written as grey, a byte a pixel instead of three. (Pictures with
// colour have hundreds of them from smoothed text: a palette seldom fits.)
#pragma once

#include <QImage>

#include <string>

namespace qr2fr::review {

// zlib's level: 1 (fastest) to 9 (smallest).
inline constexpr int kPngCompression = 2;

// The picture as a PNG file's bytes. Throws std::runtime_error when it
// cannot be encoded.
std::string PngBytes(const QImage& image, int compression = kPngCompression);

}  // namespace qr2fr::review
