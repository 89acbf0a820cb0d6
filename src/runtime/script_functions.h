// Functions made known to the report script engine, and the library of the
// in-house functions that converted reports call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qr2fr {

// std::monostate is the unassigned value.
using ScriptValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

using ScriptCallHandler =
    std::function<ScriptValue(std::string_view name, const std::vector<ScriptValue>& args)>;

struct ScriptFunction {
  std::string declaration;
  std::string category;
  std::string description;
  ScriptCallHandler handler;
};

class ScriptFunctionRegistry {
 public:
  // The process-wide registry every report's script sees; the in-house
  // functions are in it from the start.
  static ScriptFunctionRegistry& Instance();

  // A declaration already registered is not added again.
  void Add(std::string declaration, std::string category, std::string description,
           ScriptCallHandler handler);
  const std::vector<ScriptFunction>& Functions() const { return functions_; }

 private:
  std::vector<ScriptFunction> functions_;
};

// The in-house script functions; in this system they carry no behaviour.
class TkvfrFunctions {
 public:
  static constexpr std::string_view kCategory = "Korvena";

  static void Register(ScriptFunctionRegistry& registry);
  // Does nothing and returns an unassigned value, whatever function is called.
  static ScriptValue CallMethod(std::string_view name, const std::vector<ScriptValue>& args);
};

// Registers TkvfrFunctions in the process-wide registry; repeated calls change nothing.
ScriptFunctionRegistry& RegisterKvFunctions();

}  // namespace qr2fr
