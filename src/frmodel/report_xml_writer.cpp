/*
 * Serializes a TfrxReport into the XML form the reader loads. DocumentWriter writes each component
 * as an element named after its class: attributes in published-property order under dotted paths,
 * defaults left out unless the read document had stored them, then the object's tail data, then
 * its children indented two spaces per level with CR LF line ends. Attributes kept from reading
 * are written right after the attribute they followed in their document, and any left over at the
 * end of the element. The xml_detail functions build the binary PropData blocks and dataset entry
 * texts that the reader decodes.
 */
#include <charconv>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/rtti.h"
#include "base/text.h"
#include "frmodel/float_text.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "frmodel/report_xml_internal.h"
#include "stream/component_stream.h"

namespace qr2fr {

namespace {

// CR, LF, quote, ampersand and angle brackets become decimal references, so "<" is "&#60;" and
// line breaks survive a round trip; the six characters "&quot;" are written as the one reference
// "&#34;", and all other bytes are copied.
void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&' && text.substr(i + 1, 5) == "quot;") {
      out += "&#34;";
      i += 5;
    } else if (c == '\r' || c == '\n' || c == '"' || c == '&' || c == '<' || c == '>') {
      char reference[8];
      char* end = std::to_chars(reference, reference + sizeof reference, static_cast<int>(c)).ptr;
      out += "&#";
      out.append(reference, end);
      out += ';';
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string EscapeXmlAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

namespace xml_detail {

// Two uppercase digits per byte, high half first: byte 60 gives "3C".
std::string HexDigits(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string DataSetEntryText(const TfrxReport& report, const TfrxReportDataSet& entry) {
  std::string text;
  const std::string reference =
      entry.DataSet ? report.ReferenceText(*entry.DataSet) : entry.UnresolvedDataSet;
  if (!reference.empty()) text += " DataSet=\"" + EscapeXmlAttribute(reference) + "\"";
  text += " DataSetName=\"" + EscapeXmlAttribute(entry.Name()) + "\"";
  return text;
}

std::string ReportPropData(const TfrxReport& report) {
  // Each block is a list holding one list per entry with the entry text as a long string, which
  // BlockEntries reads back by joining the parts.
  auto block = [](const std::vector<std::string>& entries) {
    std::vector<stream::Value> items;
    for (const std::string& entry : entries)
      items.push_back(stream::Value::ListOf({stream::Value::LongStr(entry)}));
    return stream::Value::ListOf(std::move(items));
  };
  std::vector<std::string> datasets;
  for (const TfrxReportDataSet& entry : report.DataSets)
    datasets.push_back(DataSetEntryText(report, entry));
  stream::ByteWriter out;
  // Blocks kept from reading go first with their raw value bytes, then Datasets, Variables and
  // Style.
  for (const TfrxReport::KeptBlock& kept : report.KeptPropData) {
    out.ShortString(kept.name);
    out.Bytes(kept.value);
  }
  out.ShortString("Datasets");
  stream::WriteValue(out, block(datasets));
  out.ShortString("Variables");
  stream::WriteValue(out, block(report.Variables));
  out.ShortString("Style");
  stream::WriteValue(out, block(report.Styles));
  return out.Take();
}

std::string RichPropData(const TfrxRichView& view) {
  stream::ByteWriter out;
  out.ShortString("RichEdit");
  // The rich text is one binary value under RichEdit, the only block ReadRichPropData reads.
  stream::WriteValue(out, stream::Value::Bin(view.RichText));
  return out.Take();
}

}  // namespace xml_detail

namespace {

class DocumentWriter {
 public:
  explicit DocumentWriter(const TfrxReport& report) : report_(report) {}

  std::string Write() {
    // The declaration has no standalone attribute, so reading this output again takes texts byte
    // for byte, while memo text is always UTF-8 in Text.
    out_ = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    WriteObject(report_, 0);
    return std::move(out_);
  }

 private:
  void WriteObject(const TfrxComponent& object, int level) {
    const auto indent = static_cast<std::size_t>(level) * 2;
    out_.append(indent, ' ');
    out_ += '<';
    out_ += object.ClassName();
    const auto& kept = object.Extras().KeptAttributes;
    // kept_ and keptWritten_ belong to one element at a time: each child's WriteObject replaces
    // them, so WriteRestOfKept must run before the children.
    kept_ = kept.empty() ? nullptr : &kept;
    keptWritten_.assign(kept.size(), false);
    // Kept attributes that came first in their document go before Name.
    WriteKeptAfter("");
    // An unknown object without a name had none in its document.
    const bool nameless = object.Name().empty() && MetaCast<TfrxUnknownObject>(&object) != nullptr;
    // The report element never gets a Name attribute.
    if (&object != &report_ && !nameless) {
      TextAttribute("Name", object.Name());
      WriteKeptAfter("Name");
    }
    path_.clear();
    WriteProperties(object, object, object.Class());
    WriteTail(object);
    WriteRestOfKept();
    // A component without children is closed with "/>".
    if (object.Objects().empty()) {
      out_ += "/>\r\n";
      return;
    }
    out_ += ">\r\n";
    for (const TfrxComponent* child : object.Objects()) WriteObject(*child, level + 1);
    out_.append(indent, ' ');
    out_ += "</";
    out_ += object.ClassName();
    out_ += ">\r\n";
  }

  // Writes the properties of object (owner itself or one of its sub-objects)
  // under the dotted prefix that path_ holds.
  void WriteProperties(const TfrxComponent& owner, const TPersistent& object,
                       const ClassInfo& info) {
    // prefixLength restores path_ to the prefix for each property; a property its stored function
    // rejects is skipped together with the kept attributes that followed it, which then go out in
    // WriteRestOfKept.
    const std::size_t prefixLength = path_.size();
    for (const PropInfo* prop : info.AllProps()) {
      if (prop->stored && !prop->stored(object)) continue;
      path_.resize(prefixLength);
      path_ += prop->name;
      const std::size_t nameLength = path_.size();
      switch (prop->kind) {
        case PropKind::Integer:
        case PropKind::Set: {
          const auto value = std::get<std::int64_t>(prop->get(object));
          // Numeric kinds equal to their default are left out unless the read document wrote them.
          if (prop->defaultValue && *prop->defaultValue == value && !Stored(owner, path_)) break;
          char digits[24];
          const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
          Attribute(path_, std::string_view(digits, static_cast<std::size_t>(end - digits)));
          break;
        }
        case PropKind::Boolean: {
          const auto value = std::get<std::int64_t>(prop->get(object));
          if (prop->defaultValue && *prop->defaultValue == value && !Stored(owner, path_)) break;
          Attribute(path_, value ? "True" : "False");
          break;
        }
        case PropKind::Enumeration: {
          const auto value = std::get<std::int64_t>(prop->get(object));
          if (prop->defaultValue && *prop->defaultValue == value && !Stored(owner, path_)) break;
          Attribute(path_, prop->enumInfo->Name(value));
          break;
        }
        case PropKind::Float: {
          const double value = std::get<double>(prop->get(object));
          if (prop->floatDefault && *prop->floatDefault == value && !Stored(owner, path_)) break;
          FloatText text;
          Attribute(path_, FormatFloat(value, text));
          break;
        }
        case PropKind::String: {
          const auto value = std::get<std::string>(prop->get(object));
          // Empty strings are left out unless stored.
          if (!value.empty() || Stored(owner, path_)) TextAttribute(path_, value);
          break;
        }
        case PropKind::StringList: {
          const auto lines = std::get<std::vector<std::string>>(prop->get(object));
          // A string list is always written, even when empty, as its name plus ".Text" with its
          // lines joined.
          path_ += ".Text";
          TextAttribute(path_, JoinLines(lines));
          WriteKeptAfter(path_);
          break;
        }
        case PropKind::Component: {
          const TComponent* target = std::get<TComponent*>(prop->get(object));
          // A linked component is written as its reference text; otherwise a reference unresolved
          // on reading is written back as read, an empty one only if stored.
          if (target) {
            TextAttribute(path_, report_.ReferenceText(*target));
          } else if (const auto it = owner.Extras().UnresolvedRefs.find(path_);
                     it != owner.Extras().UnresolvedRefs.end() &&
                     (!it->second.empty() || Stored(owner, path_))) {
            TextAttribute(path_, it->second);
          }
          break;
        }
        case PropKind::Object: {
          // Sub-objects are written inline under "Name." with the same owner, so stored defaults
          // and unresolved references are looked up by full path such as Font.Size.
          const TPersistent* sub = prop->object(const_cast<TPersistent&>(object));
          path_ += '.';
          WriteProperties(owner, *sub, *prop->objectClass);
          break;
        }
      }
      // path_ is cut back to the property's name so that attributes kept after it, or after a
      // sub-object's name, come next.
      path_.resize(nameLength);
      WriteKeptAfter(path_);
    }
  }

  // A document that wrote a value equal to the default keeps it.
  static bool Stored(const TfrxComponent& owner, std::string_view path) {
    // The empty check skips StoresDefault for objects that recorded nothing.
    return !owner.Extras().StoredDefaults.empty() && owner.StoresDefault(path);
  }

  // Attributes the model does not know, where the document had them.
  void WriteKeptAfter(std::string_view anchor) {
    // The recursion writes chains: in a document order Name, A, B with A and B kept, A follows
    // Name and B follows A; keptWritten_ stops an attribute being written twice, which also ends
    // the recursion.
    if (!kept_) return;
    for (std::size_t i = 0; i < kept_->size(); ++i) {
      if (keptWritten_[i] || !SameTextAscii((*kept_)[i].after, anchor)) continue;
      keptWritten_[i] = true;
      TextAttribute((*kept_)[i].name, (*kept_)[i].value);
      // One kept attribute may follow another.
      WriteKeptAfter((*kept_)[i].name);
    }
  }

  // Kept attributes whose anchor was never written, such as a property now left out as default, go
  // at the end of the element.
  void WriteRestOfKept() {
    if (!kept_) return;
    for (std::size_t i = 0; i < kept_->size(); ++i)
      if (!keptWritten_[i]) {
        keptWritten_[i] = true;
        TextAttribute((*kept_)[i].name, (*kept_)[i].value);
      }
    kept_ = nullptr;
  }

  // Data of an object's own beyond its published properties, always last.
  void WriteTail(const TfrxComponent& object) {
    if (const auto* memo = MetaCast<TfrxCustomMemoView>(&object)) {
      // Memo lines are joined and converted to UTF-8; attributes kept after any of the three names
      // a memo text is read from follow it.
      TextAttribute("Text", ReportCodePage().ToUtf8(JoinLines(memo->Memo)));
      for (const char* read : {"Text", "Memo.Text", "Memo.UTF8"}) WriteKeptAfter(read);
    } else if (const auto* rich = MetaCast<TfrxRichView>(&object)) {
      Attribute("PropData", xml_detail::HexDigits(xml_detail::RichPropData(*rich)));
      WriteKeptAfter("PropData");
    } else if (&object == &report_) {
      Attribute("PropData", xml_detail::HexDigits(xml_detail::ReportPropData(report_)));
      WriteKeptAfter("PropData");
    }
  }

  // For values that need no escaping: numbers, enumeration names, True or False, and hex digits.
  void Attribute(std::string_view name, std::string_view escapedValue) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += escapedValue;
    out_ += '"';
  }

  // Free text goes through AppendEscaped.
  void TextAttribute(std::string_view name, std::string_view text) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    AppendEscaped(out_, text);
    out_ += '"';
  }

  const TfrxReport& report_;
  std::string out_;
  std::string path_;  // dotted name of the property being written
  // The kept attributes of the object being written, and which are out.
  const std::vector<TfrxComponent::KeptAttribute>* kept_ = nullptr;
  std::vector<bool> keptWritten_;
};

}  // namespace

std::string SaveReportToXml(const TfrxReport& report) {
  return DocumentWriter(report).Write();
}

void SaveReportToFile(const TfrxReport& report, const std::string& path) {
  // The whole document is built before the file is touched; a FileWriteError from
  // WriteFileAtomically becomes an EXmlReportError with the same message.
  const std::string document = SaveReportToXml(report);
  try {
    WriteFileAtomically(path, document);
  } catch (const FileWriteError& e) {
    throw EXmlReportError(e.what());
  }
}

}  // namespace qr2fr
