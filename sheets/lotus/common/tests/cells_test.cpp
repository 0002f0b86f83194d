#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/records.h"

namespace {

struct BlockDeleter {
  void operator()(CellBlock* b) const { ssFreeCellBlock(b); }
};

}  // namespace

TEST(LotusCells, FormatBytesBecomeFormatCodes) {
  struct Case {
    uint8_t cell, sheetDefault;
    int16_t format, decimals, locked;
  };
  const Case cases[] = {
      {0x82, 0x7F, 1, 2, 1},   // fixed, two decimals, protected
      {0x71, 0x7F, 17, 0, 0},  // general
      {0x7F, 0x7F, 17, 0, 1},  // no default anywhere: protected general
      {0x7F, 0x24, 3, 4, 0},   // the sheet's default: currency, four
      {0xF9, 0x7F, 25, 0, 1},  // special 9: the long international date
      {0x5F, 0x7F, 6, 15, 0},  // type 5 keeps its decimals
  };
  std::unique_ptr<CellBlock, BlockDeleter> b(ssNewCellBlock());
  for (const Case& c : cases) {
    lotFormatCode(b.get(), lotResolveFormat(c.cell, c.sheetDefault));
    EXPECT_EQ(b->format, c.format) << std::hex << int{c.cell};
    EXPECT_EQ(b->decimals, c.decimals) << std::hex << int{c.cell};
    EXPECT_EQ(b->locked, c.locked) << std::hex << int{c.cell};
  }
}

TEST(LotusCells, TheHeadOfEveryCellRecord) {
  uint8_t body[6] = {};
  lotPutCellHead(body, {0x82, 0x0102, 0x0304});
  EXPECT_EQ(std::memcmp(body, "\x82\x02\x01\x04\x03", 5), 0);
  ByteCursor r(body, 5);
  LotusCellHead h = lotCellHead(r);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(h.format, 0x82);
  EXPECT_EQ(h.column, 0x0102);
  EXPECT_EQ(h.row, 0x0304);
  ByteCursor shortHead(body, 4);
  lotCellHead(shortHead);
  EXPECT_FALSE(shortHead.ok());
}

TEST(LotusCells, LabelPrefixesGiveTheAlignment) {
  const std::pair<uint8_t, int16_t> cases[] = {{'\'', SS_ALIGN_LEFT},   {'"', SS_ALIGN_RIGHT}, {'^', SS_ALIGN_CENTER},
                                               {'\\', SS_ALIGN_REPEAT}, {'x', SS_ALIGN_LEFT},  {0, SS_ALIGN_LEFT}};
  for (auto [prefix, alignment] : cases) EXPECT_EQ(lotLabelAlignment(prefix), alignment) << int{prefix};
}
