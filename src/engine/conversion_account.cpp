/*
 * Builds the account of a conversion: stable keys for the reasons and outcomes, counts and a
 * summary line over the reports of a run, and the ObjectLedger that records during a pass what
 * became of each object. The ledger expects Clear first, then any number of Converted, LeftOut and
 * NotKept calls, then one Settle. Settle sorts the recorded words and losses, and only after that
 * sort can LastWord and TakeLosses search them; it then walks the holder's components in ownership
 * order, so objects never mentioned in the pass still get an entry and a reason.
 */
#include "engine/conversion_account.h"

#include <algorithm>

#include "base/application.h"
#include "base/messages.h"
#include "base/rtti.h"
#include "base/text.h"
#include "engine/conversion_steps.h"
#include "frmodel/float_text.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/qr_registry.h"
#include "qrmodel/qr_report.h"

namespace qr2fr {

// A value outside the listed enumerators falls past the switch and is keyed as an unknown class.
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

// A value outside the listed enumerators is keyed as failed.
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

// The bands flag picks which half is counted: with three band entries, two of them converted,
// Count(objects, true) gives read 3 and converted 2, and the printable entries are not looked at.
ObjectCounts Count(const std::vector<AccountedObject>& objects, bool bands) {
  ObjectCounts counts;
  for (const AccountedObject& o : objects) {
    if (o.band != bands) continue;
    ++counts.read;
    if (o.converted) ++counts.converted;
  }
  return counts;
}

// An unnamed report parent is written as kReportParent; a named one keeps its own name, and an
// object with no parent gets an empty name.
std::string ParentName(const TControl& control) {
  const TControl* parent = control.Parent();
  if (!parent) return std::string();
  if (MetaCast<qr::TQuickRep>(parent) && parent->Name().empty()) return std::string(kReportParent);
  return parent->Name();
}

// Integers are written by the property's kind: a set with names a, b and c whose value has bits 0
// and 2 gives "[a, c]"; other integers use the property's identifier table when it has a name for
// the number, else decimal digits.
std::string FormatValue(const PropInfo& prop, const PropValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    switch (prop.kind) {
      case PropKind::Boolean:
        return *number ? "True" : "False";
      case PropKind::Enumeration:
        return std::string(prop.enumInfo->Name(*number));
      case PropKind::Set: {
        std::string text = "[";
        // Only bits 0 to 62 are tested, so a set with more names lists at most 63 of them.
        for (std::size_t i = 0; i < prop.enumInfo->names.size() && i < 63; ++i) {
          if (!(*number & (std::int64_t{1} << i))) continue;
          if (text.size() > 1) text += ", ";
          text += prop.enumInfo->names[i];
        }
        return text + "]";
      }
      default:
        if (prop.idents)
          if (const auto ident = prop.idents->ToIdent(*number)) return std::string(*ident);
        return std::to_string(*number);
    }
  }
  // Other values: reals through FormatFloat, text as it is, line lists joined, and a component
  // reference by its name, empty when the reference is null.
  if (const auto* real = std::get_if<double>(&value)) return FormatFloat(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* lines = std::get_if<std::vector<std::string>>(&value)) return JoinLines(*lines);
  if (const auto* component = std::get_if<TComponent*>(&value))
    return *component ? (*component)->Name() : std::string();
  return std::string();
}

// The value of a stored property, dotted ("Pen.Mode"), as the stored report
// writes it; empty when the class has no such property.
std::string StoredValueText(const TComponent& object, std::string_view path) {
  // Walks the dotted path one segment at a time: for "Pen.Mode" it finds Pen, which must be of
  // object kind, moves to that object and then formats Mode. Any missing segment, a non-object
  // segment before a dot, or a final property without a getter gives an empty text.
  const TPersistent* at = &object;
  for (;;) {
    const std::size_t dot = path.find('.');
    const PropInfo* prop = at->Class().FindProp(path.substr(0, dot));
    if (!prop) return std::string();
    if (dot == std::string_view::npos) return prop->get ? FormatValue(*prop, prop->get(*at)) : "";
    if (prop->kind != PropKind::Object) return std::string();
    // Only read: the accessor is the one the loader writes through.
    at = prop->object(const_cast<TPersistent&>(*at));
    path.remove_prefix(dot + 1);
  }
}

// Names missing from the registry count as not bands.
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

// Counts left-out entries of both kinds, bands and printable objects, including the objects held
// inside left-out ones.
std::size_t ReportAccount::LeftOutCount() const {
  return static_cast<std::size_t>(std::count_if(
      objects.begin(), objects.end(), [](const AccountedObject& o) { return !o.converted; }));
}

std::size_t ReportAccount::NotKeptCount() const {
  std::size_t count = 0;
  for (const AccountedObject& o : objects) count += o.notKept.size();
  return count;
}

// A linear search keeps each message once, in the order it was first added.
void ReportAccount::AddMessage(std::string_view text) {
  // Both passes of a conversion report the same objects.
  if (std::find(messages.begin(), messages.end(), text) == messages.end())
    messages.emplace_back(text);
}

void AddOutcome(OutcomeCounts& counts, ReportOutcome outcome) {
  switch (outcome) {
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

OutcomeCounts CountOutcomes(const std::vector<ReportAccount>& reports) {
  OutcomeCounts counts;
  for (const ReportAccount& report : reports) AddOutcome(counts, report.outcome);
  return counts;
}

// Keyed by class name, so the map is in alphabetical order; entries for objects held inside
// left-out objects are counted too, since they are never converted.
std::map<std::string, std::size_t> LeftOutByClass(const std::vector<ReportAccount>& reports) {
  std::map<std::string, std::size_t> byClass;
  for (const ReportAccount& report : reports)
    for (const AccountedObject& o : report.objects)
      if (!o.converted) ++byClass[o.className];
  return byClass;
}

std::map<std::string, std::size_t> NotKeptByProperty(const std::vector<ReportAccount>& reports) {
  std::map<std::string, std::size_t> byProperty;
  for (const ReportAccount& report : reports)
    for (const AccountedObject& o : report.objects)
      for (const NotKeptProperty& p : o.notKept) ++byProperty[p.property];
  return byProperty;
}

namespace {

// "N things what (a 3, b 1)", the most frequent first.
std::string CountedList(const std::map<std::string, std::size_t>& counts, std::string_view one,
                        std::string_view many, std::string_view what) {
  // The stable sort puts higher counts first and leaves ties in the map's alphabetical order: {A
  // 1, B 3, C 1} gives "5 objects left out (B 3, A 1, C 1)". The singular word is used only when
  // the total is exactly 1.
  std::vector<std::pair<std::string, std::size_t>> items(counts.begin(), counts.end());
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::size_t total = 0;
  for (const auto& [name, count] : items) total += count;
  std::string text = std::to_string(total) + " " + std::string(total == 1 ? one : many) + " " +
                     std::string(what) + " (";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += ", ";
    text += items[i].first + " " + std::to_string(items[i].second);
  }
  return text + ")";
}

}  // namespace

std::string SummaryLine(const std::vector<ReportAccount>& reports) {
  const OutcomeCounts counts = CountOutcomes(reports);
  std::string line = std::to_string(counts.converted) + " converted, " +
                     std::to_string(counts.alreadyConverted) + " already converted, " +
                     std::to_string(counts.empty) + " empty, " +
                     std::to_string(counts.notConverted) + " not converted";
  // Failed reports are mentioned only when there are any.
  if (counts.failed) line += ", " + std::to_string(counts.failed) + " failed";

  const auto byClass = LeftOutByClass(reports);
  if (byClass.empty())
    line += "; no objects left out";
  else
    line += "; " + CountedList(byClass, "object", "objects", "left out");
  // Said only when there is something, so that "no objects left out" alone
  // still means nothing was lost.
  if (const auto byProperty = NotKeptByProperty(reports); !byProperty.empty())
    line += "; " + CountedList(byProperty, "property", "properties", "not kept");
  // Counts reports, not notes: a report with three entries in notConverted adds one.
  const auto withNotes = std::count_if(reports.begin(), reports.end(), [](const ReportAccount& r) {
    return !r.notConverted.empty();
  });
  if (withNotes > 0)
    line += "; " + std::to_string(withNotes) +
            (withNotes == 1 ? " report with a part" : " reports with a part") + " not converted";
  return line;
}

// losses_ gets no reserve, as few losses are expected.
void ObjectLedger::Clear(std::size_t expectedObjects) {
  outcomes_.clear();
  words_.clear();
  losses_.clear();
  outcomes_.reserve(expectedObjects);
  words_.reserve(expectedObjects);
}

// Each word stores the index its outcome gets in outcomes_, so sorting words_ later keeps the link
// while outcomes_ stays in telling order.
void ObjectLedger::Tell(const TComponent& object, Outcome outcome) {
  words_.push_back({&object, outcomes_.size()});
  outcomes_.push_back(std::move(outcome));
}

// The reason is filled only because the field needs a value; for a converted object Settle copies
// it but the account reads it only for left-out objects.
void ObjectLedger::Converted(const TComponent& object, std::string outputName) {
  Tell(object, {true, std::move(outputName), LeftOutReason::UnknownClass});
}

void ObjectLedger::LeftOut(const TComponent& object, LeftOutReason reason) {
  Tell(object, {false, std::string(), reason});
}

// The stored value is read from the object at the moment of telling.
void ObjectLedger::NotKept(const TComponent& object, std::string_view property) {
  losses_.push_back({&object, {std::string(property), StoredValueText(object, property)}});
}

// With words sorted by object and then by telling index, upper_bound lands just past all words
// about object, so the one before it is the latest: words for X at outcomes 2 and 5 yield outcome
// 5. An object never told about gets null.
ObjectLedger::Outcome* ObjectLedger::LastWord(const TComponent* object) {
  const auto after = std::upper_bound(
      words_.begin(), words_.end(), object,
      [](const TComponent* key, const Word& word) { return std::less<>()(key, word.object); });
  if (after == words_.begin() || std::prev(after)->object != object) return nullptr;
  return &outcomes_[std::prev(after)->outcome];
}

// equal_range needs losses_ sorted by object; the stable sort keeps telling order within one
// object. A loss equal in property and value to one already taken is skipped, and taken ones are
// moved out.
void ObjectLedger::TakeLosses(const TComponent& object, std::vector<NotKeptProperty>& notKept) {
  auto [first, last] = std::equal_range(
      losses_.begin(), losses_.end(), Loss{&object, {}},
      [](const Loss& a, const Loss& b) { return std::less<>()(a.object, b.object); });
  for (auto it = first; it != last; ++it)
    if (std::find(notKept.begin(), notKept.end(), it->property) == notKept.end())
      notKept.push_back(std::move(it->property));
}

// Words are sorted by object, ties by telling order, which is the order LastWord relies on to find
// the latest word.
std::vector<AccountedObject> ObjectLedger::Settle(const TForm& holder) {
  std::sort(words_.begin(), words_.end(), [](const Word& a, const Word& b) {
    return a.object != b.object ? std::less<>()(a.object, b.object) : a.outcome < b.outcome;
  });
  std::stable_sort(losses_.begin(), losses_.end(),
                   [](const Loss& a, const Loss& b) { return std::less<>()(a.object, b.object); });
  std::vector<AccountedObject> objects;
  objects.reserve(holder.ComponentCount());
  for (std::size_t i = 0; i < holder.ComponentCount(); ++i) {
    const auto* control = MetaCast<TControl>(&holder.Components(i));
    // Only controls whose class is a band or printable class get an entry; other components are
    // passed over.
    if (!control || !qr::IsBandOrPrintable(control->Class())) continue;
    const auto* unknown = MetaCast<qr::TQRUnknownPrintable>(control);

    AccountedObject entry;
    entry.className = std::string(control->ClassName());
    entry.name = control->Name();
    entry.parent = ParentName(*control);
    // Unknown printables that stand like a band are counted with the bands.
    entry.band = MetaCast<qr::TQRCustomBand>(control) || (unknown && unknown->StandsLikeBand());
    if (Outcome* told = LastWord(control)) {
      entry.converted = told->converted;
      entry.outputName = std::move(told->outputName);
      entry.reason = told->reason;
      // Only converted objects carry their losses; a left-out object's losses are dropped.
      if (entry.converted) TakeLosses(*control, entry.notKept);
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
    // The name is copied before entry is moved into the list, for the contained objects below.
    const std::string holderName = entry.name;
    objects.push_back(std::move(entry));

    // Objects stored inside an unknown printable follow it in the list, each left out as inside a
    // left-out object, with the holder's name as parent when their own parent name is empty.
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
