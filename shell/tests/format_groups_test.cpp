#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/formats/format_groups.h"

namespace {

FormatEntry* entry(FormatId id, int16_t kind, const char* name = "x") {
  return fmtNewEntry(name, kind, id, nullptr, nullptr, nullptr, 0, 0, 0);
}

TEST(FormatGroup, KeepsInsertionOrderAndEndsWithTheSharedEntry) {
  FormatEntry shared;
  shared.id = FMT_ID_AS_IS;
  FormatGroup* g = fmtNewGroup("A group name longer than thirty-one characters");
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->name, "A group name longer than thirty");  // cut to fit
  EXPECT_EQ(g->count(), 0u);
  EXPECT_EQ(g->first(), nullptr);
  EXPECT_TRUE(g->append(entry(30, FMT_KIND_SS)));
  EXPECT_TRUE(g->append(entry(10, FMT_KIND_WP)));
  EXPECT_TRUE(g->append(entry(20, FMT_KIND_WP)));
  g->endWithShared(&shared);
  EXPECT_FALSE(g->append(entry(40, FMT_KIND_DB)));  // nothing after the end
  std::vector<int> ids;
  for (FormatEntry* e : *g) ids.push_back(e->id);
  EXPECT_EQ(ids, (std::vector<int>{30, 10, 20, 1}));
  EXPECT_EQ(g->count(), 4u);
  EXPECT_EQ(g->at(3), &shared);
  EXPECT_EQ(g->at(4), nullptr);
  EXPECT_EQ(g->after(&shared), nullptr);

  shared.flags = FMT_FLAG_CERTAIN | FMT_FLAG_TEXT;
  g->at(0)->flags = FMT_FLAG_POSSIBLE | FMT_FLAG_MISSING;
  fmtClearMarks(g);
  EXPECT_EQ(shared.flags, FMT_FLAG_TEXT);
  EXPECT_EQ(g->at(0)->flags, FMT_FLAG_MISSING);
  delete g;  // frees its own entries, not the shared one
  EXPECT_EQ(shared.id, FMT_ID_AS_IS);
}

TEST(FormatGroup, PreferredSlotsTakeTheFirstEntryOfTheirKind) {
  FormatGroup g;
  g.append(entry(FMT_ID_WORDPERFECT_51, FMT_KIND_WP, "WordPerfect 5.1"));
  g.append(entry(FMT_ID_WORDPERFECT_51, FMT_KIND_WP, "WordPerfect Windows 5.x"));
  g.append(entry(FMT_ID_EXCEL_4, FMT_KIND_SS, "Excel 4.0"));
  EXPECT_FALSE(fmtSetPreferredById(&g, FMT_KIND_WP, FMT_ID_EXCEL_4));  // not a word-processing format
  EXPECT_EQ(g.preferred[0], nullptr);
  EXPECT_FALSE(fmtSetPreferredById(&g, FMT_KIND_DB, 999));
  EXPECT_FALSE(fmtSetPreferredById(&g, FMT_KIND_OTHER, FMT_ID_WORDPERFECT_51));
  EXPECT_TRUE(fmtSetPreferredById(&g, FMT_KIND_WP, FMT_ID_WORDPERFECT_51));
  EXPECT_STREQ(g.preferred[0]->name, "WordPerfect 5.1");
  EXPECT_FALSE(fmtSetPreferredById(&g, FMT_KIND_WP, FMT_ID_WORDPERFECT_51));  // only an empty slot
  EXPECT_TRUE(fmtSetPreferredById(&g, FMT_KIND_SS, FMT_ID_EXCEL_4));
  EXPECT_EQ(g.preferred[1], g.at(2));
  EXPECT_EQ(fmtKindSlot(FMT_KIND_GR), 3);
  EXPECT_EQ(fmtKindSlot(FMT_KIND_OTHER), -1);
}

// The name saved beside the id tells entries of one id apart; As Is, of no
// kind, stands in any kind's slot.
TEST(FormatGroup, AStoredNameChoosesAmongEntriesOfOneId) {
  FormatGroup g;
  g.append(entry(FMT_ID_WORDPERFECT_51, FMT_KIND_WP, "WordPerfect 5.1"));
  g.append(entry(FMT_ID_WORDPERFECT_51, FMT_KIND_WP, "WordPerfect Windows 5.x"));
  g.append(entry(FMT_ID_AS_IS, FMT_KIND_OTHER, "As Is (Binary)"));
  EXPECT_TRUE(fmtSetPreferredById(&g, FMT_KIND_WP, FMT_ID_WORDPERFECT_51, "WordPerfect Windows 5.x"));
  EXPECT_EQ(g.preferred[0], g.at(1));
  // A name no entry of the id has: the first of the id.
  g.preferred[0] = nullptr;
  EXPECT_TRUE(fmtSetPreferredById(&g, FMT_KIND_WP, FMT_ID_WORDPERFECT_51, "Word 6.0"));
  EXPECT_EQ(g.preferred[0], g.at(0));
  for (int kind : {FMT_KIND_SS, FMT_KIND_DB, FMT_KIND_GR}) {
    EXPECT_TRUE(fmtSetPreferredById(&g, kind, FMT_ID_AS_IS, "As Is (Binary)")) << kind;
    EXPECT_EQ(g.preferred[fmtKindSlot(kind)], g.at(2));
  }
  EXPECT_TRUE(fmtFitsSlot(g.at(2), FMT_KIND_WP));
  EXPECT_FALSE(fmtFitsSlot(g.at(0), FMT_KIND_DB));
}

TEST(FormatEntry, TextsAreCopiedAndCutToTheirFields) {
  std::string longName(60, 'n');
  FormatEntry* e = fmtNewEntry(longName.c_str(), FMT_KIND_WP, 5, "TOOLONGBASE", "TXT", nullptr, 0x54455854, 0x6D646F73,
                               FMT_FLAG_TEXT);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->name), std::string(39, 'n'));
  EXPECT_STREQ(e->base, "TOOLONG");
  EXPECT_STREQ(e->extension, "TXT");
  EXPECT_STREQ(e->program, "");
  EXPECT_EQ(e->macType, 0x54455854u);
  EXPECT_EQ(e->flags, FMT_FLAG_TEXT);
  EXPECT_EQ(e->mark(), 0);
  delete e;
}

}  // namespace
