// Data-access components as far as stored reports need them: datasets with
// their persistent fields, and data sources. Nothing here reaches a database.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/component.h"
#include "base/rtti.h"

namespace qr2fr::qr {

class TField;

class TDataSet : public TComponent {
  QR2FR_CLASS()
 public:
  TDataSet();
  ~TDataSet() override;

  bool Active = false;
  std::string DatabaseName;
  std::string TableName;
  std::vector<std::string> SQL;
  // The report designer marks query parameters as bound (bound parameters
  // record of a stored report); kept as "name" entries.
  std::vector<std::string> BoundParams;

  // Persistent fields in the order they joined; they are owned elsewhere
  // (by the form), so the list only refers to them.
  const std::vector<TField*>& Fields() const { return fields_; }
  // Field of that name, ignoring case; nullptr if none.
  TField* FindField(std::string_view fieldName) const;

 private:
  friend class TField;
  std::vector<TField*> fields_;
};

class TField : public TComponent {
  QR2FR_CLASS()
 public:
  ~TField() override;

  std::string FieldName;
  std::string DisplayLabel;
  int Size = 0;
  bool Calculated = false;
  bool Visible = true;

  // DisplayLabel, or FieldName when that is empty.
  const std::string& DisplayName() const { return DisplayLabel.empty() ? FieldName : DisplayLabel; }

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);

 private:
  friend class TDataSet;
  TDataSet* dataSet_ = nullptr;
};

class TDataSource final : public TComponent {
  QR2FR_CLASS()
 public:
  ComponentRef<TDataSet> DataSet;
  bool Enabled = true;
};

// Field and dataset classes of the usual data-access packs, registered by name
// as plain descendants.
const std::vector<const ClassInfo*>& FieldClasses();
const std::vector<const ClassInfo*>& DataSetClasses();

}  // namespace qr2fr::qr
