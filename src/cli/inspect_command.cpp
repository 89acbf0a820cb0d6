/*
 * Implements the inspect subcommand: it reads a stored report file, loads it into a ReportHolder,
 * and turns the loaded model into one ordered JSON object. That object holds the report settings,
 * one entry for each component of the holder form, and the references recorded while loading. With
 * --json the object is printed as indented JSON; otherwise PrintReadable walks the same object, so
 * both outputs show the same keys and values. Every text taken from the model passes through U on
 * its way into the JSON. The code page option is applied first, and reference recording is
 * switched on before the load.
 */
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

#include "base/codepage.h"
#include "base/text.h"
#include "cli/code_page_option.h"
#include "cli/commands.h"
#include "cli/file_io.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/references.h"
#include "qrmodel/report_holder.h"

namespace qr2fr::cli {
namespace {

using nlohmann::ordered_json;
using namespace qr2fr::qr;

// Converts model text with the report code page's ToUtf8. Every string put into the JSON goes
// through here, because Inspect dumps the JSON with the library's default error handling.
std::string U(std::string_view text) {
  return ReportCodePage().ToUtf8(text);
}

// A null dataset gives an empty string, so the "dataset" key is still written.
std::string DataSetName(const TDataSet* ds) {
  return ds ? U(ds->Name()) : std::string();
}

// Enumerations are cast to int and looked up in their info tables, so the JSON shows names rather
// than numbers. ordered_json keeps this insertion order, which is also the order PrintReadable
// prints them in.
ordered_json ReportJson(const TQuickRep& r) {
  ordered_json j;
  j["title"] = U(r.ReportTitle);
  j["units"] = std::string(UnitInfo().Name(static_cast<int>(r.Units)));
  j["orientation"] = std::string(OrientationInfo().Name(static_cast<int>(r.Page.Orientation)));
  j["paperSize"] = std::string(PaperSizeInfo().Name(static_cast<int>(r.Page.PaperSize)));
  j["leftMargin"] = r.Page.LeftMargin();
  j["rightMargin"] = r.Page.RightMargin();
  j["topMargin"] = r.Page.TopMargin();
  j["bottomMargin"] = r.Page.BottomMargin();
  j["columns"] = r.Page.Columns;
  j["zoom"] = r.Zoom;
  j["dataset"] = DataSetName(r.DataSet.get());
  return j;
}

// Null unless c's dynamic type is T or derives from it. The if and else-if chains below rely on
// this to decide what each component contributes.
template <class T>
const T* Is(const TComponent& c) {
  return dynamic_cast<const T*>(&c);
}

// Every component gets class, name and parent. Geometry, caption, band type, dataset, field,
// expression and lines are added only for the classes that have them. In each else-if chain the
// first matching class wins.
ordered_json ComponentJson(const TComponent& c) {
  ordered_json j;
  j["class"] = std::string(c.ClassName());
  j["name"] = U(c.Name());
  // Only controls have a parent, so any other component gets an empty "parent".
  const auto* control = Is<TControl>(c);
  const TControl* parent = control ? control->Parent() : nullptr;
  j["parent"] = parent ? U(parent->Name()) : std::string();
  if (const auto* p = Is<TCustomPanel>(c)) {
    j["left"] = p->Left;
    j["top"] = p->Top;
    j["width"] = p->Width;
    j["height"] = p->Height;
  }
  if (const auto* l = Is<TQRCustomLabel>(c)) j["caption"] = U(l->Caption);
  if (const auto* b = Is<TQRCustomBand>(c))
    j["bandType"] = std::string(BandTypeInfo().Name(static_cast<int>(b->BandType)));
  // Dataset and field of the data-bound classes.
  const TDataSet* ds = nullptr;
  // Points into the component itself and is read before this function returns.
  const std::string* field = nullptr;
  // Only the final else clears this flag. Every data-bound class therefore gets a "dataset" key
  // (empty when it has none), and other classes get none. Subdetail bands and data sources leave
  // field null, so they get "dataset" without "dataField".
  bool bound = true;
  if (const auto* x = Is<TQRDBText>(c))
    ds = x->DataSet.get(), field = &x->DataField;
  else if (const auto* x = Is<TQRDBCalc>(c))
    ds = x->DataSet.get(), field = &x->DataField;
  else if (const auto* x = Is<TQRDBImage>(c))
    ds = x->DataSet.get(), field = &x->DataField;
  else if (const auto* x = Is<TQRDBRichText>(c))
    ds = x->DataSet.get(), field = &x->DataField;
  else if (const auto* x = Is<TDBBarCode>(c))
    ds = x->DataSet.get(), field = &x->DataField;
  else if (const auto* x = Is<TQRSubDetail>(c))
    ds = x->DataSet.get();
  else if (const auto* x = Is<TDataSource>(c))
    ds = x->DataSet.get();
  else if (const auto* x = Is<TField>(c))
    ds = x->DataSet(), field = &x->FieldName;
  else
    bound = false;
  if (bound) j["dataset"] = DataSetName(ds);
  if (field) j["dataField"] = U(*field);
  // The same first-match rule applies to the classes that carry an expression.
  const std::string* expression = nullptr;
  if (const auto* x = Is<TQRExpr>(c))
    expression = &x->Expression;
  else if (const auto* x = Is<TQRGroup>(c))
    expression = &x->Expression;
  else if (const auto* x = Is<TQRDesignBand>(c))
    expression = &x->Expression;
  else if (const auto* x = Is<TQRDesignChildBand>(c))
    expression = &x->Expression;
  if (expression) j["expression"] = U(*expression);
  const std::vector<std::string>* lines = nullptr;
  if (const auto* x = Is<TQRMemo>(c))
    lines = &x->Lines;
  else if (const auto* x = Is<TQRExprMemo>(c))
    lines = &x->Lines;
  else if (const auto* x = Is<TQRCustomRichText>(c))
    lines = &x->Lines;
  // Each memo line is converted on its own and kept as one element of the array.
  if (lines) {
    ordered_json arr = ordered_json::array();
    for (const auto& line : *lines) arr.push_back(U(line));
    j["lines"] = arr;
  }
  return j;
}

// Components are listed by index from 0, in the holder form's own order. FoundReferences has
// entries only because Inspect turned recording on before the load.
ordered_json ModelJson(const ReportHolder& h) {
  ordered_json j;
  j["report"] = ReportJson(h.QRReport());
  ordered_json components = ordered_json::array();
  for (std::size_t i = 0; i < h.HolderForm().ComponentCount(); ++i)
    components.push_back(ComponentJson(h.HolderForm().Components(i)));
  j["components"] = components;
  ordered_json refs = ordered_json::array();
  for (const auto& r : FoundReferences()) refs.push_back(U(r));
  j["references"] = refs;
  return j;
}

// Strings print without JSON quotes. Anything else prints as compact JSON, so a lines array
// appears as ["a","b"].
std::string Plain(const ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// Prints the report keys one per line. Each component then gets one line: its class, its name
// ("(unnamed)" when the name is empty), and its remaining keys as key=value. The references come
// last.
void PrintReadable(const ordered_json& model) {
  std::cout << "Report\n";
  for (const auto& [key, value] : model["report"].items())
    std::cout << "  " << key << ": " << Plain(value) << '\n';
  std::cout << "Components\n";
  for (const auto& c : model["components"]) {
    std::cout << "  " << c["class"].get<std::string>() << ' '
              << (c["name"].get<std::string>().empty() ? "(unnamed)"
                                                       : c["name"].get<std::string>());
    for (const auto& [key, value] : c.items()) {
      if (key == "class" || key == "name") continue;
      std::cout << ' ' << key << '=' << Plain(value);
    }
    std::cout << '\n';
  }
  std::cout << "References\n";
  for (const auto& r : model["references"]) std::cout << "  " << r.get<std::string>() << '\n';
}

// codePage is applied before the file is read.
struct InspectOptions {
  std::string report;
  bool json = false;
  CodePageOption codePage;
};

// Returns kExitUsage when the code page cannot be applied (ApplyOrSay reports why). Returns
// kExitFailed when the file cannot be read or the report does not load. Otherwise it prints the
// model and returns kExitOk.
int Inspect(const InspectOptions& options) {
  if (!options.codePage.ApplyOrSay("qr2fr")) return kExitUsage;
  std::string bytes;
  try {
    bytes = ReadFile(options.report);
  } catch (const std::exception& e) {
    std::cerr << "qr2fr: " << options.report << ": " << e.what() << '\n';
    return kExitFailed;
  }
  // This must come before Load: only references recorded while loading end up in the output.
  RecordReferences() = true;
  ReportHolder holder;
  if (!holder.Load(bytes)) return kExitFailed;
  const ordered_json model = ModelJson(holder);
  if (options.json)
    std::cout << model.dump(2) << '\n';
  else
    PrintReadable(model);
  return kExitOk;
}

}  // namespace

// The options live in a shared_ptr captured by the callback. They outlive this function, CLI11
// fills them before the callback runs, and the callback stores Inspect's exit code in *status.
void AddInspectCommand(CLI::App& app, int* status) {
  auto options = std::make_shared<InspectOptions>();
  CLI::App* cmd = app.add_subcommand("inspect", "Show the loaded model of a stored report");
  cmd->add_option("REPORT", options->report, "Stored report file")->required();
  cmd->add_flag("--json", options->json, "Print one JSON object");
  options->codePage.AddTo(*cmd);
  cmd->callback([options, status] { *status = Inspect(*options); });
}

}  // namespace qr2fr::cli
