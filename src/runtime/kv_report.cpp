/*
 * The report component owns one TfrxReport made by the application object and marks it as
 * CurrentReport. On the first construction that finds ReportDatasetList empty, it wraps every
 * module dataset. Loading, saving, the two font operations over every memo view, and dataset
 * registration all act on that one report.
 */
#include "runtime/kv_report.h"

#include "base/application.h"
#include "base/codepage.h"
#include "base/process_state.h"
#include "base/rtti.h"
#include "frmodel/report_xml.h"
#include "runtime/report_dataset_list.h"
#include "runtime/script_functions.h"

namespace qr2fr {
namespace {

// Wrappers for every dataset of every data module, once per process.
void CreateReportDatasets() {
  // Every TDataSet owned by any data module is wrapped without opening its data source.
  for (TDataModule* module : Application().DataModules())
    for (std::size_t i = 0; i < module->ComponentCount(); ++i)
      if (auto* dataset = MetaCast<qr::TDataSet>(&module->Components(i)))
        ReportDatasetList().AddFor(*dataset, false);
}

template <class Fn>
void ForEachMemo(const TfrxReport& report, Fn fn) {
  for (std::size_t i = 0; i < report.ComponentCount(); ++i)
    if (auto* memo = MetaCast<TfrxMemoView>(&report.Components(i))) fn(*memo);
}

}  // namespace

const ClassInfo& TkvReport::StaticClass() {
  static const ClassInfo info{"TkvReport", &TComponent::StaticClass(), {}, {}};
  return info;
}

TfrxReport*& CurrentReport() {
  static TfrxReport* current = nullptr;
  return current;
}

namespace {
// A process state reset forgets the current report.
const ProcessStateReset resetCurrentReport([] { CurrentReport() = nullptr; });
}  // namespace

TkvReport::TkvReport() {
  // Script functions come first; repeated registration changes nothing.
  RegisterKvFunctions();
  report_ = &Application().Create<TfrxReport>();
  CurrentReport() = report_.get();
  report_->PreviewOptions.Modal = true;
  report_->PreviewOptions.MDIChild = false;
  // If a named TkvDataset has already put a wrapper in the list, module datasets are not wrapped
  // here.
  if (ReportDatasetList().Empty()) CreateReportDatasets();
}

TkvReport::~TkvReport() {
  if (report_) Application().Free(*report_);
}

std::vector<std::string> TkvReport::LoadFromStream(std::string_view xml) {
  return LoadReportFromXml(*report_, xml);
}

std::string TkvReport::SaveToStream() const {
  return SaveReportToXml(*report_);
}

void TkvReport::SetFontName(const std::string& name) {
  ForEachMemo(*report_, [&](TfrxMemoView& memo) {
    TfrxFont font = memo.Font;
    font.Name = name;
    memo.SetFont(font);
  });
}

void TkvReport::DecreaseFontSize(int points) {
  ForEachMemo(*report_, [&](TfrxMemoView& memo) {
    TfrxFont font = memo.Font;
    // Each memo's size drops by the same amount: 10 points with points 2 becomes 8.
    font.SetSize(font.Size() - points);
    memo.SetFont(font);
  });
}

qr::TDataSet* TkvReport::FindModuleDataset(std::string_view name) {
  // Both sides are upper-cased in the reports' code page, so the match ignores case there.
  const std::string wanted = ReportCodePage().UpperCase(name);
  for (TDataModule* module : Application().DataModules())
    for (std::size_t i = 0; i < module->ComponentCount(); ++i) {
      auto* dataset = MetaCast<qr::TDataSet>(&module->Components(i));
      if (dataset && ReportCodePage().UpperCase(dataset->Name()) == wanted) return dataset;
    }
  return nullptr;
}

void TkvReport::AddReportDataset(qr::TDataSet* dataset) {
  if (!dataset) return;
  // A handler replaces all of the default behaviour below.
  if (OnAddDataset) {
    OnAddDataset(*dataset);
    return;
  }
  // A dataset the report already finds by name is not added twice.
  if (report_->FindDataSet(dataset->Name())) return;
  bool matched = false;
  TReportDatasetList& list = ReportDatasetList();
  // Every wrapper whose dataset has exactly this name (case counts here) is added. Only when none
  // matches is a new wrapper made, with its data source opened.
  for (std::size_t i = 0; i < list.Count(); ++i) {
    TfrxDBDataset& wrapper = list.Items(i);
    if (wrapper.DataSet && wrapper.DataSet->Name() == dataset->Name()) {
      report_->AddDataSet(wrapper);
      matched = true;
    }
  }
  if (!matched) report_->AddDataSet(list.AddFor(*dataset, true));
}

}  // namespace qr2fr
