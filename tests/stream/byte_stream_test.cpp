/*
 * Checks the little-endian reader and writer and the conversions between 10-byte extended floats
 * and doubles. Reader tests show that each read is checked against the end and that a failed read
 * leaves the position where it was, while writer tests read back what was written. The extended
 * conversion is pinned three ways: by a table of encodings that reaches into rounding ties,
 * overflow and subnormals, by random round trips over double bit patterns, and, on x86 builds
 * whose long double has a 64-bit mantissa, against the hardware's own conversions.
 */
#include "stream/byte_stream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "test_bytes.h"

namespace qr2fr::stream {
namespace {

using testing::Hex;

TEST(ByteReader, ReadsLittleEndianPrimitives) {
  // Fields in read order: byte FE, word 0x1234, FE FF as a signed 16-bit -2, a long word, FF FF FF
  // FF as a signed -1, eight bytes from 01 up to 80 giving INT64_MIN + 1, single 1.0, double 1.5,
  // then length 3 and 'abc'.
  const std::string data =
      Hex("FE 34 12 FE FF 78 56 34 12 FF FF FF FF 01 00 00 00 00 00 00 80 00 00 80 3F"
          "00 00 00 00 00 00 F8 3F 03 'abc'");
  ByteReader in(data);
  EXPECT_EQ(in.Byte(), 0xFE);
  EXPECT_EQ(in.Word(), 0x1234);
  EXPECT_EQ(in.SmallInt(), -2);
  EXPECT_EQ(in.LongWord(), 0x12345678u);
  EXPECT_EQ(in.Integer(), -1);
  EXPECT_EQ(in.Int64(), std::numeric_limits<std::int64_t>::min() + 1);
  EXPECT_EQ(in.Single(), 1.0f);
  EXPECT_EQ(in.Double(), 1.5);
  EXPECT_EQ(in.ShortString(), "abc");
  EXPECT_TRUE(in.AtEnd());
  EXPECT_THROW(in.Byte(), EReadError);
}

TEST(ByteReader, ChecksEveryReadAgainstTheEnd) {
  const std::string data = Hex("01 02 03");
  ByteReader in(data);
  EXPECT_THROW(in.LongWord(), EReadError);
  EXPECT_EQ(in.Position(), 0u);  // a failed read consumes nothing
  EXPECT_THROW(in.Bytes(4), EReadError);
  // A count of the largest size_t must throw too, so that a count which wraps when added to the
  // position cannot slip past the end check.
  EXPECT_THROW(in.Bytes(std::numeric_limits<std::size_t>::max()), EReadError);
  EXPECT_THROW(in.Seek(4), EReadError);
  in.Seek(3);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_THROW(in.Peek(), EReadError);
  in.Seek(1);
  // Peek returns the byte at position 1 without moving, so Word still reads 02 03 as 0x0302.
  EXPECT_EQ(in.Peek(), 2);
  EXPECT_EQ(in.Word(), 0x0302);

  const std::string shortString = Hex("05 'abc'");
  ByteReader truncated(shortString);
  EXPECT_THROW(truncated.ShortString(), EReadError);
}

TEST(ByteReader, ReadsFixedShortStringFields) {
  // The data holds three fields. The first is an 8-byte field with length 3, 'abc' and four
  // padding bytes. The second is a 4-byte field whose length byte 9 exceeds the 3 characters it
  // can hold. The last is a lone 05, too short for a 2-byte field.
  const std::string data = Hex("03 'abc' 00 00 00 00 09 'xyz' 05");
  ByteReader in(data);
  EXPECT_EQ(in.FixedShortString(8), "abc");
  EXPECT_EQ(in.Position(), 8u);
  EXPECT_EQ(in.FixedShortString(4), "xyz");  // length byte clipped to the field
  EXPECT_THROW(in.FixedShortString(2), EReadError);
}

TEST(ByteWriter, WritesWhatTheReaderReads) {
  ByteWriter out;
  out.Byte(0xAB);
  out.Word(0xBEEF);
  out.LongWord(0xDEADBEEF);
  out.Int64(-5);
  out.Single(-0.5f);
  out.Double(1e300);
  out.Extended(2645.8333333333335);
  out.ShortString("name");
  out.FixedShortString("title", 16);
  const std::string data = out.Take();
  // The size is the sum of the field widths: Extended takes 10 bytes, ShortString of 'name' takes
  // 1 + 4, and the fixed field takes all 16.
  ASSERT_EQ(data.size(), 1u + 2 + 4 + 8 + 4 + 8 + 10 + 5 + 16);
  ByteReader in(data);
  EXPECT_EQ(in.Byte(), 0xAB);
  EXPECT_EQ(in.Word(), 0xBEEF);
  EXPECT_EQ(in.LongWord(), 0xDEADBEEFu);
  EXPECT_EQ(in.Int64(), -5);
  EXPECT_EQ(in.Single(), -0.5f);
  EXPECT_EQ(in.Double(), 1e300);
  EXPECT_EQ(in.Extended(), 2645.8333333333335);
  EXPECT_EQ(in.ShortString(), "name");
  EXPECT_EQ(in.FixedShortString(16), "title");
  EXPECT_TRUE(in.AtEnd());
}

TEST(ByteWriter, RefusesStringsThatDoNotFit) {
  ByteWriter out;
  EXPECT_THROW(out.ShortString(std::string(256, 'x')), std::length_error);
  EXPECT_THROW(out.FixedShortString("abcd", 4), std::length_error);
  EXPECT_NO_THROW(out.ShortString(std::string(255, 'x')));
  // Both refused writes appended nothing, since 256 is the length byte plus 255 characters.
  EXPECT_EQ(out.Data().size(), 256u);
}

// The bytes run low first: a 64-bit mantissa whose top bit is the explicit integer bit, then a
// word holding a 15-bit exponent biased by 16383 and the sign in bit 15. One is mantissa
// 0x8000000000000000 with exponent 0x3FFF, that is 1.0 × 2^0. Ten has exponent 0x4002 and top byte
// A0, that is 1.25 × 2^3.
struct ExtendedCase {
  const char* name;
  const char* bytes;
  double value;
};

class ExtendedToDoubleTest : public ::testing::TestWithParam<ExtendedCase> {};

// Bit patterns are compared so that -0.0 and 0.0 differ; NaN has many patterns, so only NaN-ness
// is checked.
TEST_P(ExtendedToDoubleTest, Decodes) {
  const std::string data = Hex(GetParam().bytes);
  ASSERT_EQ(data.size(), 10u);
  unsigned char raw[10];
  std::memcpy(raw, data.data(), 10);
  const double got = ExtendedToDouble(raw);
  const double want = GetParam().value;
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got));
  } else {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << got << " vs " << want;
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// A double keeps 52 fraction bits, so the low 11 mantissa bits are rounded off. TieDown's 0x0400
// is exactly half a unit with an even kept part, so it stays 1.0. TieUp's 0x0C00 also sets the
// last kept bit, so it rounds up to 1 + 2^-51. Exponent 0x3BCD is 16383 - 1074, the scale of the
// smallest subnormal.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtendedToDoubleTest,
    ::testing::Values(
        ExtendedCase{"One", "00 00 00 00 00 00 00 80 FF 3F", 1.0},
        ExtendedCase{"MinusTwo", "00 00 00 00 00 00 00 80 00 C0", -2.0},
        ExtendedCase{"Ten", "00 00 00 00 00 00 00 A0 02 40", 10.0},
        ExtendedCase{"Tenth", "CD CC CC CC CC CC CC CC FB 3F", 0.1},
        ExtendedCase{"PageWidth", "55 55 55 55 55 55 5D A5 0A 40", 0x1.4abaaaaaaaaabp+11},
        ExtendedCase{"Zero", "00 00 00 00 00 00 00 00 00 00", 0.0},
        ExtendedCase{"MinusZero", "00 00 00 00 00 00 00 00 00 80", -0.0},
        ExtendedCase{"Infinity", "00 00 00 00 00 00 00 80 FF 7F", kInf},
        ExtendedCase{"MinusInfinity", "00 00 00 00 00 00 00 80 FF FF", -kInf},
        ExtendedCase{"NaN", "00 00 00 00 00 00 00 C0 FF 7F", std::nan("")},
        // Mantissa tail exactly half a unit: ties go to the even neighbour.
        ExtendedCase{"TieDown", "00 04 00 00 00 00 00 80 FF 3F", 1.0},
        ExtendedCase{"TieUp", "00 0C 00 00 00 00 00 80 FF 3F", 1.0 + 0x2p-52},
        ExtendedCase{"AboveTie", "01 04 00 00 00 00 00 80 FF 3F", 1.0 + 0x1p-52},
        ExtendedCase{"CarryIntoExponent", "FF FF FF FF FF FF FF FF FF 3F", 2.0},
        ExtendedCase{"Largest", "00 F8 FF FF FF FF FF FF FE 43", DBL_MAX},
        ExtendedCase{"RoundsToInfinity", "FF FF FF FF FF FF FF FF FE 43", kInf},
        ExtendedCase{"TooLarge", "00 00 00 00 00 00 00 80 FF 43", kInf},
        ExtendedCase{"NegativeTooLarge", "00 00 00 00 00 00 00 80 00 F0", -kInf},
        ExtendedCase{"SmallestNormal", "00 00 00 00 00 00 00 80 01 3C", DBL_MIN},
        ExtendedCase{"SmallestSubnormal", "00 00 00 00 00 00 00 80 CD 3B", 0x1p-1074},
        ExtendedCase{"HalfSmallestSubnormal", "00 00 00 00 00 00 00 80 CC 3B", 0.0},
        ExtendedCase{"OverHalfSmallestSubnormal", "01 00 00 00 00 00 00 80 CC 3B", 0x1p-1074},
        ExtendedCase{"SubnormalRoundsToNormal", "FF FF FF FF FF FF FF FF 00 3C", DBL_MIN},
        ExtendedCase{"ExtendedSubnormal", "01 00 00 00 00 00 00 00 00 00", 0.0},
        ExtendedCase{"Tiny", "00 00 00 00 00 00 00 80 01 00", 0.0}),
    [](const ::testing::TestParamInfo<ExtendedCase>& info) { return info.param.name; });

// 2970 is 1.4501953125 × 2^11, giving exponent 0x400A and top bytes B9 A0. The subnormal 3 ×
// 2^-1074 becomes the normal extended 1.5 × 2^-1073, with exponent 0x3BCE and top byte C0.
TEST(DoubleToExtended, EncodesKnownPatterns) {
  const struct {
    double value;
    const char* bytes;
  } cases[] = {
      {1.0, "00 00 00 00 00 00 00 80 FF 3F"},       {-2.0, "00 00 00 00 00 00 00 80 00 C0"},
      {0.0, "00 00 00 00 00 00 00 00 00 00"},       {-0.0, "00 00 00 00 00 00 00 00 00 80"},
      {2970.0, "00 00 00 00 00 00 A0 B9 0A 40"},    {kInf, "00 00 00 00 00 00 00 80 FF 7F"},
      {0x1p-1074, "00 00 00 00 00 00 00 80 CD 3B"}, {0x3p-1074, "00 00 00 00 00 00 00 C0 CE 3B"},
      {DBL_MAX, "00 F8 FF FF FF FF FF FF FE 43"},
  };
  for (const auto& c : cases) {
    unsigned char raw[10];
    DoubleToExtended(c.value, raw);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw), 10), Hex(c.bytes)) << c.value;
  }
  unsigned char raw[10];
  // The NaN's payload is not compared, only that it decodes as NaN again.
  DoubleToExtended(std::nan(""), raw);
  EXPECT_TRUE(std::isnan(ExtendedToDouble(raw)));
  EXPECT_EQ(raw[7] & 0xC0, 0xC0);  // integer bit and quiet bit
}

TEST(DoubleToExtended, RoundTripsEveryKindOfDouble) {
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 200000; ++i) {
    // Random bit patterns cover normals, subnormals, zeros and infinities over the whole exponent
    // range. Each converts exactly, so decoding must give back the same bits, and the fixed seed
    // makes a failure repeatable.
    const double value = std::bit_cast<double>(random());
    if (std::isnan(value)) continue;
    unsigned char raw[10];
    DoubleToExtended(value, raw);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ExtendedToDouble(raw)),
              std::bit_cast<std::uint64_t>(value))
        << value;
  }
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The x87 unit converts the same format in hardware: an independent oracle.
TEST(ExtendedToDouble, AgreesWithTheX87Unit) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    unsigned char raw[10];
    std::uint64_t mant = random();
    // Exponents around the double range, with the edges more often.
    const unsigned spread = static_cast<unsigned>(random() % 2200);
    unsigned exp = 16383 - 1100 + spread;
    if (i % 7 == 0) exp = static_cast<unsigned>(random() % 0x8000);
    // Clearing or setting the 11 bits a double drops gives exact and all-ones tails, where
    // rounding does nothing or carries.
    if (i % 11 == 0) mant &= ~std::uint64_t{0x7FF};
    if (i % 13 == 0) mant |= 0x7FF;
    // Unnormals are invalid operands to the x87 unit; keep to valid encodings.
    if (exp == 0) {
      mant &= ~(std::uint64_t{1} << 63);
    } else {
      mant |= std::uint64_t{1} << 63;
    }
    const unsigned top = exp | (random() & 1 ? 0x8000u : 0u);
    std::memcpy(raw, &mant, 8);
    raw[8] = static_cast<unsigned char>(top);
    raw[9] = static_cast<unsigned char>(top >> 8);
    long double hardware = 0;
    // The guard above makes the first 10 bytes of a long double this format, so the cast to double
    // converts in hardware.
    std::memcpy(&hardware, raw, 10);
    const double want = static_cast<double>(hardware);
    const double got = ExtendedToDouble(raw);
    if (std::isnan(want)) {
      ASSERT_TRUE(std::isnan(got));
    } else {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
          << std::hex << mant << " exp " << top;
    }
  }
}

TEST(DoubleToExtended, AgreesWithTheX87Unit) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 200000; ++i) {
    // On every third value the 12 top bits are shifted off, which clears sign and exponent, so
    // zeros and subnormals are covered even though a plain draw rarely yields them.
    const double value = std::bit_cast<double>(random() >> (i % 3 == 0 ? 12 : 0));
    if (std::isnan(value)) continue;
    unsigned char raw[10];
    DoubleToExtended(value, raw);
    const long double hardware = value;
    ASSERT_EQ(std::memcmp(raw, &hardware, 10), 0) << value;
  }
}
#endif

}  // namespace
}  // namespace qr2fr::stream
