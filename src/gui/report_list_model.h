// The report list as the main window shows it: the state of each report
// (stored, converted, empty), then columns after the query's fields, one row
// per listed report, binary values shown as their size.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "app/batch_run.h"

namespace qr2fr {

class ReportListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Drops every column and row and makes the state column and one column per
  // field.
  void SetColumns(const std::vector<ListColumn>& columns);
  void AppendRow(const ListRow& row);
  // The report name of a row, or empty.
  QString ReportAt(int row) const;
  // Its first column: stored, converted or empty.
  static QString StateOf(const ListRow& row);
  static constexpr int kStateColumn = 0;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    QString report;
    QStringList values;
  };
  QStringList headers_;
  std::vector<bool> binary_;
  std::vector<Row> rows_;
};

}  // namespace qr2fr
