/*
 * Converts between doubles and the 10-byte x87 extended format, and reads and writes little-endian
 * primitives over a byte buffer. ByteReader walks a string_view by position. Every read first
 * calls Need, which throws EReadError when too few bytes remain, so a failed read leaves the
 * position unchanged. ByteWriter only appends to its string, building wider values from narrower
 * ones, low byte first. Extended values pass through the two conversion functions, while
 * ExtendedBytes moves the raw ten bytes untouched.
 */
#include "stream/byte_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qr2fr::stream {

namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;

// m >> shift, rounded to nearest with ties to even.
std::uint64_t ShiftRoundEven(std::uint64_t m, int shift) {
  if (shift <= 0) return m;
  if (shift > 64) return 0;  // below half of the last unit
  // With a shift of 64 nothing is kept, so the result is 1 only when m lies strictly above half of
  // 2^64; exactly half rounds to the even value 0.
  if (shift == 64) return m > kIntegerBit ? 1 : 0;
  // Rounds up when the dropped rest exceeds half a unit, or equals half with an odd kept value;
  // e.g. m = 6, shift 2 keeps 1 with rest 2, exactly half, and 1 is odd, so the result is 2.
  const std::uint64_t kept = m >> shift;
  const std::uint64_t rest = m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1))) return kept + 1;
  return kept;
}

}  // namespace

double ExtendedToDouble(const unsigned char (&bytes)[10]) {
  std::uint64_t mant = 0;
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | bytes[i];
  const unsigned top = bytes[8] | (unsigned{bytes[9]} << 8);
  const std::uint64_t sign = std::uint64_t{top >> 15} << 63;
  const int exp = static_cast<int>(top & 0x7FFF);

  if (exp == 0x7FFF) {
    // An all-ones exponent with zero bits below the integer bit is an infinity of the stored sign,
    // whatever the integer bit holds.
    if ((mant << 1) == 0) return std::bit_cast<double>(sign | 0x7FF0000000000000ULL);
    // Keep what fits of the payload; the quiet bit makes it a NaN in any case.
    return std::bit_cast<double>(sign | 0x7FF8000000000000ULL | ((mant << 1) >> 12));
  }
  if (mant == 0) return std::bit_cast<double>(sign);

  // value = mant * 2^(e - bias - 63); denormals use e = 1 without the integer bit.
  const int shift = std::countl_zero(mant);
  // Normalizing puts the leading one at bit 63, so unbiased becomes the power of two of the
  // leading bit, the double's own exponent; for 1.0 (exponent 16383, mantissa 2^63) shift and
  // unbiased are both 0.
  const std::uint64_t norm = mant << shift;
  const int unbiased = (exp == 0 ? 1 : exp) - kExtendedBias - shift;

  if (unbiased > kDoubleBias) return std::bit_cast<double>(sign | 0x7FF0000000000000ULL);
  if (unbiased >= 1 - kDoubleBias) {
    std::uint64_t r = ShiftRoundEven(norm, 11);  // 53 significant bits
    int e = unbiased;
    // Rounding a mantissa of all ones carries into bit 53, so the significand is halved and the
    // exponent raised, which can then overflow to infinity.
    if (r == (std::uint64_t{1} << 53)) {
      r >>= 1;
      ++e;
    }
    if (e > kDoubleBias) return std::bit_cast<double>(sign | 0x7FF0000000000000ULL);
    const std::uint64_t field = static_cast<std::uint64_t>(e + kDoubleBias);
    return std::bit_cast<double>(sign | (field << 52) | (r & ((std::uint64_t{1} << 52) - 1)));
  }
  // Subnormal double; a carry into bit 52 yields the smallest normal on its own.
  const int extra = (1 - kDoubleBias) - unbiased;
  // extra counts how far below the smallest normal exponent the value lies; for unbiased = -1074
  // it is 52, the shift is 63, and only the leading one survives as r = 1, the smallest subnormal.
  const std::uint64_t r = ShiftRoundEven(norm, 11 + extra);
  return std::bit_cast<double>(sign | r);
}

void DoubleToExtended(double value, unsigned char (&bytes)[10]) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const unsigned sign = static_cast<unsigned>(bits >> 63) << 15;
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);

  std::uint64_t mant = 0;
  unsigned exp = 0;
  // Infinities and NaNs take the all-ones exponent with the integer bit set; a NaN also gets bit
  // 62, keeping it quiet, and its fraction moves up 11 bits.
  if (field == 0x7FF) {
    exp = 0x7FFF;
    mant = frac == 0 ? kIntegerBit : (kIntegerBit | (std::uint64_t{1} << 62) | (frac << 11));
  } else if (field == 0) {
    if (frac != 0) {
      // Every double subnormal is a normal extended value.
      const int shift = std::countl_zero(frac);
      mant = frac << shift;
      // A subnormal equals frac * 2^-1074, and this exponent makes mant * 2^(exp - 16383 - 63) the
      // same value; frac = 1 gives shift 63 and exp 15309.
      exp = static_cast<unsigned>(-1074 - shift + 63 + kExtendedBias);
    }
  } else {
    // A normal double gains the explicit integer bit, its fraction moves to the top of the
    // mantissa, and its exponent is rebiased from 1023 to 16383.
    mant = kIntegerBit | (frac << 11);
    exp = static_cast<unsigned>(field - kDoubleBias + kExtendedBias);
  }
  const unsigned top = sign | exp;
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(mant >> (8 * i));
  bytes[8] = static_cast<unsigned char>(top & 0xFF);
  bytes[9] = static_cast<unsigned char>(top >> 8);
}

void ByteReader::Need(std::size_t count) const {
  if (count > Remaining()) throw EReadError("Stream read error");
}

void ByteReader::Seek(std::size_t pos) {
  if (pos > data_.size()) throw EReadError("Stream read error");
  pos_ = pos;
}

std::uint8_t ByteReader::Peek() const {
  Need(1);
  return static_cast<std::uint8_t>(data_[pos_]);
}

std::uint8_t ByteReader::Byte() {
  Need(1);
  return static_cast<std::uint8_t>(data_[pos_++]);
}

std::uint16_t ByteReader::Word() {
  Need(2);
  const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
  pos_ += 2;
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int16_t ByteReader::SmallInt() {
  return static_cast<std::int16_t>(Word());
}

std::uint32_t ByteReader::LongWord() {
  Need(4);
  const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
  pos_ += 4;
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

std::int32_t ByteReader::Integer() {
  return static_cast<std::int32_t>(LongWord());
}

std::int64_t ByteReader::Int64() {
  // Checking all eight bytes first keeps a truncated value from consuming its low half before the
  // second LongWord throws.
  Need(8);
  const std::uint64_t low = LongWord();
  const std::uint64_t high = LongWord();
  return static_cast<std::int64_t>(low | (high << 32));
}

float ByteReader::Single() {
  return std::bit_cast<float>(LongWord());
}

double ByteReader::Double() {
  return std::bit_cast<double>(static_cast<std::uint64_t>(Int64()));
}

double ByteReader::Extended() {
  unsigned char raw[10];
  ExtendedBytes(raw);
  return ExtendedToDouble(raw);
}

void ByteReader::ExtendedBytes(unsigned char (&bytes)[10]) {
  Need(10);
  std::memcpy(bytes, data_.data() + pos_, 10);
  pos_ += 10;
}

std::string ByteReader::Bytes(std::size_t count) {
  return std::string(View(count));
}

std::string_view ByteReader::View(std::size_t count) {
  Need(count);
  // The view points into the reader's buffer, so it stays usable only as long as that buffer does.
  const std::string_view out = data_.substr(pos_, count);
  pos_ += count;
  return out;
}

std::string ByteReader::ShortString() {
  return Bytes(Byte());
}

std::string ByteReader::FixedShortString(std::size_t width) {
  // The whole field is consumed whatever its length byte says; with width 256 and a length byte of
  // 10, ten bytes are returned and 245 skipped.
  const std::string_view field = View(width);
  if (field.empty()) return {};
  // A length byte larger than the field is clipped to what the field holds.
  const std::size_t length =
      std::min<std::size_t>(static_cast<unsigned char>(field[0]), field.size() - 1);
  return std::string(field.substr(1, length));
}

void ByteWriter::Byte(std::uint8_t v) {
  data_.push_back(static_cast<char>(v));
}

void ByteWriter::Word(std::uint16_t v) {
  Byte(static_cast<std::uint8_t>(v));
  Byte(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::LongWord(std::uint32_t v) {
  Word(static_cast<std::uint16_t>(v));
  Word(static_cast<std::uint16_t>(v >> 16));
}

void ByteWriter::Int64(std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  LongWord(static_cast<std::uint32_t>(u));
  LongWord(static_cast<std::uint32_t>(u >> 32));
}

void ByteWriter::Single(float v) {
  LongWord(std::bit_cast<std::uint32_t>(v));
}

void ByteWriter::Double(double v) {
  Int64(std::bit_cast<std::int64_t>(v));
}

void ByteWriter::Extended(double v) {
  unsigned char raw[10];
  DoubleToExtended(v, raw);
  ExtendedBytes(raw);
}

void ByteWriter::ExtendedBytes(const unsigned char (&bytes)[10]) {
  data_.append(reinterpret_cast<const char*>(bytes), 10);
}

void ByteWriter::Bytes(std::string_view v) {
  data_.append(v);
}

void ByteWriter::ShortString(std::string_view v) {
  if (v.size() > 255) throw std::length_error("short string longer than 255 bytes");
  Byte(static_cast<std::uint8_t>(v.size()));
  Bytes(v);
}

void ByteWriter::FixedShortString(std::string_view v, std::size_t width) {
  // One byte of the field holds the length, so width 0 is rejected and a string of width - 1 bytes
  // fills the field exactly.
  if (width == 0 || v.size() > width - 1 || v.size() > 255) {
    throw std::length_error("short string does not fit its field");
  }
  ShortString(v);
  // Zero padding keeps the field at width bytes; "ab" in a 5-byte field is written as 2, 'a', 'b',
  // 0, 0.
  data_.append(width - 1 - v.size(), '\0');
}

}  // namespace qr2fr::stream
