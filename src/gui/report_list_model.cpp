/*
 * Holds the report list as strings for a table view. SetColumns resets the headers and rows,
 * AppendRow adds rows one at a time, and data and headerData hand them to the view. Each row's
 * values start with its state text, so they line up with the headers, state column first.
 */
#include "gui/report_list_model.h"

namespace qr2fr {

void ReportListModel::SetColumns(const std::vector<ListColumn>& columns) {
  beginResetModel();
  headers_.clear();
  binary_.clear();
  rows_.clear();
  // The state column is added only when there are fields, so an empty list gives a model with no
  // columns.
  if (!columns.empty()) {
    headers_ << "State";
    // binary_ holds one flag per header, so data can index it by column; the state column is never
    // aligned right.
    binary_.push_back(false);
  }
  for (const auto& c : columns) {
    headers_ << QString::fromStdString(c.name);
    binary_.push_back(c.binary);
  }
  endResetModel();
}

QString ReportListModel::ReportAt(int row) const {
  return row >= 0 && row < rowCount() ? rows_[std::size_t(row)].report : QString();
}

QString ReportListModel::StateOf(const ListRow& row) {
  return QString::fromUtf8(report_table::StateName(row.state));
}

void ReportListModel::AppendRow(const ListRow& row) {
  // The report name is kept apart for ReportAt and is not itself shown.
  Row shown{QString::fromStdString(row.report), {StateOf(row)}};
  for (const auto& v : row.values) shown.values << QString::fromStdString(v);
  beginInsertRows({}, int(rows_.size()), int(rows_.size()));
  rows_.push_back(std::move(shown));
  endInsertRows();
}

int ReportListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(headers_.size());
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const auto& values = rows_[std::size_t(index.row())].values;
  // A row with fewer values than columns shows empty cells for the rest.
  const QString value = index.column() < values.size() ? values[index.column()] : QString();
  if (role == Qt::DisplayRole) return value;
  if (role == Qt::TextAlignmentRole && binary_[std::size_t(index.column())])
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Rows are numbered from 1 in the vertical header.
  if (orientation == Qt::Vertical) return section + 1;
  return section < headers_.size() ? QVariant(headers_[section]) : QVariant();
}

}  // namespace qr2fr
