// The writer: its files read back by this reader to the same cells, rows in
// order whatever order the cells came in, the limits, the recalculation
// chain, and the files libmwaw reads.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "framework/sheet/driver.h"
#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "tests/support/processes.h"
#include "wksms_fixture.h"

namespace {

// Writes lists of cells through the module and checks the file, usually by reading it back with
// the same module's reader, otherwise by looking at its bytes or at what mwaw2text prints. The
// option passed to write selects the version, 8 or 9, and a refused sheet comes back as an empty
// string. The order of recalculation does not show in the cells read back, so chainCells recovers
// it from the row records.
constexpr int32_t WORKS_2 = 8, WORKS_3 = 9;

class WksmsWriter : public Wksms {
 protected:
  // The size goes into the opening block and bounds the sheet: cells outside it are dropped, so a
  // test that needs more than 20 rows or 8 columns has to say so.
  std::string write(const Cells& cells, int32_t option = WORKS_3, int rows = 20, int columns = 8,
                    int16_t* result = nullptr) {
    return writeCells("written.wks", cells, option, result, [&](CellBlock* b) {
      b->rows = int16_t(rows);
      b->columns = int16_t(columns);
    });
  }
  static uint16_t rel(int offset) { return uint16_t((offset & 0x3FFF) | FML_RELATIVE); }
};

TEST_F(WksmsWriter, CellsReadBackInBothVersions) {
  Cells cells = {Cell::label(0, 0, "Fruit"), Cell::number(0, 1, 3.25, 1, 2), Cell::integerCell(1, 0, -7),
                 Cell::label(3, 2, "caf\xE9"), Cell::number(3, 3, 0.125, 4, 3)};
  for (int32_t version : {WORKS_2, WORKS_3}) {
    Cells back = read(write(cells, version));
    ASSERT_EQ(back.size(), cells.size()) << version;
    EXPECT_EQ(back[0], cells[0]);
    EXPECT_EQ(back[1], cells[1]);
    EXPECT_EQ(back[2], Cell::number(1, 0, -7, 17));  // an integer reads as a number
    EXPECT_EQ(back[3], cells[3]);
    EXPECT_EQ(back[4].value, 0.125);
    EXPECT_EQ(back[4].format, 4) << version;
    EXPECT_EQ(back[4].decimals, 3) << version;
  }
}

TEST_F(WksmsWriter, CellsOutOfOrderEndUpInRowOrder) {
  // Rows 5 and 2 alternate, so rows cannot be written as they arrive, and the cell at row 5,
  // column 1 comes twice.
  Cells back = read(write({Cell::number(5, 1, 1), Cell::number(2, 3, 2), Cell::number(5, 0, 3), Cell::number(2, 0, 4),
                           Cell::number(5, 1, 5)}));
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0], Cell::number(2, 0, 4));
  EXPECT_EQ(back[1], Cell::number(2, 3, 2));
  EXPECT_EQ(back[2], Cell::number(5, 0, 3));
  EXPECT_EQ(back[3], Cell::number(5, 1, 5));  // the later cell took the place
}

TEST_F(WksmsWriter, LongLabelsAreCutAndCellsPastTheLimitsDropped) {
  std::string longText(255, 'x');
  // The last two cells lie outside the default 20 rows and 8 columns.
  Cells back = read(write({Cell::label(0, 0, longText), Cell::label(0, 1, std::string(247, 'y')),
                           Cell::number(30, 0, 1), Cell::number(0, 9, 1)}));
  ASSERT_EQ(back.size(), 2u);
  // 248 characters and the five-byte trailer make a record length of 253. That stays below 0xFE
  // and 0xFF, which stand for skipped columns and the end of a row where a length is expected.
  EXPECT_EQ(back[0].text, std::string(248, 'x'));
  EXPECT_EQ(back[1].text, std::string(247, 'y'));
}

// A cell record's length is one byte: a number whose fixed text would not
// fit (1e300 with two decimals has 304 characters) is shown in exponent
// form, and the cells beside it in the row stay whole.
TEST_F(WksmsWriter, ANumberTooLongToShowInFixedFormIsShownWithAnExponent) {
  for (int16_t format : {SS_FORMAT_FIXED, SS_FORMAT_CURRENCY, SS_FORMAT_PERCENT, SS_FORMAT_COMMA}) {
    Cells back = read(write({Cell::number(0, 0, 1e300, format, 2), Cell::label(0, 1, "after"),
                             Cell::number(0, 0, -1e299, format, 2), Cell::number(0, 2, 7)}));
    // Four cells went in, but the first place was written twice. The replacement, -1e299, is also
    // too long in fixed form, so overwriting such a record is covered as well.
    ASSERT_EQ(back.size(), 3u) << format;
    EXPECT_EQ(back[0].value, -1e299) << format;
    EXPECT_EQ(back[0].format, format);
    EXPECT_EQ(back[1], Cell::label(0, 1, "after")) << format;
    EXPECT_EQ(back[2].value, 7) << format;
  }
}

TEST_F(WksmsWriter, DatesShiftToNineteenOFour) {
  Cells back = read(write({Cell::number(0, 0, 1462 + 30, 18)}));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].format, 18);
  // If only one side shifted, the date would come back as 30 or as 2954 instead of 1492.
  EXPECT_EQ(back[0].value, 1462 + 30);
}

TEST_F(WksmsWriter, SpecialValuesSurvive) {
  // The reader tells the two special patterns apart by sign, negative for not available and
  // positive for an error, so the writer must not swap them.
  Cells back = read(write({Cell::number(0, 0, -INFINITY), Cell::number(0, 1, INFINITY)}));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(std::isinf(back[0].value) && back[0].value < 0);
  EXPECT_TRUE(std::isinf(back[1].value) && back[1].value > 0);
}

TEST_F(WksmsWriter, FormulasReadBackToTheSameWords) {
  // A constant is a 0 followed by the four 16-bit words of the double, lowest first: 2.0 gives 0,
  // 0, 0, 0, 0x4000.
  auto num = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return Words{0, uint16_t(b), uint16_t(b >> 16), uint16_t(b >> 32), uint16_t(b >> 48)};
  };
  auto cat = [](std::initializer_list<Words> parts) {
    Words w;
    for (const Words& p : parts) w.insert(w.end(), p.begin(), p.end());
    return w;
  };
  // These words are in the reader's form, where CHOOSE and INDEX subtract one (5, 1, 10). The
  // writer has to undo that, since the reader subtracts again: an index left as A1-1 would return
  // as A1-1-1.
  const std::vector<Words> formulas = {
      cat({{1, rel(-1), rel(0)}, num(2), {11, 3}}),                           // A*2, relative
      {2, 0, 0, 2, 3, 80, 1, 3},                                              // SUM(A1:C4)
      cat({{1, 0, 0, 5, 1, 10}, num(10), num(20), {48, 3, 3}}),               // CHOOSE(A1-1, 10, 20)
      cat({{2, 1, 0, 3, 8}, num(3), {5, 1, 10}, num(2), {5, 1, 10, 98, 3}}),  // INDEX(B1:D9, 3-1, 2-1)
      {1, 0, 0, 8, 3},                                                        // -A1
      cat({{1, 0, 0}, num(2), {13, 4, 1, 0, 1, 9, 3}}),                       // (A1^2)+A2
  };
  Cells cells;
  // Column 1 leaves a column to the left for the relative reference of the first formula.
  for (size_t i = 0; i < formulas.size(); ++i) cells.push_back(Cell::formulaCell(int(i) + 2, 1, 7, formulas[i]));
  Cells back = read(write(cells));
  ASSERT_EQ(back.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(back[i].formula, cells[i].formula) << i;
    // 7 is not the result of these formulas, so the stored value is carried through and not
    // calculated.
    EXPECT_EQ(back[i].value, 7) << i;
  }
}

TEST_F(WksmsWriter, AFormulaThatCannotBeWrittenBecomesErrWithItsMessage) {
  listen();
  sheetMessages().clear();
  Cells back = read(write({Cell::formulaCell(0, 0, 1, {1, 0, 0, 75, 3})}));  // CODE(A1)
  ASSERT_EQ(back.size(), 1u);
  // The cell remains a formula, made of the error word and the end.
  EXPECT_EQ(back[0].formula, (Words{FML_OP_ERR, 3}));
  ASSERT_FALSE(sheetMessages().empty());
  EXPECT_EQ(sheetMessages()[0], "Error!  At A1 : Function \"CODE\" has no equivalent");
}

// The chain as the sheet block and the records give it: first cell, then
// each next one.
std::vector<std::string> chainCells(const std::string& file) {
  const auto* b = reinterpret_cast<const uint8_t*>(file.data());
  const uint8_t* sheet = b + 32;
  std::vector<std::string> out;
  // The records: walk the rows for formula records and their next cells.
  std::map<std::string, std::string> next;
  // The rows start after the 32-byte header and the sheet block, whose length has its low half at
  // bytes 14 and 15: 32 + 1388 = 1420 for version 9.
  size_t at = 32 + (b[14] << 8 | b[15]);
  int row = 0;
  int rows = sheet[4] << 8 | sheet[5];
  // Takes a row counted from one and a column counted from zero. One letter is enough for the
  // columns used here.
  auto name = [](int r, int c) { return std::string(1, char('A' + c)) + std::to_string(r); };
  while (row < rows && at + 4 <= file.size()) {
    uint16_t first = be16(b + at);
    // The high bit marks a run of empty rows: the second word is then the number of rows, and no
    // cell data follows. Otherwise that word is the length of the row's data.
    if (first & 0x8000) {
      row += be16(b + at + 2);
      at += 4;
      continue;
    }
    size_t end = at + 4 + be16(b + at + 2);
    size_t k = at + 4;
    int col = 0;
    // 0xFF ends the row, and a zero byte stands for one empty column.
    while (k < end && b[k] != 0xFF) {
      if (b[k] == 0) {
        ++k, ++col;
        continue;
      }
      size_t a = b[k];
      // The length excludes its own byte, so k + a is the record's last byte and this is the one
      // before it, whose top bit marks a formula.
      if ((b[k + a - 1] & 0x80) != 0) {
        // The link to the next formula begins 20 bytes before the five-byte trailer: a two-byte
        // row, then the column.
        const uint8_t* chain = b + k + 1 + (a - 5) - 20;
        int nr = chain[0] << 8 | chain[1];
        // Rows in links count from one, which leaves 0 free to mean the end of the chain.
        next[name(row + 1, col)] = nr ? name(nr, chain[2]) : "";
      }
      k += a + 1;
      ++col;
    }
    at = end;
    ++row;
  }
  int fr = sheet[26] << 8 | sheet[27];
  if (fr == 0) return out;
  // The limit of 100 stops a chain that loops, and also means that a longer one is returned only
  // in part. A cell without an entry yields an empty name and ends the walk.
  for (std::string c = name(fr, sheet[28]); !c.empty() && out.size() < 100; c = next[c]) out.push_back(c);
  return out;
}

TEST_F(WksmsWriter, TheChainPutsEachFormulaAfterTheFormulasItUses) {
  // A1 = B1 + 1 before B1 = 2 * C1: B1 first.
  Cells cells = {Cell::formulaCell(0, 0, 0, {1, rel(1), rel(0), 5, 1, 9, 3}),
                 Cell::formulaCell(0, 1, 0, {5, 2, 1, rel(1), rel(0), 11, 3}), Cell::number(0, 2, 4)};
  std::string file = write(cells);
  EXPECT_EQ(chainCells(file), (std::vector<std::string>{"B1", "A1"}));
  const auto* sheet = reinterpret_cast<const uint8_t*>(file.data()) + 32;
  // This byte is 0 when the formulas could be ordered; the circular case below expects 0xFF.
  EXPECT_EQ(sheet[1], 0);
  // Counts the formulas, so the plain number in C1 is left out.
  EXPECT_EQ(be32(sheet + 36), 2u);
}

TEST_F(WksmsWriter, CircularReferencesAreReportedAndChainedInListOrder) {
  listen();
  sheetMessages().clear();
  Cells cells = {Cell::formulaCell(0, 0, 0, {1, rel(1), rel(0), 3}),
                 Cell::formulaCell(0, 1, 0, {1, rel(-1), rel(0), 3})};
  std::string file = write(cells);
  EXPECT_EQ(chainCells(file), (std::vector<std::string>{"A1", "B1"}));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(file.data())[32 + 1], 0xFF);
  // Both cells of the loop are reported, one message each.
  ASSERT_EQ(sheetMessages().size(), 2u);
  EXPECT_EQ(sheetMessages()[0], "Warning: Circular Formula Reference found at A1");
  EXPECT_EQ(sheetMessages()[1], "Warning: Circular Formula Reference found at B1");
}

TEST_F(WksmsWriter, ALongChainWrittenBackwardsIsOrderedAndAnOverwrittenFormulaCountsOnce) {
  // A(n) = A(n+1) + 1 for 3,000 rows, written from the top: each needs the
  // one below, which comes later in the list.
  Cells cells;
  const int n = 3000;
  // The row is absolute and counted from zero, so row index r refers to r + 1. The last formula,
  // A3000, refers to the empty A3001 and depends on no other.
  for (int r = 0; r < n; ++r) cells.push_back(Cell::formulaCell(r, 0, 0, {1, 0, uint16_t(r + 1), 5, 1, 9, 3}));
  cells.push_back(Cell::formulaCell(5, 0, 0, {1, 0, 6, 5, 1, 9, 3}));  // written again
  std::string file = write(cells, WORKS_3, n + 1, 1);
  std::vector<std::string> chain = chainCells(file);
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain[0], "A3000");
  const auto* sheet = reinterpret_cast<const uint8_t*>(file.data()) + 32;
  // 3001 formula cells were handed over, but the one written again replaces its earlier self and
  // must not raise the count.
  EXPECT_EQ(be32(sheet + 36), uint32_t(n));
}

TEST_F(WksmsWriter, WidthsAreKeptWithinWhatWorksShows) {
  std::string file = writeCells("w.wks", {Cell::number(0, 0, 1)}, WORKS_3, nullptr, [](CellBlock* b) {
    b->rows = 1;
    b->columns = 3;
    // 0 and 60 lie outside the range of 1 to 40 and are moved to the nearer end; 12 is kept.
    b->colWidths[0] = 0;
    b->colWidths[1] = 60;
    b->colWidths[2] = 12;
  });
  CellBlock begin;
  read(file, nullptr, &begin);
  EXPECT_EQ(begin.colWidths[0], 1);
  EXPECT_EQ(begin.colWidths[1], 40);
  EXPECT_EQ(begin.colWidths[2], 12);
}

TEST_F(WksmsWriter, Mwaw2textReadsWhatWasWritten) {
  if (!programsOnPath({"mwaw2text"})) GTEST_SKIP() << "mwaw2text (libmwaw-tools) is not installed";
  Cells cells = {Cell::label(0, 0, "Item"),
                 Cell::label(0, 1, "Cost"),
                 Cell::label(1, 0, "pen"),
                 Cell::number(1, 1, 2.5, 1, 2),
                 Cell::label(2, 0, "ink"),
                 Cell::number(2, 1, 40),
                 Cell::formulaCell(3, 1, 42.5, {2, 0, rel(-2), 0, rel(-1), 80, 1, 3})};
  // Replaces the words given above. Seen from B4 the range is B2 to B3, and 2.5 + 40 is the 42.5
  // stored as the value.
  cells.back().formula = {2, rel(0), rel(-2), rel(0), rel(-1), 80, 1, 3};
  for (int32_t version : {WORKS_2, WORKS_3}) {
    writeHost("peer.wks", write(cells, version, 4, 2));
    std::string out;
    ASSERT_EQ(runProgram({"mwaw2text", host("peer.wks")}, &out), 0) << version;
    std::string squeezed;
    // Spaces are turned into zero bytes and erased below, so the padding mwaw2text puts around
    // cells does not matter. The labels contain no spaces of their own.
    for (char ch : out) squeezed += ch == ' ' ? '\0' : ch;
    squeezed.erase(std::remove(squeezed.begin(), squeezed.end(), '\0'), squeezed.end());
    EXPECT_EQ(squeezed, "Item\tCost\npen\t2.5\nink\t40\n\t42.5\n\n") << version << "\n" << out;
  }
}

}  // namespace

namespace {

// A sheet read and written by this one library in one conversion: the
// reader's version must not become the writer's.
TEST_F(WksmsWriter, ASheetIsWrittenInTheVersionAskedForWhateverItWasRead) {
  for (int32_t version : {WORKS_2, WORKS_3}) {
    // The source is version 9 in both rounds, so a version kept from reading would show when
    // version 8 is asked for.
    writeHost("three.wks", WmssBuilder(9).label(0, 0, "a").number(0, 1, 2).build());
    SheetConversion job;
    job.moduleDirectory = modules();
    job.readerModule = job.writerModule = "WKSMS.DLL";
    job.inputPath = "D:\\three.wks";
    job.outputPath = "D:\\out.wss";
    job.writerOption = version;
    ASSERT_EQ(ssRunConversion(job), 0);
    std::string out = readHost("out.wss");
    ASSERT_GT(out.size(), 32u);
    // The version is a 32-bit number at the start of the file, high byte first, so its value is in
    // byte 3.
    EXPECT_EQ(out[3], char(version));
    Cells back = read(out);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], Cell::label(0, 0, "a"));
  }
}

}  // namespace

namespace {

// A sheet holds rows 0 to 16,381: a value past them refuses the sheet, and
// a blank there, which carries nothing, is passed over.
TEST_F(WksmsWriter, TheSheetHolds16382Rows) {
  listen();
  // The second cell sits in the last row and the last column, the furthest corner that must still
  // be written.
  Cells cells = {Cell::number(0, 0, 1), Cell::number(16381, 255, 2)};
  EXPECT_EQ(read(write(cells, WORKS_3, 16382, 256)), cells);
  cells.push_back(Cell::blank(16382, 0));
  // The opening block now claims 16384 rows, yet the sheet is written: a cell with content past
  // the limit causes the refusal, not the claimed size.
  EXPECT_EQ(read(write(cells, WORKS_3, 16384, 256)), Cells(cells.begin(), cells.begin() + 2));
  EXPECT_TRUE(sheetMessages().empty());
  cells.back() = Cell::label(16382, 0, "past");
  int16_t result = 0;
  EXPECT_EQ(write(cells, WORKS_3, 16384, 256, &result), "");
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  EXPECT_EQ(sheetMessages(), std::vector<std::string>{"Error:  A Works for Macintosh sheet holds at most 16382 rows; "
                                                      "the source has more."});
}

// A row's record must stay shorter than 32,768 bytes (its length word has
// no sign bit to spare): 256 long labels do not fit, and the sheet is
// refused rather than written without some of them. Shorter ones fit whole.
TEST_F(WksmsWriter, ARowThatWouldOutgrowItsRecordRefusesTheSheet) {
  Cells cells;
  // Each record takes 1 + 100 + 5 bytes, and 256 of them make 27136, which fits. The changing
  // letter would reveal a label that landed in a neighbouring column.
  for (int c = 0; c < 256; ++c) cells.push_back(Cell::label(0, c, std::string(100, char('a' + c % 26))));
  listen();
  EXPECT_EQ(read(write(cells, WORKS_3, 1, 256)), cells);
  EXPECT_TRUE(sheetMessages().empty());
  // Cut to 248 characters, each record takes 254 bytes, and 256 of them make 65024, about twice
  // what a row can hold.
  for (Cell& c : cells) c.text.resize(250, 'z');
  int16_t result = 0;
  EXPECT_EQ(write(cells, WORKS_3, 1, 256, &result), "");
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  EXPECT_EQ(sheetMessages(), std::vector<std::string>{"Error:  A Works for Macintosh sheet holds at most 32765 bytes "
                                                      "in a row; the source has more."});
}

}  // namespace

namespace {

TEST_F(WksmsWriter, TheOptionChoosesTheLayout) {
  // 0 and 0x10 lead to version 8, and 0x19 to version 9 just as a plain 9 does, so the 0x10 bit
  // does not decide the version. Version 9 has a block two bytes longer and 362 more bytes after
  // the cells.
  struct Case {
    int32_t option;
    int version, blockLength;
    size_t trailer;  // bytes after the cells
  } cases[] = {{0, 8, 1386, 16}, {8, 8, 1386, 16}, {0x19, 9, 1388, 16 + 362}, {0x10, 8, 1386, 16}};
  for (const Case& k : cases) {
    std::string file = write({Cell::number(0, 0, 1)}, k.option, 1, 1);
    ASSERT_GT(file.size(), 32u);
    const auto* b = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(int(be32(b)), k.version) << k.option;
    EXPECT_EQ(int(be32(b + 12)), k.blockLength) << k.option;
    size_t cells = 32 + size_t(k.blockLength);
    // Takes off the row's four-byte head, then the single cell record with its length byte and the
    // 0xFF that ends the row; the rest is the trailer.
    EXPECT_EQ(file.size() - cells - 4 - (size_t(uint8_t(file[cells + 4])) + 2), k.trailer) << k.option;
  }
}

}  // namespace
