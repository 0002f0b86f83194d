/*
 * Pins down the two built-in tables, the opcode texts and the map from words to opcodes, by full
 * size and sampled entries. The handles of loaded tables are held by a guard that frees them, and
 * the inner blocks end the locks before that happens.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "sheets/lotus/qpro/formula_tables.h"

namespace {

struct Table {
  explicit Table(SizedHandle handle) : h(handle) {}
  ~Table() { memFree(h); }
  SizedHandle h;
};

}  // namespace

TEST(QproTables, TheBuiltInTablesAsTheLibraryHandsThemOut) {
  Table list(qproLoadTable(makeOSType("str#"), 7301));
  ASSERT_NE(list.h, 0);
  ASSERT_EQ(memSize(list.h), 684);
  {
    MemLock lock(list.h);
    const char* texts = lock.as<const char>();
    char out[16];
    const std::pair<int, const char*> cases[] = {{0, "n"},      {7, "i"},  {24, "b&"},      {25, "-"}, {80, "vSUM"},
                                                 {121, "4DDB"}, {122, ""}, {130, "$IRATE"}, {142, ""}};
    for (auto [index, text] : cases) EXPECT_STREQ(lotOpcodeText(texts, 684, index, out, sizeof out), text) << index;
  }
  Table map(qproLoadTable(makeOSType("int#"), 7302));
  ASSERT_EQ(memSize(map.h), 288);
  {
    MemLock lock(map.h);
    const auto* bytes = lock.as<const uint8_t>();
    // An entry is two bytes, kind then opcode, so 288 bytes hold words 0 to 143; word 127 has '$'
    // at byte 254 and 34 at byte 255.
    const std::tuple<int, char, uint8_t> cases[] = {{0, 'n', 0},     {9, 'b', 9},     {7, '-', 7},     {31, '0', 31},
                                                    {123, 'v', 122}, {124, 'v', 123}, {125, '$', 125}, {127, '$', 34},
                                                    {132, '$', 130}, {133, 'e', 0},   {139, '1', 139}, {140, '1', 138},
                                                    {143, 'e', 0}};
    for (auto [word, kind, opcode] : cases) {
      EXPECT_EQ(bytes[2 * word], kind) << word;
      if (kind != 'e') {
        EXPECT_EQ(bytes[2 * word + 1], opcode) << word;
      }
    }
  }
  // A number without a table gives an empty block for a known type, while the type TEXT gives no
  // handle at all.
  Table other(qproLoadTable(makeOSType("str#"), 1));
  ASSERT_NE(other.h, 0);
  EXPECT_EQ(memSize(other.h), 0);
  EXPECT_EQ(qproLoadTable(makeOSType("TEXT"), 7301), 0);
}
