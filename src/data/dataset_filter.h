// A dataset's Filter: comparisons of a field with a value (=, <>, <, <=, >,
// >=, IS [NOT] NULL), joined by AND and OR, with NOT and parentheses.
#pragma once

#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qr2fr {

class DatasetFilter {
 public:
  struct Node;

  // Throws EDatabaseError (prefixed with what) for anything else.
  static std::unique_ptr<DatasetFilter> Parse(std::string_view text, const std::string& what);
  DatasetFilter();
  ~DatasetFilter();

  // Field names the filter uses, as written.
  std::vector<std::string> FieldNames() const;
  // Binds each field name to a column index; throws EDatabaseError for names
  // that resolve reports as unknown (resolve returns -1).
  void Bind(const std::function<int(const std::string& name)>& resolve, const std::string& what);
  // Whether a row passes; value gives the row's value of a bound column.
  bool Matches(const std::function<QVariant(int column)>& value) const;

 private:
  std::unique_ptr<Node> root_;
};

}  // namespace qr2fr
