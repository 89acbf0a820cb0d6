#include "qrmodel/designer.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "base/codepage.h"
#include "base/messages.h"
#include "base/rtti.h"
#include "base/text.h"
#include "qrmodel/geometry.h"
#include "qrmodel/property_loader.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/qr_registry.h"
#include "qrmodel/references.h"
#include "stream/component_stream.h"
#include "stream/stored_format.h"

namespace qr2fr::qr {

using stream::ByteReader;
using stream::ComponentRecord;
using stream::EReadError;
namespace record = stream::record;
namespace settings = stream::settings;

namespace {

constexpr char kErrorInReportFile[] = "Error in reportfile";

// Raised inside a load to end it with the report file message.
struct BadReportFile {};

bool IsDataComponent(const TComponent& c) {
  return MetaCast<TDataSet>(&c) || MetaCast<TDataSource>(&c) || MetaCast<TField>(&c);
}

bool CountsAsDataSource(const TComponent& c) {
  return MetaCast<TDataSource>(&c) && !c.Name().starts_with("__");
}

// N-th data source (from 1) among the components of owner, continuing the
// count in *seen.
TDataSource* NthDataSource(const TComponent& owner, int n, int* seen) {
  for (std::size_t i = 0; i < owner.ComponentCount(); ++i) {
    TComponent& c = owner.Components(i);
    if (CountsAsDataSource(c) && ++*seen == n) return static_cast<TDataSource*>(&c);
  }
  return nullptr;
}

TDataSet* DataSetNamed(const TComponent& owner, std::string_view name) {
  for (std::size_t i = 0; i < owner.ComponentCount(); ++i) {
    TComponent& c = owner.Components(i);
    if (auto* ds = MetaCast<TDataSet>(&c); ds && SameTextAscii(c.Name(), name)) return ds;
  }
  return nullptr;
}

std::string UniqueName(const TComponent& owner, const std::string& name) {
  return owner.FindComponent(name) ? owner.FirstFreeName(name) : name;
}

const char* SysDataKind(TQRSysDataType data) {
  static const char* const kinds[] = {"Time",         "Date",         "Date/Time", "Page#",
                                      "Report title", "Detail count", "Detail no"};
  const auto i = static_cast<std::size_t>(data);
  return i < std::size(kinds) ? kinds[i] : "";
}

// Captions that the text classes derive instead of storing.
void DeriveCaption(TComponent& c) {
  if (auto* db = MetaCast<TQRDBText>(&c)) {
    db->Caption = db->DataField;
  } else if (auto* expr = MetaCast<TQRExpr>(&c)) {
    expr->Caption = expr->Expression.empty() ? "(none)" : expr->Expression;
  } else if (auto* sys = MetaCast<TQRSysData>(&c)) {
    sys->Caption = sys->Text + "(" + SysDataKind(sys->Data) + ")";
  } else if (auto* memo = MetaCast<TQRMemo>(&c); memo && memo->Caption.empty()) {
    // A memo shows its lines; without this its text would be lost.
    memo->Caption = JoinLines(memo->Lines);
  } else if (auto* exprMemo = MetaCast<TQRExprMemo>(&c); exprMemo && exprMemo->Caption.empty()) {
    exprMemo->Caption = JoinLines(exprMemo->Lines);
  }
}

// Pixel bounds from the stored tenths of a millimetre.
void ApplyStoredSize(TComponent& c, int zoom) {
  if (auto* band = MetaCast<TQRCustomBand>(&c)) {
    if (!band->Size.HasValues) return;
    band->Height = TenthMmToPixels(band->Size.Height, zoom);
    band->Width = TenthMmToPixels(band->Size.Width, zoom);
  } else if (auto* p = MetaCast<TQRPrintable>(&c)) {
    if (!p->Size.HasValues) return;
    auto apply = [zoom](double value, int& target) {
      const int px = TenthMmToPixels(value, zoom);
      if (px != 0) target = px;
    };
    apply(p->Size.Height, p->Height);
    apply(p->Size.Left, p->Left);
    apply(p->Size.Top, p->Top);
    apply(p->Size.Width, p->Width);
  }
}

}  // namespace

// ---- the designer -----------------------------------------------------------

const ClassInfo& TQRSelectionHandle::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TQRSelectionHandle>("TQRSelectionHandle", TComponent::StaticClass(), {});
  return info;
}

const ClassInfo& TQRepDesigner::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRepDesigner>(
      "TQRepDesigner", TComponent::StaticClass(),
      {RefProp<TQRepDesigner>("DatasetOwner", &TQRepDesigner::DatasetOwner),
       BoolProp<TQRepDesigner>("DefaultAdoConnectionOnly", &TQRepDesigner::DefaultAdoConnectionOnly,
                               true),
       BoolProp<TQRepDesigner>("DefaultDatabaseOnly", &TQRepDesigner::DefaultDatabaseOnly, true),
       RefProp<TQRepDesigner>("QReport", &TQRepDesigner::QReport),
       StringListProp<TQRepDesigner>("Script", &TQRepDesigner::Script),
       BoolProp<TQRepDesigner>("UseDataModules", &TQRepDesigner::UseDataModules, false)});
  return info;
}

TQRepDesigner::~TQRepDesigner() {
  if (handle_ && handle_->Owner()) handle_->Owner()->Free(*handle_);
}

TQRepDesigner& TQRepDesigner::CreateIn(TComponent& owner) {
  auto& designer = owner.Create<TQRepDesigner>();
  designer.handle_ = &owner.Create<TQRSelectionHandle>();
  return designer;
}

// One run of LoadFromStream.
struct TQRepDesigner::Load {
  TQRepDesigner& designer;
  TComponent& holder;
  TQuickRep& report;
  ByteReader in;
  std::vector<LocalReference> locals;
  std::vector<RichTextContent> richTexts;
  std::vector<std::string> boundParams;

  void ClearEarlierLoad();
  // False when the records end without the end tag.
  bool ReadRecords();
  void ReadSettings();
  TDataSet* FindReportDataSet(std::int16_t reference, const std::string& name);
  class ListLoader;
  // Loads a component list as it is read; a list that cannot be read to its
  // end loads nothing.
  void LoadList(ByteReader& list, TControl* parent);
  // The component made, when its children are to be loaded into it.
  TComponent* LoadComponent(const ComponentRecord& record, TComponent* parent, bool underReport);
  void ResolveLocalReferences();
  void AssignDesigner();
  void ApplyBoundParams();
  void ApplyRichTexts();
  void CaptionsFromFieldLabels();
  void InheritFonts();
};

void TQRepDesigner::Load::ClearEarlierLoad() {
  designer.Script.clear();
  designer.ReportDataSetName.clear();
  // Datasets of data sources, and data components of the last load, go too.
  std::unordered_set<const TComponent*> dataDoomed;
  for (std::size_t i = 0; i < holder.ComponentCount(); ++i) {
    TComponent& c = holder.Components(i);
    if (auto* child = MetaCast<TQRChildBand>(&c)) child->ParentBand = nullptr;
    if (auto* group = MetaCast<TQRGroup>(&c)) group->FooterBand = nullptr;
    if (auto* sub = MetaCast<TQRSubDetail>(&c)) sub->FooterBand = nullptr;
    if (CountsAsDataSource(c))
      if (const TComponent* ds = static_cast<TDataSource&>(c).DataSet.get()) dataDoomed.insert(ds);
  }
  for (const auto& c : designer.loadedData_)
    if (c && !c->Name().starts_with("__")) dataDoomed.insert(c.get());
  designer.loadedData_.clear();

  // Every band and printable object goes, not only the designer's own
  // classes: a report saved with plain classes would otherwise double on
  // each reload. Marked by place, then freed last first, the way the owner's
  // list shrinks cheaply; freeing one never frees another of the holder's.
  std::vector<bool> doomed(holder.ComponentCount());
  for (std::size_t i = 0; i < holder.ComponentCount(); ++i) {
    const TComponent& c = holder.Components(i);
    doomed[i] = IsBandOrPrintable(c.Class()) || CountsAsDataSource(c) || dataDoomed.contains(&c);
  }
  for (std::size_t i = doomed.size(); i-- > 0;)
    if (doomed[i]) holder.Free(holder.Components(i));
  report.Page.Columns = 1;
}

bool TQRepDesigner::Load::ReadRecords() {
  while (!in.AtEnd()) {
    const std::uint16_t tag = in.Word();
    switch (tag) {
      case record::kTitle:
      case record::kCallerData:
      case record::kPrinterSetup: {
        // Title (taken from the settings instead), caller data (no handler
        // here) and printer set-up (no printers here) are skipped.
        const std::uint16_t length = in.Word();
        in.View(length);
        break;
      }
      case record::kEmbedded: {
        const std::uint32_t length = in.LongWord();
        ByteReader embedded(in.View(length));
        LoadList(embedded, nullptr);
        ResolveLocalReferences();
        ResolvePendingReferences();
        break;
      }
      case record::kSettings:
        ReadSettings();
        break;
      case record::kScript: {
        const auto length = static_cast<std::int32_t>(in.LongWord());
        if (length > 0) designer.Script = SplitLines(in.View(static_cast<std::size_t>(length)));
        break;
      }
      case record::kBoundParams:
        for (;;) {
          std::string entry = in.ShortString();
          if (entry == record::kBoundParamsEnd) break;
          boundParams.push_back(std::move(entry));
        }
        break;
      case record::kRichText: {
        std::string name = in.ShortString();
        const std::uint32_t length = in.LongWord();
        richTexts.push_back(RichTextContent{std::move(name), std::string(in.View(length))});
        break;
      }
      case record::kLegacy: {
        const std::uint32_t count = in.LongWord();
        for (std::uint32_t i = 0; i < count; ++i) in.View(in.LongWord());
        break;
      }
      case record::kComponents:
        return true;
      default:
        ApplyRichTexts();
        throw BadReportFile{};
    }
  }
  return false;
}

void TQRepDesigner::Load::ReadSettings() {
  const std::uint16_t length = in.Word();
  if (length < settings::kSize) throw EReadError("settings record too short");
  ByteReader fixed(in.View(length));
  const auto at = [&](std::size_t offset) -> ByteReader& {
    fixed.Seek(offset);
    return fixed;
  };
  // Page lengths are stored in the stored units, so those come first.
  const std::uint8_t units = at(settings::kUnits).Byte();
  if (units < UnitInfo().names.size()) report.Units = static_cast<TQRUnit>(units);

  const auto datasetRef = static_cast<std::int16_t>(at(settings::kDataSetReference).Word());
  report.Frame.Color = at(settings::kFrameColor).LongWord();
  report.Frame.DrawBottom = at(settings::kFrameBottom).Byte() != 0;
  report.Frame.DrawLeft = at(settings::kFrameLeft).Byte() != 0;
  report.Frame.DrawRight = at(settings::kFrameRight).Byte() != 0;
  report.Frame.DrawTop = at(settings::kFrameTop).Byte() != 0;
  if (const std::uint8_t pen = at(settings::kFramePenStyle).Byte();
      pen < PenStyleInfo().names.size())
    report.Frame.Style = static_cast<TPenStyle>(pen);
  report.Frame.Width = at(settings::kFrameWidth).SmallInt();
  report.Options = (at(settings::kOptions).Byte() & 7) | kFirstPageHeader | kLastPageFooter;
  TQRPage& page = report.Page;
  page.SetBottomMargin(at(settings::kBottomMargin).Extended());
  page.Columns = at(settings::kColumns).Word();
  page.SetColumnSpace(at(settings::kColumnSpace).Extended());
  page.SetLeftMargin(at(settings::kLeftMargin).Extended());
  page.SetLength(at(settings::kLength).Extended());
  page.Orientation = at(settings::kOrientation).Byte() == 1 ? TPrinterOrientation::poLandscape
                                                            : TPrinterOrientation::poPortrait;
  if (const std::uint8_t paper = at(settings::kPaperSize).Byte();
      paper < PaperSizeInfo().names.size())
    page.PaperSize = static_cast<TQRPaperSize>(paper);
  page.SetRightMargin(at(settings::kRightMargin).Extended());
  page.Ruler = at(settings::kRuler).Byte() != 0;
  page.SetTopMargin(at(settings::kTopMargin).Extended());
  page.SetWidth(at(settings::kWidth).Extended());
  report.PrinterSettings.Copies = at(settings::kCopies).SmallInt();
  report.PrinterSettings.Duplex = at(settings::kDuplex).Byte() != 0;
  if (const std::uint8_t bin = at(settings::kOutputBin).Byte(); bin < BinInfo().names.size())
    report.PrinterSettings.OutputBin = static_cast<TQRBin>(bin);
  report.ReportTitle = at(settings::kTitle).FixedShortString(settings::kTitleWidth);
  report.SnapToGrid = at(settings::kSnapToGrid).Byte() != 0;
  report.Zoom = static_cast<int>(at(settings::kZoom).Integer());
  report.LabelSettings.FirstLabel = static_cast<int>(at(settings::kFirstLabel).Integer());
  report.LabelSettings.LabelCount = static_cast<int>(at(settings::kLabelCount).Integer());

  std::string datasetName;
  if (datasetRef == settings::kDataSetNamed) datasetName = in.ShortString();
  designer.ReportDataSetName = datasetName;
  const std::uint16_t lines = in.Word();
  report.Description.clear();
  for (std::uint16_t i = 0; i < lines; ++i) report.Description.push_back(in.ShortString());

  TFont& font = report.Font;
  font.Color = in.LongWord();
  const std::int16_t height = in.SmallInt();
  const std::uint8_t pitch = in.Byte();
  const std::int16_t size = in.SmallInt();
  const std::uint16_t style = in.Word();
  const std::uint8_t nameLength = in.Byte();
  std::string name(in.View(nameLength));
  if (!name.empty() && name.back() == '\0') {
    name.pop_back();
    in.Byte();  // the character set as written; the report font gets 238 below
  }
  font.Name = name;
  if (height != 0)
    font.SetHeight(height);
  else
    font.SetSize(size);
  if (pitch < FontPitchInfo().names.size()) font.Pitch = static_cast<TFontPitch>(pitch);
  font.Style = style & 0x0F;
  font.Charset = kEastEuropeCharset;
  report.Hint = in.ShortString();
  in.ShortString();  // the report's component name

  report.DataSet = FindReportDataSet(datasetRef, datasetName);
}

TDataSet* TQRepDesigner::Load::FindReportDataSet(std::int16_t reference, const std::string& name) {
  if (reference == settings::kNoDataSet) return nullptr;
  if (reference == settings::kDataSetNamed) {
    if (designer.DatasetOwner)
      if (TDataSet* ds = DataSetNamed(*designer.DatasetOwner, name)) return ds;
    if (designer.UseDataModules) {
      for (TDataModule* m : Application().DataModules())
        if (TDataSet* ds = DataSetNamed(*m, name)) return ds;
      for (TForm* f : Application().Forms())
        if (TDataSet* ds = DataSetNamed(*f, name)) return ds;
    }
    return nullptr;
  }
  const auto value = static_cast<std::uint16_t>(reference);
  const int n = value & settings::kDataSourceNumber;
  if (n == 0) return nullptr;
  int seen = 0;
  TDataSource* source = nullptr;
  switch (value >> settings::kDataSourcePlaceShift) {
    case settings::kDataSourceInDatasetOwner:
      if (!designer.DatasetOwner) {
        ShowMessage("DatabaseOwner not assigned!!");
        return nullptr;
      }
      source = NthDataSource(*designer.DatasetOwner, n, &seen);
      break;
    case settings::kDataSourceInDataModules:
      for (TDataModule* m : Application().DataModules())
        if ((source = NthDataSource(*m, n, &seen))) break;
      break;
    default:
      source = NthDataSource(holder, n, &seen);
      break;
  }
  return source ? source->DataSet.get() : nullptr;
}

// Keeps the parent of the components being read and whether they sit under
// the report.
class TQRepDesigner::Load::ListLoader final : public stream::ComponentHandler {
 public:
  ListLoader(Load& load, TControl* parent) : load_(load) {
    levels_.push_back({parent, parent != nullptr, nullptr, std::string()});
  }

  bool BeginComponent(const ComponentRecord& record) override {
    const Level at = levels_.back();
    if (at.placeholder) {
      // Inside a placeholder: not loaded, only named in what it holds.
      at.placeholder->Contents.push_back({record.className, record.name, at.holderName});
      levels_.push_back({nullptr, false, at.placeholder, record.name});
      return true;
    }
    TComponent* made = load_.LoadComponent(record, at.parent, at.underReport);
    if (!made) return false;
    // What a placeholder holds is only named, never loaded.
    if (auto* placeholder = MetaCast<TQRUnknownPrintable>(made)) {
      levels_.push_back({nullptr, false, placeholder, std::string()});
      return true;
    }
    const bool childrenUnderReport =
        at.underReport && (MetaCast<TQRCustomBand>(made) || MetaCast<TQuickRep>(made));
    levels_.push_back({made, childrenUnderReport, nullptr, std::string()});
    return true;
  }
  void EndComponent() override { levels_.pop_back(); }

 private:
  struct Level {
    TComponent* parent;
    bool underReport;
    // Collecting the contents of a placeholder, under the holder's name
    // (empty for the placeholder itself, whose name the load may change).
    TQRUnknownPrintable* placeholder;
    std::string holderName;
  };
  Load& load_;
  std::vector<Level> levels_;
};

void TQRepDesigner::Load::LoadList(ByteReader& list, TControl* parent) {
  // Checked whole first: a list broken halfway must not leave half a report.
  ByteReader check = list;
  stream::SkipComponentList(check);
  ListLoader loader(*this, parent);
  stream::ReadComponentList(list, loader);
}

TComponent* TQRepDesigner::Load::LoadComponent(const ComponentRecord& record, TComponent* parent,
                                               bool underReport) {
  const ClassInfo* info = QrClassRegistry().Find(record.className);
  std::unique_ptr<TComponent> made;
  if (info && info->create) {
    made = info->create();
  } else if (underReport) {
    // Kept as a placeholder so that the converter can name what it skips,
    // and what it holds (the list loader collects that).
    made = std::make_unique<TQRUnknownPrintable>(record.className);
  } else {
    return nullptr;
  }
  TComponent& c = holder.InsertComponent(std::move(made));
  if (!record.name.empty()) {
    try {
      c.SetName(UniqueName(holder, record.name));
    } catch (const EComponentError&) {
      // Not an identifier here (another code page's letters): load unnamed.
    }
  }
  auto* control = MetaCast<TControl>(&c);
  if (auto* parentControl = MetaCast<TControl>(parent); control && parentControl) {
    control->SetParent(parentControl);
    // A control starts with its parent's font, as the component library
    // places it; stored font values then change that font, not a default.
    auto* panel = MetaCast<TCustomPanel>(control);
    if (auto* parentPanel = MetaCast<TCustomPanel>(parentControl); panel && parentPanel)
      if (panel->ParentFont) panel->Font = parentPanel->Font;
  }
  if (auto* field = MetaCast<TField>(&c))
    if (auto* ds = MetaCast<TDataSet>(parent)) field->SetDataSet(ds);

  PropertyLoader(locals).Apply(c, record.properties);
  ApplyStoredSize(c, report.Zoom);
  DeriveCaption(c);
  if (IsDataComponent(c)) designer.loadedData_.emplace_back(&c);
  return &c;
}

void TQRepDesigner::Load::ResolveLocalReferences() {
  for (const LocalReference& ref : locals) {
    if (!ref.holder) continue;
    const PropInfo* prop = ref.holder->Class().FindProp(ref.property);
    if (!prop) continue;
    TComponent* target =
        SameTextAscii(ref.name, "Owner") ? &report : holder.FindComponent(ref.name);
    try {
      prop->set(*ref.holder, PropValue(target));
    } catch (const std::exception&) {
      // A component of the wrong kind: the property stays empty.
    }
  }
  locals.clear();
}

void TQRepDesigner::Load::AssignDesigner() {
  // Nothing here frees or adds components, so the list can be walked as it is.
  for (std::size_t i = 0; i < holder.ComponentCount(); ++i) {
    TComponent& c = holder.Components(i);
    if (!c.Class().FindProp("BlockDelete")) continue;
    if (auto* panel = MetaCast<TCustomPanel>(&c)) panel->Designer = &designer;
    // "_X_X_" + 40 characters of a dataset name + the component's own name.
    constexpr std::size_t kPrefix = 5, kDataSetPart = 40;
    if (!designer.DatasetOwner || !c.Name().starts_with("_X_X_") ||
        c.Name().size() <= kPrefix + kDataSetPart)
      continue;
    std::string dataSetName = c.Name().substr(kPrefix, kDataSetPart);
    while (!dataSetName.empty() && dataSetName.back() == '_') dataSetName.pop_back();
    TDataSet* ds = DataSetNamed(*designer.DatasetOwner, c.Name().substr(kPrefix, kDataSetPart));
    if (!ds) ds = DataSetNamed(*designer.DatasetOwner, dataSetName);
    if (const PropInfo* prop = c.Class().FindProp("DataSet"); prop && ds) {
      try {
        prop->set(c, PropValue(static_cast<TComponent*>(ds)));
      } catch (const std::invalid_argument&) {
        // A dataset of a kind the property does not take: it stays empty.
      }
    }
    const std::string ownName = c.Name().substr(kPrefix + kDataSetPart);
    try {
      c.SetName("");
      c.SetName(UniqueName(holder, ownName));
    } catch (const EComponentError&) {
      // Its own name is no identifier here (another code page's letters):
      // it stays unnamed, as a component read under such a name does.
    }
  }
}

void TQRepDesigner::Load::ApplyBoundParams() {
  // Queries are not opened here; the parameters are only marked bound.
  for (const std::string& entry : boundParams) {
    const std::size_t slash = entry.find('\\');
    if (slash == std::string::npos) continue;
    if (auto* ds = MetaCast<TDataSet>(holder.FindComponent(entry.substr(0, slash))))
      ds->BoundParams.push_back(entry.substr(slash + 1));
  }
}

void TQRepDesigner::Load::ApplyRichTexts() {
  for (const RichTextContent& content : richTexts) {
    auto* rich = MetaCast<TQRCustomRichText>(holder.FindComponent(content.name));
    if (!rich) continue;
    rich->Lines = SplitLines(content.rtf);
    if (rich->Name().starts_with("___")) rich->SetName("");
  }
  richTexts.clear();
}

void TQRepDesigner::Load::CaptionsFromFieldLabels() {
  for (std::size_t i = 0; i < holder.ComponentCount(); ++i) {
    auto* text = MetaCast<TQRDesignDBText>(&holder.Components(i));
    if (!text || !text->DataSet) continue;
    if (const TField* field = text->DataSet->FindField(text->DataField))
      text->Caption = field->DisplayName();
  }
}

void TQRepDesigner::Load::InheritFonts() {
  // Parents come before their children in ownership order.
  for (std::size_t i = 0; i < holder.ComponentCount(); ++i) {
    auto* panel = MetaCast<TCustomPanel>(&holder.Components(i));
    if (!panel || !panel->ParentFont) continue;
    if (auto* parent = MetaCast<TCustomPanel>(panel->Parent())) panel->Font = parent->Font;
  }
}

bool TQRepDesigner::LoadFromStream(MemoryStream& stream) {
  TComponent* holder = Owner();
  TQuickRep* report = QReport.get();
  if (!holder || !report) throw std::logic_error("report designer without owner or report");
  const TQRUnit savedUnits = report->Units;
  const std::string_view data =
      std::string_view(stream.data).substr(std::min(stream.position, stream.data.size()));
  Load load{*this, *holder, *report, ByteReader(data), {}, {}, {}};
  bool ok = true;
  try {
    if (load.in.Remaining() < 2 || load.in.Word() != record::kFormatWord) throw BadReportFile{};
    load.ClearEarlierLoad();
    if (load.ReadRecords() && !load.in.AtEnd()) load.LoadList(load.in, report);
    load.ResolveLocalReferences();
    ResolvePendingReferences();
    load.AssignDesigner();
    load.ApplyBoundParams();
    load.ApplyRichTexts();
    load.CaptionsFromFieldLabels();
    load.InheritFonts();
  } catch (const BadReportFile&) {
    ok = false;
  } catch (const std::exception&) {
    // Truncated or malformed data: the same message as a wrong format.
    ok = false;
  }
  if (!ok) {
    load.locals.clear();
    ShowMessage(kErrorInReportFile);
  }
  report->Units = savedUnits;
  stream.position = 0;
  return ok;
}

bool TQRepDesigner::LoadFromStream(std::string_view bytes) {
  MemoryStream stream{std::string(bytes)};
  return LoadFromStream(stream);
}

}  // namespace qr2fr::qr
