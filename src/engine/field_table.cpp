/*
 * Reads a semicolon-separated table of per-form renamings at most once until cleared, and applies
 * its rows as case-insensitive text replacements. FieldTableCache holds the single parsed table,
 * RecordsFor filters its lines by form and kind, and the Upgrade functions rewrite dataset
 * attributes and DATASET."FIELD" references row by row in file order.
 */
#include "engine/field_table.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "base/codepage.h"
#include "base/process_state.h"
#include "base/text.h"

namespace qr2fr {

// Quote characters flip the quoted state and are still copied; the last field has no closing
// separator, hence the check after the loop. ExtractToken("FLD;F1;A.B", 3, ';') gives "A.B"; field
// 4 gives "".
std::string ExtractToken(std::string_view text, int n, char separator, char quote) {
  if (n < 1) return {};
  int field = 1;
  bool quoted = false;
  std::string token;
  for (const char c : text) {
    if (quote != '\0' && c == quote) {
      quoted = !quoted;
    } else if (c == separator && !quoted) {
      if (field == n) return token;
      ++field;
      continue;
    }
    if (field == n) token += c;
  }
  return field == n ? token : std::string();
}

// The closing quote is part of the pattern, so renaming ORD leaves DataSetName="ORDERS" alone.
void ReplaceDatasetName(std::string& xml, std::string_view oldName, std::string_view newName) {
  const CodePage& cp = ReportCodePage();
  for (const std::string_view attribute : {"DataSetName=\"", "DataSet=\""}) {
    const std::string prefix(attribute);
    xml = cp.ReplaceIgnoringCase(xml, prefix + std::string(oldName) + '"',
                                 prefix + std::string(newName) + '"');
  }
}

namespace {

// With the XML quote, "ORD.QTY" gives ORD.&#34;QTY&#34;, the form a reference takes inside an
// attribute value.
std::string FieldReference(std::string_view qualified, std::string_view quote) {
  const QualifiedField f = SplitQualifiedField(qualified);
  return f.dataset + "." + std::string(quote) + f.field + std::string(quote);
}

void ReplaceField(std::string& text, std::string_view oldField, std::string_view newField,
                  std::string_view quote) {
  text = ReportCodePage().ReplaceIgnoringCase(text, FieldReference(oldField, quote),
                                              FieldReference(newField, quote));
}

}  // namespace

void ReplaceFieldInXml(std::string& xml, std::string_view oldField, std::string_view newField) {
  ReplaceField(xml, oldField, newField, "&#34;");
}

void ReplaceFieldInRichText(std::string& rtf, std::string_view oldField,
                            std::string_view newField) {
  ReplaceField(rtf, oldField, newField, "\"");
}

// Any third part is dropped: "A.B.C" gives A and B; text without a dot is all dataset.
QualifiedField SplitQualifiedField(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return {std::string(text), {}};
  const std::string_view rest = text.substr(dot + 1);
  return {std::string(text.substr(0, dot)), std::string(rest.substr(0, rest.find('.')))};
}

std::string NormalizeFormName(std::string_view formName) {
  return formName.size() == 3 ? std::string(formName) : UpperAscii(formName);
}

FieldConversionTable FieldConversionTable::FromText(std::string_view text) {
  return FieldConversionTable(SplitLines(text));
}

// Line fields are 1 kind, 2 form, 3 old name and 5 new name; field 4 is not read, and kind and
// form are upper-cased before comparing.
std::vector<TableRecord> FieldConversionTable::RecordsFor(std::string_view formName) const {
  const std::string form = NormalizeFormName(formName);
  std::vector<TableRecord> records;
  for (const std::string& line : lines_) {
    if (UpperAscii(ExtractToken(line, 2, ';')) != form) continue;
    const std::string kind = UpperAscii(ExtractToken(line, 1, ';'));
    if (kind != "DS" && kind != "MDS" && kind != "FLD") continue;
    records.push_back({kind == "FLD" ? TableRecord::Kind::Field : TableRecord::Kind::Dataset,
                       ExtractToken(line, 3, ';'), ExtractToken(line, 5, ';')});
  }
  return records;
}

// A function-local static, built on first use.
FieldTableCache& FieldConversionTable::SharedCache() {
  static FieldTableCache cache;
  return cache;
}

namespace {
// Hands ProcessStateReset a callback that empties the shared cache; after it has run, the next
// lookup reads the file again.
const ProcessStateReset resetSharedTable([] { FieldConversionTable::SharedCache().Clear(); });
}  // namespace

const FieldConversionTable* FieldConversionTable::Shared(const std::filesystem::path& path) {
  return SharedCache().Find(path);
}

FieldTableCache::FieldTableCache() : reader_(ReadTableFile) {}

// Existence is checked on every call, and errors from those checks count as no file; once a table
// is held it is returned for any existing path.
const FieldConversionTable* FieldTableCache::Find(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec) || std::filesystem::is_directory(path, ec))
    return nullptr;
  if (table_) return &*table_;
  table_.emplace();  // stays empty when the read fails, so the file is not read again
  table_ = FieldConversionTable::FromText(reader_(path));
  return &*table_;
}

std::string ReadTableFile(const std::filesystem::path& path) {
  const auto fail = [&path] {
    return std::runtime_error("Cannot read the field conversion table \"" + path.string() + "\"");
  };
  // fclose runs on every exit, throws included; the file is read in 64 KiB chunks until fread
  // returns nothing, and ferror then tells a read error from end of file.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) throw fail();
  std::string content;
  char buffer[64 * 1024];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    content.append(buffer, count);
  if (std::ferror(file.get())) throw fail();
  return content;
}

std::string UpgradeRichTextText(std::string rtf, const FieldConversionTable& table,
                                std::string_view formName) {
  for (const TableRecord& r : table.RecordsFor(formName))
    if (r.kind == TableRecord::Kind::Field) ReplaceFieldInRichText(rtf, r.oldName, r.newName);
  return rtf;
}

std::string UpgradeXmlText(std::string xml, const FieldConversionTable& table,
                           std::string_view formName) {
  for (const TableRecord& r : table.RecordsFor(formName)) {
    if (r.kind == TableRecord::Kind::Dataset) {
      ReplaceDatasetName(xml, r.oldName, r.newName);
    } else {
      ReplaceFieldInXml(xml, r.oldName, r.newName);
    }
  }
  return xml;
}

}  // namespace qr2fr
