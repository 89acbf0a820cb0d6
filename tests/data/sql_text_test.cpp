// Which table a query reads, as Post needs it when UpdatingTable is empty.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/sql_text.h"

namespace qr2fr {
namespace {

// Each case pairs a statement with the table that QueryTable should name, or nullopt where it
// should name none.
struct TableCase {
  const char* sql;
  std::optional<std::string> table;
};

class QueryTables : public testing::TestWithParam<TableCase> {};

// The passing cases keep the name as written, with any schema prefix, brackets, quotes or inner
// space. They skip an alias, a table hint, top N, a subquery in the select list, and "from" inside
// a string literal or a comment. A comma list, any join, a derived table or a bare "from" yields
// nullopt.
TEST_P(QueryTables, AreReadFromTheTopLevelFromClause) {
  EXPECT_EQ(QueryTable(GetParam().sql), GetParam().table);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, QueryTables,
    testing::Values(
        TableCase{"select  t.* from tQV_Reports t order by t.acReport", "tQV_Reports"},
        TableCase{"select top 25 t.* from tQV_Reports t order by t.acReport", "tQV_Reports"},
        TableCase{"SELECT * FROM dbo.tQV_Reports", "dbo.tQV_Reports"},
        TableCase{"select * from [dbo].[tQV Reports] as r where r.x = 1", "[dbo].[tQV Reports]"},
        TableCase{"select * from \"Reports\"\nwhere 1 = 1", "\"Reports\""},
        TableCase{"select * from tQV_Reports with (nolock)", "tQV_Reports"},
        TableCase{"select (select max(x) from other) m, a from tQV_Reports", "tQV_Reports"},
        TableCase{"select 'from x' as c, a from -- from y\n tQV_Reports /* from z */",
                  "tQV_Reports"},
        TableCase{"select * from a, b", std::nullopt},
        TableCase{"select * from a join b on a.x = b.x", std::nullopt},
        TableCase{"select * from a r left outer join b on r.x = b.x", std::nullopt},
        TableCase{"select * from (select * from a) s", std::nullopt},
        TableCase{"select 1", std::nullopt}, TableCase{"select * from", std::nullopt}));

}  // namespace
}  // namespace qr2fr
