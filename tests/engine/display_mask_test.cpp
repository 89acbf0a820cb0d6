/*
 * Checks by table that SplitMask cuts a display mask into prefix, format text and suffix,
 * comparing all three parts for each case, including an empty mask and one with no format
 * characters.
 */
#include "engine/display_mask.h"

#include <gtest/gtest.h>

namespace qr2fr {
namespace {

struct MaskCase {
  std::string mask;
  MaskParts parts;
};

// Lets gtest name a failing case by its quoted mask rather than by raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << '"' << c.mask << '"';
}

class SplitMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(SplitMaskTest, SplitsPrefixFormatAndSuffix) {
  const MaskParts parts = SplitMask(GetParam().mask);
  EXPECT_EQ(parts.prefix, GetParam().parts.prefix);
  EXPECT_EQ(parts.formatText, GetParam().parts.formatText);
  EXPECT_EQ(parts.suffix, GetParam().parts.suffix);
}

// The blank before a unit stays in the format text. A mask with no format characters goes whole
// into the prefix.
INSTANTIATE_TEST_SUITE_P(Masks, SplitMaskTest,
                         testing::Values(MaskCase{"#,##0.00 EUR", {"", "#,##0.00 ", "EUR"}},
                                         MaskCase{"Total: 0.0", {"Total:", " 0.0", ""}},
                                         // A blank inside the leading text ends the prefix.
                                         MaskCase{"Sum of 0.0", {"Sum", "  0.0", "of"}},
                                         MaskCase{"0.00;-0.00", {"", "0.00;0.00", "-"}},
                                         MaskCase{"", {"", "", ""}},
                                         MaskCase{"kg", {"kg", "", ""}}));

}  // namespace
}  // namespace qr2fr
