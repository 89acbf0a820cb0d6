#include "render/difference.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

namespace qr2fr::render {
namespace {

// One bit per pixel, 64 pixels a word, rows padded to whole words: growing
// and comparing masks then works on a whole word at a time.
class InkMask {
 public:
  InkMask(int width, int height)
      : width_(width),
        height_(height),
        words_((width + 63) / 64),
        bits_(static_cast<std::size_t>(words_) * static_cast<std::size_t>(height)) {}

  // The image's ink, placed at the top left of a mask of the given size.
  static InkMask Of(const QImage& image, int width, int height) {
    InkMask mask(width, height);
    if (image.isNull()) return mask;
    const QImage rgb = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(width, rgb.width()), h = std::min(height, rgb.height());
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(mask.words_) * 64);
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      // This runs over every pixel: a byte per pixel first, in a loop the
      // compiler turns into vector code, then eight bytes to a byte of bits.
      for (int x = 0; x < w; ++x) {
        const QRgb p = line[x];
        flags[x] = (qRed(p) * 11u + qGreen(p) * 16u + qBlue(p) * 5u) < kInkLevel * 32u;
      }
      std::uint64_t* row = mask.Row(y);
      for (int j = 0; j < mask.words_; ++j) {
        std::uint64_t word = 0;
        for (int k = 0; k < 8; ++k) {
          std::uint64_t eight;
          std::memcpy(&eight, flags.data() + j * 64 + k * 8, 8);
          // Byte i (0 or 1) of eight lands on bit 56 + i.
          word |= ((eight * 0x0102040810204080ull) >> 56) << (k * 8);
        }
        row[j] = word;
      }
    }
    return mask;
  }

  // Every pixel within radius of ink (along both axes) becomes ink.
  InkMask Grown(int radius) const {
    InkMask across(width_, height_);
    for (int y = 0; y < height_; ++y) {
      const std::uint64_t* in = Row(y);
      std::uint64_t* out = across.Row(y);
      for (int j = 0; j < words_; ++j) {
        std::uint64_t v = in[j];
        for (int k = 1; k <= radius; ++k) {
          // Bit x of word j stands for pixel 64 * j + x.
          v |= in[j] << k | in[j] >> k;
          if (j > 0) v |= in[j - 1] >> (64 - k);
          if (j + 1 < words_) v |= in[j + 1] << (64 - k);
        }
        out[j] = v;
      }
      if (words_ > 0 && width_ % 64) out[words_ - 1] &= (std::uint64_t{1} << (width_ % 64)) - 1;
    }
    InkMask grown(width_, height_);
    for (int y = 0; y < height_; ++y) {
      std::uint64_t* out = grown.Row(y);
      for (int z = std::max(0, y - radius); z <= std::min(height_ - 1, y + radius); ++z) {
        const std::uint64_t* in = across.Row(z);
        for (int j = 0; j < words_; ++j) out[j] |= in[j];
      }
    }
    return grown;
  }

  std::uint64_t Count() const {
    std::uint64_t n = 0;
    for (const std::uint64_t word : bits_) n += static_cast<std::uint64_t>(std::popcount(word));
    return n;
  }

  // Pixels of this mask that the other one does not have.
  std::uint64_t CountNotIn(const InkMask& other) const {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < bits_.size(); ++i)
      n += static_cast<std::uint64_t>(std::popcount(bits_[i] & ~other.bits_[i]));
    return n;
  }

 private:
  std::uint64_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * words_; }
  const std::uint64_t* Row(int y) const {
    return bits_.data() + static_cast<std::size_t>(y) * words_;
  }

  int width_;
  int height_;
  int words_;
  std::vector<std::uint64_t> bits_;
};

double Share(std::uint64_t part, std::uint64_t whole) {
  return whole ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

}  // namespace

InkCounts& InkCounts::operator+=(const InkCounts& other) {
  before += other.before;
  after += other.after;
  missing += other.missing;
  extra += other.extra;
  return *this;
}

double InkCounts::MissingShare() const {
  return Share(missing, before);
}

double InkCounts::ExtraShare() const {
  return Share(extra, after);
}

double InkCounts::Score() const {
  return std::clamp(std::max(MissingShare(), ExtraShare()), 0.0, 1.0);
}

InkCounts CompareInk(const QImage& before, const QImage& after, int tolerance) {
  const int width =
      std::max(before.isNull() ? 0 : before.width(), after.isNull() ? 0 : after.width());
  const int height =
      std::max(before.isNull() ? 0 : before.height(), after.isNull() ? 0 : after.height());
  const int radius = std::clamp(tolerance, 0, 63);
  const InkMask inkBefore = InkMask::Of(before, width, height);
  const InkMask inkAfter = InkMask::Of(after, width, height);
  InkCounts counts;
  counts.before = inkBefore.Count();
  counts.after = inkAfter.Count();
  counts.missing = inkBefore.CountNotIn(inkAfter.Grown(radius));
  counts.extra = inkAfter.CountNotIn(inkBefore.Grown(radius));
  return counts;
}

}  // namespace qr2fr::render
