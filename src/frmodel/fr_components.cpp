#include "frmodel/fr_components.h"

#include <algorithm>

#include "base/rtti.h"
#include "base/text.h"
#include "frmodel/fr_report.h"

namespace qr2fr {

namespace {
// Objects mostly leave their parent newest first, so search from the back.
void EraseChild(std::vector<TfrxComponent*>& children, const TfrxComponent* child) {
  const auto it = std::find(children.rbegin(), children.rend(), child);
  if (it != children.rend()) children.erase(std::next(it).base());
}
}  // namespace

TfrxComponent::~TfrxComponent() {
  // Owned objects go while this one is still whole; children forget us.
  DestroyComponents();
  for (TfrxComponent* child : children_) child->parent_ = nullptr;
  children_.clear();
  if (parent_) {
    EraseChild(parent_->children_, this);
    parent_ = nullptr;
  }
}

void TfrxComponent::SetParent(TfrxComponent* parent) {
  if (parent == this) throw EComponentError("An object cannot be its own parent");
  for (TfrxComponent* p = parent; p; p = p->parent_)
    if (p == this) throw EComponentError("An object cannot be placed inside itself");
  if (parent_) EraseChild(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

TfrxReport* TfrxComponent::Report() const {
  for (const TfrxComponent* c = this; c; c = c->parent_)
    if (auto* report = MetaCast<TfrxReport>(c)) return const_cast<TfrxReport*>(report);
  return MetaCast<TfrxReport>(Owner());
}

TComponent& TfrxComponent::OwnerForChildren() {
  if (TfrxReport* report = Report()) return *report;
  return *this;
}

std::string TfrxComponent::BaseName() const {
  std::string_view name = ClassName();
  if (StartsWithAscii(name, "Tfrx")) name.remove_prefix(4);
  if (name.size() > 4 && name.substr(name.size() - 4) == "View") name.remove_suffix(4);
  if (name == "ReportPage") name = "Page";
  return std::string(name);
}

void TfrxComponent::CreateUniqueName() {
  const TComponent* scope = Owner() ? Owner() : Parent();
  SetName(scope ? scope->FirstFreeName(BaseName(), this) : BaseName() + "1");
}

// ---- page -------------------------------------------------------------------

void TfrxReportPage::SetOrientation(TfrxOrientation orientation) {
  if (orientation == Orientation) return;
  std::swap(PaperWidth, PaperHeight);
  Orientation = orientation;
  UpdateBandWidths();
}

double TfrxReportPage::PrintableWidth() const {
  // In extended precision, as the library computes it, so that the stored
  // width rounds to the same 15 digits (718.110236220472 on A4).
  const long double millimetres = static_cast<long double>(PaperWidth) - LeftMargin - RightMargin;
  return static_cast<double>(millimetres * 96.0L / 25.4L);
}

void TfrxReportPage::UpdateBandWidths() {
  const double width = PrintableWidth();
  for (TfrxComponent* child : Objects())
    if (auto* band = MetaCast<TfrxBand>(child)) band->Width = width;
}

bool TfrxReportPage::HasDefaultFont() const {
  return Font == TfrxFont{};
}

// ---- bands ------------------------------------------------------------------

TfrxBand::~TfrxBand() = default;

void TfrxBand::SetParent(TfrxComponent* parent) {
  TfrxComponent::SetParent(parent);
  if (auto* page = MetaCast<TfrxReportPage>(parent)) Width = page->PrintableWidth();
}

void TfrxBand::SetFont(const TfrxFont& font) {
  Font = font;
  ParentFont = false;
}

std::string TfrxDataBand::GetDataSetName() const {
  return DataSet ? DataSet->UserName : DataSetName;
}

// ---- views ------------------------------------------------------------------

void TfrxView::SetFont(const TfrxFont& font) {
  Font = font;
  ParentFont = false;
}

std::string TfrxView::GetDataSetName() const {
  return DataSet ? DataSet->UserName : DataSetName;
}

void TfrxPictureView::SetAutoSize(bool value) {
  // The library sizes the view to its picture here; the model keeps no
  // decoded picture, so only the flag changes.
  AutoSize = value;
}

}  // namespace qr2fr
