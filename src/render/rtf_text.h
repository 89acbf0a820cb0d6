// The plain text of a rich-text document, for drawing it without a rich-text
// engine.
#pragma once

#include <string>
#include <string_view>

namespace qr2fr::render {

// Text of the document's body in UTF-8, paragraphs separated by "\n". Font and
// colour tables, styles, pictures and other destinations are left out; \'hh
// bytes are read in the document's code page (the reports' when it names none
// this system knows). Text that is not RTF comes back as it is.
std::string RtfToPlainText(std::string_view rtf);

}  // namespace qr2fr::render
