// qr2fr-make-example: turns a readable report description (the text form of
// a report object with its bands and printables) into a stored report as the
// report designer writes it, so that the samples are generated, never edited
// as binary.

#include <cmath>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/rtti.h"
#include "base/text.h"
#include "qrmodel/qr_enums.h"
#include "qrmodel/stored_report_writer.h"
#include "stream/component_stream.h"
#include "stream/component_text.h"

namespace qr2fr::tools {
namespace {

using stream::ComponentRecord;
using stream::Property;
using stream::Value;
using stream::ValueType;

// Marks command-line mistakes: main prints the usage line for it and exits with 2, and an empty
// message (from -h) prints only the usage.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Typed access to the report object's properties, with clear errors for a
// value of the wrong kind.
class ReportProperties {
 public:
  // Holds a reference, so the record must outlive this object. Each getter returns nullopt (or an
  // empty vector) when the property is absent, and throws through Fail when it is present with the
  // wrong kind of value.
  explicit ReportProperties(const ComponentRecord& report) : report_(report) {}

  const Value* Find(std::string_view name) const {
    const Property* p = stream::FindProperty(report_.properties, name);
    return p ? &p->value : nullptr;
  }

  std::optional<std::int64_t> Integer(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return std::nullopt;
    if (!v->IsInteger()) Fail(name, "an integer");
    return v->integer;
  }

  std::optional<bool> Boolean(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return std::nullopt;
    if (v->type != ValueType::True && v->type != ValueType::False) Fail(name, "True or False");
    return v->type == ValueType::True;
  }

  std::optional<std::string> Text(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return std::nullopt;
    return TextOf(*v, name);
  }

  // A plain integer is taken as the ordinal directly; an identifier is looked up in info, and an
  // unknown one fails the same way as a value of the wrong kind.
  std::optional<std::int64_t> Ordinal(std::string_view name, const EnumInfo& info) const {
    const Value* v = Find(name);
    if (!v) return std::nullopt;
    if (v->IsInteger()) return v->integer;
    if (v->type != ValueType::Ident) Fail(name, "an identifier of " + std::string(info.typeName));
    const auto ordinal = info.Ordinal(v->bytes);
    if (!ordinal) Fail(name, "an identifier of " + std::string(info.typeName));
    return *ordinal;
  }

  // Integers also written by name (colours, character sets).
  std::optional<std::int64_t> Constant(std::string_view name, const IdentMap& idents) const {
    // Falls through to Fail both for other value kinds and for identifiers that idents doesn't
    // know.
    const Value* v = Find(name);
    if (!v) return std::nullopt;
    if (v->IsInteger()) return v->integer;
    if (v->type == ValueType::Ident)
      if (const auto value = idents.ToInt(v->bytes)) return *value;
    Fail(name, "an integer or a known identifier");
  }

  // Each member sets the bit at its ordinal, e.g. members with ordinals 0 and 2 give 0b101 = 5. An
  // empty set yields 0, not nullopt, so the callers' defaults apply only when the property is
  // absent.
  std::optional<std::int64_t> SetBits(std::string_view name, const EnumInfo& info) const {
    const Value* v = Find(name);
    if (!v) return std::nullopt;
    if (v->type != ValueType::Set) Fail(name, "a set");
    std::int64_t bits = 0;
    for (const auto& member : v->names) {
      const auto ordinal = info.Ordinal(member);
      if (!ordinal) Fail(name, "members of " + std::string(info.typeName));
      bits |= std::int64_t{1} << *ordinal;
    }
    return bits;
  }

  // Integers and extended reals both become doubles, e.g. (100 2970.5) gives {100.0, 2970.5}.
  std::vector<double> Numbers(std::string_view name) const {
    std::vector<double> out;
    const Value* v = Find(name);
    if (!v) return out;
    if (v->type != ValueType::List) Fail(name, "a list of numbers");
    for (const Value& item : v->items) {
      if (item.IsInteger())
        out.push_back(static_cast<double>(item.integer));
      else if (item.type == ValueType::Extended)
        out.push_back(item.real);
      else
        Fail(name, "a list of numbers");
    }
    return out;
  }

  std::vector<std::string> Lines(std::string_view name) const {
    std::vector<std::string> out;
    const Value* v = Find(name);
    if (!v) return out;
    if (v->type != ValueType::List) Fail(name, "a list of strings");
    for (const Value& item : v->items) out.push_back(TextOf(item, name));
    return out;
  }

  [[noreturn]] static void Fail(std::string_view name, const std::string& expected) {
    throw std::runtime_error("property " + std::string(name) + " must be " + expected);
  }

  // Wide and UTF-8 strings are converted to the report code page; other string kinds are returned
  // as their stored bytes.
  static std::string TextOf(const Value& v, std::string_view name) {
    if (v.type == ValueType::WString) return ReportCodePage().FromUtf16(v.wide);
    if (v.type == ValueType::Utf8String) return ReportCodePage().FromUtf8(v.bytes);
    if (!v.IsString()) Fail(name, "a string");
    return v.bytes;
  }

 private:
  const ComponentRecord& report_;
};

// A record counts as a report if it has Page.Values, or if its class name matches either class
// name ignoring ASCII case.
bool IsReport(const ComponentRecord& r) {
  return stream::FindProperty(r.properties, "Page.Values") ||
         SameTextAscii(r.className, "TDesignQuickReport") ||
         SameTextAscii(r.className, "TQuickRep");
}

// Searches depth first in preorder: the record itself is checked first, then the children in
// order, and the first match wins.
const ComponentRecord* FindReport(const ComponentRecord& r) {
  if (IsReport(r)) return &r;
  for (const auto& child : r.children)
    if (const ComponentRecord* found = FindReport(child)) return found;
  return nullptr;
}

qr::ReportSettings SettingsOf(const ComponentRecord& report) {
  const ReportProperties p(report);
  qr::ReportSettings s;
  s.componentName = report.name;
  s.title = p.Text("ReportTitle").value_or("");
  // An absent or nil DataSet leaves the dataset fields at their defaults; Form1.Query1 becomes
  // datasetName Query1 with datasetRef -1.
  if (const Value* ds = p.Find("DataSet"); ds && ds->type != ValueType::Nil) {
    if (ds->type != ValueType::Ident) ReportProperties::Fail("DataSet", "a component reference");
    // The loader looks the report's dataset up by its bare component name.
    const std::size_t dot = ds->bytes.rfind('.');
    s.datasetRef = -1;
    s.datasetName = dot == std::string::npos ? ds->bytes : ds->bytes.substr(dot + 1);
  }

  s.frameColor =
      static_cast<std::uint32_t>(p.Constant("Frame.Color", qr::ColorIdents()).value_or(0));
  s.frameBottom = p.Boolean("Frame.DrawBottom").value_or(false);
  s.frameLeft = p.Boolean("Frame.DrawLeft").value_or(false);
  s.frameRight = p.Boolean("Frame.DrawRight").value_or(false);
  s.frameTop = p.Boolean("Frame.DrawTop").value_or(false);
  s.framePenStyle =
      static_cast<std::uint8_t>(p.Ordinal("Frame.Style", qr::PenStyleInfo()).value_or(0));
  s.frameWidth = static_cast<std::int16_t>(p.Integer("Frame.Width").value_or(1));
  // When Options is absent, the default is first-page header plus last-page footer; a present but
  // empty set gives 0.
  s.options = static_cast<std::uint8_t>(p.SetBits("Options", qr::ReportOptionInfo())
                                            .value_or(qr::kFirstPageHeader | qr::kLastPageFooter));

  // Page values are tenths of a millimetre in the text form and in the
  // report's units in the stored settings.
  s.units = static_cast<std::uint8_t>(p.Ordinal("Units", qr::UnitInfo()).value_or(0));
  // Divides the tenths of a millimetre: MM (ordinal 0) has 10 per unit and Inches (ordinal 1) has
  // 254. For example, a length of 2970 becomes 297 mm, or 2970/254 ≈ 11.69 inches.
  double perUnit = 0;
  switch (s.units) {
    case 0:
      perUnit = 10;
      break;
    case 1:
      perUnit = 254;
      break;
    default:
      throw std::runtime_error("Units " + std::string(qr::UnitInfo().Name(s.units)) +
                               " is not supported; use MM or Inches");
  }
  std::vector<double> page = p.Numbers("Page.Values");
  // Order of the seven values: bottom margin, length, top margin, width, left margin, right
  // margin, column space.
  if (page.empty()) page = {100, 2970, 100, 2100, 100, 100, 0};  // A4 portrait
  if (page.size() != 7)
    ReportProperties::Fail("Page.Values", "a list of seven numbers (tenths of a millimetre)");
  // Conversion happens only after the count check, so the field assignments below always index
  // within the seven values.
  for (double& v : page) v /= perUnit;
  s.bottomMargin = page[0];
  s.length = page[1];
  s.topMargin = page[2];
  s.width = page[3];
  s.leftMargin = page[4];
  s.rightMargin = page[5];
  s.columnSpace = page[6];
  s.columns = static_cast<std::uint16_t>(p.Integer("Page.Columns").value_or(1));
  s.orientation =
      static_cast<std::uint8_t>(p.Ordinal("Page.Orientation", qr::OrientationInfo()).value_or(0));
  s.paperSize =
      static_cast<std::uint8_t>(p.Ordinal("Page.PaperSize", qr::PaperSizeInfo()).value_or(9));
  s.ruler = p.Boolean("Page.Ruler").value_or(true);

  s.copies = static_cast<std::uint16_t>(p.Integer("PrinterSettings.Copies").value_or(1));
  s.duplex = p.Boolean("PrinterSettings.Duplex").value_or(false);
  s.outputBin =
      static_cast<std::uint8_t>(p.Ordinal("PrinterSettings.OutputBin", qr::BinInfo()).value_or(0));
  s.snapToGrid = p.Boolean("SnapToGrid").value_or(true);
  s.zoom = static_cast<std::uint32_t>(p.Integer("Zoom").value_or(100));
  s.description = p.Lines("Description.Strings");

  s.fontColor = static_cast<std::uint32_t>(p.Constant("Font.Color", qr::ColorIdents()).value_or(0));
  // With the default height of -13 and no Font.Size, the size below is lround(13 * 72 / 96) =
  // lround(9.75) = 10 points.
  s.fontHeight = static_cast<std::int16_t>(p.Integer("Font.Height").value_or(-13));
  s.fontPitch = static_cast<std::uint8_t>(p.Ordinal("Font.Pitch", qr::FontPitchInfo()).value_or(0));
  // Points from the pixel height at 96 pixels per inch when no size is given.
  s.fontSize = static_cast<std::int16_t>(
      p.Integer("Font.Size").value_or(std::lround(std::abs(s.fontHeight) * 72.0 / 96.0)));
  s.fontStyle =
      static_cast<std::uint16_t>(p.SetBits("Font.Style", qr::FontStyleInfo()).value_or(0));
  s.fontName = p.Text("Font.Name").value_or("Arial");
  s.fontNameWithCharset = true;
  s.fontCharset =
      static_cast<std::uint8_t>(p.Constant("Font.Charset", qr::CharsetIdents()).value_or(1));
  s.hint = p.Text("Hint").value_or("");
  return s;
}

// Matches any of three rich-text class names, ignoring ASCII case.
bool IsRichText(const ComponentRecord& r) {
  return SameTextAscii(r.className, "TQRDesignRichtext") ||
         SameTextAscii(r.className, "TQRRichText") || SameTextAscii(r.className, "TPsQRRichText");
}

struct RichTextContent {
  std::string name;
  std::string rtf;
};

// Rich text travels in its own records, not as a property: takes the lines
// out of each rich-text object, naming unnamed ones as the designer does.
void CollectRichTexts(ComponentRecord& r, std::vector<RichTextContent>& out) {
  // Only the first Lines.Strings property is taken. It is erased so it isn't written again as an
  // ordinary property, and break stops the loop before the erased iterator is advanced. An unnamed
  // object is numbered by the count already collected, named ones included, e.g. ___RichText3 when
  // two came before.
  if (IsRichText(r)) {
    auto& props = r.properties;
    for (auto it = props.begin(); it != props.end(); ++it) {
      if (!SameTextAscii(it->name, "Lines.Strings")) continue;
      if (r.name.empty()) r.name = "___RichText" + std::to_string(out.size() + 1);
      std::vector<std::string> lines;
      for (const Value& line : it->value.items)
        lines.push_back(ReportProperties::TextOf(line, "Lines.Strings"));
      out.push_back({r.name, JoinLines(lines)});
      props.erase(it);
      break;
    }
  }
  // Recurses whether or not this record was rich text, so nested rich texts are collected in
  // preorder.
  for (ComponentRecord& child : r.children) CollectRichTexts(child, out);
}

// Throws when the file can't be opened; otherwise returns all of its bytes unchanged.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// root is const, so the report is copied before CollectRichTexts renames objects and erases
// properties; settings are read from the copy before those edits.
std::string MakeStoredReport(std::string_view description,
                             const std::optional<std::string>& script) {
  const ComponentRecord root = stream::ParseComponentText(description);
  const ComponentRecord* found = FindReport(root);
  if (!found) throw std::runtime_error("the description holds no report object");
  ComponentRecord report = *found;
  const qr::ReportSettings settings = SettingsOf(report);

  std::vector<RichTextContent> richTexts;
  // Only the report's children are scanned, because the report object itself is stored through its
  // settings, not as a component.
  for (ComponentRecord& child : report.children) CollectRichTexts(child, richTexts);

  qr::StoredReportWriter writer;
  // The writer gets title and settings, then the script split into lines, the rich texts in
  // collection order, and last the edited children; Take returns the finished bytes.
  writer.Title(settings.title).Settings(settings);
  if (script) writer.Script(SplitLines(*script));
  for (const auto& rich : richTexts) writer.RichText(rich.name, rich.rtf);
  writer.Components(report.children);
  return writer.Take();
}

// --script consumes the next argument, and -h or --help throws an empty EUsage. Every other
// argument is a file, and exactly two are required, input before output, placed anywhere around
// --script.
int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::string> scriptPath;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--script") {
      if (++i == args.size()) throw EUsage("--script needs a file");
      scriptPath = args[i];
    } else if (args[i] == "-h" || args[i] == "--help") {
      throw EUsage("");
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) throw EUsage("expected an input and an output file");

  std::optional<std::string> script;
  if (scriptPath) script = ReadFile(*scriptPath);
  std::string stored;
  // Parse errors get the input file name as a prefix; other errors pass through unchanged.
  try {
    stored = MakeStoredReport(ReadFile(files[0]), script);
  } catch (const stream::EParseError& e) {
    throw std::runtime_error(files[0] + ": " + e.what());
  }
  // The stream is checked after close, so a failure in writing or in the final flush is also
  // reported.
  std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
  out.write(stored.data(), static_cast<std::streamsize>(stored.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + files[1]);
  return 0;
}

}  // namespace
}  // namespace qr2fr::tools

// Exit code 0 on success, 2 for usage errors and 1 for any other exception, each message prefixed
// with the tool name.
int main(int argc, char** argv) {
  try {
    return qr2fr::tools::Run(argc, argv);
  } catch (const qr2fr::tools::EUsage& e) {
    if (*e.what()) std::cerr << "qr2fr-make-example: " << e.what() << "\n";
    std::cerr << "usage: qr2fr-make-example IN.dfm OUT.qrs [--script FILE]\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "qr2fr-make-example: " << e.what() << "\n";
    return 1;
  }
}
