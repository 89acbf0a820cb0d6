// What makes a row's report count as converted.
#include <gtest/gtest.h>

#include <string>

#include "app/report_table.h"

namespace qr2fr {
namespace {

TEST(ReportTable, OnlyAnExactXmlDeclarationStartCountsAsConverted) {
  // Only data whose first five bytes are exactly <?xml counts. A shorter prefix, a leading space,
  // a byte-order mark, upper case or other leading bytes do not.
  const std::pair<std::string, bool> cases[] = {
      {"<?xml version=\"1.0\"?><TfrxReport/>", true},
      {"<?xml", true},
      {"<?xm", false},
      {"", false},
      {" <?xml", false},
      {"<?XML", false},
      {"\xEF\xBB\xBF<?xml", false},
      {std::string("\x06\x04<?xml", 7), false},
  };
  for (const auto& [data, converted] : cases)
    EXPECT_EQ(report_table::IsConverted(data), converted) << data;
}

}  // namespace
}  // namespace qr2fr
