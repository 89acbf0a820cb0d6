// The options of the commands that convert reports: the field-name table,
// the font options and the reports' code page, and the form where reports
// come from files.
#pragma once

#include <optional>
#include <string>

#include "app/conversion_choices.h"
#include "cli/code_page_option.h"

namespace CLI {
class App;
}

namespace qr2fr {
struct ConverterSettings;
}

namespace qr2fr::cli {

struct ConversionArgs {
  std::string form;  // UTF-8
  std::string table;
  std::string setFont;
  std::optional<int> decreaseFont;
  CodePageOption codePage;

  void AddTo(CLI::App& cmd, bool withForm);
  // What was given, over the settings file's conversion table when there is one.
  ConversionChoices Choices(const ConverterSettings* settings = nullptr) const;
  // The options for reports of --form.
  ConversionOptions Options() const;
};

}  // namespace qr2fr::cli
