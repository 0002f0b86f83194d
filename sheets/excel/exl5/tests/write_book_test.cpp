// The writer's workbook as a whole: its streams, the places of its sheets,
// the first sheet's page and window records, its commands, and no
// workbook left behind by a conversion that fails.
#include <filesystem>

#include "exl5_harness.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/driver.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "platform/kernel/faults.h"
#include "tests/support/host_files.h"

namespace {

constexpr uint16_t BOF = 0x0809, BOUNDSHEET = 0x0085, EOF_ = 0x000A;

size_t partSize(const std::vector<B5Record>& records) {
  size_t n = 0;
  for (const B5Record& r : records) n += 4 + r.data.size();
  return n;
}

uint16_t word(const B5Bytes& data, size_t at) { return le16(data.data() + at); }

std::vector<uint16_t> words(const B5Bytes& data) {
  std::vector<uint16_t> out;
  for (size_t at = 0; at + 2 <= data.size(); at += 2) out.push_back(word(data, at));
  return out;
}

// Every BOUNDSHEET names the offset of a BOF that opens a worksheet, in
// order, and its name.
void expectSheetsWhereTheGlobalsSay(const B5Written& w) {
  std::vector<B5Record> sheets = w.records(BOUNDSHEET, 0);
  ASSERT_EQ(sheets.size(), 16u);
  std::vector<B5Record> bofs = w.records(BOF);
  ASSERT_EQ(bofs.size(), 17u);
  for (size_t i = 0; i < sheets.size(); ++i) {
    EXPECT_EQ(le32(sheets[i].data.data()), bofs[i + 1].offset) << "sheet " << i + 1;
    EXPECT_EQ(word(bofs[i + 1].data, 2), 0x0010) << "sheet " << i + 1;
    std::string name(sheets[i].data.begin() + 7, sheets[i].data.end());
    EXPECT_EQ(name, "Sheet" + std::to_string(i + 1));
    EXPECT_EQ(sheets[i].data[6], name.size());
  }
}

}  // namespace

TEST_F(Exl5Test, AConversionWithoutCellsIsACompleteWorkbook) {
  B5Written w = write({});
  ASSERT_TRUE(w.exists);
  ASSERT_EQ(w.file.streams.size(), 3u);
  const B5Bytes* compObj = w.file.stream("\1CompObj");
  const B5Bytes* summary = w.file.stream("\5SummaryInformation");
  ASSERT_TRUE(compObj && summary && w.file.stream("Book"));
  EXPECT_TRUE(summary->empty());
  ASSERT_EQ(compObj->size(), 94u);
  EXPECT_EQ(word(*compObj, 2), 0xFFFE);
  EXPECT_EQ(std::string(compObj->begin() + 32, compObj->begin() + 61), "Microsoft Excel 5.0 Worksheet");
  EXPECT_EQ(std::string(compObj->begin() + 66, compObj->begin() + 71), "Biff5");
  EXPECT_EQ(std::string(compObj->begin() + 76, compObj->begin() + 89), "Excel.Sheet.5");
  expectSheetsWhereTheGlobalsSay(w);
  // An empty first sheet takes its fixed records only, an empty sheet 125
  // bytes.
  EXPECT_EQ(partSize(w.part(1)), 305u);
  for (int i = 2; i <= 16; ++i) EXPECT_EQ(partSize(w.part(i)), 125u) << i;
  EXPECT_EQ(w.book.back().number, EOF_);
  EXPECT_EQ(w.part(16).back().offset + 4, w.file.stream("Book")->size());
  // A font 5 exists for the default XF records that name it.
  EXPECT_EQ(w.records(0x0031, 0).size(), 5u);
  EXPECT_EQ(word(w.records(0x0022, 0).at(0).data, 0), 0);  // 1900 dates
}

TEST_F(Exl5Test, TheSheetsStandWhereTheGlobalsSayWhateverTheFirstHolds) {
  struct Case {
    const char* what;
    std::vector<B5Cell> cells;
    std::function<void(CellBlock*)> prepare;
  };
  auto withBreaks = [](CellBlock* b) {
    uint16_t rows[] = {10, 20, 0}, columns[] = {3};
    b->rowBreaks = memAlloc(sizeof rows);
    std::memcpy(memLock(b->rowBreaks), rows, sizeof rows);
    memUnlock(b->rowBreaks);
    b->rowBreakCount = 3;
    b->colBreaks = memAlloc(sizeof columns);
    std::memcpy(memLock(b->colBreaks), columns, sizeof columns);
    memUnlock(b->colBreaks);
    b->colBreakCount = 5;  // more than it holds: the two it holds count
  };
  B5Cell noted = b5NumberCell(3, 1, 2.5);
  noted.note = "a note";
  B5Cell tall = b5LabelCell(5, 2, "tall");
  tall.rowHeight = 400;
  std::vector<B5Cell> many;
  for (int r = 0; r < 300; ++r)
    for (int c = 0; c < 10; ++c) many.push_back(b5NumberCell(r, c, r * 10 + c));
  const Case cases[] = {
      {"cells", many, {}},
      {"notes and heights", {noted, tall, b5NumberCell(5, 7, 1)}, {}},
      {"breaks", {b5NumberCell(0, 0, 1)}, withBreaks},
      {"widths", {b5NumberCell(0, 9, 1)}, [](CellBlock* b) { b->colWidths[2] = 12, b->colWidths[3] = 12; }},
      {"split", {b5NumberCell(0, 0, 1)}, [](CellBlock* b) { b->splitRow = 3, b->splitColumn = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    B5Written w = write(c.cells, 0, c.prepare);
    expectSheetsWhereTheGlobalsSay(w);
  }
}

TEST_F(Exl5Test, PaperAndOrientationFollowThePage) {
  struct Case {
    int16_t height, width;
    uint16_t paper, flags;
  };
  const Case cases[] = {
      {20160, 12240, 5, 2}, {16820, 11880, 9, 2}, {15840, 12240, 1, 2},
      {14000, 9000, 13, 2}, {12240, 15840, 1, 0}, {12240, 12240, 13, 0},
  };
  for (const Case& c : cases) {
    B5Written w = write({}, 0, [&](CellBlock* b) { b->pageHeight = c.height, b->pageWidth = c.width; });
    std::vector<B5Record> setups = w.records(0x00A1);
    ASSERT_EQ(setups.size(), 16u);
    EXPECT_EQ(word(setups[0].data, 0), c.paper) << c.height << "x" << c.width;
    EXPECT_EQ(word(setups[0].data, 10), c.flags) << c.height << "x" << c.width;
    EXPECT_EQ(word(setups[1].data, 0), c.paper);
    EXPECT_EQ(word(setups[1].data, 10), 4);  // no printer settings
    std::vector<B5Record> pls = w.records(0x004D);
    ASSERT_EQ(pls.size(), 1u);
    EXPECT_EQ(pls[0].data.size(), 122u);
    EXPECT_EQ(word(pls[0].data, 0), 1);  // a Macintosh print record
  }
}

TEST_F(Exl5Test, MarginsPrintOptionsAndPageBreaks) {
  B5Written w = write({b5NumberCell(0, 0, 1)}, 0, [](CellBlock* b) {
    b->leftMargin = 720, b->topMargin = 2880, b->printOptions = 1;
    uint16_t rows[] = {10};
    b->rowBreaks = memAlloc(sizeof rows);
    std::memcpy(memLock(b->rowBreaks), rows, sizeof rows);
    memUnlock(b->rowBreaks);
    b->rowBreakCount = 1;
  });
  EXPECT_EQ(ssDoubleFromBits(le64(w.records(0x0026).at(0).data.data())), 0.5);
  EXPECT_EQ(ssDoubleFromBits(le64(w.records(0x0028).at(0).data.data())), 2.0);
  EXPECT_EQ(word(w.records(0x002A, 1).at(0).data, 0), 0);  // no headings
  EXPECT_EQ(word(w.records(0x002B, 1).at(0).data, 0), 1);  // gridlines
  EXPECT_EQ(words(w.records(0x001B).at(0).data), (std::vector<uint16_t>{1, 9}));
  EXPECT_TRUE(w.records(0x001A).empty());
  // Read back, the breaks and margins are where they were.
  B5Sheetwide sheet;
  readBack(&sheet);
  EXPECT_EQ(sheet.rowBreaks, std::vector<uint16_t>{10});
  EXPECT_EQ(sheet.begin.leftMargin, 720);
  EXPECT_EQ(sheet.begin.topMargin, 2880);
}

TEST_F(Exl5Test, ColumnWidthsInRunsOfEqualWidth) {
  B5Written w = write({b5NumberCell(0, 3, 1)}, 0, [](CellBlock* b) {
    b->colWidths[0] = b->colWidths[1] = b->colWidths[3] = 12;
    b->colWidths[4] = 30;  // beyond the columns used
  });
  std::vector<B5Record> widths = w.records(0x007D);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_EQ(words(widths[0].data), (std::vector<uint16_t>{0, 1, 3254, 15, 0, 0x44}));
  EXPECT_EQ(words(widths[1].data), (std::vector<uint16_t>{3, 3, 3254, 15, 0, 0x44}));
  B5Sheetwide sheet;
  readBack(&sheet);
  EXPECT_EQ(sheet.begin.colWidths[1], 12);
  EXPECT_EQ(sheet.begin.colWidths[2], 9);
}

TEST_F(Exl5Test, PanesFrozenOrSplit) {
  struct Case {
    int16_t splitRow, splitColumn, topRow, leftColumn, frozen;
    std::vector<uint16_t> pane;  // empty: none
    uint16_t window2;
    std::vector<uint16_t> window2Place;
  };
  const Case cases[] = {
      {2, 1, 10, 4, 4, {1, 2, 12, 5, 3}, 0x06BE, {10, 4}},
      {0, 2, 0, 0, 0, {2325, 0, 0, 2, 3}, 0x06B6, {0, 0}},
      {1, 0, 0, 0, 0, {0, 510, 1, 0, 3}, 0x06B6, {0, 0}},
      {0, 0, 7, 3, 0, {}, 0x06B6, {0, 0}},  // no split: no place either
  };
  for (const Case& c : cases) {
    B5Written w = write({b5NumberCell(0, 0, 1)}, 0, [&](CellBlock* b) {
      b->splitRow = c.splitRow, b->splitColumn = c.splitColumn, b->topRow = c.topRow;
      b->leftColumn = c.leftColumn, b->frozen = c.frozen;
    });
    std::vector<B5Record> panes = w.records(0x0041);
    ASSERT_EQ(panes.size(), c.pane.empty() ? 0u : 1u);
    if (!c.pane.empty()) {
      EXPECT_EQ(words(panes[0].data), c.pane);
    }
    B5Record window = w.records(0x023E, 1).at(0);
    EXPECT_EQ(word(window.data, 0), c.window2);
    EXPECT_EQ(word(window.data, 2), c.window2Place[0]);
    EXPECT_EQ(word(window.data, 4), c.window2Place[1]);
  }
}

TEST_F(Exl5Test, TheWriterAnswersItsOwnCommandsOnly) {
  EXPECT_EQ(wtr()(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, nullptr, 0, nullptr), 0);
  EXPECT_EQ(wtr()(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr), 0);
  for (int16_t command : {SS_CMD_READ_BEGIN, SS_CMD_READ_NEXT, SS_CMD_OPEN_READER, SS_CMD_VALIDATE, SS_CMD_IDENTIFY})
    EXPECT_EQ(wtr()(command, nullptr, 0, nullptr), 0) << command;
  for (int16_t command : {SS_CMD_WRITE_BEGIN, SS_CMD_WRITE_NEXT, SS_CMD_WRITE_END, SS_CMD_OPEN_WRITER})
    EXPECT_EQ(rdr()(command, nullptr, 0, nullptr), 0) << command;
  // The output's name takes the extension XLS.
  OwnedFile named(fileFromPath("D:\\sub\\Report.long.wk1"));
  EXPECT_EQ(wtr()(SS_CMD_OUTPUT_NAME, nullptr, 0, ssFileArg(named.get())), 0);
  EXPECT_STREQ(static_cast<FileObject*>(memLock(named.get()))->path, "D:\\sub\\Report.XLS");
  memUnlock(named.get());
}

TEST_F(Exl5Test, TheWorkbookIsAnExcelFileForTheMacintosh) {
  OwnedFile out(fileFromPath("D:\\typed.xls"));
  void* context = nullptr;
  CellBlock* block = nullptr;
  ASSERT_EQ(wtr()(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&block), ssFileArg(out.get())), 0);
  EXPECT_FALSE(existsHost("typed.xls"));  // nothing until the writing begins
  ASSERT_EQ(wtr()(SS_CMD_WRITE_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr), 0);
  block->rows = 100;
  block->row = 25;
  EXPECT_EQ(wtr()(SS_CMD_PROGRESS, context, reinterpret_cast<intptr_t>(block), nullptr), 25);
  ASSERT_EQ(wtr()(SS_CMD_WRITE_END, context, reinterpret_cast<intptr_t>(block), nullptr), 0);
  OSType type = 0, creator = 0;
  fileGetMacType(out.get(), &type, &creator);
  EXPECT_EQ(type, makeOSType("XLS5"));
  EXPECT_EQ(creator, makeOSType("XCEL"));
  int32_t zero = 0;
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(block), &zero), 0);
  EXPECT_TRUE(existsHost("typed.xls"));
}

// The scratch directory holds nothing of a failed conversion: no workbook,
// no temporary cell file.
TEST_F(Exl5Test, AFailedConversionLeavesNoWorkbook) {
  std::vector<std::string> before = files();
  OwnedFile out(fileFromPath("D:\\out.xls"));
  void* context = nullptr;
  CellBlock* block = nullptr;
  ASSERT_EQ(wtr()(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&block), ssFileArg(out.get())), 0);
  ASSERT_EQ(wtr()(SS_CMD_WRITE_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr), 0);
  block->kind = CELL_NUMBER;
  ASSERT_EQ(wtr()(SS_CMD_WRITE_NEXT, context, reinterpret_cast<intptr_t>(block), nullptr), 0);
  int32_t cancelled = ERR_CANCELLED;
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(block), &cancelled), 0);
  EXPECT_EQ(files(), before);

  // A disk that fills while the cells wait in their file (7,200 bytes of
  // them), or while the workbook is written out.
  struct Case {
    int64_t room;
    int16_t result;  // 0: any failure
  };
  for (const Case& c : {Case{100, ERR_DISK_FULL}, Case{2000, ERR_DISK_FULL}, Case{9000, 0}}) {
    B5Written full = write(
        std::vector<B5Cell>(400, b5NumberCell(0, 0, 1)), 0, [&](CellBlock*) { kern::faults().writeBytesLeft = c.room; },
        {}, true);
    kern::clearFaults();
    if (c.result) {
      EXPECT_EQ(full.result, c.result) << c.room;
    }
    EXPECT_FALSE(full.exists) << c.room;
    EXPECT_EQ(files(), before) << c.room;
  }
}

// Cells that cannot be read back from their file, on a disk that fails
// while they are copied into the workbook, fail the conversion: no
// workbook whose sheets are placed by bytes that were never copied.
TEST_F(Exl5Test, ACellFileThatCannotBeReadFailsTheWorkbook) {
  std::vector<std::string> before = files();
  for (int64_t readable : {0, 1000, 7000}) {
    B5Written cut = write(
        std::vector<B5Cell>(400, b5NumberCell(0, 0, 1)), 0, {},
        [&](CellBlock*, size_t i) {
          if (i + 1 == 400) kern::faults().readBytesLeft = readable;
        },
        true);
    kern::clearFaults();
    EXPECT_NE(cut.result, 0) << readable;
    EXPECT_FALSE(cut.exists) << readable;
    EXPECT_EQ(files(), before) << readable;
  }
}

// A conversion stopped part way on the driver's road leaves no workbook
// either.
TEST_F(Exl5Test, AConversionStoppedPartWayLeavesNoWorkbook) {
  B5Book book;
  B5Sheet& s = book.sheet();
  s.records = {b5Dimensions(1000, 1)};
  for (int r = 0; r < 1000; ++r) s.records.push_back(b5Number(r, 0, r));
  book.write(host("long.xls"));
  std::vector<std::string> before = files();
  SheetConversion job;
  job.moduleDirectory = modules_;
  job.readerModule = job.writerModule = "EXL5.DLL";
  job.inputPath = "D:\\long.xls";
  job.outputPath = "D:\\result.xls";
  job.status = [](int16_t percent) -> int16_t { return percent >= 40 ? ERR_CANCELLED : 0; };
  EXPECT_EQ(ssRunConversion(job), ERR_CANCELLED);
  EXPECT_EQ(files(), before);
}

// The 1904 option: the workbook says so, and its dates count from 1904; a
// time alone stays as it is.
TEST_F(Exl5Test, The1904OptionMovesDatesBack) {
  struct Case {
    B5Cell cell;
    double written;
  };
  const Case cases[] = {
      {b5NumberCell(0, 0, 1462.5, 18), 0.5},        {b5NumberCell(1, 0, 0.5, 23), 0.5},
      {b5NumberCell(2, 0, 30000.25, 25), 28538.25}, {b5NumberCell(3, 0, 30000.25, 27), 28538.25},
      {b5NumberCell(4, 0, 0.75, 27), 0.75},         {b5IntegerCell(5, 0, 30000, 18), 28538},
      {b5NumberCell(6, 0, 30000.25, 17), 30000.25}, {b5NumberCell(7, 0, 30000, 40), 28538},
  };
  std::vector<B5Cell> cells;
  for (const Case& c : cases) cells.push_back(c.cell);
  B5Written w = write(cells, 1);
  EXPECT_EQ(word(w.records(0x0022).at(0).data, 0), 1);
  std::vector<B5Record> numbers = w.records(0x0203);
  ASSERT_EQ(numbers.size(), std::size(cases));  // an integer of a date is a number
  for (size_t i = 0; i < numbers.size(); ++i)
    EXPECT_EQ(ssDoubleFromBits(le64(numbers[i].data.data() + 6)), cases[i].written) << i;
  // Read back, the workbook's own date system puts them where they were
  // (the time alone too: the reader moves every date and time).
  std::vector<B5Cell> back = readBack();
  ASSERT_EQ(back.size(), std::size(cases));
  EXPECT_EQ(back[0].value, 1462.5);
  EXPECT_EQ(back[2].value, 30000.25);
  EXPECT_EQ(back[3].value, 30000.25);
  EXPECT_EQ(back[5].value, 30000);
  EXPECT_EQ(back[6].value, 30000.25);
  // Without the option nothing moves.
  w = write(cells, 0);
  EXPECT_EQ(word(w.records(0x0022).at(0).data, 0), 0);
  for (const B5Record& r : w.records(0x0203)) {
    double v = ssDoubleFromBits(le64(r.data.data() + 6));
    EXPECT_TRUE(v == 1462.5 || v == 0.5 || v == 30000.25 || v == 0.75 || v == 30000) << v;
  }
}
