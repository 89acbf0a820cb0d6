/*
 * Checks NameIndex, which maps names to pointers and ignores case. The first Add of a name keeps
 * it, and a Remove takes the name out only when given the pointer stored for it. A long random run
 * of adds and removes must agree at every check with a std::map keyed by the upper-cased name.
 */
#include "base/name_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"

namespace qr2fr {
namespace {

TEST(NameIndex, FindsIgnoringCaseAndKeepsTheFirstOfAName) {
  int a = 1, b = 2;
  NameIndex<int> index;
  EXPECT_EQ(index.Find("Left"), nullptr);
  EXPECT_TRUE(index.Add("Left", &a));
  EXPECT_FALSE(index.Add("LEFT", &b));
  EXPECT_EQ(index.Find("left"), &a);
  index.Remove("Left", &b);  // leads elsewhere: stays
  EXPECT_EQ(index.Find("Left"), &a);
  index.Remove("lEFT", &a);
  EXPECT_EQ(index.Find("Left"), nullptr);
}

// Removing from the middle of a run of collisions must leave every other
// name findable, through growth and any order of removal.
TEST(NameIndex, AgreesWithAMapThroughManyAddsAndRemoves) {
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("Memo" + std::to_string(i));
  std::vector<int> values(names.size());
  NameIndex<int> index;
  std::map<std::string, int*> expected;
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    const std::size_t i = random() % names.size();
    const std::string key = UpperAscii(names[i]);
    // About one step in three removes and the rest add; an Add that succeeds must be for a key the
    // map did not hold.
    if (random() % 3 == 0) {
      index.Remove(names[i], &values[i]);
      expected.erase(key);
    } else if (index.Add(names[i], &values[i])) {
      EXPECT_TRUE(expected.emplace(key, &values[i]).second);
    }
    // Every 1000 steps all 3000 names are looked up, so a name lost when a neighbour in its
    // collision run was removed shows up.
    if (step % 1000 == 0)
      for (std::size_t k = 0; k < names.size(); ++k) {
        const auto it = expected.find(UpperAscii(names[k]));
        ASSERT_EQ(index.Find(names[k]), it == expected.end() ? nullptr : it->second) << names[k];
      }
  }
}

}  // namespace
}  // namespace qr2fr
