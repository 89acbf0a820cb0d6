// Controls (parent/child placement), forms, data modules and the application
// object that knows them in registration order.
#pragma once

#include <string_view>
#include <vector>

#include "base/component.h"

namespace qr2fr {

// A component that can sit inside another (its Parent) in control order.
// A parent does not own its controls; the owner does.
class TControl : public TComponent {
 public:
  ~TControl() override;
  QR2FR_CLASS()

  TControl* Parent() const { return parent_; }
  void SetParent(TControl* parent);
  std::size_t ControlCount() const { return controls_.size(); }
  TControl& Controls(std::size_t index) const { return *controls_.at(index); }

 private:
  TControl* parent_ = nullptr;
  std::vector<TControl*> controls_;
};

// A form registers itself with the application while it exists.
class TForm : public TControl {
 public:
  TForm();
  ~TForm() override;
  QR2FR_CLASS()
};

class TDataModule : public TComponent {
 public:
  TDataModule();
  ~TDataModule() override;
  QR2FR_CLASS()
};

// Owns process-lifetime components (converter holder forms, report objects)
// and lists the live forms and data modules.
class TApplication : public TComponent {
  QR2FR_CLASS()
 public:
  const std::vector<TForm*>& Forms() const { return forms_; }
  const std::vector<TDataModule*>& DataModules() const { return dataModules_; }
  // Form or data module by name, ignoring case: forms first, then data modules.
  TComponent* FindModule(std::string_view name) const;

 private:
  friend class TForm;
  friend class TDataModule;
  std::vector<TForm*> forms_;
  std::vector<TDataModule*> dataModules_;
};

TApplication& Application();

}  // namespace qr2fr
