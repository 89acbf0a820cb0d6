/*
 * Keeps a registry of live data sources and lets each one build, configure and drive a dataset
 * made by its database. The constructor adds the object to a function-local list and the
 * destructor removes it, so DataSourceList holds exactly the sources still alive. DatasetOpen
 * makes a dataset if none is attached, connects the database, then gives the dataset its SQL,
 * event handlers and settings before opening it. SetupDataset makes a dataset without opening it.
 * The row helpers forward to the attached dataset and do nothing, or return a neutral value, when
 * there is none.
 */
#include "data/kv_datasource.h"

#include <algorithm>

#include "base/rtti.h"
#include "base/text.h"

namespace qr2fr {
namespace {

// A function-local static is built on first use, so it exists whatever order data sources are
// constructed in during static initialisation.
std::vector<TkvDataSource*>& Sources() {
  static std::vector<TkvDataSource*> sources;
  return sources;
}

}  // namespace

const std::vector<TkvDataSource*>& DataSourceList() {
  return Sources();
}

const ClassInfo& TkvDataSource::StaticClass() {
  static const ClassInfo info{"TkvDataSource", &TComponent::StaticClass(), {}, {}};
  return info;
}

TkvDataSource::TkvDataSource() : Database(DefaultDatabase()) {
  Sources().push_back(this);
}

TkvDataSource::~TkvDataSource() {
  auto& sources = Sources();
  // Erase-remove drops every entry equal to this, so a destroyed source never stays in the list.
  sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

bool TkvDataSource::DatasetActive() const {
  return DataSet && DataSet->Active();
}

void TkvDataSource::SetDatasetActive(bool value) {
  if (value)
    DatasetOpen("");
  else
    DatasetClose();
}

void TkvDataSource::HandEventsOver(TkvDataset& dataset) const {
  // Only empty handlers are filled in, so a handler set on the dataset itself wins over the data
  // source's.
  if (!dataset.OnCalcFields) dataset.OnCalcFields = OnCalcFields;
  if (!dataset.AfterOpen) dataset.AfterOpen = AfterOpen;
  if (!dataset.AfterScroll) dataset.AfterScroll = AfterScroll;
  if (!dataset.BeforeDelete) dataset.BeforeDelete = BeforeDelete;
  if (!dataset.BeforePost) dataset.BeforePost = BeforePost;
  if (!dataset.OnNewRecord) dataset.OnNewRecord = OnNewRecord;
  if (!dataset.OnUpdateRecord) dataset.OnUpdateRecord = OnUpdateRecord;
}

void TkvDataSource::DatasetOpen(const std::string& sql) {
  // A dataset is made only when none is attached; later opens reuse the existing one and keep its
  // state.
  if (!DataSet && Database) DataSet = Database->NewDataset(this);
  if (!DataSet) return;
  if (Database) Database->SetConnected(true);
  // The connect may have attached a fresh dataset (auto-setup).
  if (!DataSet) return;
  TkvDataset& dataset = *DataSet;
  // An explicit sql argument wins, else the SQL lines are joined; when both are empty the dataset
  // keeps whatever SQL it already has.
  if (!sql.empty())
    SetDatasetSQL(&dataset, sql);
  else if (!SQL.empty())
    SetDatasetSQL(&dataset, JoinLines(SQL));
  HandEventsOver(dataset);
  dataset.SetFilter(DatasetFilter);
  dataset.ReadOnly = DatasetReadOnly;
  dataset.UpdatingTable = DatasetUpdatingTable;
  dataset.RemoteColumns = DatasetRemoteColumns;
  // With UseDatabaseTemplate on (the default), the fetch settings are left as the database gave
  // them to the new dataset.
  if (!UseDatabaseTemplate) {
    dataset.FetchAll = DatasetFetchAll;
    dataset.FetchRows = DatasetFetchRows;
  }
  dataset.Open();
}

void TkvDataSource::DatasetClose() {
  if (DataSet) DataSet->Close();
}

bool TkvDataSource::DatasetEof() const {
  return !DataSet || DataSet->Eof();
}

void TkvDataSource::DatasetNext() {
  if (DataSet) DataSet->Next();
}

TkvField* TkvDataSource::DatasetFieldByName(std::string_view fieldName) const {
  if (!DataSet) return nullptr;
  return &DataSet->FieldByName(fieldName);
}

void TkvDataSource::DatasetPost() {
  // Post runs only from edit or insert state, so a second call after a post does nothing.
  if (DataSet && (DataSet->State() == dsEdit || DataSet->State() == dsInsert)) DataSet->Post();
}

void TkvDataSource::Edit() {
  if (DataSet && DataSet->State() == dsBrowse) DataSet->Edit();
}

TkvDataset* TkvDataSource::SetupDataset() {
  if (!Database) return nullptr;
  // Replaces any attached dataset without closing it first.
  DataSet = Database->NewDataset(this);
  if (!DataSet) return nullptr;
  HandEventsOver(*DataSet);
  // Unlike DatasetOpen, SQL the fresh dataset already carries is kept; the SQL property is used
  // only when the dataset has none.
  if (DataSet->SQL.empty()) SetDatasetSQL(DataSet.get(), JoinLines(SQL));
  return DataSet.get();
}

}  // namespace qr2fr
