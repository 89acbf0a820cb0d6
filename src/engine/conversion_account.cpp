#include "engine/conversion_account.h"

#include <algorithm>

#include "base/application.h"
#include "base/messages.h"
#include "base/rtti.h"
#include "engine/conversion_steps.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/qr_registry.h"
#include "qrmodel/qr_report.h"

namespace qr2fr {

std::string_view ReasonKey(LeftOutReason reason) {
  switch (reason) {
    case LeftOutReason::UnknownClass:
      return "unknown-class";
    case LeftOutReason::InsideLeftOutObject:
      return "inside-left-out-object";
    case LeftOutReason::OutsideAnyBand:
      return "outside-any-band";
    case LeftOutReason::EmptyBandSkipped:
      return "empty-band-skipped";
    case LeftOutReason::InsidePrintable:
      return "inside-printable";
    case LeftOutReason::NotOnReport:
      return "not-on-report";
  }
  return "unknown-class";
}

std::string_view OutcomeKey(ReportOutcome outcome) {
  switch (outcome) {
    case ReportOutcome::Converted:
      return "converted";
    case ReportOutcome::AlreadyConverted:
      return "already-converted";
    case ReportOutcome::Empty:
      return "empty";
    case ReportOutcome::NotConverted:
      return "not-converted";
    case ReportOutcome::Failed:
      return "failed";
  }
  return "failed";
}

namespace {

ObjectCounts Count(const std::vector<AccountedObject>& objects, bool bands) {
  ObjectCounts counts;
  for (const AccountedObject& o : objects) {
    if (o.band != bands) continue;
    ++counts.read;
    if (o.converted) ++counts.converted;
  }
  return counts;
}

std::string ParentName(const TControl& control) {
  const TControl* parent = control.Parent();
  if (!parent) return std::string();
  if (MetaCast<qr::TQuickRep>(parent) && parent->Name().empty()) return std::string(kReportParent);
  return parent->Name();
}

bool IsBandClass(const std::string& className) {
  const ClassInfo* info = qr::QrClassRegistry().Find(className);
  return info && info->InheritsFrom(qr::TQRCustomBand::StaticClass());
}

}  // namespace

ObjectCounts ReportAccount::Bands() const {
  return Count(objects, true);
}

ObjectCounts ReportAccount::Objects() const {
  return Count(objects, false);
}

std::size_t ReportAccount::LeftOutCount() const {
  return static_cast<std::size_t>(std::count_if(
      objects.begin(), objects.end(), [](const AccountedObject& o) { return !o.converted; }));
}

void ReportAccount::AddMessage(std::string_view text) {
  // Both passes of a conversion report the same objects.
  if (std::find(messages.begin(), messages.end(), text) == messages.end())
    messages.emplace_back(text);
}

OutcomeCounts CountOutcomes(const std::vector<ReportAccount>& reports) {
  OutcomeCounts counts;
  for (const ReportAccount& report : reports) {
    switch (report.outcome) {
      case ReportOutcome::Converted:
        ++counts.converted;
        break;
      case ReportOutcome::AlreadyConverted:
        ++counts.alreadyConverted;
        break;
      case ReportOutcome::Empty:
        ++counts.empty;
        break;
      case ReportOutcome::NotConverted:
        ++counts.notConverted;
        break;
      case ReportOutcome::Failed:
        ++counts.failed;
        break;
    }
  }
  return counts;
}

std::map<std::string, std::size_t> LeftOutByClass(const std::vector<ReportAccount>& reports) {
  std::map<std::string, std::size_t> byClass;
  for (const ReportAccount& report : reports)
    for (const AccountedObject& o : report.objects)
      if (!o.converted) ++byClass[o.className];
  return byClass;
}

std::string SummaryLine(const std::vector<ReportAccount>& reports) {
  const OutcomeCounts counts = CountOutcomes(reports);
  std::string line = std::to_string(counts.converted) + " converted, " +
                     std::to_string(counts.alreadyConverted) + " already converted, " +
                     std::to_string(counts.empty) + " empty, " +
                     std::to_string(counts.notConverted) + " not converted";
  if (counts.failed) line += ", " + std::to_string(counts.failed) + " failed";

  const auto byClass = LeftOutByClass(reports);
  std::vector<std::pair<std::string, std::size_t>> classes(byClass.begin(), byClass.end());
  std::stable_sort(classes.begin(), classes.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::size_t total = 0;
  for (const auto& [name, count] : classes) total += count;
  if (total == 0) return line + "; no objects left out";
  line += "; " + std::to_string(total) + (total == 1 ? " object" : " objects") + " left out (";
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (i) line += ", ";
    line += classes[i].first + " " + std::to_string(classes[i].second);
  }
  return line + ")";
}

void ObjectLedger::Clear(std::size_t expectedObjects) {
  outcomes_.clear();
  words_.clear();
  outcomes_.reserve(expectedObjects);
  words_.reserve(expectedObjects);
}

void ObjectLedger::Tell(const TComponent& object, Outcome outcome) {
  words_.push_back({&object, outcomes_.size()});
  outcomes_.push_back(std::move(outcome));
}

void ObjectLedger::Converted(const TComponent& object, std::string outputName) {
  Tell(object, {true, std::move(outputName), LeftOutReason::UnknownClass});
}

void ObjectLedger::LeftOut(const TComponent& object, LeftOutReason reason) {
  Tell(object, {false, std::string(), reason});
}

ObjectLedger::Outcome* ObjectLedger::LastWord(const TComponent* object) {
  const auto after = std::upper_bound(
      words_.begin(), words_.end(), object,
      [](const TComponent* key, const Word& word) { return std::less<>()(key, word.object); });
  if (after == words_.begin() || std::prev(after)->object != object) return nullptr;
  return &outcomes_[std::prev(after)->outcome];
}

std::vector<AccountedObject> ObjectLedger::Settle(const TForm& holder) {
  std::sort(words_.begin(), words_.end(), [](const Word& a, const Word& b) {
    return a.object != b.object ? std::less<>()(a.object, b.object) : a.outcome < b.outcome;
  });
  std::vector<AccountedObject> objects;
  objects.reserve(holder.ComponentCount());
  for (std::size_t i = 0; i < holder.ComponentCount(); ++i) {
    const auto* control = MetaCast<TControl>(&holder.Components(i));
    if (!control || !qr::IsBandOrPrintable(control->Class())) continue;
    const auto* unknown = MetaCast<qr::TQRUnknownPrintable>(control);

    AccountedObject entry;
    entry.className = std::string(control->ClassName());
    entry.name = control->Name();
    entry.parent = ParentName(*control);
    entry.band = MetaCast<qr::TQRCustomBand>(control) || (unknown && unknown->StandsLikeBand());
    if (Outcome* told = LastWord(control)) {
      entry.converted = told->converted;
      entry.outputName = std::move(told->outputName);
      entry.reason = told->reason;
    } else if (MetaCast<qr::TQRCustomBand>(control)) {
      entry.reason = LeftOutReason::NotOnReport;  // every band of the report is reached
    } else if (!IsConvertible(*control)) {
      // Nothing said a word about it yet, and nothing could convert it.
      ShowMessage("Unknown object type: " + entry.className + " (" + entry.name + ")");
      entry.reason = LeftOutReason::UnknownClass;
    } else if (MetaCast<qr::TQuickRep>(control->Parent())) {
      entry.reason = LeftOutReason::OutsideAnyBand;
    } else if (MetaCast<qr::TQRPrintable>(control->Parent())) {
      entry.reason = LeftOutReason::InsidePrintable;
    } else {
      entry.reason = LeftOutReason::NotOnReport;
    }
    const std::string holderName = entry.name;
    objects.push_back(std::move(entry));

    if (!unknown) continue;
    for (const qr::TQRContainedObject& inner : unknown->Contents) {
      AccountedObject contained;
      contained.className = inner.className;
      contained.name = inner.name;
      contained.parent = inner.parent.empty() ? holderName : inner.parent;
      contained.band = IsBandClass(inner.className);
      contained.reason = LeftOutReason::InsideLeftOutObject;
      objects.push_back(std::move(contained));
    }
  }
  return objects;
}

}  // namespace qr2fr
