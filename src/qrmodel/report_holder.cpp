#include "qrmodel/report_holder.h"

#include <fstream>
#include <iterator>
#include <sstream>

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

bool ReportHolder::LoadFile(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  if (error) error->clear();
  return Load(bytes.str());
}

}  // namespace qr2fr::qr
