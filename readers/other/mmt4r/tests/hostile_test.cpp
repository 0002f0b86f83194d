// Damaged and hostile files: block chains that loop or lead outside what
// the file holds, counts past what it can hold, and every prefix of the
// fixtures, end in a result with well-formed records, never a crash or a
// hang.
#include "framework/common/result.h"
#include "mm_harness.h"

namespace {

class MmHostileTest : public MmTest {
 protected:
  static void expectSound(const MmConversion& c, const std::string& what) {
    EXPECT_TRUE(c.result == 0 || c.result == ERR_DAMAGED) << what << ": " << c.result;
    EXPECT_EQ(c.records.result, 0) << what;
    for (int16_t p : c.progress) EXPECT_TRUE(p >= 0 && p <= 50) << what << ": progress " << p;
    EXPECT_TRUE(c.result != 0 || recordsNest(c.records)) << what;
  }
};

void putLe16(Bytes& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

MmFile twoPages(uint8_t version) {
  MmFile f;
  f.version = version;
  f.page(MmText().text(std::string(600, 'a')).ret()).page(MmText().text("b").ret());
  return f;
}

TEST_F(MmHostileTest, BlockChainsThatComeBackAreDamage) {
  for (uint8_t version : {uint8_t{0}, uint8_t{4}}) {
    MmFile f = twoPages(version);
    Bytes file = f.build();
    int second = layoutOf(f).pageBlocks[0][1];
    // The page's second block links to itself, then to the page's first.
    for (int to : {second, layoutOf(f).pageBlocks[0][0]}) {
      Bytes bad = file;
      if (version == 0)
        bad[linkOffset(f, second)] = static_cast<uint8_t>(to);
      else
        putLe16(bad, linkOffset(f, second), to);
      MmConversion c = convert(bad);
      expectSound(c, "version " + std::to_string(version));
      EXPECT_EQ(c.result, ERR_DAMAGED) << int(version) << " to " << to;
    }
  }
}

TEST_F(MmHostileTest, ALinkPastTheAllocationListIsDamage) {
  MmFile f = twoPages(4);
  f.padBlocks = 300;  // block 300 lies in the file, its allocation block not in the list
  Bytes file = f.build();
  putLe16(file, linkOffset(f, layoutOf(f).pageBlocks[0][1]), 300);
  MmConversion c = convert(file);
  expectSound(c, "link past the list");
  EXPECT_EQ(c.result, ERR_DAMAGED);
}

TEST_F(MmHostileTest, AllocationChainsThatLoopOrLeaveTheFile) {
  MmFile f = twoPages(4);
  int first = layoutOf(f).firstAllocation;
  for (int next : {first, 5000, 0, 1}) {
    Bytes file = f.build();
    putLe16(file, static_cast<size_t>(first) * 512 + 510, next);
    if (next < 2) putLe16(file, 512 + 510, next);  // the page table names the header as one
    MmConversion c = convert(file);
    expectSound(c, "allocation " + std::to_string(next));
    EXPECT_EQ(c.result, ERR_DAMAGED) << next;
  }
}

TEST_F(MmHostileTest, BlocksPastTheEndOfTheFile) {
  for (uint8_t version : {uint8_t{0}, uint8_t{4}}) {
    MmFile f = twoPages(version);
    Bytes file = f.build();
    if (version == 0)
      file[512 + 1] = 200;
    else
      putLe16(file, 512 + 2, 4000);
    MmConversion c = convert(file);
    expectSound(c, "page past the end");
    EXPECT_EQ(c.result, ERR_DAMAGED) << int(version);
  }
}

TEST_F(MmHostileTest, AVersion32FileWithNoUsedBlocks) {
  MmFile f;
  f.version = 0;
  f.page(MmText().text("one").ret()).page(MmText().text("two").ret());
  MmConversion c = convert(f);  // one block a page: no link is set
  expectSound(c, "no used blocks");
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "one\ntwo\n");
  EXPECT_FALSE(c.progress.empty());
}

TEST_F(MmHostileTest, APageCountPastWhatTheFileHolds) {
  for (uint8_t version : {uint8_t{0}, uint8_t{4}}) {
    MmFile f = twoPages(version);
    f.pageCount = 65535;
    MmConversion c = convert(f);
    expectSound(c, "page count");
    EXPECT_EQ(c.result, 0) << int(version);
    EXPECT_EQ(c.text, std::string(600, 'a') + "\nb\n") << int(version);
  }
}

TEST_F(MmHostileTest, FormatLinesPastTheirLimits) {
  // No return within 155 bytes: the rest is text.
  Bytes longRuler(200, '-');
  longRuler[0] = '1';
  MmFile f;
  f.page(MmText().code(179).codes(longRuler).text("x").ret());
  MmConversion c = convert(f);
  expectSound(c, "long ruler");
  EXPECT_EQ(c.text, std::string(200 - 155, '-') + "x\n");
  // Ten cells: the row holds eight.
  Bytes cells = {'1'};
  for (int i = 0; i < 10; ++i) cells.insert(cells.end(), {'[', '-', '-', ']'});
  MmFile t;
  t.page(MmText().formatLine(cells).text("a").code(4).formatLine({'1', '-'}));
  MmConversion tc = convert(t);
  expectSound(tc, "ten cells");
  auto rows = recordsWithCode(tc.records, REC_ROW_DEF);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(payloadHeadAs<RowDefHeader>(*rows[0]).cells, 8);
}

TEST_F(MmHostileTest, HeadersInsideCellsInsideHeadersNestSoundly) {
  Bytes cells = {'1', '[', '-', '-', '-', ']', '[', '-', '-', '-', ']'};
  MmFile f;
  MmText head;
  head.code(215).formatLine(cells).text("h").code(17).text("i").code(215);
  f.page(MmText().formatLine(cells).text("a").codes(head.bytes()).code(17).text("b").code(4).formatLine({'1', '-'}));
  MmConversion c = convert(f);
  expectSound(c, "header in a cell");
  EXPECT_EQ(c.result, 0);
}

std::vector<std::pair<std::string, Bytes>> fixtures() {
  std::vector<std::pair<std::string, Bytes>> out;
  for (uint8_t version : {uint8_t{0}, uint8_t{4}}) {
    MmFile f;
    f.version = version;
    Bytes cells = {'1', '[', '-', '-', '-', ']', '[', '-', '-', '-', ']'};
    // clang-format off
    f.page(MmText().formatLine(ruler('2', 30, {8, 16})).code(215).text("Head").code(215).code(178).text("bold")
               .code(178).code(175).text("tab").code(254).text("1.5").ret().code(26).text("indent").ret())
        .page(MmText().formatLine(cells).text("a").code(17).text("b").code(4).code(159).text("Foot").code(159)
                  .formatLine({'1', '[', '-', '-', ']', '2'}).text("col").code(17).text("umn").code(4)
                  .codes({255, 0x23, 'x', 255, 'y', 158, '3', 24, 'z', 193}).text("end").ret());
    // clang-format on
    out.emplace_back("version " + std::to_string(version), f.build());
  }
  return out;
}

TEST_F(MmHostileTest, EveryPrefixEndsWell) {
  for (const auto& [name, file] : fixtures()) {
    for (size_t n = 0; n <= file.size(); n += (n < 1100 ? 1 : 37)) {
      MmConversion c = convert(Bytes(file.begin(), file.begin() + n));
      expectSound(c, name + " cut at " + std::to_string(n));
    }
  }
}

}  // namespace
