// The in-house data source: makes, configures and opens its own dataset
// through its database. Every live data source is in DataSourceList, which
// the auto-setup of a connecting database walks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/component.h"
#include "data/kv_database.h"
#include "data/kv_dataset.h"

namespace qr2fr {

class TkvDataSource : public TComponent {
 public:
  TkvDataSource();
  ~TkvDataSource() override;
  QR2FR_CLASS()

  // The attached dataset.
  ComponentRef<TkvDataset> DataSet;
  // The database that makes and connects its datasets (DefaultDatabase when
  // set at construction).
  ComponentRef<TkvDatabase> Database;

  // A dataset is attached and active.
  bool DatasetActive() const;
  // true: DatasetOpen with empty SQL; false: DatasetClose.
  void SetDatasetActive(bool value);

  // Applied by DatasetOpen only.
  bool DatasetFetchAll = false;
  int DatasetFetchRows = 25;
  std::string DatasetFilter;
  bool DatasetReadOnly = false;
  std::string DatasetUpdatingTable;
  std::vector<TkvRemoteColumn> DatasetRemoteColumns;
  std::vector<std::string> SQL;
  bool UseDatabaseTemplate = true;

  // Handed to a dataset that has no handler of its own.
  TDataSetNotifyEvent AfterOpen;
  TDataSetNotifyEvent AfterScroll;
  TDataSetNotifyEvent BeforeDelete;
  TDataSetNotifyEvent BeforePost;
  TDataSetNotifyEvent OnCalcFields;
  TDataSetNotifyEvent OnNewRecord;
  TUpdateRecordEvent OnUpdateRecord;

  // Makes a dataset when none is attached, connects the database, gives the
  // dataset the SQL (sql, else the SQL property, else what it has), hands
  // the events over, applies the settings and opens it. Throws EDatabaseError.
  void DatasetOpen(const std::string& sql);
  void DatasetClose();
  // True without a dataset.
  bool DatasetEof() const;
  void DatasetNext();
  // nullptr without a dataset; unknown names throw EDatabaseError.
  TkvField* DatasetFieldByName(std::string_view fieldName) const;
  // Posts only in edit or insert state.
  void DatasetPost();
  // The data source's own Edit: puts the attached dataset's row into edit
  // state.
  void Edit();
  // Attaches a fresh dataset of the database (none for kinds that yield
  // none); not opened.
  TkvDataset* SetupDataset();

 private:
  void HandEventsOver(TkvDataset& dataset) const;
};

// Every live data source, in creation order (not owning).
const std::vector<TkvDataSource*>& DataSourceList();

}  // namespace qr2fr
