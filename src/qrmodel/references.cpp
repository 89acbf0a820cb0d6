/*
 * Keeps process-wide reference state: the list of recorded dataset references, the recording
 * switch, and the pending references. A ProcessStateReset clears all three together.
 * AddPendingReference queues a reference by holder, property, module and component.
 * ResolvePendingReferences drains the queue. It records references from the designer's data-bound
 * classes when recording is on, and tries to set each property from the named module. References
 * whose module is not yet present stay queued for a later pass.
 */
#include "qrmodel/references.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "base/application.h"
#include "base/codepage.h"
#include "base/process_state.h"
#include "base/rtti.h"
#include "base/text.h"

namespace qr2fr::qr {

std::vector<std::string>& FoundReferences() {
  static std::vector<std::string> list;
  return list;
}

bool& RecordReferences() {
  static bool on = false;
  return on;
}

namespace {
const ProcessStateReset resetReferences([] {
  FoundReferences().clear();
  PendingReferences().clear();
  RecordReferences() = false;
});
}  // namespace

std::vector<PendingReference>& PendingReferences() {
  static std::vector<PendingReference> list;
  return list;
}

void AddPendingReference(TComponent& holder, std::string property, std::string module,
                         std::string component) {
  PendingReferences().push_back(
      PendingReference{&holder, std::move(property), std::move(module), std::move(component)});
}

namespace {

// Upper-case names, matched case-insensitively in ASCII, so stored class names in any case are
// recognised.
constexpr std::array<std::string_view, 5> kRecordedClasses = {
    "TQRDESIGNDBTEXT", "TQRDESIGNDBRICHTEXT", "TQRDESIGNDBBARCODE", "TQRDESIGNDBIMAGE",
    "TQRDESIGNSUBDETAIL"};

bool IsRecordedClass(std::string_view className) {
  return std::any_of(kRecordedClasses.begin(), kRecordedClasses.end(),
                     [&](std::string_view c) { return SameTextAscii(c, className); });
}

// Duplicates are detected with the report code page's case-insensitive comparison, so the same
// module and component in another case is recorded only once.
void Record(const PendingReference& ref) {
  const std::string entry = "TDATASET:" + ref.module + "," + ref.component;
  auto& list = FoundReferences();
  const bool known = std::any_of(list.begin(), list.end(), [&](const std::string& e) {
    return ReportCodePage().SameText(e, entry);
  });
  if (!known) list.push_back(entry);
}

// True when the reference is done (resolved or dropped).
bool Resolve(const PendingReference& ref) {
  TComponent* holder = ref.holder.get();
  const PropInfo* prop = holder->Class().FindProp(ref.property);
  // A property that is missing or not a component reference cannot be resolved, so it is dropped
  // rather than retried forever.
  if (!prop || prop->kind != PropKind::Component) return true;
  if (TComponent* module = Application().FindModule(ref.module)) {
    // The target is null when the module lacks that component, and the property is then cleared.
    TComponent* target = module->FindComponent(ref.component);
    try {
      prop->set(*holder, PropValue(target));
    } catch (const std::exception&) {
      prop->set(*holder, PropValue(static_cast<TComponent*>(nullptr)));  // wrong kind of component
    }
    return true;
  }
  // Module not found yet: the reference counts as done only if the property already holds a
  // component; otherwise it stays pending.
  return std::get<TComponent*>(prop->get(*holder)) != nullptr;
}

}  // namespace

void ResolvePendingReferences() {
  auto& pending = PendingReferences();
  std::vector<PendingReference> kept;
  // Work on the list taken out: setting a property must not disturb it.
  const std::vector<PendingReference> current = std::exchange(pending, {});
  for (const PendingReference& ref : current) {
    // A holder destroyed since queueing has a cleared reference and is dropped.
    if (!ref.holder) continue;
    if (RecordReferences() && IsRecordedClass(ref.holder->ClassName())) Record(ref);
    if (!Resolve(ref)) kept.push_back(ref);
  }
  // References added while resolving (none today) stay behind the kept ones.
  kept.insert(kept.end(), pending.begin(), pending.end());
  // Unresolved references come first, followed by any queued during this pass.
  pending = std::move(kept);
}

}  // namespace qr2fr::qr
