// The field-name conversion table: per-form renamings of datasets and fields,
// applied as text replacements to a report's XML and to rich-text contents.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr2fr {

// Field n (from 1) of text split at separator; empty when there is no such
// field. With a quote character, separators between quotes do not count and
// the quotes stay in the field.
std::string ExtractToken(std::string_view text, int n, char separator, char quote = '\0');

// These replace every occurrence ignoring letter case, left to right, and
// never search the text they have just inserted.
void ReplaceDatasetName(std::string& xml, std::string_view oldName, std::string_view newName);
void ReplaceFieldInXml(std::string& xml, std::string_view oldField, std::string_view newField);
void ReplaceFieldInRichText(std::string& rtf, std::string_view oldField, std::string_view newField);

struct QualifiedField {
  std::string dataset;  // text before the first "."
  std::string field;    // text between the first and the second "."
};
QualifiedField SplitQualifiedField(std::string_view text);

// A three-character form name is used as given, any other is upper-cased.
std::string NormalizeFormName(std::string_view formName);

struct TableRecord {
  enum class Kind { Dataset, Field };
  Kind kind;
  std::string oldName;
  std::string newName;
};

class FieldTableCache;

class FieldConversionTable {
 public:
  FieldConversionTable() = default;
  explicit FieldConversionTable(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  static FieldConversionTable FromText(std::string_view text);

  const std::vector<std::string>& Lines() const { return lines_; }
  // The DS, MDS and FLD lines for the form, in file order.
  std::vector<TableRecord> RecordsFor(std::string_view formName) const;

  // The process-wide table: null when path is empty or names no file,
  // otherwise the table read by the first call that found its file.
  static const FieldConversionTable* Shared(const std::filesystem::path& path);
  static FieldTableCache& SharedCache();

 private:
  std::vector<std::string> lines_;
};

// Reads the table at most once. Throws std::runtime_error when the file exists
// but cannot be read; the table then stays empty and is not read again.
class FieldTableCache {
 public:
  using Reader = std::function<std::string(const std::filesystem::path&)>;

  FieldTableCache();
  explicit FieldTableCache(Reader reader) : reader_(std::move(reader)) {}

  const FieldConversionTable* Find(const std::filesystem::path& path);
  // Forgets the table, as at program start.
  void Clear() { table_.reset(); }

 private:
  Reader reader_;
  std::optional<FieldConversionTable> table_;
};

std::string ReadTableFile(const std::filesystem::path& path);

// The rich-text pass: only FLD lines apply.
std::string UpgradeRichTextText(std::string rtf, const FieldConversionTable& table,
                                std::string_view formName);
// The XML pass: DS and MDS lines rename datasets, FLD lines fields, each line
// working on the result of the lines before it.
std::string UpgradeXmlText(std::string xml, const FieldConversionTable& table,
                           std::string_view formName);

}  // namespace qr2fr
