// Translation of the old report designer's expression texts into the new
// report library's syntax: a single left-to-right textual rewrite, not a parser.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qr2fr {

// Marker character of system data ("§" in the reports' code page).
inline constexpr char kSystemDataMarker = '\xA7';

inline constexpr std::string_view kFunctionConversionError = "Error during function conversion.";

// Receives every field reference met, as dataset name and field name.
using AddUsedFieldFn = std::function<void(const std::string& dataset, const std::string& field)>;

struct ExpressionResult {
  std::string result;
  std::string error;  // empty, or kFunctionConversionError
};

// The pre-pass: function names gain a "~" marker, system-data captions become
// "§" markers.
std::string ReplaceFunctionNames(std::string_view text);

// noBrackets: the result is a script condition, not memo text.
// conditionMode: field references are wrapped in VarToStr (group conditions).
ExpressionResult ConvertExpression(std::string_view text, bool noBrackets, bool conditionMode,
                                   const AddUsedFieldFn& addUsedField);

// Rewrites the %%DATASET.FIELD%% markers of rich text as [DATASET."FIELD"].
std::string ConvertRichTextFields(std::string_view text);

}  // namespace qr2fr
