#include "platform/list/list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int g_destroyed = 0;

struct Item : kvlist::Element {
  explicit Item(int k, std::string t = {}) : key(k), tag(std::move(t)) {}
  ~Item() override { ++g_destroyed; }
  int key;
  std::string tag;
};

int byKey(const kvlist::Element* a, const kvlist::Element* b) {
  return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
}

std::vector<std::string> tags(const kvlist::List& list) {
  std::vector<std::string> out;
  for (auto* e = list.first(); e; e = e->next()) out.push_back(static_cast<Item*>(e)->tag);
  return out;
}

TEST(List, SortedAddKeepsEqualsInArrivalOrder) {
  kvlist::List list(byKey);
  list.add(new Item(3, "c"));
  list.add(new Item(1, "a"));
  list.add(new Item(2, "b1"));
  list.add(new Item(2, "b2"));
  list.append(new Item(0, "end"));
  EXPECT_EQ(tags(list), (std::vector<std::string>{"a", "b1", "b2", "c", "end"}));
  EXPECT_EQ(list.count(), 5u);
  EXPECT_EQ(static_cast<Item*>(list.get(3))->tag, "c");
  EXPECT_EQ(list.get(5), nullptr);
  EXPECT_EQ(static_cast<Item*>(list.last())->tag, "end");
}

TEST(List, UnsortedAppendsAndIndexes) {
  kvlist::List list;
  auto* b = new Item(2, "b");
  list.add(new Item(9, "a"));
  list.add(b);
  EXPECT_EQ(tags(list), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list.indexOf(b), 1);
  EXPECT_EQ(list.indexOf(nullptr), -1);
}

TEST(List, RemoveDoesNotDeleteAndDestroyAllDoes) {
  g_destroyed = 0;
  auto* kept = new Item(1, "kept");
  {
    kvlist::List list;
    list.add(new Item(0, "x"));
    list.add(kept);
    list.add(new Item(2, "y"));
    EXPECT_EQ(list.remove(kept), kept);
    EXPECT_EQ(kept->owner(), nullptr);
    EXPECT_EQ(tags(list), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(g_destroyed, 0);
  }  // the list deletes what it still owns
  EXPECT_EQ(g_destroyed, 2);
  delete kept;
  EXPECT_EQ(g_destroyed, 3);
}

TEST(List, DeletingAnElementUnlinksIt) {
  kvlist::List list;
  auto* a = new Item(1, "a");
  list.add(a);
  list.add(new Item(2, "b"));
  delete a;
  EXPECT_EQ(list.count(), 1u);
  EXPECT_EQ(tags(list), (std::vector<std::string>{"b"}));
}

TEST(List, MovingBetweenListsKeepsBothConsistent) {
  kvlist::List from, to(byKey);
  auto* a = new Item(5, "a");
  from.add(a);
  to.add(new Item(9, "z"));
  to.add(a);  // taken off the first list
  EXPECT_EQ(from.count(), 0u);
  EXPECT_EQ(from.first(), nullptr);
  EXPECT_EQ(tags(to), (std::vector<std::string>{"a", "z"}));
}

}  // namespace
