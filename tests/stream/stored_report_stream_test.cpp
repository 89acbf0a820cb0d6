// Reads component lists produced by an independent encoder (the shared
// dfm2qrstream tool, built on Free Pascal's ObjectTextToBinary).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "stream/component_stream.h"

namespace qr2fr::stream {
namespace {

namespace fs = std::filesystem;

// Runs the shell's command -v, which exits with zero only when the name is found on the search
// path; its output is thrown away.
bool HaveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Binary mode keeps every byte as it is, and a file that cannot be opened reads as an empty
// string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoredReportStream : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredReportStream, ComponentListReadsToTheEnd) {
  // Missing tools skip the test instead of failing it.
  if (!HaveCommand("fpc") || !HaveCommand("python3")) {
    GTEST_SKIP() << "fpc and python3 are needed to build stored report streams";
  }
  const fs::path shared = QR2FR_SHARED_DIR;
  const fs::path input = shared / "corpus" / "quickreport-dfm" / GetParam();
  // Naming the output after the parameter keeps the two corpus cases from sharing one temporary
  // file.
  const fs::path output = fs::path(::testing::TempDir()) / (std::string(GetParam()) + ".qrs");
  const std::string command = "\"" + (shared / "tools" / "dfm2qrstream").string() + "\" \"" +
                              input.string() + "\" \"" + output.string() + "\" >/dev/null 2>&1";
  // A failing encoder also skips, so only the reader is judged.
  if (std::system(command.c_str()) != 0) {
    GTEST_SKIP() << "dfm2qrstream could not build a stream from " << input;
  }
  const std::string data = ReadFile(output);
  fs::remove(output);
  // Stops the test on a file shorter than the two-byte prefix it compares next.
  ASSERT_GE(data.size(), 2u);
  EXPECT_EQ(data.substr(0, 2), std::string("\x06\x04", 2));
  // The records before the list are not parsed here; the list starts at the
  // first signature.
  const std::size_t start = data.find("TPF0");
  ASSERT_NE(start, std::string::npos);

  ByteReader in(data);
  in.Seek(start);
  const std::vector<ComponentRecord> list = ReadComponentList(in);
  // Reading must use up every byte after the signature, so no trailing data goes unparsed.
  EXPECT_TRUE(in.AtEnd()) << in.Remaining() << " bytes left";
  ASSERT_FALSE(list.empty());
  // regex_match needs the whole class name to match, so TQRChildBand passes but TQRBandX does not.
  const std::regex band("TQR(\\w*Band|Group|SubDetail)");
  EXPECT_TRUE(std::regex_match(list.front().className, band)) << list.front().className;
  for (const ComponentRecord& component : list) {
    if (!std::regex_match(component.className, band)) continue;
    const Property* size = FindProperty(component.properties, "Size.Values");
    ASSERT_NE(size, nullptr) << component.name;
    EXPECT_EQ(size->value.type, ValueType::List);
    // at(0) throws if the list has no items, which fails the test.
    EXPECT_GT(size->value.items.at(0).real, 0) << component.name;
  }

  // Writing back gives the encoder's bytes.
  ByteWriter out;
  WriteComponentList(out, list);
  // The comparison is byte for byte against everything from the signature to the end.
  EXPECT_TRUE(out.Data() == std::string_view(data).substr(start)) << "rewritten list differs";
}

INSTANTIATE_TEST_SUITE_P(Corpus, StoredReportStream,
                         ::testing::Values("06-gcoll-rpbuy.dfm", "10-gescom-uqrentregas.dfm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names allow only letters, digits and underscores, so
                           // "06-gcoll-rpbuy.dfm" becomes "06_gcoll_rpbuy_dfm".
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace qr2fr::stream
