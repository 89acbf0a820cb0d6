// The designer's property panel: the selected object's published properties
// as the class registry lists them, with name, position, size, text and font
// open to change.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTableWidgetItem;

namespace qr2fr {

class TfrxComponent;
class TPersistent;
struct PropInfo;

class PropertyPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PropertyPanel(QWidget* parent = nullptr);

  void Show(TfrxComponent* object);
  TfrxComponent* Object() const { return object_; }
  // Shows the values again after the object changed elsewhere.
  void Refresh();

  // Changes one property by the name the table shows ("Left", "Font.Name");
  // false, with the reason in error, when the value does not fit.
  bool SetValue(const QString& name, const QString& value, QString* error = nullptr);
  // The value the table shows for a property; empty when it has no such row.
  QString Value(const QString& name) const;

 signals:
  void ObjectChanged(qr2fr::TfrxComponent* object);
  void ErrorRaised(const QString& text);

 private:
  void Fill();
  void AddRow(const QString& name, const QString& value, bool editable);
  void AddProperties(TPersistent& object, const QString& prefix);
  void CellChanged(QTableWidgetItem* item);
  void TextChanged();

  TfrxComponent* object_ = nullptr;
  QLabel* title_ = nullptr;
  QTableWidget* table_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  bool filling_ = false;
};

}  // namespace qr2fr
