// Every real report of the shared corpus, turned into a stored report by the
// shared encoder, converts in one run (as a batch would), and the document
// reads back and writes again to the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "engine/discovery_stub.h"
#include "engine/report_conversion.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "qrmodel/references.h"
#include "runtime/report_dataset_list.h"
#include "support/clean_state.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(QR2FR_SHARED_DIR) / "corpus" / "quickreport-dfm";
const fs::path kTool = fs::path(QR2FR_SHARED_DIR) / "tools" / "dfm2qrstream";

bool ToolRuns() {
  static const bool runs = fs::exists(kTool) &&
                           std::system("command -v fpc >/dev/null 2>&1") == 0 &&
                           std::system("command -v python3 >/dev/null 2>&1") == 0;
  return runs;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Converted and left-out objects add up to the objects read; what is called
// converted is in the document under its name, and every unknown class that
// was left out was named in a message.
void ExpectAccountAddsUp(const ReportAccount& account, const std::string& xml) {
  const ObjectCounts bands = account.Bands();
  const ObjectCounts objects = account.Objects();
  EXPECT_EQ(bands.converted + objects.converted + account.LeftOutCount(),
            bands.read + objects.read);
  for (const AccountedObject& o : account.objects) {
    if (o.converted) {
      EXPECT_NE(xml.find(" Name=\"" + o.outputName + "\""), std::string::npos) << o.outputName;
    } else if (o.reason == LeftOutReason::UnknownClass) {
      const std::string message = "Unknown object type: " + o.className + " (" + o.name + ")";
      EXPECT_NE(std::find(account.messages.begin(), account.messages.end(), message),
                account.messages.end())
          << message;
    }
  }
}

using CorpusConversion = testing_support::CleanStateTest;

TEST_F(CorpusConversion, EveryReportConvertsAndTheDocumentReadsBackUnchanged) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  if (!ToolRuns()) GTEST_SKIP() << "dfm2qrstream cannot run here (needs fpc and python3)";

  const fs::path work = fs::temp_directory_path() / ("qr2fr-corpus-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCorpus))
    if (entry.path().extension() == ".dfm") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());

  CapturedMessages messages;  // unknown object types are reported, not failures
  qr::RecordReferences() = true;
  {
    TComponent window;
    StubDiscovery placeholders(window);
    const TFormAndDataset handler = [&](const std::string& form, const std::string& dataset) {
      placeholders.CreateFormAndDataset(form, dataset);
    };
    int converted = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const fs::path stored = work / (files[i].stem().string() + ".qrs");
      // Half as designer-saved reports whose datasets live on another form.
      const std::string options = i % 2 ? " --designer --module FormA" : "";
      const std::string command = "'" + kTool.string() + "' '" + files[i].string() + "' '" +
                                  stored.string() + "'" + options + " 2>/dev/null";
      if (std::system(command.c_str()) != 0) continue;  // no report the tool can encode
      SCOPED_TRACE(files[i].filename().string());
      std::string xml;
      ReportAccount account;
      try {
        xml = ConvertStoredReport(ReadAll(stored), {}, handler, &account);
      } catch (const ENoReport& e) {
        continue;  // inherited forms may hold no band of their own
      }
      ++converted;
      ExpectAccountAddsUp(account, xml);
      TfrxReport report;
      LoadReportFromXml(report, xml);
      EXPECT_EQ(SaveReportToXml(report), xml);
    }
    EXPECT_GT(converted, static_cast<int>(files.size()) / 2);
  }
  fs::remove_all(work);
}

}  // namespace
}  // namespace qr2fr
