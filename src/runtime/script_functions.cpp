/*
 * Holds the process-wide list of script functions and registers the five in-house ones at startup.
 * Every one of them is handled by CallMethod, which always returns an unassigned value.
 */
#include "runtime/script_functions.h"

#include <algorithm>
#include <utility>

namespace qr2fr {

ScriptFunctionRegistry& ScriptFunctionRegistry::Instance() {
  static ScriptFunctionRegistry registry;
  return registry;
}

void ScriptFunctionRegistry::Add(std::string declaration, std::string category,
                                 std::string description, ScriptCallHandler handler) {
  // Duplicates are found by exact declaration text only, so the same function spelled differently
  // is added again.
  const bool known = std::any_of(functions_.begin(), functions_.end(),
                                 [&](const auto& f) { return f.declaration == declaration; });
  if (known) return;
  functions_.push_back(
      {std::move(declaration), std::move(category), std::move(description), std::move(handler)});
}

void TkvfrFunctions::Register(ScriptFunctionRegistry& registry) {
  struct Entry {
    const char* declaration;
    const char* description;
  };
  // Only the first declaration ends with a semicolon; they are registered as they stand.
  static constexpr Entry kEntries[] = {
      {"function SQLexp(sql: string): string;", "Evaluate SQL expression."},
      {"function CreateDataset(sql: string): TDataset;", "Create dataset with sql statement."},
      {"function ExtractWeek(date: TDate): string", "Gets only the week from a given date."},
      {"function ExtractMonth(date: TDate): string", "Gets only the month from a given date."},
      {"procedure CallQRBeforeBandPrint(Sender: TfrxComponent; var PrintBand: boolean)",
       "Call old OnBeforeBandPrint event"},
  };
  // All five share one handler, whatever their declared result type.
  for (const Entry& e : kEntries)
    registry.Add(e.declaration, std::string(kCategory), e.description, &TkvfrFunctions::CallMethod);
}

ScriptValue TkvfrFunctions::CallMethod(std::string_view /*name*/,
                                       const std::vector<ScriptValue>& /*args*/) {
  return {};
}

ScriptFunctionRegistry& RegisterKvFunctions() {
  ScriptFunctionRegistry& registry = ScriptFunctionRegistry::Instance();
  // Registration runs once, even when the startup call and report constructors both arrive here.
  static const bool registered = (TkvfrFunctions::Register(registry), true);
  (void)registered;
  return registry;
}

namespace {
// Registered at program start, before any report exists.
const ScriptFunctionRegistry& kStartupRegistration = RegisterKvFunctions();
}  // namespace

}  // namespace qr2fr
