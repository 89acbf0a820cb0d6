/*
 * Loads an XML report document into a TfrxReport, replacing what it held. DocumentReader parses
 * the text with pugixml and requires the first element to be <TfrxReport>. It then resets the
 * report and turns attributes into properties and child elements into components created through
 * the class registry. Unknown classes and attributes are kept, so writing the report again puts
 * them back. Component-valued properties are queued and resolved only once every component exists.
 * The result is a ReportXmlReading that lists what a resave changes; on an EXmlReportError or
 * other std::exception the report is reset before the error goes on.
 */
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "base/codepage.h"
#include "base/rtti.h"
#include "base/text.h"
#include "frmodel/float_text.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_registry.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "frmodel/report_xml_internal.h"
#include "stream/component_stream.h"

namespace qr2fr {
namespace {

// Elements directly under the root are at depth 1; a child element whose depth passes 32 fails the
// read, which bounds the recursion of LoadChildren.
constexpr int kMaxDepth = 32;
// Larger magnitudes are no geometry, date or size any report holds.
constexpr double kMaxFloat = 1e15;

// Lines of a stored text: a final line break means a final empty line, so
// that the text comes back exactly as it was.
std::vector<std::string> SplitText(std::string_view text) {
  std::vector<std::string> lines;
  // An empty text has no lines at all, while "a\n" gives "a" and an empty last line.
  if (text.empty()) return lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // A CR LF pair is one line break, and a lone CR or LF is one too, so "a\r\nb" gives "a" and
      // "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

std::optional<std::int64_t> ParseInt(std::string_view text) {
  // std::from_chars takes no leading plus sign, so it is dropped here; the whole text must be a
  // number, so "12" gives 12 while "12px" or an empty text gives no value.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string DecodeHex(std::string_view hex, const std::string& what) {
  // what names the data in error messages; each pair of digits, in either case, makes one byte, so
  // "4a" and "4A" both give the byte 74.
  if (hex.size() % 2 != 0) throw EXmlReportError("Invalid " + what + ": odd number of hex digits");
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw EXmlReportError("Invalid " + what + ": '" + std::string(1, c) + "' is not a hex digit");
  };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2)
    bytes += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
  return bytes;
}

// Attribute pairs of a list entry: ` DataSet="X" DataSetName="Y"`.
std::vector<std::pair<std::string, std::string>> ParseEntry(std::string_view text) {
  // Pairs are found by looking for =" and the next quote; names are trimmed, and parsing stops at
  // the first name without a complete quoted value.
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const auto eq = text.find("=\"", i);
    if (eq == std::string_view::npos) break;
    const auto close = text.find('"', eq + 2);
    if (close == std::string_view::npos) break;
    std::string value;
    const std::string_view raw = text.substr(eq + 2, close - eq - 2);
    for (std::size_t j = 0; j < raw.size(); ++j) {
      const auto semi = raw.find(';', j);
      // A decimal character reference of one to three digits below 256, such as &#34; for a quote,
      // becomes that single byte; any other ampersand, named entities included, is copied as it
      // stands.
      if (raw[j] == '&' && j + 2 < raw.size() && raw[j + 1] == '#' &&
          semi != std::string_view::npos && semi - j <= 5) {
        if (const auto code = ParseInt(raw.substr(j + 2, semi - j - 2));
            code && *code >= 0 && *code < 256) {
          value += static_cast<char>(*code);
          j = semi;
          continue;
        }
      }
      value += raw[j];
    }
    pairs.emplace_back(std::string(Trim(text.substr(i, eq - i))), std::move(value));
    i = close + 1;
  }
  return pairs;
}

// Integers come out in decimal, floats through FormatFloat, booleans as True or False, wide and
// UTF-8 strings converted to the report code page, and every other type as its raw bytes.
std::string ValueAsText(const stream::Value& value) {
  using stream::ValueType;
  switch (value.type) {
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
      return std::to_string(value.integer);
    case ValueType::Extended:
    case ValueType::Single:
    case ValueType::Date:
      return FormatFloat(value.real);
    case ValueType::True:
      return "True";
    case ValueType::False:
      return "False";
    case ValueType::WString:
      return ReportCodePage().FromUtf16(value.wide);
    case ValueType::Utf8String:
      return ReportCodePage().FromUtf8(value.bytes);
    default:
      return value.bytes;
  }
}

// A component-valued attribute waiting for ResolveReferences: object is the component whose extras
// record a failed lookup, target the object owning the property (the component or one of its
// sub-objects), path the dotted attribute name and text the reference as read.
struct PendingRef {
  TfrxComponent* object;
  TPersistent* target;
  const PropInfo* prop;
  std::string path;
  std::string text;
};

class DocumentReader {
 public:
  DocumentReader(TfrxReport& report, std::string_view data) : report_(report), data_(data) {}

  ReportXmlReading Read() {
    pugi::xml_document doc;
    // Only escapes and the declaration are parsed, so attribute values keep their whitespace and
    // line breaks as written; the declaration is needed for its standalone attribute.
    const unsigned options = pugi::parse_escapes | pugi::parse_declaration;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(data_.data(), data_.size(), options, pugi::encoding_utf8);
    if (!parsed)
      throw EXmlReportError(std::string("Not an XML document: ") + parsed.description() + " at " +
                            Where(static_cast<std::size_t>(parsed.offset)));
    pugi::xml_node root;
    for (pugi::xml_node node : doc.children()) {
      // A declaration with standalone="no" marks the document's texts as UTF-8, which Text then
      // converts to the report code page; without it texts are taken byte for byte.
      if (node.type() == pugi::node_declaration)
        allUtf8_ = SameTextAscii(node.attribute("standalone").value(), "no");
      if (node.type() == pugi::node_element && !root) root = node;
    }
    if (!root) throw EXmlReportError("Not a report document: no root element");
    if (std::string_view(root.name()) != "TfrxReport")
      throw EXmlReportError("Not a report document: the root element is <" +
                            std::string(root.name()) + ">, not <TfrxReport>");

    // The datasets linked before reading are remembered before Reset clears the list, so
    // ResolveDataSet can still fall back to them.
    for (const TfrxReportDataSet& entry : report_.DataSets)
      if (entry.DataSet) previous_.emplace_back(entry.DataSet.get());
    report_.Reset();
    LoadAttributes(root, report_);
    LoadChildren(root, report_, 1);
    // References are resolved only after the whole tree is loaded, so a reference may name a
    // component that appears later in the document.
    ResolveReferences();
    return Reading();
  }

 private:
  // What writing the report again changes, and what it keeps unread.
  ReportXmlReading Reading() const {
    ReportXmlReading reading;
    // Nothing is reported when the document has no Version attribute.
    if (!readVersion_.empty() && readVersion_ != TfrxReport::kVersion)
      reading.changes.push_back("Version " + std::string(readVersion_) + " is written as " +
                                TfrxReport::kVersion);
    for (const auto& [name, count] : renamedTexts_)
      reading.changes.push_back(name + " of " + std::to_string(count) +
                                (count == 1 ? " object" : " objects") + " is written as Text");
    // lossyTexts_ counts texts, not characters.
    if (lossyTexts_)
      reading.changes.push_back(
          std::to_string(lossyTexts_) + (lossyTexts_ == 1 ? " text holds" : " texts hold") +
          " characters that code page " + std::to_string(ReportCodePage().Number()) +
          " lacks; they are written as ?");
    reading.keptClasses = keptObjects_;
    reading.keptAttributes = keptAttributes_;
    return reading;
  }

  // The line is 1-based and counts LF bytes before the offset; an offset beyond the data counts
  // every line but is reported as given.
  std::string Where(std::size_t offset) const {
    const std::size_t end = std::min(offset, data_.size());
    std::size_t line = 1;
    for (std::size_t i = 0; i < end; ++i)
      if (data_[i] == '\n') ++line;
    return "line " + std::to_string(line) + ", offset " + std::to_string(offset);
  }

  [[noreturn]] void Fail(pugi::xml_node node, const std::string& message) const {
    throw EXmlReportError(message + " (<" + node.name() + "> at " +
                          Where(static_cast<std::size_t>(node.offset_debug())) + ")");
  }

  std::string Text(std::string_view raw) {
    // When the document is marked UTF-8, a text that does not convert back to the same bytes is
    // counted as lossy.
    if (!allUtf8_) return std::string(raw);
    std::string text = ReportCodePage().FromUtf8(raw);
    if (ReportCodePage().ToUtf8(text) != raw) ++lossyTexts_;
    return text;
  }

  void LoadChildren(pugi::xml_node node, TfrxComponent& parent, int depth) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (depth > kMaxDepth) Fail(child, "Objects nested too deeply");
      const ClassInfo* info = FrClassRegistry().Find(child.name());
      // A class is used only when the registry can create it and it is a TfrxComponent but not a
      // TfrxReport, so a nested report element is kept as an unknown object like any unregistered
      // name.
      const bool usable = info && info->create &&
                          info->InheritsFrom(TfrxComponent::StaticClass()) &&
                          !info->InheritsFrom(TfrxReport::StaticClass());
      if (!usable) {
        // Kept as it was read, so that a resave loses nothing.
        auto& kept = report_.Create<TfrxUnknownObject>(child.name());
        kept.SetParent(&parent);
        KeepAttributes(child, kept);
        ++keptObjects_[child.name()];
        // Children of an unknown object are still loaded, known classes becoming real components
        // under it.
        LoadChildren(child, kept, depth + 1);
        continue;
      }
      auto created = info->create();
      auto* object = MetaCast<TfrxComponent>(created.get());
      // The report takes ownership through InsertComponent before the object is parented and
      // filled.
      report_.InsertComponent(std::move(created));
      object->SetParent(&parent);
      LoadAttributes(child, *object);
      LoadChildren(child, *object, depth + 1);
    }
  }

  // The font is written as a whole group; a name missing from a group that
  // is there was empty, not the constructor's default.
  static void ClearFontNameOfWrittenGroup(pugi::xml_node node, TfrxComponent& object) {
    // Example: with Font.Size but no Font.Name among the attributes the font name is cleared; with
    // no Font. attribute at all the constructor's name stays.
    bool group = false;
    for (pugi::xml_attribute attribute : node.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "Font.Name") return;
      group = group || StartsWithAscii(name, "Font.");
    }
    const PropInfo* prop = object.Class().FindProp("Font");
    if (!group || !prop || prop->kind != PropKind::Object) return;
    static_cast<TfrxFont*>(prop->object(object))->Name.clear();
  }

  // Every attribute of an object of unknown class, the name included when
  // it can be the object's own.
  void KeepAttributes(pugi::xml_node node, TfrxComponent& object) {
    // after holds the name of the attribute before the current one (empty for the first), which
    // the writer uses to put a kept attribute back in the same place.
    std::string after;
    for (pugi::xml_attribute attribute : node.attributes()) {
      const std::string_view name = attribute.name();
      // Only a leading Name attribute of a still unnamed object can become its name; any later
      // Name is kept as an attribute.
      if (name == "Name" && object.Name().empty() && after.empty()) {
        try {
          object.SetName(Text(attribute.value()));
          after = name;
          continue;
        } catch (const std::exception&) {
          // Not a name the model accepts: kept as an attribute.
        }
      }
      Keep(object, after, name, attribute.value());
      after = name;
    }
  }

  void Keep(TfrxComponent& object, const std::string& after, std::string_view name,
            std::string_view value) {
    // Memo texts are UTF-8 in every document; other texts follow its encoding.
    const bool utf8 = name == "Text" || name.ends_with(".UTF8");
    object.MutableExtras().KeptAttributes.push_back(
        {after, std::string(name), utf8 ? std::string(value) : Text(value)});
    ++keptAttributes_;
  }

  // Attributes are applied in document order; what the model cannot take is kept with the name of
  // the attribute before it, and any exception becomes an error naming the element and its line.
  void LoadAttributes(pugi::xml_node node, TfrxComponent& object) {
    ClearFontNameOfWrittenGroup(node, object);
    auto* memo = MetaCast<TfrxCustomMemoView>(&object);
    std::string after;
    for (pugi::xml_attribute attribute : node.attributes()) {
      const std::string_view name = attribute.name();
      const std::string_view value = attribute.value();
      try {
        bool known = true;
        if (name == "Name") {
          if (&object != &report_) {
            object.SetName(Text(value));
          } else {
            known = false;  // the old library's empty report name
          }
        } else if (name == "PropData") {
          if (&object == &report_) {
            // The report's PropData holds its dataset list, variables, styles and other blocks, a
            // rich view's its rich text; on any other object it is kept as an unknown attribute.
            ReadReportPropData(value);
          } else if (auto* rich = MetaCast<TfrxRichView>(&object)) {
            ReadRichPropData(*rich, value);
          } else {
            known = false;
          }
        } else if (memo && (name == "Text" || name == "Memo.UTF8")) {
          memo->Memo = SplitText(ReportCodePage().FromUtf8(value));
          if (name != "Text") ++renamedTexts_[std::string(name)];
        } else if (memo && name == "Memo.Text") {
          memo->Memo = SplitText(Text(value));
          ++renamedTexts_[std::string(name)];
        } else {
          // readVersion_ views text inside the pugixml document, which lives only until Read
          // returns; Reading uses it before then.
          if (&object == &report_ && name == "Version") readVersion_ = value;
          known = SetProperty(object, name, value);
        }
        if (!known) Keep(object, after, name, value);
        after = name;
      } catch (const EXmlReportError& e) {
        Fail(node, e.what());
      } catch (const std::exception& e) {
        Fail(node, "Invalid value of " + std::string(name) + ": " + e.what());
      }
    }
  }

  // Whether the path is a property of ours (set then) or not.
  bool SetProperty(TfrxComponent& object, std::string_view path, std::string_view value) {
    TPersistent* target = &object;
    const ClassInfo* info = &object.Class();
    std::string_view rest = path;
    while (true) {
      // The whole remaining path is tried first, so a property whose own name holds a dot wins; an
      // attribute naming an Object property itself, with no dot, is kept.
      if (const PropInfo* prop = info->FindProp(rest); prop && prop->kind != PropKind::Object) {
        Assign(object, *target, *prop, std::string(path), value);
        break;
      }
      const auto dot = rest.find('.');
      if (dot == std::string_view::npos) return false;
      const PropInfo* prop = info->FindProp(rest.substr(0, dot));
      if (!prop) return false;
      const std::string_view tail = rest.substr(dot + 1);
      if (prop->kind == PropKind::StringList && SameTextAscii(tail, "Text")) {
        prop->set(*target, PropValue(SplitText(Text(value))));
        break;
      }
      if (prop->kind != PropKind::Object) return false;
      target = prop->object(*target);
      info = prop->objectClass;
      rest = tail;
    }
    // The library's font change handler: a view or band given a font of its
    // own stops following its parent's.
    if (StartsWithAscii(path, "Font."))
      if (const PropInfo* parentFont = object.Class().FindProp("ParentFont"))
        parentFont->set(object, PropValue(std::int64_t{0}));
    return true;
  }

  // Values the writer would leave out as defaults, which the document wrote.
  static bool HoldsDefault(const TPersistent& target, const PropInfo& prop,
                           std::string_view value) {
    // The check runs after assigning: numeric kinds compare the value now held with the declared
    // default, while strings and component references count as default when the written text is
    // empty.
    switch (prop.kind) {
      case PropKind::Integer:
      case PropKind::Set:
      case PropKind::Boolean:
      case PropKind::Enumeration:
        return prop.defaultValue && std::get<std::int64_t>(prop.get(target)) == *prop.defaultValue;
      case PropKind::Float:
        return prop.floatDefault && std::get<double>(prop.get(target)) == *prop.floatDefault;
      case PropKind::String:
      case PropKind::Component:
        return value.empty();
      case PropKind::StringList:
      case PropKind::Object:
        return false;
    }
    return false;
  }

  void Assign(TfrxComponent& object, TPersistent& target, const PropInfo& prop,
              const std::string& path, std::string_view value) {
    // The message quotes at most the first 40 characters of the value.
    auto bad = [&]() -> EXmlReportError {
      return EXmlReportError("Invalid value of " + path + ": \"" +
                             std::string(value.substr(0, 40)) + "\"");
    };
    switch (prop.kind) {
      case PropKind::Integer: {
        auto number = ParseInt(value);
        // A number or, where the property has identifiers, a named constant.
        if (!number && prop.idents) number = prop.idents->ToInt(value);
        // Values from INT32_MIN up to UINT32_MAX pass and are stored as signed 32 bits, so
        // 4294967295 becomes -1 and 2147483648 becomes -2147483648.
        if (!number || *number < INT32_MIN || *number > UINT32_MAX) throw bad();
        // Colours above $7FFFFFFF are the same 32 bits written unsigned.
        prop.set(target, PropValue(static_cast<std::int64_t>(
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(*number)))));
        break;
      }
      case PropKind::Boolean:
        if (SameTextAscii(value, "True")) {
          prop.set(target, PropValue(std::int64_t{1}));
        } else if (SameTextAscii(value, "False")) {
          prop.set(target, PropValue(std::int64_t{0}));
        } else {
          throw bad();
        }
        break;
      case PropKind::Enumeration: {
        // A name from enumInfo, or its ordinal written as a number: with three names "2" is
        // accepted and "3" fails.
        auto ordinal = prop.enumInfo->Ordinal(value);
        if (!ordinal) {
          const auto number = ParseInt(value);
          if (!number || *number < 0 ||
              *number >= static_cast<std::int64_t>(prop.enumInfo->names.size()))
            throw bad();
          ordinal = static_cast<int>(*number);
        }
        prop.set(target, PropValue(static_cast<std::int64_t>(*ordinal)));
        break;
      }
      case PropKind::Set: {
        // A bracketed list of names or a plain mask below 2 to the number of names: with three
        // names "[]" gives 0, a list naming ordinals 0 and 2 gives 1|4 = 5, and 8 fails.
        const auto limit = std::int64_t{1} << prop.enumInfo->names.size();
        std::int64_t mask = 0;
        if (!value.empty() && value.front() == '[') {
          if (value.back() != ']') throw bad();
          std::string_view items = value.substr(1, value.size() - 2);
          // Blanks after the last comma end the list; an empty entry between commas or an unknown
          // name fails.
          while (!Trim(items).empty()) {
            const auto comma = items.find(',');
            const auto ordinal = prop.enumInfo->Ordinal(Trim(items.substr(0, comma)));
            if (!ordinal) throw bad();
            mask |= std::int64_t{1} << *ordinal;
            if (comma == std::string_view::npos) break;
            items.remove_prefix(comma + 1);
          }
        } else {
          const auto number = ParseInt(value);
          if (!number || *number < 0 || *number >= limit) throw bad();
          mask = *number;
        }
        prop.set(target, PropValue(mask));
        break;
      }
      case PropKind::Float: {
        const auto number = ParseFloat(value);
        // Magnitudes above kMaxFloat are rejected like unparsable text.
        if (!number || std::fabs(*number) > kMaxFloat) throw bad();
        prop.set(target, PropValue(*number));
        break;
      }
      case PropKind::String:
        prop.set(target, PropValue(Text(value)));
        break;
      case PropKind::StringList:
        prop.set(target, PropValue(SplitText(Text(value))));
        break;
      case PropKind::Component:
        // References are only queued here; an empty one still counts as a stored default below, so
        // it is written back.
        pending_.push_back({&object, &target, &prop, path, Text(value)});
        break;
      case PropKind::Object:
        break;
    }
    // Recorded paths are written again even though their values equal the defaults.
    if (HoldsDefault(target, prop, value)) object.MutableExtras().StoredDefaults.push_back(path);
  }

  // ---- references ---------------------------------------------------------

  static std::string_view AfterModule(std::string_view reference) {
    // "Module.Table" gives "Table"; text without a dot is returned whole.
    const auto dot = reference.rfind('.');
    return dot == std::string_view::npos ? reference : reference.substr(dot + 1);
  }

  TfrxDataSet* ResolveDataSet(std::string_view reference, std::string_view userName) {
    const CodePage& cp = ReportCodePage();
    // The report's own list is searched first, by user name or by reference text; empty names
    // never match.
    for (const TfrxReportDataSet& entry : report_.DataSets) {
      if (!entry.DataSet) continue;
      if ((!userName.empty() && cp.SameText(entry.DataSet->UserName, userName)) ||
          (!reference.empty() && cp.SameText(report_.ReferenceText(*entry.DataSet), reference)))
        return entry.DataSet.get();
    }
    // An installed resolver is asked for the user name, the full reference and the part after the
    // last dot in that order, and its answer is final: previous_ is then not tried.
    if (const DatasetResolver& resolver = GetDatasetResolver()) {
      for (std::string_view name : {userName, reference, AfterModule(reference)})
        if (!name.empty())
          if (TfrxDataSet* found = resolver(name)) return found;
      return nullptr;
    }
    // Without a resolver the datasets linked before reading are tried; empty references among them
    // are skipped.
    for (const ComponentRef<TfrxDataSet>& candidate : previous_) {
      if (!candidate) continue;
      if ((!userName.empty() && cp.SameText(candidate->UserName, userName)) ||
          (!reference.empty() && cp.SameText(report_.ReferenceText(*candidate), reference)))
        return candidate.get();
    }
    return nullptr;
  }

  void ResolveReferences() {
    // Each reference resolves first to a component of that name in the report, then to a dataset,
    // using the target's DataSetName string property as user name where its class has one.
    for (const PendingRef& ref : pending_) {
      if (TryAssign(ref, report_.FindComponent(ref.text))) continue;
      std::string userName;
      if (const PropInfo* name = ref.target->Class().FindProp("DataSetName");
          name && name->kind == PropKind::String)
        userName = std::get<std::string>(name->get(*ref.target));
      if (TryAssign(ref, ResolveDataSet(ref.text, userName))) continue;
      // Unresolved text is stored by path in the component's extras, so that writing the report
      // puts it back.
      ref.object->MutableExtras().UnresolvedRefs[ref.path] = ref.text;
    }
  }

  static bool TryAssign(const PendingRef& ref, TComponent* target) {
    // A null target, or a set that throws std::invalid_argument, counts as not assigned so the
    // caller can try the next way.
    if (!target) return false;
    try {
      ref.prop->set(*ref.target, PropValue(target));
      return true;
    } catch (const std::invalid_argument&) {
      return false;  // a component of another kind with that name
    }
  }

  // ---- PropData -------------------------------------------------------------

  // Entry texts of one block, in the list form or the older collection form.
  std::vector<std::string> BlockEntries(const stream::Value& block) {
    // The list form joins the texts of each entry's parts; the collection form writes each item's
    // properties as ` name="value"` with escaped values, the form ParseEntry reads.
    std::vector<std::string> entries;
    if (block.type == stream::ValueType::List) {
      for (const stream::Value& item : block.items) {
        if (item.type != stream::ValueType::List)
          throw EXmlReportError("Invalid PropData: a list entry is not a list");
        std::string text;
        for (const stream::Value& part : item.items) text += ValueAsText(part);
        entries.push_back(std::move(text));
      }
    } else if (block.type == stream::ValueType::Collection) {
      for (const stream::CollectionItem& item : block.collection) {
        std::string text;
        for (const stream::Property& property : item.properties)
          text +=
              " " + property.name + "=\"" + EscapeXmlAttribute(ValueAsText(property.value)) + "\"";
        entries.push_back(std::move(text));
      }
    } else {
      throw EXmlReportError("Invalid PropData: a block is neither a list nor a collection");
    }
    return entries;
  }

  // PropData holds named values in the component-stream encoding.
  template <class Fn>
  static void ForEachPropDataValue(std::string_view hex, Fn fn) {
    // The bytes are a run of short-string names each followed by one encoded value; fn also gets
    // each value's raw bytes, so unread blocks can be kept exactly.
    const std::string bytes = DecodeHex(hex, "PropData");
    try {
      stream::ByteReader in(bytes);
      while (!in.AtEnd()) {
        const std::string name = in.ShortString();
        const std::size_t start = in.Position();
        const stream::Value value = stream::ReadValue(in);
        fn(name, value, std::string_view(bytes).substr(start, in.Position() - start));
      }
    } catch (const stream::EReadError& e) {
      throw EXmlReportError(std::string("Invalid PropData: ") + e.what());
    }
  }

  void ReadReportPropData(std::string_view hex) {
    ForEachPropDataValue(
        hex, [this](const std::string& name, const stream::Value& value, std::string_view raw) {
          // Names are matched with SameTextAscii; Datasets adds entries, Variables and Style
          // replace their lists, and any other block is kept raw for the writer to put first.
          if (SameTextAscii(name, "Datasets")) {
            for (const std::string& text : BlockEntries(value)) AddDataSetEntry(text);
          } else if (SameTextAscii(name, "Variables")) {
            report_.Variables = BlockEntries(value);
          } else if (SameTextAscii(name, "Style")) {
            report_.Styles = BlockEntries(value);
          } else {
            report_.KeptPropData.push_back({name, std::string(raw)});
          }
        });
  }

  void AddDataSetEntry(const std::string& text) {
    std::string reference;
    std::string userName;
    for (const auto& [name, value] : ParseEntry(text)) {
      if (SameTextAscii(name, "DataSet")) reference = Text(value);
      if (SameTextAscii(name, "DataSetName")) userName = Text(value);
    }
    TfrxReportDataSet entry;
    // Without a DataSetName the entry is named after the reference's part after its last dot, and
    // an entry that resolves to no dataset keeps the reference text.
    entry.DataSetName = userName.empty() ? std::string(AfterModule(reference)) : userName;
    entry.DataSet = ResolveDataSet(reference, userName);
    if (!entry.DataSet) entry.UnresolvedDataSet = reference;
    report_.DataSets.push_back(std::move(entry));
  }

  void ReadRichPropData(TfrxRichView& rich, std::string_view hex) {
    ForEachPropDataValue(
        hex, [&rich](const std::string& name, const stream::Value& value, std::string_view) {
          // Only the RichEdit block is read; other blocks of a rich view's PropData are dropped.
          if (SameTextAscii(name, "RichEdit")) rich.RichText = ValueAsText(value);
        });
  }

  TfrxReport& report_;
  std::string_view data_;
  // Decides whether Text converts values from UTF-8.
  bool allUtf8_ = false;
  std::string_view readVersion_;
  // Per attribute name read in place of Text, how many objects used it.
  std::map<std::string, std::size_t> renamedTexts_;
  // Per unknown class name, how many objects were kept.
  std::map<std::string, std::size_t> keptObjects_;
  std::size_t keptAttributes_ = 0;
  std::size_t lossyTexts_ = 0;
  std::vector<ComponentRef<TfrxDataSet>> previous_;
  std::vector<PendingRef> pending_;
};

}  // namespace

std::vector<std::string> LoadReportFromXml(TfrxReport& report, std::string_view document) {
  // Only the change messages of the reading summary are returned.
  return ReadReportXml(report, document).changes;
}

ReportXmlReading ReadReportXml(TfrxReport& report, std::string_view document) {
  try {
    return DocumentReader(report, document).Read();
  } catch (const EXmlReportError&) {
    report.Reset();  // never leave a half-loaded report behind
    throw;
  } catch (const std::exception& e) {
    report.Reset();
    throw EXmlReportError(std::string("Cannot read the report document: ") + e.what());
  }
}

std::vector<std::string> LoadReportFromFile(TfrxReport& report, const std::string& path) {
  // The file is read whole in binary mode, so bytes and line ends reach the parser unchanged.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw EXmlReportError("Cannot open file " + path);
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) throw EXmlReportError("Cannot read file " + path);
  return LoadReportFromXml(report, content.str());
}

}  // namespace qr2fr
