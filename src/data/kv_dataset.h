// The in-house query dataset: opens its SQL on the connection of its
// database, walks the rows, reads and writes fields (binary ones whole, and
// only when a row asks for them) and posts an edited row back at once.
// Naming it gives it a report wrapper in ReportDatasetList.
#pragma once

#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ms_connection.h"
#include "qrmodel/qr_data.h"

namespace qr2fr {

class TkvDatabase;
class TkvDataset;
class DatasetFilter;
struct DatasetRows;
struct RowLocator;

enum TDataSetState : std::uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

// A binary column of the updating table that the SQL leaves on the server,
// giving only its length in bytes (and, when named, its first bytes) in
// columns of its own. The dataset shows it as a binary field in place of the
// length column, reads it by the row's primary key when a row asks for it
// and writes it by Post, so a list of large values never carries them.
struct TkvRemoteColumn {
  std::string column;      // the table's column
  std::string sizeColumn;  // result column with its length (NULL for NULL)
  std::string headColumn;  // result column with its first bytes; may be empty
};

enum TFieldType : std::uint8_t {
  ftUnknown,
  ftString,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftBoolean,
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob,
};

using TDataSetNotifyEvent = std::function<void(TkvDataset& dataset)>;
// Held only: cached updates are not used by this layer.
using TUpdateRecordEvent = std::function<void(TkvDataset& dataset, int updateKind, int& action)>;

// A field of an open dataset, valid until the dataset closes. Texts are UTF-8.
class TkvField {
 public:
  TkvField(TkvDataset& dataset, std::size_t index, std::string name, TFieldType type)
      : dataset_(dataset), index_(index), name_(std::move(name)), type_(type) {}

  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  bool IsBlob() const { return type_ == ftBlob; }
  std::size_t Index() const { return index_; }
  TkvDataset& DataSet() const { return dataset_; }

  // The current row's value (binary values are read from the database now).
  QVariant Value() const;
  bool IsNull() const;
  // Text as UTF-8; binary values as their bytes.
  std::string AsString() const;
  std::int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  // The whole value as bytes.
  std::string AsBytes() const;
  // The value's length in bytes and its first count bytes: from the server
  // for a remote column, without reading the value.
  std::uint64_t DataSize() const;
  std::string FirstBytes(std::size_t count) const;

  // Only in edit state; the row is written by Post.
  void SetValue(const QVariant& value);
  void SetAsString(std::string_view text);
  void SetAsBytes(std::string_view bytes);
  void Clear();

 private:
  TkvDataset& dataset_;
  std::size_t index_;
  std::string name_;
  TFieldType type_;
};

class TkvDataset : public qr::TDataSet {
 public:
  TkvDataset();
  ~TkvDataset() override;
  QR2FR_CLASS()

  // Renames the first wrapper of this dataset, or registers one.
  void SetName(const std::string& name) override;
  void RegisterReportDataset();

  TkvDatabase* Database() const { return database_.get(); }
  // Binds Connection to the database's connection (prepared here).
  void SetDatabase(TkvDatabase* database);
  ComponentRef<TMSConnection> Connection;

  // The SQL lines (qr::TDataSet::SQL); changing them closes the dataset.
  void SetSQL(std::vector<std::string> lines);

  // Opening logs, runs the SQL and reads the rows; closing forgets them.
  // Throws EDatabaseError.
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }

  // Rows as the filter lets them through.
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  void First();
  void Next();
  // Number of rows the filter lets through.
  std::size_t RecordCount() const;
  // 1-based position among those rows; 0 when there is none.
  std::size_t RecNo() const;
  bool IsEmpty() const { return RecordCount() == 0; }

  const std::vector<std::unique_ptr<TkvField>>& Fields() const { return fieldObjects_; }
  // Field names are matched ignoring case; nullptr when unknown.
  TkvField* FindField(std::string_view fieldName) const;
  // Throws EDatabaseError naming the field and the dataset when unknown.
  TkvField& FieldByName(std::string_view fieldName) const;

  // Puts the current row into edit state (not for ReadOnly datasets).
  void Edit();
  // Writes the changed fields of the edited row with one UPDATE that must
  // change exactly one row; otherwise nothing changes and EDatabaseError
  // names the table and the row. Nothing is written when nothing changed.
  void Post();
  void Cancel();
  // Changed fields of the row being edited.
  bool Modified() const { return !changes_.empty(); }

  // Keeps the filter text; rows are filtered only while Filtered is on.
  // Throws EDatabaseError for a filter it does not understand (on an open
  // dataset; otherwise at the next open).
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool value);

  bool ReadOnly = false;
  bool Editable() const { return !ReadOnly; }
  void SetEditable(bool value) { ReadOnly = !value; }
  // Table that Post updates; when empty, the table of the query's FROM clause.
  std::string UpdatingTable;
  // Applied at the next open; the query must give the table's primary key.
  std::vector<TkvRemoteColumn> RemoteColumns;
  bool FetchAll = false;
  int FetchRows = 25;
  bool UniDirectional = false;
  bool QueryRecCount = false;
  int DetailDelay = 0;
  bool TrimFixedChar = true;
  bool TrimVarChar = true;
  bool StrictUpdate = false;

  // Held only.
  bool Cached = false;
  bool LocateInsert = false;
  bool RequestLive = false;
  std::string KeyFields;
  bool AddRowidToSQL = false;
  std::vector<std::string> slTag;
  bool ORACompatibility = true;

  TDataSetNotifyEvent AfterOpen;
  TDataSetNotifyEvent AfterScroll;
  TDataSetNotifyEvent BeforePost;
  TDataSetNotifyEvent AfterPost;
  TDataSetNotifyEvent OnCalcFields;
  TDataSetNotifyEvent BeforeDelete;
  TDataSetNotifyEvent OnNewRecord;
  TUpdateRecordEvent OnUpdateRecord;

 private:
  friend class TkvField;

  // The connection, connected again when it was lost; what prefixes errors.
  QSqlDatabase OpenConnection(const std::string& what) const;
  void OpenCursor();
  // Makes rows the open dataset's: fields, filter, browse state.
  void Install(std::unique_ptr<DatasetRows> rows);
  void CloseCursor();
  std::unique_ptr<DatasetFilter> CompileFilter(const std::string& text,
                                               const std::string& what) const;
  void ApplyFilter();
  void Scrolled();
  void CheckBrowseMode();
  std::optional<std::size_t> CurrentRow() const;
  QVariant FieldValueOf(std::size_t row, std::size_t column) const;
  QVariant FieldValue(std::size_t index) const;
  // The current row's length and first bytes of a remote column as the
  // server gave them; nullopt for other columns and changed values.
  std::optional<QVariant> RemoteSize(std::size_t index) const;
  std::optional<QByteArray> RemoteHead(std::size_t index) const;
  void SetFieldValue(std::size_t index, const QVariant& value);
  QVariant ReadDeferred(std::size_t index) const;
  RowLocator Locate(const QSqlDatabase& db, std::size_t row) const;
  // Post's steps: every changed field is a column of the table to update;
  // the UPDATE of exactly the row locator finds, or nothing.
  void CheckChangesHaveColumns() const;
  void UpdateRow(const QSqlDatabase& db, const RowLocator& locator) const;
  std::string Describe() const;

  ComponentRef<TkvDatabase> database_;
  TDataSetState state_ = dsInactive;
  std::string filter_;
  bool filtered_ = false;
  std::unique_ptr<DatasetFilter> compiledFilter_;
  std::unique_ptr<DatasetRows> rows_;
  std::vector<std::unique_ptr<TkvField>> fieldObjects_;
  std::vector<std::size_t> visible_;  // rows the filter lets through
  std::size_t position_ = 0;          // index into visible_
  bool eof_ = true;
  bool bof_ = true;
  std::map<std::size_t, QVariant> changes_;
  // Binary values of the current row read so far.
  mutable std::map<std::size_t, QVariant> currentBlobs_;
};

// The SQL text of a query dataset of the DevArt packs (our TkvDataset and the
// stored reports' TMSQuery, TOraQuery, ...): lines replaced by the text split
// at line breaks; other datasets are left alone.
void SetDatasetSQL(qr::TDataSet* dataset, std::string_view text);
// Each line followed by CR LF; empty for other datasets.
std::string GetDatasetSQL(const qr::TDataSet* dataset);

}  // namespace qr2fr
