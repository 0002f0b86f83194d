#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/print_records.h"

// The record chosen for a page, read back as the reader reads a PLS record:
// its paper is the page's paper, turned for a landscape page; the device
// word tells the orientation.
TEST(PrintRecords, ThePaperFollowsTheLongerSideOfThePage) {
  struct Case {
    int16_t height, width;
    int16_t paperWidth, paperHeight;  // as the record gives them
    uint16_t device;
  };
  const Case cases[] = {
      {20160, 12240, 12240, 20160, 0x0347},  // legal
      {16820, 11880, 11880, 16820, 0x0347},  // A4
      {15840, 12240, 12240, 15840, 0x0347},  // letter
      {15839, 12240, 9980, 14160, 0x0347},   // smaller: B5
      {12240, 12240, 9980, 14160, 0x0347},   // square: portrait
      {12240, 20160, 20160, 12240, 0x0345}, {12240, 16820, 16820, 11880, 0x0345},
      {12240, 15840, 15840, 12240, 0x0345}, {9000, 14000, 15840, 12240, 0x0345},  // smaller and landscape: letter
  };
  for (const Case& c : cases) {
    uint8_t record[XLS_MAC_PRINT_RECORD];
    xlsPageDefaults(c.height, c.width, record);
    int16_t width = 0, height = 0;
    ASSERT_TRUE(xlsMacPrintPage(record, &width, &height)) << c.height << "x" << c.width;
    EXPECT_EQ(width, c.paperWidth) << c.height << "x" << c.width;
    EXPECT_EQ(height, c.paperHeight) << c.height << "x" << c.width;
    EXPECT_EQ(be16(record + 24), c.device) << c.height << "x" << c.width;
    // The printable page is given twice, the same both times.
    for (int i = 8; i < 16; ++i) EXPECT_EQ(record[i], record[i + 30]) << i;
  }
}

TEST(PrintRecords, PortraitLetterIsTheRecordAsStored) {
  const uint8_t head[] = {0x00, 0x03, 0x00, 0x00, 0x00, 0x48, 0x00, 0x48, 0x00, 0x00, 0x00,
                          0x00, 0x02, 0xDA, 0x02, 0x28, 0xFF, 0xE1, 0xFF, 0xE2, 0x02, 0xF9,
                          0x02, 0x46, 0x03, 0x47, 0x05, 0x28, 0x03, 0xFC, 0x00, 0x02};
  uint8_t record[XLS_MAC_PRINT_RECORD];
  xlsPageDefaults(15840, 12240, record);
  for (size_t i = 0; i < sizeof head; ++i) EXPECT_EQ(record[i], head[i]) << i;
  EXPECT_EQ(record[61], 0);
  xlsPageDefaults(20160, 12240, record);
  EXPECT_EQ(record[61], 1);
  EXPECT_EQ(be16(record + 26), 1680);
}
