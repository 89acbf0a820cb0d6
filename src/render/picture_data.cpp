#include "render/picture_data.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdint>
#include <optional>
#include <string>

namespace qr2fr::render {
namespace {

// Pictures larger than this in memory are not worth a report preview.
constexpr int kAllocationLimitMb = 64;

std::optional<QByteArray> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return QByteArray::fromHex(QByteArray(hex.data(), static_cast<qsizetype>(hex.size())));
}

std::uint32_t ReadU32(const QByteArray& data, qsizetype at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
  return v;
}

// The graphic's bytes inside the property value; the value itself when it is
// not laid out as expected.
QByteArray GraphicBytes(const QByteArray& value) {
  QByteArray blob = value;
  // "Data" property name, binary value type, 32-bit length.
  if (value.size() > 10 && value[0] == 4 && value.mid(1, 4) == "Data" && value[5] == 0x0A) {
    const std::uint32_t length = ReadU32(value, 6);
    if (length <= static_cast<std::uint32_t>(value.size() - 10)) blob = value.mid(10, length);
  }
  // Graphic class name as a short string, then the graphic's size.
  if (!blob.isEmpty()) {
    const int nameLength = static_cast<unsigned char>(blob[0]);
    if (nameLength > 0 && blob.size() > nameLength + 5 && blob[1] == 'T') {
      const std::uint32_t size = ReadU32(blob, nameLength + 1);
      const qsizetype start = nameLength + 5;
      if (size <= static_cast<std::uint32_t>(blob.size() - start)) return blob.mid(start, size);
      return blob.mid(start);
    }
  }
  return blob;
}

QImage Decode(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kAllocationLimitMb);
  return reader.read();
}

}  // namespace

QImage DecodePictureData(std::string_view hex) {
  if (hex.empty()) return {};
  const std::optional<QByteArray> value = FromHex(hex);
  if (!value) return {};
  return Decode(GraphicBytes(*value));
}

QImage DecodeStoredGraphic(std::string_view bytes) {
  if (bytes.empty()) return {};
  return Decode(GraphicBytes(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

}  // namespace qr2fr::render
