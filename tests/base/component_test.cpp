/*
 * Tests component ownership: Create adds children in order, and Free removes one and shifts the
 * rest down. It also covers name validation, including case-insensitive duplicates, and
 * FirstFreeName numbering. ComponentRef values become null when their target is freed. The owner,
 * plus siblings that asked, hear of each freed component. The global Application finds data
 * modules by name ignoring case.
 */
#include "base/component.h"
#include "base/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  // Freeing a moves b down from index 1 to index 0.
  owner.Free(a);
  ASSERT_EQ(owner.ComponentCount(), 1u);
  EXPECT_EQ(owner.Components(0).Name(), "B");
}

struct NameCase {
  const char* name;
  const char* error;  // nullptr: accepted
};

class ComponentNaming : public testing::TestWithParam<NameCase> {};

// Each case first adds a sibling named Label1 so that a duplicate can be detected. A rejected name
// must leave the name empty.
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

// The lowest free number, also after names were taken out of order, freed or
// changed, and whatever their case.
TEST(Component, FirstFreeNameTakesTheLowestNumberLeft) {
  TComponent owner;
  auto named = [&](const std::string& name) -> TComponent& {
    auto& c = owner.Create<TComponent>();
    c.SetName(name);
    return c;
  };
  // Numbers start at 1. With Memo1, MEMO2 and Memo4 taken the answer is Memo3, so names match
  // ignoring case. The asked prefix's case is kept, as in "memo5".
  EXPECT_EQ(owner.FirstFreeName("Memo"), "Memo1");
  named("Memo1");
  auto& second = named("MEMO2");
  named("Memo4");
  EXPECT_EQ(owner.FirstFreeName("Memo"), "Memo3");
  named("Memo3");
  EXPECT_EQ(owner.FirstFreeName("memo"), "memo5");
  owner.Free(second);
  EXPECT_EQ(owner.FirstFreeName("Memo"), "Memo2");
  auto& renamed = named("Memo2");
  renamed.SetName("Other");
  // Renaming to Other released number 2 again.
  EXPECT_EQ(owner.FirstFreeName("Memo"), "Memo2");
  // A component may keep the number it has.
  auto& self = named("Memo2");
  // Passing self excludes its own name. Without it, Memo1 to Memo4 are taken and the answer is
  // Memo5.
  EXPECT_EQ(owner.FirstFreeName("Memo", &self), "Memo2");
  EXPECT_EQ(owner.FirstFreeName("Memo"), "Memo5");
}

TEST(Component, ReferenceIsClearedWhenTargetIsDestroyed) {
  TComponent owner;
  auto& target = owner.Create<TComponent>();
  ComponentRef<TComponent> ref = &target;
  // The copy is cleared too, not only the original reference.
  ComponentRef<TComponent> copy = ref;
  owner.Free(target);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(copy);
}

// Remembers which siblings it heard of going away.
class Listener : public TComponent {
 public:
  explicit Listener(bool wants) {
    if (wants) WantNotifications();
  }
  void Notification(TComponent& component) override { heard.push_back(component.Name()); }
  std::vector<std::string> heard;
};

TEST(Component, FreeNotifiesTheOwnerAndTheSiblingsThatAsked) {
  // The owner did not ask for notifications, yet it still hears about its children being freed.
  Listener owner(false);
  auto& asked = owner.Create<Listener>(true);
  auto& silent = owner.Create<Listener>(false);
  auto& late = owner.Create<Listener>(false);
  // Asking after construction works the same as asking in the constructor.
  late.WantNotifications();
  auto& a = owner.Create<TComponent>();
  a.SetName("A");
  owner.Free(a);
  EXPECT_EQ(owner.heard, std::vector<std::string>{"A"});
  EXPECT_EQ(asked.heard, std::vector<std::string>{"A"});
  EXPECT_EQ(late.heard, std::vector<std::string>{"A"});
  EXPECT_TRUE(silent.heard.empty());
  // A listener that goes away hears nothing more, and is not called after.
  owner.Free(asked);
  silent.SetName("S");
  owner.Free(silent);
  // late hears the nameless asked as "", then S. The freed asked is not called again.
  EXPECT_EQ(late.heard, (std::vector<std::string>{"A", "", "S"}));
}

TEST(Component, FreeingInAnyOrderKeepsTheRestInOrder) {
  TComponent owner;
  std::vector<TComponent*> made;
  for (int i = 0; i < 6; ++i) {
    made.push_back(&owner.Create<TComponent>());
    made.back()->SetName("C" + std::to_string(i));
  }
  // Index 4 becomes index 2 after indices 0 and 2 are freed, as checked below.
  ComponentRef<TComponent> ref = made[4];
  owner.Free(*made[0]);
  owner.Free(*made[5]);
  owner.Free(*made[2]);
  ASSERT_EQ(owner.ComponentCount(), 3u);
  EXPECT_EQ(owner.Components(0).Name(), "C1");
  EXPECT_EQ(owner.Components(1).Name(), "C3");
  EXPECT_EQ(owner.Components(2).Name(), "C4");
  // Lookup ignores case, and the freed C2 is gone.
  EXPECT_EQ(owner.FindComponent("c2"), nullptr);
  EXPECT_EQ(made[4]->ComponentIndex(), 2);
  owner.Free(*made[4]);
  EXPECT_FALSE(ref);
}

TEST(Component, DestroyingAllLeavesNoNameBehindAndTheOwnerUsable) {
  TComponent owner;
  for (int i = 0; i < 50; ++i) owner.Create<TComponent>().SetName("C" + std::to_string(i));
  // C0 does not count, since numbering starts at 1. C1 to C49 are taken, so C50.
  EXPECT_EQ(owner.FirstFreeName("C"), "C50");
  owner.DestroyComponents();
  EXPECT_EQ(owner.ComponentCount(), 0u);
  EXPECT_EQ(owner.FindComponent("C7"), nullptr);
  // DestroyComponents releases every name, so numbering restarts at C1 and C7 can be reused.
  EXPECT_EQ(owner.FirstFreeName("C"), "C1");
  auto& again = owner.Create<TComponent>();
  again.SetName("C7");
  EXPECT_EQ(owner.FindComponent("c7"), &again);
}

TEST(Application, FindsFormsAndDataModulesIgnoringCase) {
  // Application() is shared by every test. Freeing dm restores its empty data-module list.
  auto& dm = Application().Create<TDataModule>();
  dm.SetName("FormA");
  EXPECT_EQ(Application().FindModule("forma"), &dm);
  Application().Free(dm);
  EXPECT_EQ(Application().FindModule("FormA"), nullptr);
  EXPECT_TRUE(Application().DataModules().empty());
}

}  // namespace
}  // namespace qr2fr
