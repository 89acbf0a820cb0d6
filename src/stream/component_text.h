// The readable text form of component streams (".dfm text"): objects with
// properties and nested objects, parsed into the same records the binary
// reader produces, so that they can be written with WriteComponent.
//
//   object Name: TClass [2]
//     Caption = 'P'#225'gina'
//     Size.Values = (
//       44.979166666666700000
//       60.854166666666700000)
//     object Child: TOther
//     end
//   end
//
// Quoted text is bytes of the reports' code page, or UTF-8 when the text
// begins with a UTF-8 byte-order mark. #N is the Unicode code point N (#225
// is a-acute, #1044 Cyrillic De), mapped to the code page; a string with a
// character the code page lacks becomes a wide string instead.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "stream/component_stream.h"

namespace qr2fr::stream {

// Raised for malformed text; what() names the line.
class EParseError : public std::runtime_error {
 public:
  EParseError(std::size_t line, const std::string& message);
  std::size_t Line() const { return line_; }

 private:
  std::size_t line_;
};

// The first top-level object of the text. The whole text must be well formed.
ComponentRecord ParseComponentText(std::string_view text);
// Every top-level object of the text, in order (at least one).
std::vector<ComponentRecord> ParseComponentTexts(std::string_view text);

}  // namespace qr2fr::stream
