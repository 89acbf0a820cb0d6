// The sink of one report's messages: each once, in UTF-8, for as long as it
// lives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"

namespace qr2fr {
namespace {

using testing::ElementsAre;

TEST(ReportMessages, PassesEachMessageOnOnceInUtf8) {
  const std::string unknown = "Unknown object type: TQRChart (Chart1)";
  const std::string code = std::string("\x8a") + "ifra";  // "Šifra" in code page 1250
  CapturedMessages outer;
  std::vector<std::string> shown;
  {
    ReportMessages messages([&](const std::string& text) { shown.push_back(text); });
    for (const std::string& text : {unknown, code, unknown, code}) ShowMessage(text);
  }
  EXPECT_THAT(shown, ElementsAre(unknown, "\xC5\xA0ifra"));
  // Gone, it hands the messages back to the sink before it.
  ShowMessage("after");
  EXPECT_THAT(outer.messages, ElementsAre("after"));
}

}  // namespace
}  // namespace qr2fr
