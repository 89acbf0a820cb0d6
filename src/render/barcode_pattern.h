// Bar patterns for drawing barcodes: widths of alternating bars and gaps.
#pragma once

#include <string_view>
#include <vector>

namespace qr2fr::render {

// Module widths, first a bar, then a gap, and so on. Code 39 texts are
// encoded (with start and stop characters, wide = 2.5 narrow); other
// symbologies and texts Code 39 cannot carry (a field reference, say) get a
// stable pattern derived from the text, so that a barcode still looks like
// one. Never empty.
std::vector<double> BarPattern(std::string_view text, bool code39);

}  // namespace qr2fr::render
