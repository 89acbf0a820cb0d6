// The account of a conversion: what became of every band and printable
// object that was read, and of every report of a run, so that an operator can
// tell afterwards what was left out and where.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr2fr {

class TComponent;
class TForm;

// Why an object did not reach the converted report. The keys are stable:
// scripts read them from the account file.
enum class LeftOutReason {
  UnknownClass,         // no conversion for its class
  InsideLeftOutObject,  // stored inside an object that was left out
  OutsideAnyBand,       // lies on the report, and is not of a class taken from there
  EmptyBandSkipped,     // a band without objects, with empty bands skipped
  InsidePrintable,      // placed inside another printable object
  NotOnReport,          // neither on the report nor on one of its bands
};
std::string_view ReasonKey(LeftOutReason reason);

// A stored property the output has no place for, with its value as stored.
struct NotKeptProperty {
  std::string property;  // dotted as stored ("Pen.Mode")
  std::string value;     // as the stored report writes it ("pmXor", "clRed", "2")
  bool operator==(const NotKeptProperty&) const = default;
};

struct AccountedObject {
  std::string className;
  std::string name;
  std::string parent;  // the holding band or object; kReportParent for the report
  bool band = false;
  bool converted = false;
  std::string outputName;                              // converted: its name in the output
  LeftOutReason reason = LeftOutReason::UnknownClass;  // left out: why
  std::vector<NotKeptProperty> notKept;                // converted: what it lost on the way
};

// Parent name written for objects that lie on the report itself.
inline constexpr std::string_view kReportParent = "(report)";

// What became of one report of a run.
enum class ReportOutcome {
  Converted,         // converted (and, in a batch, written back)
  AlreadyConverted,  // began with "<?xml"
  Empty,             // no stored report
  NotConverted,      // the stored report gives no page; see detail
  Failed,            // an error stopped its conversion (in a batch, the run); see detail
};
std::string_view OutcomeKey(ReportOutcome outcome);

struct ObjectCounts {
  std::size_t read = 0;
  std::size_t converted = 0;
};

struct ReportAccount {
  std::string report;  // the report's name (file or acReport)
  std::string form;    // acFormName, in a batch
  ReportOutcome outcome = ReportOutcome::Converted;
  std::string detail;                    // why it was not converted
  std::vector<AccountedObject> objects;  // in the order they were loaded
  // What the report itself held that the output does not carry as such
  // ("script not converted: 3 lines kept as a comment").
  std::vector<std::string> notConverted;
  std::vector<std::string> messages;  // each once, in the reports' code page
  std::size_t sizeBefore = 0;         // bytes of the stored report
  std::size_t sizeAfter = 0;          // bytes of the document written
  double seconds = 0;
  // How much the converted report's drawing differs from the stored one's,
  // from 0 (the same) to 1; measured only when a run draws its reports.
  std::optional<double> difference;

  ObjectCounts Bands() const;
  ObjectCounts Objects() const;  // printable objects (everything but bands)
  std::size_t LeftOutCount() const;
  std::size_t NotKeptCount() const;  // properties, over all objects
  void AddMessage(std::string_view text);
};

// How many reports of a run came to each outcome.
struct OutcomeCounts {
  int converted = 0;
  int alreadyConverted = 0;
  int empty = 0;
  int notConverted = 0;
  int failed = 0;
};
// Counts one more report of the given outcome.
void AddOutcome(OutcomeCounts& counts, ReportOutcome outcome);
OutcomeCounts CountOutcomes(const std::vector<ReportAccount>& reports);

// Left-out objects of a whole run by class, for the summary line.
std::map<std::string, std::size_t> LeftOutByClass(const std::vector<ReportAccount>& reports);

// Properties not kept over a whole run, by property name.
std::map<std::string, std::size_t> NotKeptByProperty(const std::vector<ReportAccount>& reports);

// One line for people: "412 converted, 30 already converted, 2 empty,
// 3 not converted; 17 objects left out (TQRChart 12, TQRPBand 5)", and when
// there are any, "; 4 properties not kept (Pen.Mode 3, Frame.Color 1)" and
// "; 2 reports with a part not converted".
std::string SummaryLine(const std::vector<ReportAccount>& reports);

// Collects, during one conversion pass, what became of each object.
class ObjectLedger {
 public:
  // Forgets the last pass; room is made for the objects the next one sees.
  void Clear(std::size_t expectedObjects);
  // A later word on an object replaces an earlier one.
  void Converted(const TComponent& object, std::string outputName);
  void LeftOut(const TComponent& object, LeftOutReason reason);
  // The object converted without this stored property (its value taken
  // from the object through its class metadata).
  void NotKept(const TComponent& object, std::string_view property);

  // Every band and printable object the holder owns, in ownership order;
  // objects the pass did not reach get the reason their place explains, and
  // the message for an unknown class when nothing else gave one.
  std::vector<AccountedObject> Settle(const TForm& holder);

 private:
  struct Outcome {
    bool converted;
    std::string outputName;
    LeftOutReason reason;
  };
  // Which object an outcome is about. Settle sorts these small entries by
  // object (then by telling order) and finds each object by binary search:
  // no allocation per object, and cheap in reports of many thousands.
  struct Word {
    const TComponent* object;
    std::size_t outcome;
  };
  void Tell(const TComponent& object, Outcome outcome);
  // The last outcome told about object, once the words are sorted.
  Outcome* LastWord(const TComponent* object);
  // Moves the losses told about object, once sorted, into notKept.
  void TakeLosses(const TComponent& object, std::vector<NotKeptProperty>& notKept);

  struct Loss {
    const TComponent* object;
    NotKeptProperty property;
  };

  std::vector<Outcome> outcomes_;  // in telling order
  std::vector<Word> words_;
  std::vector<Loss> losses_;  // few; sorted by object when settled
};

}  // namespace qr2fr
