#include "qpro_fixture.h"

namespace {

const std::string SHEET = Wq1Builder().range(1, 1).integer(0, 0, 1).label(0, 1, "abc").number(1, 0, 2.5).end();

}  // namespace

TEST_F(Qpro, AFileCutShortIsDamaged) {
  for (size_t cut :
       {size_t{6}, size_t{8}, size_t{14}, size_t{20}, SHEET.size() - 10, SHEET.size() - 4, SHEET.size() - 1}) {
    int16_t result = 0;
    read(SHEET.substr(0, cut), &result);
    EXPECT_EQ(result, ERR_DAMAGED) << cut;
  }
  EXPECT_EQ(readHost("source.wq1"), SHEET.substr(0, SHEET.size() - 1));  // the source is left as it was
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(Qpro, RecordsTooShortForTheirFieldsAreDamage) {
  struct Case {
    const char* what;
    uint16_t opcode;
    std::string body;
  };
  const std::string head = lotCellHeadBytes(0, 0, 0x71);
  const Case cases[] = {
      {"a head cut short", 12, head.substr(0, 4)},
      {"an integer without its value", 13, head + "\x05"},
      {"a number cut short", 14, head + "1234567"},
      {"a label without its length", 15, head + "'"},
      {"a formula without its sizes", 16, head + dbl(1) + word(6)},
      {"an attribute without its word", 157, head + "\x01"},
      {"a range cut short", 6, word(0) + word(0) + word(3)},
  };
  for (const Case& c : cases) {
    int16_t result = 0;
    read(Wq1Builder().range(0, 0).record(c.opcode, c.body).end(), &result);
    EXPECT_EQ(result, ERR_DAMAGED) << c.what;
  }
}

TEST_F(Qpro, TextsStayWithinTheirRecordAndTheCell) {
  const std::string head = lotCellHeadBytes(0, 0, 0x71);
  struct Case {
    const char* what;
    std::string body;
    std::string text;
  };
  const Case cases[] = {
      {"a length past the record", head + "'\xC8" + "ab", "ab"},
      {"a NUL before the length", head + "'\x05" + std::string("ab\0cd", 5), "ab"},
      {"a shorter length", head + "'\x01" + "abc", "a"},
  };
  for (const Case& c : cases) {
    Cells cells = read(Wq1Builder().range(1, 0).record(15, c.body).label(0, 1, "next").end());
    ASSERT_EQ(cells.size(), 2u) << c.what;
    EXPECT_EQ(cells[0].text, c.text) << c.what;
    EXPECT_EQ(cells[1].text, "next") << c.what;
  }
  // A STRING without a NUL ends with its record; one longer than a cell's
  // text is cut to 255.
  for (size_t n : {size_t{3}, size_t{300}, size_t{5000}}) {
    std::string string = lotCellHeadBytes(0, 0, 0x71) + std::string(n, 'y');
    Cells cells = read(Wq1Builder()
                           .range(1, 0)
                           .formulaBits(0, 0, 0x7FF0000000000001ull, "\x03")
                           .record(51, string)
                           .integer(0, 1, 7)
                           .end());
    ASSERT_EQ(cells.size(), 2u) << n;
    EXPECT_EQ(cells[0].text, std::string(std::min<size_t>(n, 255), 'y')) << n;
    EXPECT_EQ(cells[1], Cell::integerCell(0, 1, 7)) << n;
  }
}

TEST_F(Qpro, HostileSizesAndPlacesAreBounded) {
  // Columns past 255 in a cell's column word use its low byte, as the file's
  // reader does; rows past the RANGE are not taken.
  Cells cells = read(Wq1Builder().range(255, 100).integer(101, 0x1FF, 1).integer(200, 1, 2).end());
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], Cell::integerCell(101, 255, 1));
  // A value past the last row a sheet has is more than any result of the
  // source holds: the source is refused. A blank there carries nothing.
  listen();
  cells = read(Wq1Builder().range(255, 8191).integer(8191, 0, 1).blank(9000, 0).end());
  EXPECT_EQ(cells, Cells{Cell::integerCell(8191, 0, 1)});
  int16_t result = 0;
  read(Wq1Builder().range(255, 8191).integer(8191, 0, 1).integer(8192, 1, 2).end(), &result);
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  EXPECT_EQ(sheetMessages(), std::vector<std::string>{"Error:  A Quattro Pro sheet (WQ1) is read to at most 8192 "
                                                      "rows; the source has more."});
  // Extents in every column, font and style records of any length, and
  // attribute words far past their blocks.
  Wq1Builder b;
  b.range(3, 3);
  std::vector<Wq1Extent> every;
  for (int i = 0; i < 344; ++i) every.push_back({static_cast<uint16_t>(i), 0, 0xFFFF});
  b.extents(150, every).extents(156, every).extents(156, {{300, 0, 0xFFFF}});
  b.record(155, "\x01").record(216, std::string(2064, '\xFF')).record(201, "\x7F");
  b.integer(3, 3, 1).attribute(3, 3, 0xFFFE).attribute(0xFFFF, 3, 1);
  cells = read(b.end());
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], Cell::integerCell(3, 3, 1));
  // A record longer than the body the reader keeps is read past.
  cells = read(Wq1Builder().range(1, 0).record(45, std::string(5000, 'z')).integer(0, 1, 3).end());
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], Cell::integerCell(0, 1, 3));
}

TEST_F(Qpro, AReadNextAfterTheEndStaysAtTheEnd) {
  OwnedFile source(newFile("e.wq1", Wq1Builder().range(0, 0).integer(0, 0, 1).end()));
  SheetReaderSession reader(rdr(), source.get());
  ASSERT_EQ(reader.begin(), 0);
  EXPECT_EQ(reader.next(), CELL_INTEGER);
  for (int i = 0; i < 3; ++i) {
    reader.block()->kind = 0;  // whatever the block says, the walk does not begin again
    EXPECT_EQ(reader.next(), 0);
  }
}
