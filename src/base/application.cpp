/*
 * Keeps the control tree and the application's lists of live forms and data modules consistent
 * through construction and destruction. Forms and data modules add themselves to the single
 * Application() object when built. They remove themselves when destroyed, after their owned
 * components are gone. Controls are unlinked from both sides when either end is destroyed, and
 * FindModule searches the lists by name.
 */
#include "base/application.h"

#include <algorithm>

#include "base/rtti.h"
#include "base/text.h"

namespace qr2fr {
namespace {
// Lists here mostly lose their newest entry first, so search from the back.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
  // The reverse search finds the last match; base() of the next reverse iterator is the forward
  // iterator to that same element.
  const auto it = std::find(list.rbegin(), list.rend(), item);
  if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

const ClassInfo& TControl::StaticClass() {
  static const ClassInfo info{"TControl", &TComponent::StaticClass(), {}, {}};
  return info;
}

TControl::~TControl() {
  // Leaving the parent first keeps its list free of this pointer; children are only unlinked, not
  // destroyed, since a parent does not own them.
  SetParent(nullptr);
  for (TControl* child : controls_) child->parent_ = nullptr;
}

void TControl::SetParent(TControl* parent) {
  // Setting the same parent again does nothing, so a control is never listed twice under one
  // parent.
  if (parent == parent_) return;
  if (parent_) Erase(parent_->controls_, this);
  parent_ = parent;
  if (parent_) parent_->controls_.push_back(this);
}

const ClassInfo& TForm::StaticClass() {
  static const ClassInfo info{"TForm", &TControl::StaticClass(), {}, {}};
  return info;
}

TForm::TForm() {
  Application().forms_.push_back(this);
}
TForm::~TForm() {
  // Owned components go first so that they still see a registered form.
  DestroyComponents();
  Erase(Application().forms_, this);
}

const ClassInfo& TDataModule::StaticClass() {
  static const ClassInfo info{"TDataModule", &TComponent::StaticClass(), {}, {}};
  return info;
}

TDataModule::TDataModule() {
  Application().dataModules_.push_back(this);
}
TDataModule::~TDataModule() {
  // As with forms, owned components are destroyed while the module is still registered.
  DestroyComponents();
  Erase(Application().dataModules_, this);
}

const ClassInfo& TApplication::StaticClass() {
  static const ClassInfo info{"TApplication", &TComponent::StaticClass(), {}, {}};
  return info;
}

TComponent* TApplication::FindModule(std::string_view name) const {
  // Forms are searched before data modules, so a form hides a data module of the same name.
  for (TForm* f : forms_)
    if (SameTextAscii(f->Name(), name)) return f;
  for (TDataModule* d : dataModules_)
    if (SameTextAscii(d->Name(), name)) return d;
  return nullptr;
}

TApplication& Application() {
  static TApplication app;
  return app;
}

}  // namespace qr2fr
