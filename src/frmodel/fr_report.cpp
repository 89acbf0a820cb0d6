/*
 * Implements the report object, its dataset wrapper and the process-wide dataset resolver.
 * Renaming a wrapper carries its user name along. Clear empties objects, datasets and script, and
 * Reset calls Clear and then puts every published option back. Pages and FindDataSet walk the
 * report's child list and its dataset list, and the resolver lives in a function-local static that
 * SetDatasetResolver overwrites.
 */
#include "frmodel/fr_report.h"

#include "base/application.h"
#include "base/codepage.h"
#include "base/rtti.h"

namespace qr2fr {

void TfrxDataSet::SetName(const std::string& name) {
  // The old name must be read before the base rename. With Name "DS1" and UserName "DS1", renaming
  // to "Orders" gives UserName "Orders", while a UserName of "QRY" stays.
  const std::string old = Name();
  TComponent::SetName(name);
  if (UserName.empty() || UserName == old) UserName = name;
}

TfrxReport::TfrxReport() {
  // LastChange copies CreateDate, so a new report shows the same instant for both.
  ReportOptions.CreateDate = NowAsDateTime();
  ReportOptions.LastChange = ReportOptions.CreateDate;
}

TfrxReport::~TfrxReport() {
  // Objects go while the report's child list still exists.
  DestroyComponents();
}

void TfrxReport::Clear() {
  DestroyComponents();
  DataSets.clear();
  ScriptLanguage = "PascalScript";
  ScriptText = {"begin", "", "end."};
}

void TfrxReport::Reset() {
  Clear();
  DotMatrixReport = false;
  EngineOptions = {};
  IniFile = "\\Software\\Fast Reports";
  PreviewOptions = {};
  PrintOptions = {};
  ReportOptions = {};
  StoreInDFM = true;
  OnStartReport.clear();
  OnReportPrint.clear();
  OnStopReport.clear();
  Variables.clear();
  Styles.clear();
  KeptPropData.clear();
  // MutableExtras creates the extras on demand, and UnresolvedRefs is left untouched here.
  MutableExtras().KeptAttributes.clear();
  MutableExtras().StoredDefaults.clear();
}

std::vector<TfrxReportPage*> TfrxReport::Pages() const {
  std::vector<TfrxReportPage*> pages;
  for (TfrxComponent* child : Objects())
    if (auto* page = MetaCast<TfrxReportPage>(child)) pages.push_back(page);
  return pages;
}

TfrxReportDataSet* TfrxReport::FindDataSet(std::string_view name) {
  // Name() is the wrapper's user name when bound, else DataSetName, and the first match wins.
  for (TfrxReportDataSet& entry : DataSets)
    if (ReportCodePage().SameText(entry.Name(), name)) return &entry;
  return nullptr;
}

void TfrxReport::AddDataSet(TfrxDataSet& dataSet) {
  TfrxReportDataSet entry;
  entry.DataSet = &dataSet;
  DataSets.push_back(std::move(entry));
}

std::string TfrxReport::ReferenceText(const TComponent& component) const {
  const TComponent* owner = component.Owner();
  // A memo owned by form "Form1" gives "Form1.Memo1". When the report or the report's own owner
  // owns it, the result is "Memo1".
  const bool inModule = owner && owner != this && owner != Owner() &&
                        (MetaCast<TForm>(owner) || MetaCast<TDataModule>(owner));
  return inModule ? owner->Name() + "." + component.Name() : component.Name();
}

namespace {
DatasetResolver& Resolver() {
  static DatasetResolver resolver;
  return resolver;
}
}  // namespace

void SetDatasetResolver(DatasetResolver resolver) {
  Resolver() = std::move(resolver);
}
const DatasetResolver& GetDatasetResolver() {
  return Resolver();
}

}  // namespace qr2fr
