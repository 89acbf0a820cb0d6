/*
 * Checks the script function registry. The process-wide instance holds five functions from the
 * start, in a fixed order with fixed declarations and descriptions, one shared category, and a
 * handler each. Registering again, on the instance or on a fresh registry, adds no duplicates, and
 * every handler returns an unassigned value.
 */
#include "runtime/script_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace qr2fr {
namespace {

struct Expected {
  std::string declaration;
  std::string description;
};

const Expected kFunctions[] = {
    {"function SQLexp(sql: string): string;", "Evaluate SQL expression."},
    {"function CreateDataset(sql: string): TDataset;", "Create dataset with sql statement."},
    {"function ExtractWeek(date: TDate): string", "Gets only the week from a given date."},
    {"function ExtractMonth(date: TDate): string", "Gets only the month from a given date."},
    {"procedure CallQRBeforeBandPrint(Sender: TfrxComponent; var PrintBand: boolean)",
     "Call old OnBeforeBandPrint event"},
};

// Compares the count, the order, every declaration and every description with kFunctions; a
// missing handler stops the check at that entry.
void ExpectTheFiveInOrder(const ScriptFunctionRegistry& registry) {
  const auto& functions = registry.Functions();
  ASSERT_EQ(functions.size(), std::size(kFunctions));
  for (std::size_t i = 0; i < functions.size(); ++i) {
    EXPECT_EQ(functions[i].declaration, kFunctions[i].declaration);
    EXPECT_EQ(functions[i].category, "Korvena");
    EXPECT_EQ(functions[i].description, kFunctions[i].description);
    ASSERT_TRUE(functions[i].handler);
  }
}

TEST(ScriptFunctions, ProcessRegistryHoldsTheFiveFromTheStart) {
  ExpectTheFiveInOrder(ScriptFunctionRegistry::Instance());
}

TEST(ScriptFunctions, RegisteringAgainKeepsFive) {
  RegisterKvFunctions();
  RegisterKvFunctions();
  ExpectTheFiveInOrder(ScriptFunctionRegistry::Instance());

  ScriptFunctionRegistry fresh;
  TkvfrFunctions::Register(fresh);
  TkvfrFunctions::Register(fresh);
  ExpectTheFiveInOrder(fresh);
}

TEST(ScriptFunctions, HandlerReturnsAnUnassignedValue) {
  for (const auto& f : ScriptFunctionRegistry::Instance().Functions()) {
    // Each handler is called with the same name and one string argument, whichever function it
    // belongs to.
    const ScriptValue value = f.handler("SQLexp", {std::string("select 1")});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value)) << f.declaration;
  }
}

}  // namespace
}  // namespace qr2fr
