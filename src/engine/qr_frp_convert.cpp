#include "engine/qr_frp_convert.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/codepage.h"
#include "base/messages.h"
#include "base/rtti.h"
#include "base/text.h"
#include "engine/conversion_steps.h"
#include "engine/diagnostic_file.h"
#include "engine/field_table.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/references.h"

namespace qr2fr {
namespace {

// Nothing beyond the report, the designer and its handle was loaded.
constexpr std::size_t kFixedHolderComponents = 3;

struct BandEntry {
  long key;
  qr::TQRCustomBand* band;
};

}  // namespace

void TUsedDatasets::Add(const std::string& dataset, const std::string& field) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) {
    return ReportCodePage().SameText(item.first, dataset);
  });
  if (it == items_.end()) it = items_.insert(items_.end(), {dataset, {}});
  it->second.insert(field);
}

const ClassInfo& TQrFrpConvert::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c{"TQrFrpConvert", &TkvReport::StaticClass(), {}, {}};
    c.props = {BoolProp("SkipEmptyBands", &TQrFrpConvert::SkipEmptyBands, false),
               BoolProp("ShowErrors", &TQrFrpConvert::ShowErrors, false),
               BoolProp("SortBands", &TQrFrpConvert::SortBands, true),
               StringProp("UpgradeFieldList", &TQrFrpConvert::UpgradeFieldList),
               StringProp("FormName", &TQrFrpConvert::FormName)};
    return c;
  }();
  return info;
}

TQrFrpConvert::TQrFrpConvert() = default;
TQrFrpConvert::~TQrFrpConvert() = default;

void TQrFrpConvert::AddUsedField(const std::string& datasetName, const std::string& fieldName) {
  usedDatasets_.Add(datasetName, fieldName);
}

void TQrFrpConvert::LoadQuickReport(qr::MemoryStream& stream) {
  if (stream.data.empty()) {
    if (ShowErrors) ShowMessage("Error in conversion. Quick report stream is empty");
    return;
  }
  Designer().LoadFromStream(stream);
  RecordReportDataset();
  BuildReport();
  if (OnFoundDataset) {
    ReportFoundDatasets();
    Designer().LoadFromStream(stream);
  }
}

void TQrFrpConvert::RecordReportDataset() {
  if (!qr::RecordReferences() || QRReport().DataSet) return;
  const std::string& dataset = Designer().ReportDataSetName;
  // The placeholder handler refuses names that are no component names.
  if (!IsValidIdent(dataset)) return;
  std::vector<std::string>& found = qr::FoundReferences();
  // An object of the report names the dataset with its module: that
  // module's placeholder binds the report as well.
  const std::string suffix = "," + dataset;
  for (const std::string& entry : found)
    if (entry.size() > suffix.size() &&
        ReportCodePage().SameText(std::string_view(entry).substr(entry.size() - suffix.size()),
                                  suffix))
      return;
  static constexpr std::string_view kNoForm = "ReportDatasets";
  const std::string module = IsValidIdent(FormName) ? FormName : std::string(kNoForm);
  found.push_back("TDATASET:" + module + suffix);
}

void TQrFrpConvert::ReportFoundDatasets() {
  if (!OnFoundDataset) return;
  static constexpr std::string_view kPrefix = "TDATASET";
  // The handler may record nothing new, but work on a copy anyway: it runs
  // application code.
  const std::vector<std::string> entries = qr::FoundReferences();
  for (const std::string& entry : entries) {
    if (entry.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    const std::string rest = entry.size() > 9 ? entry.substr(9) : std::string();
    const auto comma = rest.find(',');
    // The loader always records a comma; anything else is not a reference.
    if (comma == std::string::npos) continue;
    OnFoundDataset(rest.substr(0, comma), rest.substr(comma + 1));
  }
  qr::FoundReferences().clear();
}

void TQrFrpConvert::BuildReport() {
  if (HolderForm().ComponentCount() <= kFixedHolderComponents) {
    if (ShowErrors)
      ShowMessage("Quick report is empty. (" + std::to_string(HolderForm().ComponentCount()) + ")");
    return;
  }
  PassState pass;
  TfrxReport& report = Report();
  report.Clear();
  ledger_.Clear(HolderForm().ComponentCount());

  auto& page = report.CreateChild<TfrxReportPage>();
  page.CreateUniqueName();
  SetUpPage(QRReport(), page);
  pass.PassPage = &page;
  pass.Zoom = QRReport().Zoom;

  report.ReportOptions.Name = QRReport().ReportTitle;
  report.FileName = QRReport().ReportTitle;
  page.LargeDesignHeight = true;

  std::vector<BandEntry> bands;
  for (std::size_t i = 0; i < HolderForm().ComponentCount(); ++i) {
    auto* band = MetaCast<qr::TQRCustomBand>(&HolderForm().Components(i));
    if (!band) continue;
    // An empty group header at the height of the band below it goes first.
    const bool emptyGroupHeader =
        band->Height == 0 && band->BandType == qr::TQRBandType::rbGroupHeader;
    bands.push_back({band->Top - (emptyGroupHeader ? 1L : 0L), band});
  }
  // Ascending Top; bands at the same height keep the order they were loaded in.
  if (SortBands)
    std::stable_sort(bands.begin(), bands.end(),
                     [](const BandEntry& a, const BandEntry& b) { return a.key < b.key; });

  for (std::size_t i = 0; i < bands.size(); ++i) {
    pass.BandIndex = static_cast<int>(i);
    ConvertBand(*this, *bands[i].band, pass);
  }
  pass.Scripts.InsertAtTop(report.ScriptText);
  reportNotes_.clear();
  KeepStoredScript();
  accounted_ = ledger_.Settle(HolderForm());

  // Copy: adding a dataset cannot add names, but the list is not ours to walk
  // while others change it.
  const auto used = usedDatasets_.Items();
  for (const auto& [name, fields] : used) AddReportDataset(FindModuleDataset(name));
}

void TQrFrpConvert::KeepStoredScript() {
  const std::vector<std::string>& stored = Designer().Script;
  const bool blank = std::all_of(stored.begin(), stored.end(),
                                 [](const std::string& line) { return Trim(line).empty(); });
  if (blank) return;
  // Its language is not the output's: kept for an engineer to port, as
  // comments that the script engine passes over.
  std::vector<std::string> block;
  block.reserve(stored.size() + 2);
  block.emplace_back("// The stored report's script, not converted:");
  for (const std::string& line : stored)
    block.push_back(line.empty() ? std::string("//") : "// " + line);
  block.emplace_back();
  std::vector<std::string>& script = Report().ScriptText;
  script.insert(script.begin(), block.begin(), block.end());
  reportNotes_.push_back("script not converted: " + std::to_string(stored.size()) +
                         (stored.size() == 1 ? " line" : " lines") + " kept as a comment");
}

void TQrFrpConvert::UpgradeFields(const std::string& formName) {
  if (UpgradeFieldList.empty()) return;
  const FieldConversionTable* table = FieldConversionTable::Shared(UpgradeFieldList);
  if (!table) return;

  for (std::size_t i = 0; i < Report().ComponentCount(); ++i)
    if (auto* rich = MetaCast<TfrxRichView>(&Report().Components(i)))
      rich->RichText = UpgradeRichTextText(std::move(rich->RichText), *table, formName);

  WriteDiagnosticReport(SaveToStream());

  LoadFromStream(UpgradeXmlText(SaveToStream(), *table, formName));
}

}  // namespace qr2fr
