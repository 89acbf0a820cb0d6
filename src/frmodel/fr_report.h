// The report object of the output model, its dataset wrappers and the
// process-wide lookup of wrappers by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/component.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_types.h"

namespace qr2fr {

// A dataset as a report sees it: a component name and the user name that
// expressions use ("QRY" in [QRY."NAME"]).
class TfrxDataSet : public TComponent {
  QR2FR_CLASS()
 public:
  // The user name follows the name while it is empty or equal to the old one.
  void SetName(const std::string& name) override;

  std::string UserName;
};

// Wraps one application dataset; not owned by any report.
class TfrxDBDataset : public TfrxDataSet {
  QR2FR_CLASS()
 public:
  ComponentRef<TComponent> DataSet;
  bool OpenDataSource = true;
};

// One entry of a report's dataset list.
struct TfrxReportDataSet {
  ComponentRef<TfrxDataSet> DataSet;
  std::string DataSetName;  // kept when the wrapper is unknown
  // The document's reference text when no wrapper answered to it.
  std::string UnresolvedDataSet;

  std::string Name() const { return DataSet ? DataSet->UserName : DataSetName; }
};

class TfrxReport : public TfrxComponent {
 public:
  static constexpr const char* kVersion = "3.23.1";

  TfrxReport();
  ~TfrxReport() override;
  QR2FR_CLASS()

  // Removes every page and object, empties the dataset list and puts the
  // script back to the engine's empty program.
  void Clear();
  // Clear, and every published property back to its initial value (loading
  // a document starts from here).
  void Reset();

  std::vector<TfrxReportPage*> Pages() const;
  // Entry whose user name equals name (code-page case folding), or nullptr.
  TfrxReportDataSet* FindDataSet(std::string_view name);
  // Appends a wrapper to the dataset list.
  void AddDataSet(TfrxDataSet& dataSet);
  // How the document names a referenced component: "Module.Name" when a form
  // or data module (other than the report's own owner) owns it, else its name.
  std::string ReferenceText(const TComponent& component) const;

  bool DotMatrixReport = false;
  TfrxEngineOptions EngineOptions;
  std::string IniFile = "\\Software\\Fast Reports";
  TfrxPreviewOptions PreviewOptions;
  TfrxPrintOptions PrintOptions;
  TfrxReportOptions ReportOptions;
  std::string ScriptLanguage = "PascalScript";
  std::vector<std::string> ScriptText = {"begin", "", "end."};
  bool StoreInDFM = true;
  std::string OnStartReport;
  std::string OnReportPrint;
  std::string OnStopReport;

  std::vector<TfrxReportDataSet> DataSets;
  // Entries of the variable and style lists, as attribute texts.
  std::vector<std::string> Variables;
  std::vector<std::string> Styles;
  // Blocks of a read document's PropData other than the three above (the
  // design position), in the stream encoding, written back before them.
  struct KeptBlock {
    std::string name;
    std::string value;
  };
  std::vector<KeptBlock> KeptPropData;

  std::string FileName;  // not published
};

// Lookup of dataset wrappers by name for loading documents; the runtime
// installs one over its wrapper list. An empty function removes it. Without
// one, loading looks among the wrappers the report held before.
using DatasetResolver = std::function<TfrxDataSet*(std::string_view name)>;
void SetDatasetResolver(DatasetResolver resolver);
const DatasetResolver& GetDatasetResolver();

}  // namespace qr2fr
