// Bounds-checked little-endian reading and writing of the primitive pieces of
// the binary formats (words, long words, short strings, 10-byte extended).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace qr2fr::stream {

// Raised for truncated or malformed binary input.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 10-byte x87 extended format.
double ExtendedToDouble(const unsigned char (&bytes)[10]);
void DoubleToExtended(double value, unsigned char (&bytes)[10]);

class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : data_(data) {}

  std::size_t Position() const { return pos_; }
  void Seek(std::size_t pos);  // throws beyond the end
  std::size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

  std::uint8_t Peek() const;  // the next byte, left unread
  std::uint8_t Byte();
  std::uint16_t Word();
  std::int16_t SmallInt();
  std::uint32_t LongWord();
  std::int32_t Integer();
  std::int64_t Int64();
  float Single();
  double Double();
  double Extended();
  void ExtendedBytes(unsigned char (&bytes)[10]);  // the raw 10 bytes
  std::string Bytes(std::size_t count);            // throws when count > Remaining()
  std::string_view View(std::size_t count);
  std::string ShortString();  // length byte + bytes
  // A fixed-width short-string field (length byte + room), e.g. 256 bytes.
  std::string FixedShortString(std::size_t width);

 private:
  void Need(std::size_t count) const;
  std::string_view data_;
  std::size_t pos_ = 0;
};

class ByteWriter {
 public:
  const std::string& Data() const { return data_; }
  std::string Take() { return std::move(data_); }

  void Byte(std::uint8_t v);
  void Word(std::uint16_t v);
  void LongWord(std::uint32_t v);
  void Int64(std::int64_t v);
  void Single(float v);
  void Double(double v);
  void Extended(double v);
  void ExtendedBytes(const unsigned char (&bytes)[10]);
  void Bytes(std::string_view v);
  void ShortString(std::string_view v);  // throws std::length_error over 255
  void FixedShortString(std::string_view v, std::size_t width);

 private:
  std::string data_;
};

}  // namespace qr2fr::stream
