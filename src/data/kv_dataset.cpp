/*
 * Implements the query dataset on Qt's SQL classes. Opening runs the SQL once, reads every row
 * into a DatasetRows owned by rows_, and makes one TkvField for each column that is not hidden.
 * Navigation moves position_ through visible_, the row indexes the compiled filter lets through. A
 * field read looks first at pending edits in changes_, then at the stored row; binary values of
 * deferred columns are fetched by a WHERE built from the primary key (Locate) and cached in
 * currentBlobs_ for the current row only. Post checks the changed columns, then runs one UPDATE
 * through the same locator that must change exactly one row.
 */
#include "data/kv_dataset.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

#include "base/rtti.h"
#include "base/text.h"
#include "data/data_error.h"
#include "data/dataset_filter.h"
#include "data/kv_database.h"
#include "data/sql_text.h"
#include "data/table_columns.h"
#include "eventlog/event_log.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr {

// One result column. Its index in DatasetRows::columns is its position in the query record, and
// ReadRows, TkvField and the filter all use that same index.
struct ColumnInfo {
  std::string name;  // as the result names it
  TFieldType type = ftUnknown;
  // Only these columns may be posted (CheckChangesHaveColumns), and Locate falls back to them when
  // there is no complete key.
  bool tableColumn = false;  // a column of the updating table
  // Set by UseKeyColumns only when the whole primary key is in the result; ReadRows then leaves
  // the row slot empty unless the column is also remote.
  bool deferred = false;     // binary, read when a row asks for it
  // A remote column: the rows hold its length from the server, and head,
  // when set, is the hidden column holding its first bytes.
  bool remote = false;
  // Index into columns of that hidden head column.
  std::optional<std::size_t> head;
  // Install makes no TkvField for it; TkvField keeps the column index, so field lookups stay
  // correct after it is skipped.
  bool hidden = false;  // no field of its own
};

// What an open dataset holds: its columns, the rows' values (binary values of
// deferred columns left out) and how a row is found again in its table.
struct DatasetRows {
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<QVariant>> rows;
  std::string table;                    // as written in the SQL; empty when unknown
  // Empty when the primary key is not fully in the result; Locate then uses every non-binary table
  // column instead.
  std::vector<std::size_t> keyColumns;  // primary key columns of the result
};

namespace {

// Maps Qt's metatype id to the field type; any id not listed here, such as QMetaType::QUuid,
// becomes ftUnknown.
TFieldType FieldTypeOf(const QMetaType& type) {
  switch (type.id()) {
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
      return ftFloat;
    case QMetaType::QDate:
      return ftDate;
    case QMetaType::QTime:
      return ftTime;
    case QMetaType::QDateTime:
      return ftDateTime;
    case QMetaType::QByteArray:
      return ftBlob;
    case QMetaType::QString:
      return ftString;
    default:
      return ftUnknown;
  }
}

// Both sides are compared as QString so that case folding follows Qt's rules, non-ASCII letters
// included.
bool SameNameNoCase(const QString& a, const std::string& b) {
  return a.compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The driver quotes the name, so generated SELECT and UPDATE statements still work for names with
// spaces or reserved words.
QString Quoted(const QSqlDatabase& db, const std::string& column) {
  return db.driver()->escapeIdentifier(QString::fromStdString(column), QSqlDriver::FieldName);
}

// A value as it appears in a message: texts quoted and cut short.
std::string ShowValue(const QVariant& value) {
  // Example: a 45-character text becomes its first 37 characters plus "...", 40 in all, and is
  // then quoted because it is a string.
  if (value.isNull()) return "NULL";
  if (value.metaType().id() == QMetaType::QByteArray)
    return "(" + std::to_string(value.toByteArray().size()) + " bytes)";
  QString text = value.toString();
  if (text.size() > 40) text = text.left(37) + QStringLiteral("...");
  if (value.metaType().id() == QMetaType::QString || value.metaType().id() == QMetaType::QDate ||
      value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QTime)
    return "'" + text.toStdString() + "'";
  return text.toStdString();
}

// Strips trailing spaces only (tabs stay). When nothing is cut, the original variant is returned,
// so non-text values keep their type.
QVariant TrimmedText(const QVariant& value) {
  if (value.metaType().id() != QMetaType::QString) return value;
  QString text = value.toString();
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
  if (end == text.size()) return value;
  text.truncate(end);
  return text;
}

// The result's columns, each marked when it belongs to the updating table.
std::vector<ColumnInfo> ResultColumns(const QSqlRecord& record, const QSqlRecord& tableRecord) {
  // An empty tableRecord (unknown table) marks no column as a table column, so Post later refuses
  // every change.
  std::vector<ColumnInfo> columns;
  for (int i = 0; i < record.count(); ++i) {
    ColumnInfo column;
    column.name = record.fieldName(i).toStdString();
    column.type = FieldTypeOf(record.field(i).metaType());
    column.tableColumn = !tableRecord.isEmpty() && tableRecord.contains(record.fieldName(i));
    columns.push_back(std::move(column));
  }
  return columns;
}

// The primary key finds a row again, so binary values can wait until a row
// asks for them; without one they are read with the rows.
void UseKeyColumns(DatasetRows& rows, const QSqlIndex& primaryKey) {
  // Starts false when the table has no primary key. Example: a key (acReport, anNo) where the
  // result gives only acReport stops the loop at anNo, the partial list is cleared, and no column
  // is deferred.
  bool keyComplete = primaryKey.count() > 0;
  for (int k = 0; k < primaryKey.count() && keyComplete; ++k) {
    const auto it =
        std::find_if(rows.columns.begin(), rows.columns.end(), [&](const ColumnInfo& c) {
          // A binary column never counts as a key column, even when its name matches.
          return c.type != ftBlob && SameNameNoCase(primaryKey.fieldName(k), c.name);
        });
    keyComplete = it != rows.columns.end();
    if (keyComplete) rows.keyColumns.push_back(static_cast<std::size_t>(it - rows.columns.begin()));
  }
  if (!keyComplete) rows.keyColumns.clear();
  // Only binary columns of the table wait; binary expressions that are not table columns are read
  // with the rows.
  for (auto& column : rows.columns)
    column.deferred = keyComplete && column.type == ftBlob && column.tableColumn;
}

// The first match wins, so a duplicated name always finds its earliest column.
std::optional<std::size_t> ColumnNamed(const DatasetRows& rows, const std::string& name) {
  for (std::size_t i = 0; i < rows.columns.size(); ++i)
    if (SameNameNoCase(QString::fromStdString(rows.columns[i].name), name)) return i;
  return std::nullopt;
}

// Binary columns the query leaves on the server take the place of their
// length columns; they are read by the primary key when a row asks.
void UseRemoteColumns(DatasetRows& rows, const std::vector<TkvRemoteColumn>& remotes,
                      const QSqlRecord& tableRecord, const std::string& what) {
  // Each remote entry turns its length column into the binary field, keeping the length in the
  // rows; deferred plus remote makes ReadRows still read that length.
  for (const TkvRemoteColumn& remote : remotes) {
    const auto size = ColumnNamed(rows, remote.sizeColumn);
    if (!size)
      throw EDatabaseError(what + ": its SQL gives no column " + remote.sizeColumn +
                           " for the length of " + remote.column);
    // This runs after UseKeyColumns, so an empty list means the result lacks part of the primary
    // key or the table has none.
    if (rows.keyColumns.empty())
      throw EDatabaseError(what + ": " + remote.column + " is read by the row's primary key, " +
                           "and the query gives none of " + rows.table);
    ColumnInfo& column = rows.columns[*size];
    const int inTable = tableRecord.indexOf(QString::fromStdString(remote.column));
    // Uses the table's own spelling of the name, so the quoted identifier in later SELECT and
    // UPDATE statements matches the column.
    column.name = inTable >= 0 ? tableRecord.fieldName(inTable).toStdString() : remote.column;
    column.type = ftBlob;
    column.tableColumn = inTable >= 0;
    column.deferred = column.remote = true;
    if (remote.headColumn.empty()) continue;
    const auto head = ColumnNamed(rows, remote.headColumn);
    if (!head)
      throw EDatabaseError(what + ": its SQL gives no column " + remote.headColumn +
                           " for the first bytes of " + remote.column);
    // Hidden and no table column, so the head gets no field, cannot be posted and is never used by
    // Locate.
    rows.columns[*head].hidden = true;
    rows.columns[*head].tableColumn = false;
    column.head = *head;
  }
}

// First bytes kept of a remote value written by Post.
constexpr qsizetype kRemoteHeadBytes = 64;

// A null or non-binary value goes through toString and UTF-8, so a null gives an empty array.
QByteArray BytesOf(const QVariant& value) {
  return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray()
                                                        : value.toString().toUtf8();
}

// Every row of the query, deferred values left out; what prefixes errors.
void ReadRows(QSqlQuery& query, DatasetRows& rows, const std::string& what) {
  // Slots of deferred, non-remote columns stay invalid QVariants; a remote column's slot holds the
  // length the server sent.
  const std::size_t count = rows.columns.size();
  while (query.next()) {
    std::vector<QVariant> values(count);
    for (std::size_t i = 0; i < count; ++i)
      if (!rows.columns[i].deferred || rows.columns[i].remote)
        values[i] = query.value(static_cast<int>(i));
    rows.rows.push_back(std::move(values));
  }
  // next() returns false both at the end and on a failure, so lastError tells the two apart.
  if (query.lastError().isValid())
    throw EDatabaseError(what + ": " + SqlErrorText(query.lastError()));
  // Frees the result set before the connection is used again, for example by ReadDeferred.
  query.finish();
}

}  // namespace

// The WHERE condition that finds one row again, with its values in order.
struct RowLocator {
  // Column tests joined by AND with ? placeholders; values holds only the bound values, in
  // placeholder order, because NULL keys use IS NULL and bind nothing.
  QString condition;
  QVariantList values;
  std::string shown;  // for messages: acReport = 'x' and ...
};

namespace {

// Where the server cannot take an UPDATE back: throws unless exactly one row
// of table meets the locator's condition.
void ExpectOneMatchingRow(const QSqlDatabase& db, const std::string& table,
                          const RowLocator& locator, const std::string& what) {
  // Counts the matches before the UPDATE runs. Example: two matching rows throw "2 rows match it",
  // and the UPDATE is never issued.
  QSqlQuery count(db);
  count.setForwardOnly(true);
  count.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromStdString(table) +
                QStringLiteral(" WHERE ") + locator.condition);
  for (const QVariant& value : locator.values) count.addBindValue(value);
  if (!count.exec() || !count.next())
    throw EDatabaseError(what + ": " + SqlErrorText(count.lastError()));
  const auto matching = count.value(0).toLongLong();
  if (matching != 1)
    throw EDatabaseError(what + ": " + std::to_string(matching) +
                         " rows match it; nothing was changed");
}

}  // namespace

// ---------------------------------------------------------------- TkvField

QVariant TkvField::Value() const {
  // Goes through the dataset, so pending edits and deferred reads both apply.
  return dataset_.FieldValue(index_);
}
bool TkvField::IsNull() const {
  // For a remote column, NULL is judged from the stored length without reading the value; after an
  // edit, RemoteSize is empty and the new value is checked.
  if (const auto size = dataset_.RemoteSize(index_)) return size->isNull();
  return Value().isNull();
}
// Other columns read the whole value (a deferred one by a query) and count text as UTF-8 bytes.
std::uint64_t TkvField::DataSize() const {
  if (const auto size = dataset_.RemoteSize(index_)) return size->toULongLong();
  return static_cast<std::uint64_t>(BytesOf(Value()).size());
}
std::string TkvField::FirstBytes(std::size_t count) const {
  // The head is enough when count fits in it or when it already holds the whole value. Example: a
  // 64-byte head of a 1000-byte value answers count 10 from the head, while count 100 reads the
  // full value.
  if (const auto head = dataset_.RemoteHead(index_)) {
    const std::uint64_t size = dataset_.RemoteSize(index_)->toULongLong();
    if (count <= static_cast<std::size_t>(head->size()) ||
        static_cast<std::uint64_t>(head->size()) >= size)
      return head->left(static_cast<qsizetype>(count)).toStdString();
  }
  return BytesOf(Value()).left(static_cast<qsizetype>(count)).toStdString();
}
// The same conversion as AsBytes: binary values as raw bytes, everything else through QVariant's
// text form.
std::string TkvField::AsString() const {
  const QVariant value = Value();
  if (value.metaType().id() == QMetaType::QByteArray) return value.toByteArray().toStdString();
  return value.toString().toStdString();
}
std::int64_t TkvField::AsInteger() const {
  // QVariant conversion: text that is not a number gives 0.
  return Value().toLongLong();
}
double TkvField::AsFloat() const {
  return Value().toDouble();
}
bool TkvField::AsBoolean() const {
  return Value().toBool();
}
std::string TkvField::AsBytes() const {
  const QVariant value = Value();
  if (value.metaType().id() == QMetaType::QByteArray) return value.toByteArray().toStdString();
  return value.toString().toStdString();
}
void TkvField::SetValue(const QVariant& value) {
  dataset_.SetFieldValue(index_, value);
}
// Binary fields take the bytes unchanged; other fields decode them as UTF-8 into a QString.
void TkvField::SetAsString(std::string_view text) {
  if (IsBlob())
    SetAsBytes(text);
  else
    SetValue(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
void TkvField::SetAsBytes(std::string_view bytes) {
  SetValue(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
// An invalid QVariant is NULL; Post binds it as NULL, and for a remote column it stores a NULL
// length.
void TkvField::Clear() {
  SetValue(QVariant());
}

// -------------------------------------------------------------- TkvDataset

const ClassInfo& TkvDataset::StaticClass() {
  // Names TDataSet's class info as the parent, so class checks through ClassInfo see it as a
  // TDataSet.
  static const ClassInfo info{"TkvDataset", &qr::TDataSet::StaticClass(), {}, {}};
  return info;
}

// With no default database, SetDatabase returns at once and Connection stays unset until SetActive
// looks for one.
TkvDataset::TkvDataset() {
  SetDatabase(DefaultDatabase());
}

// Fields refer to this dataset and their column indexes, so they go before the rows. The report
// wrapper is removed only while ReportDatasetListAlive reports the list.
TkvDataset::~TkvDataset() {
  fieldObjects_.clear();
  rows_.reset();
  if (ReportDatasetListAlive()) ReportDatasetList().RemoveFirstFor(*this);
}

// An empty name registers nothing; a renamed dataset keeps a single wrapper because the first
// existing one is renamed.
void TkvDataset::SetName(const std::string& name) {
  qr::TDataSet::SetName(name);
  if (name.empty()) return;
  if (TfrxDBDataset* wrapper = ReportDatasetList().FirstFor(*this))
    wrapper->SetName(name);
  else
    RegisterReportDataset();
}

void TkvDataset::RegisterReportDataset() {
  ReportDatasetList().AddFor(*this, false);
}

// PrepareConnection runs first so that GetConnection has a connection to return for ctSDAC; for
// other kinds Connection takes whatever GetConnection gives.
void TkvDataset::SetDatabase(TkvDatabase* database) {
  database_ = database;
  if (!database) return;
  database->PrepareConnection();
  Connection = database->GetConnection();
}

// Closing first keeps the rows from ever belonging to SQL other than the current lines.
void TkvDataset::SetSQL(std::vector<std::string> lines) {
  if (Active()) Close();
  SQL = std::move(lines);
}

std::string TkvDataset::Describe() const {
  return Name().empty() ? std::string("the dataset") : "the dataset " + Name();
}

// BeforeOpen is logged even when the dataset is already open; opening it again only logs, and
// closing logs nothing.
void TkvDataset::SetActive(bool value) {
  if (value) LogEvent(*this, "BeforeOpen", "SQL --> " + GetDatasetSQL(this));
  // Without a connection the default database is connected here, and its failure propagates from
  // SetConnected.
  if (value && !Active() && !Connection) {
    if (TkvDatabase* database = DefaultDatabase()) {
      database->SetConnected(true);
      Connection = database->GetConnection();
    }
  }
  if (!value) {
    CloseCursor();
    return;
  }
  if (!Active()) OpenCursor();
  LogEvent(*this, "AfterOpen", "SQL --> " + GetDatasetSQL(this));
}

// Reconnects a connection that has dropped before handing back the Qt handle.
QSqlDatabase TkvDataset::OpenConnection(const std::string& what) const {
  if (!Connection) throw EDatabaseError(what + ": it has no database connection");
  if (!Connection->Connected()) Connection->SetConnected(true);
  return Connection->QtDatabase();
}

void TkvDataset::OpenCursor() {
  const std::string what = "Cannot open " + Describe();
  std::string sql;
  // Lines are joined with LF, so SQL made only of blanks or line breaks is rejected below.
  for (const auto& line : SQL) sql += line + "\n";
  if (sql.find_first_not_of(" \t\r\n") == std::string::npos)
    throw EDatabaseError(what + ": it has no SQL statement");
  // A filter that is not understood fails before anything is read.
  if (filtered_ && !filter_.empty()) DatasetFilter::Parse(filter_, what);

  const QSqlDatabase db = OpenConnection(what);
  auto rows = std::make_unique<DatasetRows>();
  // QueryTable guesses the table from the SQL text; an empty result leaves the table unknown and
  // Post refuses later.
  rows->table = UpdatingTable.empty() ? QueryTable(sql).value_or("") : UpdatingTable;
  const TableShape table = DescribeTable(db, rows->table);

  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.exec(QString::fromStdString(sql)))
    throw EDatabaseError(what + ": " + SqlErrorText(query.lastError()));
  // A statement that is not a SELECT ran anyway; only its lack of rows is reported.
  if (!query.isSelect()) throw EDatabaseError(what + ": its SQL statement returns no rows");
  // The order matters: remote columns need keyColumns from UseKeyColumns, and ReadRows needs the
  // deferred flags. Nothing is installed until every row is read, so any throw leaves the dataset
  // closed.
  rows->columns = ResultColumns(query.record(), table.record);
  UseKeyColumns(*rows, table.primaryKey);
  UseRemoteColumns(*rows, RemoteColumns, table.record, what);
  ReadRows(query, *rows, "Cannot read the rows of " + Describe());
  Install(std::move(rows));
}

// The filter is compiled after rows_ is set because CompileFilter resolves names against rows_; if
// it fails, rows_ is dropped and the state stays inactive.
void TkvDataset::Install(std::unique_ptr<DatasetRows> rows) {
  rows_ = std::move(rows);
  try {
    compiledFilter_ = filtered_ && !filter_.empty()
                          ? CompileFilter(filter_, "Cannot open " + Describe())
                          : nullptr;
  } catch (...) {
    rows_.reset();
    throw;
  }
  fieldObjects_.clear();
  for (std::size_t i = 0; i < rows_->columns.size(); ++i)
    if (!rows_->columns[i].hidden)
      fieldObjects_.push_back(
          std::make_unique<TkvField>(*this, i, rows_->columns[i].name, rows_->columns[i].type));
  // Browse state and Active are set before ApplyFilter, and the events run last, at the first
  // visible row.
  state_ = dsBrowse;
  qr::TDataSet::Active = true;
  changes_.clear();
  ApplyFilter();
  if (AfterOpen) AfterOpen(*this);
  if (AfterScroll) AfterScroll(*this);
}

void TkvDataset::CloseCursor() {
  // Fields are cleared before the rows they refer to; eof and bof both true mean no row.
  state_ = dsInactive;
  qr::TDataSet::Active = false;
  changes_.clear();
  currentBlobs_.clear();
  visible_.clear();
  fieldObjects_.clear();
  rows_.reset();
  compiledFilter_.reset();
  eof_ = bof_ = true;
  position_ = 0;
}

// Example: five rows where the filter passes rows 1 and 3 give visible_ {1, 3}, RecordCount 2 and
// position 0 on row 1. Filter values come from FieldValueOf; binary columns are rejected at
// compile time, so empty deferred slots are never tested.
void TkvDataset::ApplyFilter() {
  visible_.clear();
  for (std::size_t r = 0; r < rows_->rows.size(); ++r) {
    if (filtered_ && compiledFilter_ && !compiledFilter_->Matches([&](int column) {
          return FieldValueOf(r, static_cast<std::size_t>(column));
        }))
      continue;
    visible_.push_back(r);
  }
  position_ = 0;
  currentBlobs_.clear();
  eof_ = visible_.empty();
  bof_ = true;
}

// The blob cache holds only the current row's values, so every move empties it.
void TkvDataset::Scrolled() {
  currentBlobs_.clear();
  if (AfterScroll) AfterScroll(*this);
}

// A pending edit is posted if anything changed and cancelled otherwise; a failing Post throws
// before the move happens.
void TkvDataset::CheckBrowseMode() {
  if (!Active()) throw EDatabaseError("Cannot do this while " + Describe() + " is closed");
  if (state_ == dsEdit || state_ == dsInsert) {
    if (Modified())
      Post();
    else
      Cancel();
  }
}

void TkvDataset::First() {
  CheckBrowseMode();
  position_ = 0;
  eof_ = visible_.empty();
  bof_ = true;
  Scrolled();
}

// On the last visible row, only eof is set: the position stays and AfterScroll does not run.
// Example: three visible rows at position 2 give eof true, still at position 2.
void TkvDataset::Next() {
  CheckBrowseMode();
  if (position_ + 1 < visible_.size()) {
    ++position_;
    bof_ = false;
    Scrolled();
  } else {
    eof_ = true;
  }
}

std::size_t TkvDataset::RecordCount() const {
  return visible_.size();
}

std::size_t TkvDataset::RecNo() const {
  return visible_.empty() ? 0 : position_ + 1;
}

TkvField* TkvDataset::FindField(std::string_view fieldName) const {
  const QString wanted =
      QString::fromUtf8(fieldName.data(), static_cast<qsizetype>(fieldName.size()));
  for (const auto& field : fieldObjects_)
    if (SameNameNoCase(wanted, field->FieldName())) return field.get();
  return nullptr;
}

TkvField& TkvDataset::FieldByName(std::string_view fieldName) const {
  if (TkvField* field = FindField(fieldName)) return *field;
  if (!Active())
    throw EDatabaseError("Field \"" + std::string(fieldName) + "\" not found: " + Describe() +
                         " is closed");
  throw EDatabaseError("Field \"" + std::string(fieldName) + "\" not found in " + Describe());
}

// Maps the position among visible rows to an index into rows_->rows.
std::optional<std::size_t> TkvDataset::CurrentRow() const {
  if (!Active() || visible_.empty()) return std::nullopt;
  return visible_[position_];
}

// Trimming happens on each read when either flag is set; the stored values keep their spaces, so
// Locate still binds them padded.
QVariant TkvDataset::FieldValueOf(std::size_t row, std::size_t column) const {
  const QVariant& value = rows_->rows[row][column];
  return TrimVarChar || TrimFixedChar ? TrimmedText(value) : value;
}

// Gives the stored length of a remote column, but nothing once that column has changed in edit or
// insert state, so the new value is measured instead.
std::optional<QVariant> TkvDataset::RemoteSize(std::size_t index) const {
  const auto row = CurrentRow();
  if (!row || !rows_->columns[index].remote) return std::nullopt;
  if ((state_ == dsEdit || state_ == dsInsert) && changes_.count(index)) return std::nullopt;
  return rows_->rows[*row][index];
}

std::optional<QByteArray> TkvDataset::RemoteHead(std::size_t index) const {
  // RemoteSize has already checked for a current row, so CurrentRow is dereferenced without
  // another check.
  if (!RemoteSize(index) || !rows_->columns[index].head) return std::nullopt;
  return BytesOf(rows_->rows[*CurrentRow()][*rows_->columns[index].head]);
}

// Order of lookup: pending edit, no row (null), deferred read, stored value.
QVariant TkvDataset::FieldValue(std::size_t index) const {
  if (state_ == dsEdit || state_ == dsInsert) {
    if (const auto it = changes_.find(index); it != changes_.end()) return it->second;
  }
  const auto row = CurrentRow();
  if (!row) return {};
  if (rows_->columns[index].deferred) return ReadDeferred(index);
  return FieldValueOf(*row, index);
}

void TkvDataset::SetFieldValue(std::size_t index, const QVariant& value) {
  if (state_ != dsEdit && state_ != dsInsert)
    throw EDatabaseError("Cannot change the field " + rows_->columns[index].name + ": " +
                         Describe() + " is not in edit or insert state");
  // Stored as given, with no type conversion; setting the same field again replaces the earlier
  // value.
  changes_[index] = value;
}

void TkvDataset::Edit() {
  if (!Active()) throw EDatabaseError("Cannot edit " + Describe() + ": it is closed");
  // Calling Edit while already editing keeps the pending changes.
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (ReadOnly) throw EDatabaseError("Cannot edit " + Describe() + ": it is read-only");
  if (!CurrentRow()) throw EDatabaseError("Cannot edit " + Describe() + ": it has no current row");
  state_ = dsEdit;
  changes_.clear();
}

// Only pending changes go; the blob cache stays, since nothing was written.
void TkvDataset::Cancel() {
  if (state_ == dsEdit || state_ == dsInsert) state_ = dsBrowse;
  changes_.clear();
}

// Example: key values acReport 'x' and anNo NULL give "acReport = ? AND anNo IS NULL" (names
// quoted by the driver), values ['x'] and shown "acReport = 'x' and anNo = NULL".
RowLocator TkvDataset::Locate(const QSqlDatabase& db, std::size_t row) const {
  RowLocator locator;
  std::vector<std::size_t> columns = rows_->keyColumns;
  if (columns.empty())
    for (std::size_t i = 0; i < rows_->columns.size(); ++i)
      if (rows_->columns[i].tableColumn && rows_->columns[i].type != ftBlob) columns.push_back(i);
  if (columns.empty())
    throw EDatabaseError("Cannot find the row of " + Describe() + " in " + rows_->table +
                         ": none of its columns belongs to that table");
  for (std::size_t i : columns) {
    const QVariant& value = rows_->rows[row][i];
    if (!locator.condition.isEmpty()) {
      locator.condition += QStringLiteral(" AND ");
      locator.shown += " and ";
    }
    locator.condition += Quoted(db, rows_->columns[i].name);
    if (value.isNull()) {
      locator.condition += QStringLiteral(" IS NULL");
    } else {
      locator.condition += QStringLiteral(" = ?");
      locator.values.push_back(value);
    }
    locator.shown += rows_->columns[i].name + " = " + ShowValue(value);
  }
  return locator;
}

// The value is cached until the next move, so reading a field twice queries once; a missing row
// and a failing query raise different messages.
QVariant TkvDataset::ReadDeferred(std::size_t index) const {
  if (const auto it = currentBlobs_.find(index); it != currentBlobs_.end()) return it->second;
  const std::size_t row = *CurrentRow();
  const std::string what = "Cannot read " + rows_->columns[index].name + " of " + rows_->table;
  const QSqlDatabase db = OpenConnection(what);
  const RowLocator locator = Locate(db, row);
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.prepare(QStringLiteral("SELECT ") + Quoted(db, rows_->columns[index].name) +
                     QStringLiteral(" FROM ") + QString::fromStdString(rows_->table) +
                     QStringLiteral(" WHERE ") + locator.condition))
    throw EDatabaseError(what + ": " + SqlErrorText(query.lastError()));
  for (const QVariant& value : locator.values) query.addBindValue(value);
  if (!query.exec()) throw EDatabaseError(what + ": " + SqlErrorText(query.lastError()));
  if (!query.next()) {
    if (query.lastError().isValid())
      throw EDatabaseError(what + ": " + SqlErrorText(query.lastError()));
    throw EDatabaseError(what + ": the row where " + locator.shown + " is no longer there");
  }
  QVariant value = query.value(0);
  // Only the current row's binary values are kept.
  currentBlobs_[index] = value;
  return value;
}

void TkvDataset::Post() {
  if (!Active()) throw EDatabaseError("Cannot post " + Describe() + ": it is closed");
  if (state_ != dsEdit && state_ != dsInsert)
    throw EDatabaseError("Cannot post " + Describe() + ": it is not in edit or insert state");
  // BeforePost runs even when nothing changed; with no changes the dataset only returns to browse.
  if (BeforePost) BeforePost(*this);
  if (changes_.empty()) {
    state_ = dsBrowse;
    if (AfterPost) AfterPost(*this);
    return;
  }
  // Every check comes before any SQL. If UpdateRow throws, the state and changes stay as they
  // were, so the caller can retry or Cancel.
  CheckChangesHaveColumns();
  const QSqlDatabase db = OpenConnection("Cannot post " + Describe());
  const std::size_t row = *CurrentRow();
  UpdateRow(db, Locate(db, row));
  for (const auto& [index, value] : changes_) {
    const ColumnInfo& column = rows_->columns[index];
    // Example: 1000 bytes posted to a remote column store the length 1000 and, when there is a
    // head, its first 64 bytes.
    if (column.remote) {
      const QByteArray bytes = BytesOf(value);
      rows_->rows[row][index] = value.isNull() ? QVariant() : QVariant(qlonglong(bytes.size()));
      if (column.head) rows_->rows[row][*column.head] = bytes.left(kRemoteHeadBytes);
    }
    // Deferred columns (remote ones included) keep the new value in the blob cache; the other
    // columns update the stored row.
    if (column.deferred)
      currentBlobs_[index] = value;
    else
      rows_->rows[row][index] = value;
  }
  changes_.clear();
  state_ = dsBrowse;
  if (AfterPost) AfterPost(*this);
}

void TkvDataset::CheckChangesHaveColumns() const {
  // The UPDATE needs a table name, and every change must name one of its columns.
  if (rows_->table.empty())
    throw EDatabaseError("Cannot post " + Describe() +
                         ": the table to update is unknown (set UpdatingTable)");
  for (const auto& [index, value] : changes_)
    if (!rows_->columns[index].tableColumn)
      throw EDatabaseError("Cannot post " + Describe() + ": the field " +
                           rows_->columns[index].name + " is no column of " + rows_->table);
}

void TkvDataset::UpdateRow(const QSqlDatabase& db, const RowLocator& locator) const {
  const std::string what = "Cannot post the row of " + rows_->table + " where " + locator.shown;
  // The UPDATE runs in its own transaction so that a statement that matches
  // more rows than one can be taken back.
  QSqlDatabase transactional = db;
  const bool inTransaction =
      db.driver()->hasFeature(QSqlDriver::Transactions) && transactional.transaction();
  const auto fail = [&](const std::string& reason) {
    if (inTransaction) transactional.rollback();
    throw EDatabaseError(what + ": " + reason);
  };
  // Without a transaction a wrong match count cannot be taken back, so the rows are counted before
  // the UPDATE.
  if (!inTransaction) ExpectOneMatchingRow(db, rows_->table, locator, what);

  QString assignments;
  // changes_ is ordered by column index, so the placeholders and the bindings below line up, the
  // SET values first and then the locator's.
  for (const auto& [index, value] : changes_) {
    if (!assignments.isEmpty()) assignments += QStringLiteral(", ");
    assignments += Quoted(db, rows_->columns[index].name) + QStringLiteral(" = ?");
  }
  QSqlQuery update(db);
  if (!update.prepare(QStringLiteral("UPDATE ") + QString::fromStdString(rows_->table) +
                      QStringLiteral(" SET ") + assignments + QStringLiteral(" WHERE ") +
                      locator.condition))
    fail(SqlErrorText(update.lastError()));
  for (const auto& [index, value] : changes_) update.addBindValue(value);
  for (const QVariant& value : locator.values) update.addBindValue(value);
  if (!update.exec()) fail(SqlErrorText(update.lastError()));
  const int changed = update.numRowsAffected();
  update.finish();
  // Qt gives -1 when the count is unknown, and that fails here too; each failure inside a
  // transaction rolls it back before throwing.
  if (changed != 1)
    fail((changed == 0 ? std::string("no row matches it any more")
                       : std::to_string(changed) + " rows match it") +
         "; nothing was changed");
  if (inTransaction && !transactional.commit())
    throw EDatabaseError(what + ": " + SqlErrorText(transactional.lastError()));
}

void TkvDataset::SetFilter(const std::string& text) {
  // On an open, filtered dataset the text is compiled first, so bad text throws and leaves the old
  // filter and visible rows in place; otherwise parsing waits for the next open.
  if (Active() && filtered_) {
    std::unique_ptr<DatasetFilter> filter;
    if (!text.empty()) filter = CompileFilter(text, "Cannot filter " + Describe());
    filter_ = text;
    compiledFilter_ = std::move(filter);
    ApplyFilter();
    Scrolled();
    return;
  }
  filter_ = text;
}

void TkvDataset::SetFiltered(bool value) {
  if (value == filtered_) return;
  if (Active()) {
    // Pending edits are posted or cancelled before the visible rows change.
    CheckBrowseMode();
    std::unique_ptr<DatasetFilter> filter;
    if (value && !filter_.empty()) filter = CompileFilter(filter_, "Cannot filter " + Describe());
    filtered_ = value;
    compiledFilter_ = std::move(filter);
    ApplyFilter();
    Scrolled();
    return;
  }
  filtered_ = value;
}

// Bind resolves field names to column indexes ignoring case, rejects binary columns, and gives -1
// for names it does not find; the lambda is used only during Bind.
std::unique_ptr<DatasetFilter> TkvDataset::CompileFilter(const std::string& text,
                                                         const std::string& what) const {
  auto filter = DatasetFilter::Parse(text, what);
  filter->Bind(
      [&](const std::string& name) {
        for (std::size_t i = 0; i < rows_->columns.size(); ++i)
          if (SameNameNoCase(QString::fromStdString(name), rows_->columns[i].name)) {
            if (rows_->columns[i].type == ftBlob)
              throw EDatabaseError(what + ": the filter compares the binary field " +
                                   rows_->columns[i].name);
            return static_cast<int>(i);
          }
        return -1;
      },
      what);
  return filter;
}

// --------------------------------------------------------- SQL of datasets

namespace {

// Query datasets of the DevArt packs as stored reports name them.
bool IsDevArtDataset(const qr::TDataSet& dataset) {
  // TkvDataset is recognised by its type; the other classes by their class name only.
  if (dynamic_cast<const TkvDataset*>(&dataset)) return true;
  static const char* const kClasses[] = {"TMSQuery",  "TMSTable",  "TMSStoredProc", "TOraQuery",
                                         "TOraTable", "TUniQuery", "TUniTable",     "TMyQuery",
                                         "TMyTable",  "TIBCQuery", "TIBCTable"};
  for (const char* name : kClasses)
    if (dataset.ClassName() == name) return true;
  return false;
}

}  // namespace

// A TkvDataset goes through SetSQL and closes; the other recognised classes get their lines set
// directly.
void SetDatasetSQL(qr::TDataSet* dataset, std::string_view text) {
  if (!dataset || !IsDevArtDataset(*dataset)) return;
  if (auto* kv = dynamic_cast<TkvDataset*>(dataset))
    kv->SetSQL(SplitLines(text));
  else
    dataset->SQL = SplitLines(text);
}

std::string GetDatasetSQL(const qr::TDataSet* dataset) {
  if (!dataset || !IsDevArtDataset(*dataset)) return {};
  std::string text;
  // Every line, the last included, ends in CR LF; no lines give an empty string.
  for (const auto& line : dataset->SQL) text += line + "\r\n";
  return text;
}

}  // namespace qr2fr
