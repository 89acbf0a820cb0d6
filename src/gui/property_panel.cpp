/*
 * Shows one component's properties in a two-column table and writes edits back into the model.
 * Fill rebuilds the whole table: name, the four geometry fields and, for views, a font size first,
 * then every readable property the class registry lists, with sub-objects expanded under dotted
 * names. An edited cell reaches SetValue only after the edit ends. SetValue parses the text for
 * the property's kind, stores it, refills the table and emits ObjectChanged, or reports the reason
 * through ErrorRaised. The filling_ flag keeps the changes Fill makes itself from being taken as
 * edits.
 */
#include "gui/property_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/rtti.h"
#include "base/text.h"
#include "frmodel/float_text.h"
#include "frmodel/fr_components.h"

namespace qr2fr {
namespace {

// Model strings are kept in the report code page; Screen converts them to UTF-8 for Qt, and Model
// converts typed text back.
QString Screen(std::string_view text) {
  return QString::fromStdString(ReportCodePage().ToUtf8(text));
}

std::string Model(const QString& text) {
  return ReportCodePage().FromUtf8(text.toStdString());
}

// Lists the names of the set bits, lowest bit first: a mask of 5 with names {a, b, c} gives
// "[a,c]". Only bits 0 to 62 are tested, and only as far as there are names.
QString SetText(std::int64_t mask, const EnumInfo& info) {
  QStringList names;
  for (std::size_t i = 0; i < info.names.size() && i < 63; ++i)
    if (mask & (std::int64_t{1} << i))
      names << QString::fromLatin1(info.names[i].data(),
                                   static_cast<qsizetype>(info.names[i].size()));
  return "[" + names.join(',') + "]";
}

// Integers are shown according to the property's kind: True or False, an enumeration name, a
// bracketed set, or an identifier when the property maps that value to one, else the plain number.
// Each CRLF in a string list becomes " | " so the value fits on one line. A reference shows its
// target's name, or is empty when there is none.
QString ValueText(const PropInfo& prop, const PropValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    switch (prop.kind) {
      case PropKind::Boolean:
        return *i ? "True" : "False";
      case PropKind::Enumeration: {
        const std::string_view name = prop.enumInfo->Name(*i);
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
      }
      case PropKind::Set:
        return SetText(*i, *prop.enumInfo);
      default:
        if (prop.idents)
          if (const auto ident = prop.idents->ToIdent(*i))
            return QString::fromLatin1(ident->data(), static_cast<qsizetype>(ident->size()));
        return QString::number(*i);
    }
  }
  if (const auto* d = std::get_if<double>(&value)) return QString::fromStdString(FormatFloat(*d));
  if (const auto* s = std::get_if<std::string>(&value)) return Screen(*s);
  if (const auto* list = std::get_if<std::vector<std::string>>(&value))
    return Screen(JoinLines(*list)).replace("\r\n", " | ");
  if (const auto* c = std::get_if<TComponent*>(&value))
    return *c ? Screen((*c)->Name()) : QString();
  return {};
}

// Only these kinds get an editable cell, and only these pass SetValue's general path; sets, string
// lists, objects and references are shown read-only.
bool Editable(PropKind kind) {
  return kind == PropKind::Integer || kind == PropKind::Float || kind == PropKind::Boolean ||
         kind == PropKind::Enumeration || kind == PropKind::String;
}

// The text a value is typed as, parsed for the property's kind.
PropValue Parse(const PropInfo& prop, const QString& text) {
  // Parsing uses the trimmed text, but the String case stores the text untrimmed, so spaces around
  // a string value are kept.
  const QString t = text.trimmed();
  bool ok = false;
  switch (prop.kind) {
    case PropKind::Integer: {
      std::int64_t v = t.toLongLong(&ok);
      // An integer property with an identifier map also accepts one of its identifiers in place of
      // a number.
      if (!ok && prop.idents)
        if (const auto known = prop.idents->ToInt(t.toStdString())) {
          v = *known;
          ok = true;
        }
      if (!ok) throw std::invalid_argument("not a whole number: " + t.toStdString());
      return v;
    }
    case PropKind::Float: {
      // A comma is taken as the decimal point, so "1,5" becomes 1.5. NaN and infinities are
      // refused.
      const double v = QString(t).replace(',', '.').toDouble(&ok);
      if (!ok || !std::isfinite(v)) throw std::invalid_argument("not a number: " + t.toStdString());
      return v;
    }
    case PropKind::Boolean:
      // The comparison ignores case, so "true" is accepted; the value is stored as the integer 1
      // or 0.
      if (t.compare("True", Qt::CaseInsensitive) == 0) return std::int64_t{1};
      if (t.compare("False", Qt::CaseInsensitive) == 0) return std::int64_t{0};
      throw std::invalid_argument("True or False expected");
    case PropKind::Enumeration:
      // The name is looked up and its ordinal is stored.
      if (const auto ordinal = prop.enumInfo->Ordinal(t.toStdString()))
        return std::int64_t{*ordinal};
      throw std::invalid_argument("not one of the values of " +
                                  std::string(prop.enumInfo->typeName));
    case PropKind::String:
      return Model(text);
    default:
      throw std::invalid_argument("this property cannot be changed here");
  }
}

// Finds a property by its dotted name: the object holding it and its info.
const PropInfo* Resolve(TPersistent& root, const QString& path, TPersistent** holder) {
  // Walks the dotted path one part at a time. For "Font.Name", "Font" must be an Object property
  // with a getter, and "Name" is then looked up on the object it returns. That object is written
  // to holder. A missing part or a middle part that is not an object gives nullptr and leaves
  // holder unset.
  TPersistent* object = &root;
  const QStringList parts = path.split('.');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const PropInfo* prop = object->Class().FindProp(parts[i].toStdString());
    if (!prop) return nullptr;
    if (i + 1 == parts.size()) {
      *holder = object;
      return prop;
    }
    if (prop->kind != PropKind::Object || !prop->object) return nullptr;
    object = prop->object(*object);
  }
  return nullptr;
}

// Gives the address of one of the four position and size fields, so callers read and write it
// directly. Other names give nullptr, which also serves as the test for whether a name is a
// geometry field.
double* Geometry(TfrxComponent& object, const QString& name) {
  if (name == "Left") return &object.Left;
  if (name == "Top") return &object.Top;
  if (name == "Width") return &object.Width;
  if (name == "Height") return &object.Height;
  return nullptr;
}

}  // namespace

PropertyPanel::PropertyPanel(QWidget* parent) : QWidget(parent) {
  title_ = new QLabel(this);
  table_ = new QTableWidget(0, 2, this);
  table_->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(0, 150);
  table_->verticalHeader()->hide();
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  text_ = new QPlainTextEdit(this);
  text_->setPlaceholderText(tr("Text of the selected memo"));
  text_->setMaximumHeight(110);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(title_);
  layout->addWidget(table_, 1);
  layout->addWidget(new QLabel(tr("Text:"), this));
  layout->addWidget(text_);
  connect(table_, &QTableWidget::itemChanged, this, &PropertyPanel::CellChanged);
  connect(text_, &QPlainTextEdit::textChanged, this, &PropertyPanel::TextChanged);
  // Ends by showing no object: the title reads "Nothing selected" and the text box is disabled.
  Show(nullptr);
}

void PropertyPanel::Show(TfrxComponent* object) {
  object_ = object;
  Fill();
}

void PropertyPanel::Refresh() {
  Fill();
}

void PropertyPanel::AddRow(const QString& name, const QString& value, bool editable) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  auto* nameItem = new QTableWidgetItem(name);
  nameItem->setFlags(Qt::ItemIsEnabled);
  auto* valueItem = new QTableWidgetItem(value);
  valueItem->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                               : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  // Read-only values are drawn in the palette's disabled text colour. The name cell is never
  // selectable or editable.
  if (!editable) valueItem->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  table_->setItem(row, 0, nameItem);
  table_->setItem(row, 1, valueItem);
}

void PropertyPanel::AddProperties(TPersistent& object, const QString& prefix) {
  for (const PropInfo* prop : object.Class().AllProps()) {
    const QString name = prefix + QString::fromStdString(prop->name);
    // An Object property gets no row of its own. Its sub-object's properties are listed instead,
    // under the prefix, as in "Font.Name".
    if (prop->kind == PropKind::Object) {
      if (prop->object && prop->objectClass)
        if (TPersistent* sub = prop->object(object)) AddProperties(*sub, name + ".");
      continue;
    }
    if (!prop->get) continue;
    // Name and geometry have their own rows at the top.
    if (prefix.isEmpty() && (name == "Name" || Geometry(*object_, name))) continue;
    AddRow(name, ValueText(*prop, prop->get(object)), prop->set && Editable(prop->kind));
  }
}

void PropertyPanel::Fill() {
  // While this is set, the itemChanged signals from setItem and the textChanged signal from
  // setPlainText go back to handlers that return at once.
  filling_ = true;
  table_->setRowCount(0);
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(object_);
  if (object_) {
    title_->setText(Screen(object_->Name()) + ": " +
                    QString::fromLatin1(object_->ClassName().data(),
                                        static_cast<qsizetype>(object_->ClassName().size())));
    AddRow("Name", Screen(object_->Name()), true);
    for (const char* name : {"Left", "Top", "Width", "Height"})
      AddRow(name, QString::fromStdString(FormatFloat(*Geometry(*object_, name))), true);
    if (auto* font = dynamic_cast<TfrxView*>(object_))
      AddRow("Font.Size", QString::number(font->Font.Size()), true);
    AddProperties(*object_, QString());
  } else {
    title_->setText(tr("Nothing selected"));
  }
  text_->setEnabled(memo != nullptr);
  // Memo lines are joined with CRLF and shown with plain newlines; TextChanged splits the text
  // back into lines.
  text_->setPlainText(memo ? Screen(JoinLines(memo->Memo)).replace("\r\n", "\n") : QString());
  filling_ = false;
}

QString PropertyPanel::Value(const QString& name) const {
  // Linear search; the first row with that name wins.
  for (int row = 0; row < table_->rowCount(); ++row)
    if (table_->item(row, 0)->text() == name) return table_->item(row, 1)->text();
  return {};
}

bool PropertyPanel::SetValue(const QString& name, const QString& value, QString* error) {
  // With nothing shown, returns false without setting error and without refilling.
  if (!object_) return false;
  try {
    if (name == "Name") {
      object_->SetName(Model(value.trimmed()));
    } else if (double* g = Geometry(*object_, name)) {
      bool ok = false;
      // Geometry values take a comma as the decimal point, as Parse does.
      const double v = QString(value).trimmed().replace(',', '.').toDouble(&ok);
      if (!ok || !std::isfinite(v))
        throw std::invalid_argument("not a number: " + value.toStdString());
      *g = v;
    } else if (name == "Font.Size") {
      auto* view = dynamic_cast<TfrxView*>(object_);
      bool ok = false;
      const int points = value.trimmed().toInt(&ok);
      // Fails when the object is not a view, when the text is not a whole number, or when the size
      // is outside 1 to 1000 points.
      if (!view || !ok || points < 1 || points > 1000)
        throw std::invalid_argument("a size in points from 1 to 1000 expected");
      // The font is copied, its size changed, and the whole font set back through SetFont.
      TfrxFont font = view->Font;
      font.SetSize(points);
      view->SetFont(font);
    } else {
      TPersistent* holder = nullptr;
      const PropInfo* prop = Resolve(*object_, name, &holder);
      if (!prop || !prop->set || !Editable(prop->kind))
        throw std::invalid_argument("this property cannot be changed here");
      prop->set(*holder, Parse(*prop, value));
      // A view or band given a font of its own no longer follows its parent's.
      if (name.startsWith("Font.")) {
        if (auto* view = dynamic_cast<TfrxView*>(object_)) view->SetFont(view->Font);
        if (auto* band = dynamic_cast<TfrxBand*>(object_)) band->SetFont(band->Font);
      }
    }
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    // The table is refilled even on failure, so the cell shows the model's value again instead of
    // the text that was refused.
    Fill();
    return false;
  }
  Fill();
  emit ObjectChanged(object_);
  return true;
}

void PropertyPanel::CellChanged(QTableWidgetItem* item) {
  // Ignores the changes Fill makes and anything outside the value column.
  if (filling_ || item->column() != 1) return;
  // Name and value are copied now because the lambda captures them by value: the next Fill deletes
  // every item, this one included.
  const QString name = table_->item(item->row(), 0)->text();
  const QString value = item->text();
  // Later, so that the table is not rebuilt under its own editor.
  QMetaObject::invokeMethod(
      this,
      [this, name, value] {
        QString error;
        // The property name is put in front of the reason, as in "Left: not a number: abc".
        if (!SetValue(name, value, &error)) emit ErrorRaised(name + ": " + error);
      },
      Qt::QueuedConnection);
}

// Each change to the text box writes the memo's whole text back, split into lines, and emits
// ObjectChanged. Fill is not called here, so the text box is not reset while the user types.
void PropertyPanel::TextChanged() {
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(object_);
  if (filling_ || !memo) return;
  memo->Memo = SplitLines(Model(text_->toPlainText()));
  emit ObjectChanged(object_);
}

}  // namespace qr2fr
