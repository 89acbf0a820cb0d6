// A stored report held in memory with a read position, as the loader
// receives it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace qr2fr::qr {

struct MemoryStream {
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : data(std::move(bytes)) {}

  std::string data;
  std::size_t position = 0;
};

}  // namespace qr2fr::qr
