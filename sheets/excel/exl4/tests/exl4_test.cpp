// EXL4 loaded as the shell loads it: worksheets of the fixture builder read
// through its reader, cells driven through its writer, and the records it
// writes read back.
#include <cmath>
#include <cstring>

#include "b4_fixture.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"
#include "sheets/excel/exl5/tests/exl5_harness.h"

namespace {

constexpr uint16_t FONT = 0x0231, XF = 0x0443, FORMAT = 0x041E, FORMULA = 0x0406, COLINFO = 0x007D;
constexpr uint16_t NUMBER = 0x0203, RK = 0x027E, SETUP = 0x00A1, PANE = 0x0041, WINDOW1 = 0x003D;
constexpr uint16_t HBREAKS = 0x001B, DIMENSIONS = 0x0200, NOTE = 0x001C, STRING = 0x0207, EOF_RECORD = 0x000A;
// The writer puts 19 XF records of its own ahead of those it makes for cells, so the first format
// a cell needs becomes XF 19.
constexpr int FIRST_XF = 19;

// Runs the Excel 5 harness against this library by naming another module. The reading and writing
// helpers that the tests call without defining them come from that base class.
class Exl4Test : public Exl5Test {
 protected:
  const char* moduleName() const override { return "EXL4.DLL"; }

  // Callers leave out the BOF and EOF, which b4Sheet adds. A test that expects a refusal passes
  // result to receive the code, and one that looks at page, widths or breaks passes wide.
  std::vector<B5Cell> sheet(const std::vector<B5Bytes>& records, int32_t option = 0, int16_t* result = nullptr,
                            B5Sheetwide* wide = nullptr) {
    return readBytes(b4Sheet(records), option, result, wide);
  }
  // Translates one expression by reading a whole sheet with a single FORMULA in it. Records such
  // as names go in before, because the reader's header pass ends at the first cell record and
  // would not collect them after it. Answers no words when no cell came back.
  std::vector<uint16_t> formula(const B5Bytes& expression, int row = 0, int column = 0,
                                const std::vector<B5Bytes>& before = {}) {
    std::vector<B5Bytes> records = before;
    records.push_back(b4Formula(row, column, expression));
    std::vector<B5Cell> cells = sheet(records);
    EXPECT_EQ(cells.size(), 1u);
    return cells.empty() ? std::vector<uint16_t>{} : cells[0].formula;
  }
};

// The little-endian word at that byte. The index is not checked, so a test asserts that the record
// exists before it asks for a word of it.
uint16_t word(const B5Bytes& d, size_t at) { return static_cast<uint16_t>(d[at] | d[at + 1] << 8); }

B5Words integerWords(int v) { return {FML_OP_INTEGER, static_cast<uint16_t>(v)}; }

// ---- entry ----

TEST_F(Exl4Test, IdentifiesWorksheetsAndTheirPasswords) {
  struct Case {
    const char* name;
    B5Bytes bytes;
    // Identify answers 2 for a worksheet, 3 when a FILEPASS follows the BOF and 0 for anything
    // else; validate answers 0 for a match and 1 for none. The protected file therefore still
    // validates. The 6 bytes of short.xls stop before the BOF's type, which is at byte 6.
    int identify, validate;
  } cases[] = {
      {"plain.xls", b4Sheet({}), 2, 0},
      {"locked.xls", b4Bof() + b5Record(0x002F, {}) + b5Record(0x000A, {}), 3, 0},
      {"chart.xls", b4Bof(0x20), 0, 1},
      {"macro.xls", b4Bof(0x40), 0, 1},
      {"short.xls", B5Bytes{0x09, 0x04, 0x06, 0x00, 0x00, 0x00}, 0, 1},
      {"excel3.xls", b5Record(0x0209, B5Data().u16(0).u16(0x10).u16(0)), 0, 1},
  };
  for (const Case& c : cases) {
    OwnedFile file(newFile(c.name, c.bytes));
    EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(file.get())), c.identify) << c.name;
    EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(file.get())), c.validate) << c.name;
  }
  EXPECT_EQ(rdr()(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  EXPECT_EQ(wtr()(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  EXPECT_EQ(rdr()(7, nullptr, 0, nullptr), 0);
}

TEST_F(Exl4Test, RefusesAPasswordAndATruncatedFile) {
  int16_t result = 0;
  // The FILEPASS stands right after the BOF, so the header pass ends with its result and the
  // NUMBER behind it is not reached.
  sheet({b5Record(0x002F, {}), b5Number(0, 0, 1)}, 0, &result);
  EXPECT_EQ(result, ERR_FILE_LOCKED);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Error:  *** File is Password Protected ***");
  B5Bytes whole = b4Sheet({b5Number(0, 0, 1), b5Number(1, 0, 2)});
  // The BOF takes 10 bytes: a cut at 12 falls inside the next record's header, one at 16 inside
  // its data, and one two bytes before the end inside the EOF's header. biff4ReadBegin walks to
  // the EOF to gather notes, so even the last cut is met there, before a cell is delivered.
  for (size_t cut : {size_t{12}, size_t{16}, whole.size() - 2}) {
    readBytes(B5Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), 0, &result);
    EXPECT_EQ(result, ERR_DAMAGED) << cut;
  }
  // A record longer than it can be held is passed over whole.
  std::vector<B5Cell> cells = sheet({b5Record(0x00EF, B5Bytes(5000, 7)), b5Number(0, 0, 3)});
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].value, 3);
}

// Progress follows the file: how much of it has been read, in percent.
TEST_F(Exl4Test, ProgressThroughTheFile) {
  std::vector<B5Bytes> records;
  for (int row = 0; row < 200; ++row) records.push_back(b5Number(row, 0, row));
  // A NUMBER takes 18 bytes with its header, so the file has 10 + 200 * 18 + 4 = 3614 bytes, and
  // the first buffer of 512 is 14 percent of it.
  B5Bytes bytes = b4Sheet(records);
  OwnedFile source(newFile("p.xls", bytes));
  void* context = nullptr;
  void* spare = nullptr;
  CellBlock* b = nullptr;
  // Reading needs a CellBlock, and the one used here comes from a context allocated apart from the
  // reader's. That is why the block is closed with spare at the end, and the reader's context is
  // closed without one.
  ASSERT_EQ(rdr()(SS_CMD_ALLOCATE, &spare, reinterpret_cast<intptr_t>(&b), ssFileArg(0)), 0);
  ASSERT_EQ(rdr()(SS_CMD_OPEN_READER, &context, 0, ssFileArg(source.get())), 0);
  ASSERT_EQ(rdr()(SS_CMD_READ_BEGIN, context, reinterpret_cast<intptr_t>(b), nullptr), 0);
  // The begin pass has read the file to its EOF, yet progress is 0 again because biff4Rewind sets
  // filePosition back to 0.
  EXPECT_EQ(rdr()(SS_CMD_PROGRESS, context, reinterpret_cast<intptr_t>(b), nullptr), 0);
  std::vector<int16_t> seen;
  // The loop ends at the first answer that is no number, here the 0 that biff4ReadNext gives at
  // the EOF.
  while (rdr()(SS_CMD_READ_NEXT, context, reinterpret_cast<intptr_t>(b), nullptr) == CELL_NUMBER)
    seen.push_back(rdr()(SS_CMD_PROGRESS, context, reinterpret_cast<intptr_t>(b), nullptr));
  ASSERT_EQ(seen.size(), 200u);
  // The file is read 512 bytes at a time.
  EXPECT_EQ(seen.front(), static_cast<int16_t>(512 * 100 / bytes.size()));
  // The position grows by whole buffers, so many neighbouring cells report the same percentage:
  // the values may repeat but must not fall.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << i;
  // The last NUMBER ends at byte 3610, past the 3584 bytes of seven buffers. The eighth has then
  // been read and the position equals the file's size.
  EXPECT_EQ(seen.back(), 100);
  EXPECT_EQ(rdr()(SS_CMD_PROGRESS, context, reinterpret_cast<intptr_t>(b), nullptr), 100);
  int32_t zero = 0;
  EXPECT_EQ(rdr()(SS_CMD_CLOSE, context, 0, &zero), 0);
  EXPECT_EQ(rdr()(SS_CMD_CLOSE, spare, reinterpret_cast<intptr_t>(b), &zero), 0);
}

// ---- cells ----

TEST_F(Exl4Test, ReadsEveryCellRecord) {
  // An XF's format number counts the FORMAT records from 0, so the second XF, with format 1, shows
  // dates as d-mmm-yy and the first is General.
  std::vector<B5Cell> cells = sheet({
      b4Format("General"), b4Format("d-mmm-yy"), b4Xf(0, 0), b4Xf(0, 1), b5Rk(0, 0, b5RkInteger(-5)),
      b5Rk(1, 0, b5RkInteger(40000)), b5Rk(2, 0, b5RkInteger(250, true)), b5Rk(3, 0, b5RkDouble(0.75)),
      b5Rk(4, 0, b5RkInteger(100), 1), b5Number(5, 0, 30000, 1), b5Number(6, 0, 30000), b5Label(7, 0, "word"),
      b5Blank(8, 0), b5BoolErr(9, 0, 1, false), b5BoolErr(10, 0, 0x2A, true), b5BoolErr(11, 0, 0x07, true),
      b5Record(0x0022, B5Data().u16(1)),  // past the first cell: no date system of the sheet
  });
  ASSERT_EQ(cells.size(), 12u);
  EXPECT_EQ(cells[0].kind, CELL_INTEGER);
  EXPECT_EQ(cells[0].integer, -5);
  // 40000 is beyond a signed 16-bit integer's 32767, so this RK comes out as a number where -5
  // stayed an integer.
  EXPECT_EQ(cells[1].kind, CELL_NUMBER);
  EXPECT_EQ(cells[1].value, 40000);
  // The second argument marks the RK as hundredths: 250 is read as 2.5.
  EXPECT_EQ(cells[2].value, 2.5);
  EXPECT_EQ(cells[3].value, 0.75);
  EXPECT_EQ(cells[4].kind, CELL_NUMBER);  // an integer of a date format
  // This cell has the date format, yet 1462 is not added: the date system record follows the first
  // cell, where the header pass has already stopped and handle() ignores it.
  EXPECT_EQ(cells[5].value, 30000);
  EXPECT_EQ(cells[7].kind, CELL_LABEL);
  EXPECT_EQ(cells[7].text, "word");
  EXPECT_EQ(cells[8].kind, CELL_BLANK);
  // Booleans and errors have no cell kind of their own here. They arrive as one-word formulas,
  // with the value beside them: 1 for TRUE, negative infinity for NA.
  EXPECT_EQ(cells[9].formula, (B5Words{FML_OP_TRUE, FML_OP_END}));
  EXPECT_EQ(cells[9].logic, SS_LOGIC_EXCEL);
  EXPECT_EQ(cells[9].value, 1);
  EXPECT_EQ(cells[10].formula, (B5Words{FML_OP_NA, FML_OP_END}));
  EXPECT_TRUE(std::isinf(cells[10].value) && cells[10].value < 0);
  EXPECT_EQ(cells[11].formula, (B5Words{FML_OP_ERR, FML_OP_END}));
}

TEST_F(Exl4Test, DatesOfThe1904SystemMoveTo1900) {
  std::vector<B5Bytes> records = {
      b5Record(0x0022, B5Data().u16(1)), b4Format("General"),     b4Format("d-mmm-yy"), b4Xf(0, 0), b4Xf(0, 1),
      b5Number(0, 0, 30000, 1),          b5Number(1, 0, 30000, 0)};
  std::vector<B5Cell> cells = sheet(records);
  ASSERT_EQ(cells.size(), 2u);
  // Day 0 of the 1904 system lies 1462 days after that of the 1900 system, so a date cell of 30000
  // becomes 31462. The second cell holds the same number in the General format, is not a date and
  // stays as it is.
  EXPECT_EQ(cells[0].value, 30000 + 1462);
  EXPECT_EQ(cells[1].value, 30000);
}

TEST_F(Exl4Test, AFormulaWithATextResultTakesTheStringAfterIt) {
  B5Bytes expression = b5t::str("ab");
  // The first result byte tells the kind: 0 is a text that follows in a STRING, 1 a boolean, 2 an
  // error. Once "ab" is taken, stringResult is back at 0, so the STRING "alone" finds no waiting
  // formula and makes no cell: five records give three cells.
  std::vector<B5Cell> cells =
      sheet({b4FormulaSpecial(0, 0, expression, 0), b5String("ab"), b5String("alone"),
             b4FormulaSpecial(1, 0, expression, 1, 1), b4FormulaSpecial(2, 0, expression, 2, 0x2A)});
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[0].text, "ab");
  EXPECT_EQ(cells[1].value, 1);
  EXPECT_TRUE(std::isinf(cells[2].value) && cells[2].value < 0);
}

// A formula that does not translate (T here) keeps what Excel last
// calculated as its cell's value, with no formula.
TEST_F(Exl4Test, FormulasThatDoNotTranslateKeepTheirCachedResults) {
  B5Bytes t = b5t::ref(0, 1) + b5t::func(130);
  std::vector<B5Cell> cells =
      sheet({b5Record(0x0022, B5Data().u16(1)), b4Format("General"), b4Format("d-mmm-yy"), b4Xf(0, 0), b4Xf(0, 1),
             b4Formula(0, 0, t, 42.5), b4Formula(1, 0, t, 100, 1),  // a date of 1904 counts from 1900
             b4FormulaSpecial(2, 0, t, 0), b5String("word"), b4FormulaSpecial(3, 0, t, 1, 1),
             b4FormulaSpecial(4, 0, t, 2, 0x2A), b4FormulaSpecial(5, 0, t, 2, 0x07)});
  ASSERT_EQ(cells.size(), 6u);
  // The third value only fills the place of the text result, which the loop leaves out; its cell
  // is checked as a label below.
  const double values[] = {42.5, 100 + 1462, 0, 1};
  for (int i : {0, 1, 3}) {
    EXPECT_EQ(cells[i].kind, CELL_NUMBER) << cells[i];
    EXPECT_EQ(cells[i].value, values[i]) << cells[i];
  }
  // With no formula to carry it, a text result turns into an ordinary label, not a
  // CELL_FORMULA_TEXT.
  EXPECT_EQ(cells[2].kind, CELL_LABEL);
  EXPECT_EQ(cells[2].text, "word");
  EXPECT_TRUE(ssIsNegInfinity(&cells[4].value));
  EXPECT_TRUE(ssIsPosInfinity(&cells[5].value));
  for (const B5Cell& c : cells) EXPECT_TRUE(c.formula.empty()) << c;
  // One message for each of the six formulas, so a failed translation is reported even though its
  // value is kept.
  EXPECT_EQ(messages().size(), 6u);
}

// A text result whose STRING does not come is delivered without its text
// where the next cell or the end stands instead, as Excel 5's reader does;
// a STRING after that cell belongs to no formula and is passed over.
TEST_F(Exl4Test, ATextResultWithoutItsStringIsDeliveredWithoutItsText) {
  B5Bytes t = b5t::ref(0, 1) + b5t::func(130);  // T does not translate
  B5Bytes sum = b5t::integer(1) + b5t::integer(2) + b5t::op(0x03);
  std::vector<B5Cell> cells =
      sheet({b4FormulaSpecial(0, 0, t, 0), b5Number(1, 0, 3), b5String("stray"), b4FormulaSpecial(2, 0, sum, 0),
             b5String("three"), b4FormulaSpecial(3, 0, sum, 0)});
  // When the NUMBER is met, row 0's text is still awaited. That call delivers row 0 and leaves the
  // NUMBER as the current record, and the next call delivers row 1. Neither cell is lost and
  // neither takes the other's content.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].kind, CELL_LABEL) << cells[0];
  EXPECT_EQ(cells[0].row, 0);
  EXPECT_EQ(cells[0].text, "");
  EXPECT_EQ(cells[1].kind, CELL_NUMBER) << cells[1];
  EXPECT_EQ(cells[1].row, 1);
  EXPECT_EQ(cells[1].value, 3);
  EXPECT_EQ(cells[2].kind, CELL_FORMULA_TEXT) << cells[2];
  EXPECT_EQ(cells[2].row, 2);
  EXPECT_EQ(cells[2].text, "three");
  EXPECT_EQ(cells[3].kind, CELL_FORMULA_TEXT) << cells[3];  // the end stands where its STRING would
  EXPECT_EQ(cells[3].row, 3);
  EXPECT_EQ(cells[3].text, "");
  // Only the text is missing; the formula had been translated before the reader began to wait for
  // the STRING.
  EXPECT_FALSE(cells[3].formula.empty()) << cells[3];
}

TEST_F(Exl4Test, CellsTakeTheirXfFontFormatAndNote) {
  std::vector<B5Bytes> records = {b4Font(200, 0, "Arial"),
                                  b4Font(200, 1, "Arial"),
                                  b4Font(200, 2, "Arial"),
                                  b4Font(200, 3, "Arial"),
                                  b4Font(320, 0x01, "Courier", 10),
                                  b4Format("General"),
                                  b4Format("0.000"),
                                  b4Xf(5, 1, 3, {1, 2, 6, 7}, true),
                                  b5Record(0x0012, B5Data().u16(1)),
                                  b5Number(0, 0, 1.5),
                                  b5Number(3, 2, 2.5),
                                  b5Note(3, 2, "a note"),
                                  b5Note(9, 9, "no cell")};
  // Names XF 0 outright for the first cell. The index counts on the list's order, five fonts, two
  // formats, the XF and the PROTECT record, so a record inserted above has to move it.
  records[9] = b5Number(0, 0, 1.5, 0);
  std::vector<B5Cell> cells = sheet(records);
  ASSERT_EQ(cells.size(), 2u);
  const B5Cell& c = cells[0];
  EXPECT_EQ(c.font, 4);  // font index 5 is the fifth FONT
  EXPECT_EQ(c.fontSize, 320);
  EXPECT_EQ(c.style, SS_STYLE_BOLD);
  EXPECT_EQ(c.color, 0x0000FFu);  // colour 10: red
  // No ROW record gives a height, so it follows from the font: 320 is above 240, and 320 + 100 =
  // 420.
  EXPECT_EQ(c.rowHeight, 420);
  EXPECT_EQ(c.custom, "0.000");
  EXPECT_EQ(c.format, SS_FORMAT_FIXED);
  EXPECT_EQ(c.decimals, 3);
  EXPECT_EQ(c.alignment, SS_ALIGN_RIGHT);
  // Takes both the XF's lock bit and the sheet's PROTECT record; without the latter the reader
  // reports 0.
  EXPECT_EQ(c.locked, 1);
  // The XF lists its borders as top, left, bottom, right, here 1, 2, 6 and 7. The cell holds them
  // as left, right, top, bottom and in its own style numbers, so both the place and the value
  // change.
  EXPECT_EQ(c.borders[2], 1);  // top thin
  EXPECT_EQ(c.borders[0], 5);  // left medium
  EXPECT_EQ(c.borders[3], 2);  // bottom double
  EXPECT_EQ(c.borders[1], 4);  // right hair
  EXPECT_EQ(cells[0].note, "");
  // The NOTE records lie behind the cells in the file. They still reach their cell because
  // biff4ReadBegin collects the notes of the whole sheet before it rewinds.
  EXPECT_EQ(cells[1].note, "a note");  // the note at J10 has no cell
  // An XF past the table: the defaults, no note.
  cells = sheet({b5Number(3, 2, 2.5, 1), b5Note(3, 2, "a note")});
  ASSERT_EQ(cells.size(), 1u);
  // biff4CellFormat returns as soon as the XF is not found, ahead of its search for a note, so the
  // note at this cell's own place is not delivered.
  EXPECT_EQ(cells[0].note, "");
  EXPECT_EQ(cells[0].custom, "");
  EXPECT_EQ(cells[0].format, SS_FORMAT_GENERAL);
}

TEST_F(Exl4Test, EachCellHasTheFormatOfItsOwnXfWhateverCameBefore) {
  // More than twice the 64 slots of the reader's XF memo, so that XFs share slots: 1, 65 and 129
  // all fall into slot 1 and push each other out.
  constexpr int XFS = 130;
  std::vector<B5Bytes> records;
  for (int i = 0; i < 4; ++i) records.push_back(b4Font(200, 0, "Arial"));
  records.push_back(b4Font(300, 0x01, "Times"));  // font 5
  for (int i = 0; i < XFS; ++i) records.push_back(b4Format(b5XfFormatText(i)));
  // XFs of one slot must look different, or a wrong recall would go unseen. Numbers 1 and 65 are
  // both odd and share font 5, but they have formats 1 and 65 and alignments 2 and 3.
  for (int i = 0; i < XFS; ++i) records.push_back(b4Xf(i % 2 ? 5 : 0, i, i % 3 + 1));
  std::vector<int> xfs = b5XfsInTurns(XFS);
  for (size_t k = 0; k < xfs.size(); ++k) records.push_back(b5Number(static_cast<int>(k), 0, 1, xfs[k]));
  std::vector<B5Cell> cells = sheet(records);
  EXPECT_EQ(cells.size(), xfs.size());
  b5ExpectXfLooks(cells, xfs);
}

TEST_F(Exl4Test, SheetWideRecords) {
  B5Sheetwide wide;
  std::vector<B5Cell> cells =
      sheet({b5Record(0x002A, B5Data().u16(1)), b5Record(0x002B, B5Data().u16(0)),
             b5Record(0x00A1, B5Data().u16(9).u16(100).u16(1).u16(1).u16(1).u16(0)), b5ColInfo(2, 3, 14),
             b5Record(0x0026, B5Data().f64(0.5)), b5Dimensions(4, 5), b5PageBreaks(true, {5, 12}), b5Number(0, 0, 1),
             b5Record(0x023E, B5Data().u16(0x08).u16(0).u16(0)),
             b5Record(0x0041, B5Data().u16(1).u16(2).u16(2).u16(1).u16(3))},
            0, nullptr, &wide);
  ASSERT_EQ(cells.size(), 1u);
  const CellBlock& b = wide.begin;
  // The mask keeps the three lowest option bits. Of the two print records at the head of the list,
  // the first is on and the second off, which leaves the headings alone.
  EXPECT_EQ(b.printOptions & 7, SS_PRINT_HEADINGS);
  // Paper 9 is A4, 11880 by 16820 twips. The options word is 0, which means landscape, so the
  // longer side is the width.
  EXPECT_EQ(b.pageWidth, 16820);
  EXPECT_EQ(b.pageHeight, 11880);
  EXPECT_EQ(b.colWidths[2], 14);
  // The COLINFO covers columns 2 and 3; column 4 keeps the default of 10 set when reading begins.
  EXPECT_EQ(b.colWidths[4], 10);
  // Margins are stored in inches and held in twips: 0.5 * 1440 = 720.
  EXPECT_EQ(b.leftMargin, 720);
  EXPECT_EQ(b.rows, 4);
  EXPECT_EQ(b.columns, 5);
  // The block numbers a break one higher than the record does: 5 and 12 become 6 and 13. The
  // writer takes the one off again.
  EXPECT_EQ(wide.rowBreaks, (std::vector<uint16_t>{6, 13}));
}

TEST_F(Exl4Test, AnEmptySheetHasNoCells) { EXPECT_TRUE(sheet({b5Dimensions(0, 0)}).empty()); }

// ---- formulas ----

TEST_F(Exl4Test, TranslatesFormulas) {
  using namespace b5t;
  const uint16_t REL = FML_RELATIVE;
  // The formula stands at row 2, column 2, and both references are relative, so they become
  // distances: -2 to the first cell and -1 to the second. A distance keeps its low 15 bits beside
  // the relative flag, so -2 is held as 0x7FFE.
  EXPECT_EQ(
      formula(ref(0, 0, true, true) + ref(1, 1, true, true) + op(0x03), 2, 2),
      (B5Words{FML_OP_CELL, uint16_t(REL | uint16_t(-2 & 0x7FFF)), uint16_t(REL | uint16_t(-2 & 0x7FFF)), FML_OP_CELL,
               uint16_t(REL | uint16_t(-1 & 0x7FFF)), uint16_t(REL | uint16_t(-1 & 0x7FFF)), FML_OP_ADD, FML_OP_END}));
  EXPECT_EQ(formula(ref(0, 0)), (B5Words{FML_OP_CELL, 0, 0, FML_OP_END}));
  // A cell operand gives its column before its row, the reverse of ref(): ref(0, 1) is
  // {FML_OP_CELL, 1, 0}. A range does the same for both of its corners.
  B5Words a1 = {FML_OP_CELL, 0, 0};
  // The second argument counts from 1 in Excel and from 0 in the intermediate formula, so the 2 is
  // followed by 1 and a subtraction. The first and third arguments pass as they stand.
  EXPECT_EQ(
      formula(ref(0, 0) + integer(2) + integer(3) + func(31)),
      (a1 + integerWords(2) + integerWords(1) + B5Words{FML_OP_SUBTRACT} + integerWords(3) + B5Words{73, FML_OP_END}));
  EXPECT_EQ(formula(ref(0, 0) + integer(1) + funcVar(1, 2)), (a1 + integerWords(1) + B5Words{51, 59, FML_OP_END}));
  EXPECT_EQ(formula(ref(0, 0) + attrSum()), (a1 + B5Words{80, 1, FML_OP_END}));
  // Three arguments are given, and the translated function gets two more, both zero, ahead of its
  // number 128.
  EXPECT_EQ(formula(ref(0, 0) + ref(0, 1) + ref(0, 2) + funcVar(59, 3)),
            (a1 + B5Words{FML_OP_CELL, 1, 0, FML_OP_CELL, 2, 0} + integerWords(0) + integerWords(0) +
             B5Words{128, FML_OP_END}));
  // The database functions of Excel 4 take their arguments as they stand.
  EXPECT_EQ(formula(area(0, 0, 3, 1) + integer(2) + area(5, 0, 6, 1) + func(41)),
            (B5Words{FML_OP_RANGE, 0, 0, 1, 3} + integerWords(2) + B5Words{FML_OP_RANGE, 0, 5, 1, 6, 91, FML_OP_END}));
}

TEST_F(Exl4Test, AFormulaThatDoesNotTranslateKeepsItsValue) {
  using namespace b5t;
  // Its cell is its cached number, with no formula.
  auto kept = [&](const B5Bytes& expression, const std::vector<B5Bytes>& before = {}) {
    std::vector<B5Bytes> records = before;
    records.push_back(b4Formula(0, 0, expression, 9.5));
    std::vector<B5Cell> cells = sheet(records);
    // The size is tested first, so cells[0] is not touched when the sheet gave no cell.
    return cells.size() == 1 && cells[0].kind == CELL_NUMBER && cells[0].formula.empty() && cells[0].value == 9.5;
  };
  // VDB has no intermediate form; PRODUCT is Excel 4's variable one.
  EXPECT_TRUE(kept(integer(1) + integer(2) + integer(3) + integer(4) + funcVar(222, 4)));
  EXPECT_EQ(messages().back(), "Error!  At A1 : Function \"VDB\" cannot be translated");
  EXPECT_TRUE(kept(integer(1) + integer(2) + funcVar(183, 2)));
  // 65 pending operands.
  B5Bytes many;
  // With no operator among them, none of the 65 integers is taken off the operand stack again.
  for (int i = 0; i < 65; ++i) many = many + integer(i);
  EXPECT_TRUE(kept(many));
  // A name of absolute references.
  EXPECT_TRUE(kept(b4NameToken(1), {b4Name("Data", ref(0, 0))}));
  EXPECT_EQ(messages().back(), "Error!  At A1 : Name \"Data\" cannot be translated");
  // This name can be translated because its reference is relative to the place of use, the one
  // form nameExpressionToken accepts besides the relative area. Used in A1 with distances of 0, it
  // becomes a relative reference to A1 itself, ready for the addition.
  EXPECT_EQ(formula(b4NameToken(1) + integer(1) + op(0x03), 0, 0, {b4Name("Here", refN(0, 0))}),
            (B5Words{FML_OP_CELL, FML_RELATIVE, FML_RELATIVE} + integerWords(1) + B5Words{FML_OP_ADD, FML_OP_END}));
  EXPECT_TRUE(kept(b4NameToken(2)));                  // no such name
  EXPECT_TRUE(kept(op(0x01) + B5Bytes{0, 0, 0, 0}));  // an array formula's tExp
  EXPECT_TRUE(kept(B5Bytes{0x1E, 0x01}));             // cut short
}

// ---- the writer ----

TEST_F(Exl4Test, WritesCellRecordsAndSharesXfs) {
  B5Cell small = b5NumberCell(0, 1, 2.5);
  small.fontSize = 120;
  B5Cell big = b5NumberCell(1, 0, 1);
  big.fontSize = 400;
  big.borders[2] = 2;
  // XFs are numbered as new looks turn up: the plain cells share 19, the small font takes 20, the
  // big one 21, the comma format without decimals 22 and the one with three 23. The last cell
  // reuses 23, so eight cells need five XFs.
  B5Written w = write({b5NumberCell(0, 0, 1.5), small, b5IntegerCell(2, 0, -3), b5IntegerCell(3, 0, 7), big,
                       b5NumberCell(4, 0, 1, SS_FORMAT_COMMA, 0), b5NumberCell(5, 0, 1, SS_FORMAT_COMMA, 3),
                       b5NumberCell(6, 0, 2, SS_FORMAT_COMMA, 3)});
  ASSERT_TRUE(w.exists);
  ASSERT_FALSE(w.book.empty());
  EXPECT_EQ(w.book.front().number, 0x0409);
  EXPECT_EQ(w.book.back().number, EOF_RECORD);
  std::vector<B5Record> numbers = w.records(NUMBER), rks = w.records(RK);
  ASSERT_EQ(numbers.size(), 7u);
  EXPECT_EQ(word(numbers[0].data, 4), FIRST_XF);
  EXPECT_EQ(word(numbers[1].data, 4), FIRST_XF + 1);  // 120 twips are written as 180: another font
  ASSERT_EQ(rks.size(), 1u);
  // An integer RK holds the value shifted left by two with bit 1 set: 7 * 4 + 2 = 30.
  EXPECT_EQ(rks[0].data[6], 30);     // 7 as an integer RK
  EXPECT_EQ(numbers[2].data[0], 2);  // -3 as a NUMBER
  std::vector<B5Record> fonts = w.records(FONT), formats = w.records(FORMAT), xfs = w.records(XF);
  ASSERT_GE(fonts.size(), 6u);
  EXPECT_EQ(word(fonts[4].data, 0), 180);
  EXPECT_EQ(word(fonts[5].data, 0), 400);
  ASSERT_EQ(formats.size(), 28u);
  // The text begins at byte 3, after the format's number in two bytes and the length in one.
  EXPECT_EQ(std::string(formats[27].data.begin() + 3, formats[27].data.end()), "#,##0.000_);[RED](#,##0.000)");
  EXPECT_EQ(word(formats[27].data, 0), 27);
  ASSERT_EQ(xfs.size(), 19u + 5u);
  const B5Bytes& bigXf = xfs[FIRST_XF + 2].data;
  EXPECT_EQ(bigXf[0], 6);                    // the sixth font, number 6
  // The line style is the low three bits, 0xC6 & 0x07 = 6, which the reader turns back into the
  // cell's style 2.
  EXPECT_EQ(bigXf[8], 0xC6);                 // top border: medium as Excel 4's 6
  EXPECT_EQ(xfs[FIRST_XF + 3].data[1], 3);   // comma of 0 decimals: built-in format 3
  EXPECT_EQ(xfs[FIRST_XF + 4].data[1], 27);  // of 3 decimals: its own format
  EXPECT_EQ(word(numbers[5].data, 4), FIRST_XF + 4);
}

TEST_F(Exl4Test, EachCellHasItsOwnFormatWhateverCameBefore) {
  std::vector<B5Cell> cells = b5CellsOfChangingFormats();
  write(cells);
  b5ExpectSameFormats(cells, readBack());
}

TEST_F(Exl4Test, NumberFormatsTakeABuiltInFormatOrTheirOwn) {
  struct Case {
    int16_t format, decimals;
    uint8_t index;     // in the XF: the format's place in the file's list
    const char* text;  // the FORMAT record's, for a format of the writer's own
  };
  // The writer always lists 27 built-in formats, 0 to 26. Index 27 thus means a FORMAT record of
  // its own, whose text is given; otherwise text is null and no record is added. Different
  // decimals may share a built-in format, as scientific with 0 and with 2 both take 15.
  const Case cases[] = {
      {SS_FORMAT_FIXED, 0, 1, nullptr},
      {SS_FORMAT_FIXED, 2, 2, nullptr},
      {SS_FORMAT_FIXED, 3, 27, "0.000"},
      {SS_FORMAT_SCIENTIFIC, 0, 15, nullptr},
      {SS_FORMAT_SCIENTIFIC, 2, 15, nullptr},
      {SS_FORMAT_SCIENTIFIC, 4, 27, "0.0000E+00"},
      {SS_FORMAT_PERCENT, 0, 13, nullptr},
      {SS_FORMAT_PERCENT, 1, 14, nullptr},
      {SS_FORMAT_PERCENT, 3, 27, "#,##0.000%"},
      {SS_FORMAT_COMMA, 0, 3, nullptr},
      {SS_FORMAT_COMMA, 2, 4, nullptr},
      {SS_FORMAT_CURRENCY, 0, 27, "\"$\"#,##0_);[RED](\"$\"#,##0)"},
      {SS_FORMAT_CURRENCY, 2, 27, "\"$\"#,##0.00_);[RED](\"$\"#,##0.00)"},
      {200, 2, 27, "\"$\"#,##0.00_);[RED](\"$\"#,##0.00)"},  // another reader's currency
      {SS_FORMAT_GENERAL, 2, 0, nullptr},
      {SS_FORMAT_TEXT, 2, 0, nullptr},
      {SS_FORMAT_HIDDEN, 2, 0, nullptr},
      {SS_FORMAT_DATE_D4, 2, 18, nullptr},
      {SS_FORMAT_DATE_D1, 2, 27, "d/m/yy"},
  };
  for (const Case& c : cases) {
    B5Written w = write({b5NumberCell(0, 0, 1.5, c.format, c.decimals)});
    std::vector<B5Record> xfs = w.records(XF), formats = w.records(FORMAT);
    // Asserted, not just expected, because the next line indexes the XF behind the writer's own
    // 19.
    ASSERT_EQ(xfs.size(), FIRST_XF + 1u) << c.format << "." << c.decimals;
    EXPECT_EQ(xfs[FIRST_XF].data[1], c.index) << c.format << "." << c.decimals;
    ASSERT_EQ(formats.size(), c.text ? 28u : 27u) << c.format << "." << c.decimals;
    if (c.text) {
      EXPECT_EQ(std::string(formats[27].data.begin() + 3, formats[27].data.end()), c.text) << c.format;
    }
  }
}

TEST_F(Exl4Test, WritesTheSheetWideRecords) {
  auto prepare = [](CellBlock* b) {
    b->colWidths[0] = 0;
    b->colWidths[1] = 12;
    b->pageWidth = 15840, b->pageHeight = 12240;
    b->splitRow = 2, b->splitColumn = 1, b->frozen = SS_FROZEN_TITLES;
    // The array only gives the size to allocate. The two breaks are stored through the lock on the
    // handle, and their count is kept in a field of its own.
    uint16_t breaks[] = {5, 12};
    b->rowBreaks = memAlloc(sizeof breaks);
    MemLock(b->rowBreaks).as<uint16_t>()[0] = 5;
    MemLock(b->rowBreaks).as<uint16_t>()[1] = 12;
    b->rowBreakCount = 2;
  };
  B5Cell noted = b5LabelCell(0, 2, "x");
  noted.note = "see";
  B5Written w = write({b5NumberCell(0, 0, 1), noted}, 0, prepare);
  std::vector<B5Record> cols = w.records(COLINFO);
  ASSERT_EQ(cols.size(), 3u);
  // Column 0 has a width of 0 in the block, but is not written as hidden: its width word is
  // 0x09B6, in 256ths of a character about 9.7. Column 1's 12 shows directly in the high byte.
  EXPECT_EQ(cols[0].data[4], 0xB6);
  EXPECT_EQ(cols[0].data[5], 9);
  EXPECT_EQ(cols[1].data[5], 12);
  std::vector<B5Record> setup = w.records(SETUP);
  ASSERT_EQ(setup.size(), 1u);
  // 15840 by 12240 is paper 1 turned on its side: the paper number is the same as for the upright
  // page, and the options word at byte 10 is 0 for landscape.
  EXPECT_EQ(word(setup[0].data, 0), 1);
  EXPECT_EQ(word(setup[0].data, 10), 0);
  std::vector<B5Record> breaks = w.records(HBREAKS);
  ASSERT_EQ(breaks.size(), 1u);
  // A count of 2, then each break one lower than in the block: 5 becomes 4 and 12 becomes 11.
  EXPECT_EQ(breaks[0].data, (B5Bytes{2, 0, 4, 0, 11, 0}));
  std::vector<B5Record> pane = w.records(PANE);
  ASSERT_EQ(pane.size(), 1u);
  // A frozen pane is given in columns and rows, not in twips: split after 1 column and 2 rows,
  // with row 2 and column 1 the first ones shown beyond it.
  EXPECT_EQ(pane[0].data, (B5Bytes{1, 0, 2, 0, 2, 0, 1, 0, 0, 0}));
  std::vector<B5Record> dims = w.records(DIMENSIONS), notes = w.records(NOTE);
  // The used range ends one past the last cell: row 0 gives 1, column 2 gives 3.
  EXPECT_EQ(word(dims[0].data, 2), 1);
  EXPECT_EQ(word(dims[0].data, 6), 3);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(std::string(notes[0].data.begin() + 6, notes[0].data.end()), "see");
  // A cell of a kind the writer does not know keeps its note; an embedded
  // object is passed over whole.
  B5Cell other = b5NumberCell(1, 0, 1), object = b5NumberCell(2, 0, 1);
  other.kind = 93, other.note = "kept";
  object.kind = CELL_OBJECT, object.note = "dropped";
  B5Written kinds = write({other, object});
  EXPECT_TRUE(kinds.records(NUMBER).empty());
  std::vector<B5Record> kept = kinds.records(NOTE);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(std::string(kept[0].data.begin() + 6, kept[0].data.end()), "kept");
  // Without panes no window records.
  EXPECT_TRUE(write({b5NumberCell(0, 0, 1)}).records(WINDOW1).empty());
}

TEST_F(Exl4Test, WritesTheSplitThePaperAndTheRows) {
  // An unfrozen split after column 2 and row 2, the rows measured from the
  // first, the second with a height of its own.
  auto split = [](CellBlock* b) {
    b->colWidths[0] = 10, b->colWidths[1] = 12;
    b->splitColumn = 2, b->splitRow = 2, b->frozen = 0;
  };
  B5Cell tall = b5NumberCell(1, 3, 1);
  tall.rowHeight = 400;
  B5Cell wider = b5NumberCell(1, 5, 1);
  wider.rowHeight = 300;
  B5Written w = write({b5NumberCell(0, 0, 1), tall, wider}, 0, split);
  std::vector<B5Record> pane = w.records(PANE), rows = w.records(0x0208);
  ASSERT_EQ(pane.size(), 1u);
  // Past the headings at 680, the columns of 10 and 12 characters add 1420 and 1700, which makes
  // 3800 twips.
  EXPECT_EQ(word(pane[0].data, 0), 680 + (10 * 140 + 20) + (12 * 140 + 20));
  // Row 1 counts with 400, the height its first cell gave, and not with the 300 of its later cell:
  // 910 in all.
  EXPECT_EQ(word(pane[0].data, 2), 255 + 255 + 400);
  EXPECT_EQ(word(pane[0].data, 4), 2);
  EXPECT_EQ(word(pane[0].data, 6), 2);
  ASSERT_EQ(rows.size(), 1u);  // the row's first height stays, its columns grow
  EXPECT_EQ(rows[0].data, (B5Bytes{1, 0, 3, 0, 6, 0, 0x90, 0x01, 0, 0, 0, 0, 0x40, 0x01, 0, 0}));

  // Sizes are in twips, 1440 to the inch. An options word of 2 stands for an upright page and 0
  // for landscape, so the first two entries are one paper in both positions.
  struct Page {
    int16_t width, height;
    uint16_t paper, options;
  } pages[] = {
      {12240, 15840, 1, 2}, {15840, 12240, 1, 0}, {11880, 16820, 9, 2}, {12240, 20160, 5, 2}, {9980, 14160, 13, 2},
  };
  for (const Page& p : pages) {
    B5Written page =
        write({b5NumberCell(0, 0, 1)}, 0, [&](CellBlock* b) { b->pageWidth = p.width, b->pageHeight = p.height; });
    std::vector<B5Record> setup = page.records(SETUP);
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(word(setup[0].data, 0), p.paper) << p.width << "x" << p.height;
    EXPECT_EQ(word(setup[0].data, 10), p.options) << p.width << "x" << p.height;
  }
}

TEST_F(Exl4Test, WritesFormulasAndReadsThemBack) {
  using namespace b5t;
  B5Cell sum = b5FormulaCell(0, 1, B5Words{FML_OP_CELL, 0, 0} + integerWords(4) + B5Words{FML_OP_ADD, FML_OP_END}, 5);
  // Text is packed two characters to a word, the first in the low byte. "ab" fills its word, so
  // another word of 0 is needed to end it.
  B5Cell text = b5FormulaCell(1, 1, B5Words{FML_OP_STRING, 'a' | 'b' << 8, 0, FML_OP_END});
  text.kind = CELL_FORMULA_TEXT;
  text.text = "ab";
  // Opcode 255 has no Excel counterpart. The cell is still written, with a two-byte error token as
  // its whole expression.
  B5Cell bad = b5FormulaCell(2, 1, B5Words{255, FML_OP_END});
  B5Written w = write({sum, text, bad});
  std::vector<B5Record> formulas = w.records(FORMULA);
  ASSERT_EQ(formulas.size(), 3u);
  EXPECT_EQ(B5Bytes(formulas[0].data.begin() + 18, formulas[0].data.end()),
            (B5Bytes{0x44, 0x00, 0x00, 0x00, 0x1E, 0x04, 0x00, 0x03}));
  EXPECT_EQ(B5Bytes(formulas[2].data.begin() + 18, formulas[2].data.end()), (B5Bytes{0x1C, 0x0F}));
  ASSERT_EQ(w.records(STRING).size(), 1u);
  std::vector<B5Cell> back = readBack();
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].formula, sum.formula);
  EXPECT_EQ(back[0].value, 5);
  EXPECT_EQ(back[1].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(back[1].text, "ab");
}

TEST_F(Exl4Test, WritesFormulaTokensOfExcel4) {
  // Writes one formula cell and gives back its expression, the bytes from 18 on in the FORMULA
  // record. It adds FML_OP_END itself, so the callers leave it out.
  auto tokens = [&](const B5Words& words, int row = 0, int column = 0, int16_t logic = SS_LOGIC_EXCEL) {
    B5Cell c = b5FormulaCell(row, column, words + B5Words{FML_OP_END});
    c.logic = logic;
    B5Written w = write({c});
    std::vector<B5Record> f = w.records(FORMULA);
    return f.empty() ? B5Bytes{} : B5Bytes(f[0].data.begin() + 18, f[0].data.end());
  };
  const uint16_t up = static_cast<uint16_t>(FML_RELATIVE | 0x7FFF);  // one row up
  EXPECT_EQ(tokens(integerWords(3) + integerWords(4) + B5Words{FML_OP_ADD}), (B5Bytes{0x1E, 3, 0, 0x1E, 4, 0, 0x03}));
  // Excel stores the target, not the distance: one up from row 4 is row 3, and the column stays 1.
  // The two top bits of the row word mark both as relative, hence 0xC003.
  EXPECT_EQ(tokens({FML_OP_CELL, FML_RELATIVE, up}, 4, 1), (B5Bytes{0x44, 0x03, 0xC0, 0x01}));
  EXPECT_EQ(tokens(b5NumberWords(12)), (B5Bytes{0x1E, 12, 0}));
  // 12 above shrank to an integer token. These three keep the full number token, one byte and an
  // 8-byte double, although two of them are whole.
  for (double v : {0.0, 2.5, 40000.0}) {
    B5Bytes t = tokens(b5NumberWords(v));
    ASSERT_EQ(t.size(), 9u) << v;
    EXPECT_EQ(t[0], 0x1F) << v;
  }
  EXPECT_EQ(tokens({FML_OP_FALSE}), (B5Bytes{0x21, 35, 0}));  // Excel 4 calls FALSE()
  // 1-2-3's logic gives numbers: FALSE as a cell's value is N(FALSE()).
  EXPECT_EQ(tokens({FML_OP_FALSE}, 0, 0, SS_LOGIC_NUMBERS), (B5Bytes{0x21, 35, 0, 0x21, 131, 0}));
  EXPECT_EQ(tokens(integerWords(1) + integerWords(2) + B5Words{FML_OP_LESS}, 0, 0, SS_LOGIC_NUMBERS),
            (B5Bytes{0x1E, 1, 0, 0x1E, 2, 0, 0x09, 0x21, 131, 0}));
  B5Words many;
  // The first number comes without an addition, so at most two operands are pending and it is the
  // size that fails: 400 * 9 + 399 = 3999 bytes.
  for (int i = 0; i < 400; ++i) many = many + b5NumberWords(1.5) + (i ? B5Words{FML_OP_ADD} : B5Words{});
  EXPECT_EQ(tokens(many), (B5Bytes{0x1C, 0x0F}));  // past 2,047 bytes
}

TEST_F(Exl4Test, RoundTripsValuesAndDates) {
  B5Cell date = b5NumberCell(1, 0, 36000, SS_FORMAT_DATE_D4);
  B5Cell label = b5LabelCell(2, 0, "caf\xE9");
  B5Cell na = b5NumberCell(3, 0, ssDoubleFromBits(SS_NEG_INFINITY));
  // The option 1 asks for the 1904 date system, so the date is stored as 36000 - 1462 = 34538. The
  // percentage is no date and is written unchanged.
  write({b5NumberCell(0, 0, 0.125, SS_FORMAT_PERCENT, 1), date, label, na, b5IntegerCell(4, 0, 12)}, 1);
  std::vector<B5Cell> back = readBack();
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0].value, 0.125);
  EXPECT_EQ(back[0].format, SS_FORMAT_PERCENT);
  EXPECT_EQ(back[1].value, 36000);  // written 1462 smaller, read back in 1900 days
  EXPECT_EQ(back[2].text, "caf\xE9");
  // The NA value does not return as the number it was written from but as the formula that stands
  // for it.
  EXPECT_EQ(back[3].formula, (B5Words{FML_OP_NA, FML_OP_END}));
  EXPECT_EQ(back[4].kind, CELL_INTEGER);
  EXPECT_EQ(back[4].integer, 12);
}

// A worksheet holds rows 0 to 16,383 and columns 0 to 255, read and
// written: a value past them refuses the sheet (and no file is left), a
// blank there carries nothing and is passed over.
TEST_F(Exl4Test, ValuesPastTheLastRowOrColumnRefuseTheSheet) {
  std::vector<B5Cell> cells = sheet({b5Number(16383, 255, 1), b5Blank(16384, 0), b5Blank(0, 256)});
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].row, 16383);
  EXPECT_EQ(cells[0].column, 255);
  const std::string rowsRead = "Error:  An Excel 4.0 sheet is read to at most 16384 rows; the source has more.";
  const std::string columnsRead = "Error:  An Excel 4.0 sheet is read to at most 256 columns; the source has more.";
  // The pairs refer to the message strings without copying them, so those must be named variables
  // that live through the loop.
  const std::pair<B5Bytes, const std::string&> sources[] = {{b5Number(16384, 0, 2), rowsRead},
                                                            {b5Label(0, 256, "x"), columnsRead}};
  for (const auto& [record, message] : sources) {
    int16_t result = 0;
    // A valid cell comes first: the limit is checked cell by cell while reading, not from the
    // sheet's dimensions at the start.
    sheet({b5Number(0, 0, 1), record}, 0, &result);
    EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE) << message;
    EXPECT_EQ(messages(), std::vector<std::string>{message});
  }

  B5Written w = write({b5NumberCell(0, 0, 1), b5NumberCell(16383, 255, 2)});
  ASSERT_EQ(w.records(DIMENSIONS).size(), 1u);
  // The last cell is at row 16383 and column 255, and the ends are stored one past it, as 16384
  // and 256.
  EXPECT_EQ(w.records(DIMENSIONS)[0].data, B5Data().u16(0).u16(16384).u16(0).u16(256).u16(0).bytes);
  const std::string rows = "Error:  An Excel 4.0 sheet holds at most 16384 rows; the source has more.";
  const std::string columns = "Error:  An Excel 4.0 sheet holds at most 256 columns; the source has more.";
  const std::pair<B5Cell, const std::string&> results[] = {{b5NumberCell(16384, 0, 2), rows},
                                                           {b5LabelCell(0, 256, "x"), columns}};
  for (const auto& [cell, message] : results) {
    w = write({b5NumberCell(0, 0, 1), cell}, 0, {}, {}, true);
    EXPECT_EQ(w.result, ERR_DOCUMENT_TOO_LARGE) << message;
    EXPECT_FALSE(w.exists) << message;
    EXPECT_EQ(messages(), std::vector<std::string>{message});
  }
}

TEST_F(Exl4Test, AFailedConversionLeavesNoFile) {
  OwnedFile out(fileFromPath("D:\\out.xls"));
  void* context = nullptr;
  CellBlock* block = nullptr;
  auto arg = [](void* p) { return reinterpret_cast<intptr_t>(p); };
  ASSERT_EQ(wtr()(SS_CMD_OPEN_WRITER, &context, arg(&block), ssFileArg(out.get())), 0);
  ASSERT_EQ(wtr()(SS_CMD_WRITE_BEGIN, context, arg(block), nullptr), 0);
  // Closing takes the outcome of the conversion by pointer. The close itself still answers 0; the
  // failure shows in the output file being gone.
  int32_t failed = ERR_DISK_FULL;
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, context, arg(block), &failed), 0);
  EXPECT_FALSE(existsHost("out.xls"));
}

}  // namespace
