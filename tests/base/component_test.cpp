#include "base/application.h"
#include "base/component.h"

#include <gtest/gtest.h>

namespace qr2fr {
namespace {

TEST(Component, OwnerFreesInOwnershipOrderAndKeepsOrder) {
  TComponent owner;
  auto& a = owner.Create<TComponent>();
  auto& b = owner.Create<TComponent>();
  a.SetName("A");
  b.SetName("B");
  ASSERT_EQ(owner.ComponentCount(), 2u);
  EXPECT_EQ(&owner.Components(0), &a);
  EXPECT_EQ(b.ComponentIndex(), 1);
  owner.Free(a);
  ASSERT_EQ(owner.ComponentCount(), 1u);
  EXPECT_EQ(owner.Components(0).Name(), "B");
}

struct NameCase {
  const char* name;
  const char* error;  // nullptr: accepted
};

class ComponentNaming : public testing::TestWithParam<NameCase> {};

TEST_P(ComponentNaming, FollowsThePlatformRule) {
  TComponent owner;
  owner.Create<TComponent>().SetName("Label1");
  auto& c = owner.Create<TComponent>();
  const NameCase& tc = GetParam();
  if (!tc.error) {
    EXPECT_NO_THROW(c.SetName(tc.name));
    EXPECT_EQ(c.Name(), tc.name);
  } else {
    try {
      c.SetName(tc.name);
      FAIL() << "accepted " << tc.name;
    } catch (const EComponentError& e) {
      EXPECT_STREQ(e.what(), tc.error);
    }
    EXPECT_EQ(c.Name(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ComponentNaming,
    testing::Values(NameCase{"_x1", nullptr}, NameCase{"Label2", nullptr}, NameCase{"", nullptr},
                    NameCase{"1abc", "'1abc' is not a valid component name"},
                    NameCase{"a.b", "'a.b' is not a valid component name"},
                    NameCase{"a b", "'a b' is not a valid component name"},
                    NameCase{"LABEL1", "A component named LABEL1 already exists"}));

TEST(Component, ReferenceIsClearedWhenTargetIsDestroyed) {
  TComponent owner;
  auto& target = owner.Create<TComponent>();
  ComponentRef<TComponent> ref = &target;
  ComponentRef<TComponent> copy = ref;
  owner.Free(target);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(copy);
}

TEST(Application, FindsFormsAndDataModulesIgnoringCase) {
  auto& dm = Application().Create<TDataModule>();
  dm.SetName("FormA");
  EXPECT_EQ(Application().FindModule("forma"), &dm);
  Application().Free(dm);
  EXPECT_EQ(Application().FindModule("FormA"), nullptr);
  EXPECT_TRUE(Application().DataModules().empty());
}

}  // namespace
}  // namespace qr2fr
