// Builds byte strings from readable hex text for the stream tests.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace qr2fr::stream::testing {

// "02 7F 'abc' 00": hex pairs, quoted text taken as its bytes; spaces ignored.
inline std::string Hex(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      out.append(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
      i += 2;
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace qr2fr::stream::testing
