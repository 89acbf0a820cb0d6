/*
 * Datasets and fields keep a two-way link. SetDataSet takes a field out of its old dataset's list
 * and appends it to the new one, and each destructor clears the other side's pointer. It also
 * registers data-access class names: each name gets its own ClassInfo, whose creator builds a
 * Named wrapper around TField or TDataSet so that Class() reports the stored name.
 */
#include "qrmodel/qr_data.h"

#include <algorithm>
#include <deque>

#include "base/codepage.h"

namespace qr2fr::qr {

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  // If the dataset goes first, its fields live on but forget it. Their own destructor call to
  // SetDataSet(nullptr) then returns early instead of touching the freed list.
  for (TField* f : fields_) f->dataSet_ = nullptr;
}

TField* TDataSet::FindField(std::string_view fieldName) const {
  // Names are compared ignoring case in the report code page; with duplicate names, the field that
  // joined first wins.
  for (TField* f : fields_)
    if (ReportCodePage().SameText(f->FieldName, fieldName)) return f;
  return nullptr;
}

const ClassInfo& TDataSet::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TDataSet>("TDataSet", TComponent::StaticClass(),
                               {BoolProp<TDataSet>("Active", &TDataSet::Active, false),
                                StringProp<TDataSet>("DatabaseName", &TDataSet::DatabaseName),
                                StringListProp<TDataSet>("SQL", &TDataSet::SQL),
                                StringProp<TDataSet>("TableName", &TDataSet::TableName)});
  return info;
}

TField::~TField() {
  SetDataSet(nullptr);
}

void TField::SetDataSet(TDataSet* dataSet) {
  // Setting the same dataset again returns early, so a field is never listed twice.
  if (dataSet_ == dataSet) return;
  if (dataSet_) {
    // From the back: fields mostly go newest first.
    auto& list = dataSet_->fields_;
    if (const auto it = std::find(list.rbegin(), list.rend(), this); it != list.rend())
      list.erase(std::next(it).base());
  }
  dataSet_ = dataSet;
  // Appending keeps Fields() in the order the fields joined.
  if (dataSet_) dataSet_->fields_.push_back(this);
}

const ClassInfo& TField::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TField>("TField", TComponent::StaticClass(),
                             {BoolProp<TField>("Calculated", &TField::Calculated, false),
                              StringProp<TField>("DisplayLabel", &TField::DisplayLabel),
                              StringProp<TField>("FieldName", &TField::FieldName),
                              IntProp<TField>("Size", &TField::Size, 0),
                              BoolProp<TField>("Visible", &TField::Visible, true)});
  return info;
}

const ClassInfo& TDataSource::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TDataSource>("TDataSource", TComponent::StaticClass(),
                                  {RefProp<TDataSource>("DataSet", &TDataSource::DataSet),
                                   BoolProp<TDataSource>("Enabled", &TDataSource::Enabled, true)});
  return info;
}

namespace {

// A class made by ComponentClass<T> for a descendant name must still report
// that name, so plain descendants get a thin wrapper that remembers its info.
template <class Base>
class Named final : public Base {
 public:
  // The reference stays valid because every ClassInfo passed here lives in the static deque for
  // the rest of the program.
  explicit Named(const ClassInfo& info) : info_(info) {}
  const ClassInfo& Class() const override { return info_; }

 private:
  const ClassInfo& info_;
};

template <class Base>
std::vector<const ClassInfo*> NamedDescendants(std::initializer_list<const char*> names) {
  // A deque does not move its elements when new ones are appended. The creators capture &info and
  // the returned pointers point into it, so a vector growing would leave both dangling. There is
  // one deque per Base instantiation.
  static std::deque<ClassInfo> storage;
  std::vector<const ClassInfo*> result;
  for (const char* name : names) {
    // Each entry has no properties of its own; Base's info is its parent.
    storage.push_back(ClassInfo{name, &Base::StaticClass(), {}, {}});
    ClassInfo& info = storage.back();
    // The creator is set after the push so that it captures the element's final address in the
    // deque.
    info.create = [&info] {
      return std::unique_ptr<TComponent>(std::make_unique<Named<Base>>(info));
    };
    result.push_back(&info);
  }
  return result;
}

}  // namespace

const std::vector<const ClassInfo*>& FieldClasses() {
  // Built on the first call only, so later calls return the same pointers and add nothing more to
  // the storage.
  static const std::vector<const ClassInfo*> classes = NamedDescendants<TField>({
      "TStringField",    "TWideStringField", "TFixedCharField",    "TGuidField",
      "TIntegerField",   "TSmallintField",   "TWordField",         "TLargeintField",
      "TAutoIncField",   "TShortintField",   "TByteField",         "TLongWordField",
      "TFloatField",     "TSingleField",     "TExtendedField",     "TCurrencyField",
      "TBCDField",       "TFMTBCDField",     "TBooleanField",      "TDateField",
      "TTimeField",      "TDateTimeField",   "TSQLTimeStampField", "TBlobField",
      "TMemoField",      "TWideMemoField",   "TGraphicField",      "TBytesField",
      "TVarBytesField",  "TVariantField",    "TInterfaceField",    "TIDispatchField",
      "TAggregateField", "TADTField",        "TArrayField",        "TDataSetField",
      "TReferenceField", "TIBStringField",   "TIBBCDField",
  });
  return classes;
}

const std::vector<const ClassInfo*>& DataSetClasses() {
  // Every name here creates a plain TDataSet wrapper, so all of them load only the TDataSet
  // properties.
  static const std::vector<const ClassInfo*> classes = NamedDescendants<TDataSet>({
      "TQuery",       "TTable",         "TStoredProc",     "TADOQuery",         "TADOTable",
      "TADODataSet",  "TADOStoredProc", "TClientDataSet",  "TIBQuery",          "TIBTable",
      "TIBDataSet",   "TIBStoredProc",  "TIBCQuery",       "TIBCTable",         "TSQLQuery",
      "TSQLTable",    "TSQLDataSet",    "TSimpleDataSet",  "TFDQuery",          "TFDTable",
      "TFDMemTable",  "TFDStoredProc",  "TMSQuery",        "TMSTable",          "TMSStoredProc",
      "TOraQuery",    "TOraTable",      "TZQuery",         "TZTable",           "TZReadOnlyQuery",
      "TUniQuery",    "TUniTable",      "TMyQuery",        "TMyTable",          "TDbf",
      "TkbmMemTable", "TRxMemoryData",  "TdxMemData",      "TnxQuery",          "TnxTable",
      "TAdsQuery",    "TAdsTable",      "THalcyonDataSet", "TBDEClientDataSet", "TMemoryTable",
      "TIBOQuery",    "TIBOTable",      "TIB_Query",       "TUIBDataSet",       "TpFIBDataSet",
      "TpFIBQuery",
  });
  return classes;
}

}  // namespace qr2fr::qr
