/*
 * Creates a hidden form owned by the application, puts a design report and a designer pointing at
 * it inside, and frees the form on destruction.
 */
#include "qrmodel/report_holder.h"

namespace qr2fr::qr {

ReportHolder::ReportHolder() : form_(&Application().Create<TForm>()) {
  report_ = &form_->Create<TDesignQuickReport>();
  report_->SetParent(form_);
  designer_ = &TQRepDesigner::CreateIn(*form_);
  designer_->UseDataModules = true;
  designer_->DefaultDatabaseOnly = false;
  designer_->DefaultAdoConnectionOnly = false;
  designer_->QReport = report_;
}

ReportHolder::~ReportHolder() {
  Application().Free(*form_);
}

}  // namespace qr2fr::qr
