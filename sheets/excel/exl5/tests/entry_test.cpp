// The library's commands: identification and validation, the small
// commands, progress, options, the password and the end of the reading.
#include "exl5_harness.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/values.h"
#include "tests/support/host_files.h"

namespace {

B5Book oneCell() {
  B5Book book;
  book.sheet().records = {b5Dimensions(1, 1), b5Number(0, 0, 1.5)};
  return book;
}

}  // namespace

TEST_F(Exl5Test, ValidateAndIdentifyDecideByTheBookStream) {
  B5Book chart;
  chart.sheet();
  B5Bytes chartStream = b5Record(0x0809, B5Data().u16(0x0500).u16(0x0020).u16(0).u16(0)) + b5Record(0x000A, {});
  B5Bytes shortBof = b5Record(0x0809, B5Data().u16(0x0500).u16(0x0005));
  struct Case {
    const char* name;
    B5Bytes bytes;
    bool accepted;
  };
  const Case cases[] = {
      {"book.xls", oneCell().write(host("a.xls")), true},
      {"workbook.xls", b5CompoundFile({{"Workbook", oneCell().stream()}}, host("b.xls")), false},
      {"chart.xls", b5CompoundFile({{"Book", chartStream}}, host("c.xls")), false},
      {"short.xls", b5CompoundFile({{"Book", shortBof}}, host("d.xls")), false},
      {"empty.xls", b5CompoundFile({{"Book", {}}}, host("e.xls")), false},
      {"plain.xls", B5Bytes(600, 'x'), false},
      {"nothing.xls", {}, false},
      {"biff4.xls", b5Record(0x0409, B5Data().u16(0).u16(0x10)) + B5Bytes(600, 0), false},
  };
  for (const Case& c : cases) {
    OwnedFile file(newFile(c.name, c.bytes));
    EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(file.get())), c.accepted ? 0 : 1) << c.name;
    EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(file.get())), c.accepted ? 2 : 0) << c.name;
  }
  // Real files of Excel 3 and 4 are not this reader's; an Excel 5 one is.
  for (const char* real : {"xls-biff3/testEXCEL_3.xls", "xls-biff4/testEXCEL_4.xls", "xls-biff4/CRLFX5_4.XLS",
                           "xls-biff5/testEXCEL_5.xls"}) {
    OwnedFile file(newFile("real.xls", readCorpusBytes(real)));
    bool excel5 = std::string(real).rfind("xls-biff5", 0) == 0;
    EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(file.get())), excel5 ? 0 : 1) << real;
  }
  OwnedFile missing(fileFromPath("D:\\missing.xls"));
  EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(missing.get())), 1);
  EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(missing.get())), 0);
}

TEST_F(Exl5Test, SmallCommands) {
  EXPECT_EQ(rdr()(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  for (int16_t command : {0, 2, 7, 19, -3}) EXPECT_EQ(rdr()(command, nullptr, 0, nullptr), 0);
  EXPECT_EQ(rdr()(SS_CMD_CLOSE, nullptr, 0, nullptr), 0);
}

// Progress follows the rows: 0 on the first row of a sheet of 99 used
// rows, never above 90 at the last.
TEST_F(Exl5Test, ProgressByRows) {
  B5Book book;
  book.sheet().records = {b5Dimensions(99, 1), b5Number(0, 0, 1), b5Number(98, 0, 2)};
  book.write(host("p.xls"));
  OwnedFile source(fileFromPath("D:\\p.xls"));
  void* context = nullptr;
  void* spare = nullptr;
  CellBlock* block = nullptr;
  ASSERT_EQ(rdr()(SS_CMD_ALLOCATE, &spare, reinterpret_cast<intptr_t>(&block), ssFileArg(0)), 0);
  ASSERT_EQ(rdr()(SS_CMD_OPEN_READER, &context, 0, ssFileArg(source.get())), 0);
  CellBlock* b = block;
  ASSERT_EQ(rdr()(SS_CMD_READ_BEGIN, context, reinterpret_cast<intptr_t>(b), nullptr), 0);
  EXPECT_EQ(b->rows, 99);
  EXPECT_EQ(rdr()(SS_CMD_READ_NEXT, context, reinterpret_cast<intptr_t>(b), nullptr), CELL_NUMBER);
  EXPECT_EQ(rdr()(SS_CMD_PROGRESS, context, reinterpret_cast<intptr_t>(b), nullptr), 0);
  EXPECT_EQ(rdr()(SS_CMD_READ_NEXT, context, reinterpret_cast<intptr_t>(b), nullptr), CELL_NUMBER);
  int16_t last = rdr()(SS_CMD_PROGRESS, context, reinterpret_cast<intptr_t>(b), nullptr);
  EXPECT_EQ(last, 88);  // row 98 of 100
  EXPECT_EQ(rdr()(SS_CMD_READ_NEXT, context, reinterpret_cast<intptr_t>(b), nullptr), 0);
  EXPECT_EQ(rdr()(SS_CMD_READ_NEXT, context, reinterpret_cast<intptr_t>(b), nullptr), 0);  // and stays at the end
  EXPECT_EQ(rdr()(SS_CMD_READ_END, context, reinterpret_cast<intptr_t>(b), nullptr), 0);
  int32_t failed = -128;
  EXPECT_EQ(rdr()(SS_CMD_CLOSE, context, 0, &failed), 0);
  EXPECT_TRUE(existsHost("p.xls"));  // a reader never deletes its source
  int32_t zero = 0;
  EXPECT_EQ(rdr()(SS_CMD_CLOSE, spare, reinterpret_cast<intptr_t>(b), &zero), 0);
}

// Dates count from 1900 in the intermediate form: the option's bit 0 says
// the file counts from 1904 unless its DATEMODE says otherwise.
TEST_F(Exl5Test, TheDateSystemFromTheOptionAndTheFile) {
  struct Case {
    int32_t option;
    int dateMode;  // -1: no DATEMODE record
    double shift;
  };
  const Case cases[] = {{0, -1, 0}, {1, -1, 1462}, {0, 1, 1462}, {1, 0, 0}, {0, 0, 0}, {3, -1, 1462}};
  for (const Case& c : cases) {
    B5Book book;
    if (c.dateMode >= 0) book.globals.push_back(b5Record(0x0022, B5Data().u16(c.dateMode)));
    book.globals.push_back(b5Xf(0, 14));  // 21: m/d/yy
    book.sheet().records = {b5Dimensions(2, 2), b5Number(0, 0, 100.5, 21), b5Number(0, 1, 100.5),
                            b5Rk(1, 0, b5RkInteger(7), 21), b5Rk(1, 1, b5RkInteger(7))};
    std::vector<B5Cell> cells = read(book, c.option);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].value, 100.5 + c.shift) << c.option << " " << c.dateMode;
    EXPECT_EQ(cells[1].value, 100.5);       // not a date
    EXPECT_EQ(cells[2].kind, CELL_NUMBER);  // an integer in a date format is a number
    EXPECT_EQ(cells[2].value, 7 + c.shift);
    EXPECT_EQ(cells[3].kind, CELL_INTEGER);
    EXPECT_EQ(cells[3].integer, 7);
  }
}

// A format that holds a date and a time, or a time alone, moves with the
// date system as a date does: its days count from 1904 in such a file.
TEST_F(Exl5Test, DateTimesMoveWithTheDateSystem) {
  struct Case {
    int format;        // the XF's number format
    const char* text;  // its FORMAT text, for a custom one
    int16_t formatCode;
  };
  const Case cases[] = {
      {20, nullptr, 28},  {21, nullptr, 27},          {22, nullptr, 25},
      {45, nullptr, 27},  {164, "d-mmm-yy h:mm", 27}, {165, "m/d/yyyy hh:mm:ss", 27},
      {166, "hh:mm", 24},
  };
  for (const Case& c : cases) {
    B5Book book;
    book.globals.push_back(b5Record(0x0022, B5Data().u16(1)));
    if (c.text) book.globals.push_back(b5Format(c.format, c.text));
    book.globals.push_back(b5Xf(0, c.format));  // 21
    book.sheet().records = {b5Dimensions(2, 1), b5Number(0, 0, 20000.75, 21), b5Rk(1, 0, b5RkInteger(30000), 21)};
    std::vector<B5Cell> cells = read(book);
    ASSERT_EQ(cells.size(), 2u) << c.format;
    EXPECT_EQ(cells[0].format, c.formatCode) << c.format;
    EXPECT_EQ(cells[0].value, 20000.75 + 1462) << c.format;
    EXPECT_EQ(cells[1].kind, CELL_NUMBER) << c.format;
    EXPECT_EQ(cells[1].value, 30000 + 1462) << c.format;
  }
}

TEST_F(Exl5Test, APasswordEndsTheReadingWithLocked) {
  for (bool inSheet : {false, true}) {
    B5Book book;
    B5Bytes filepass = b5Record(0x002F, B5Data().u16(0x1234).u16(0x5678));
    if (inSheet)
      book.sheet().records = {filepass, b5Number(0, 0, 1)};
    else {
      book.globals.insert(book.globals.begin(), filepass);
      book.sheet().records = {b5Number(0, 0, 1)};
    }
    int16_t result = 0;
    std::vector<B5Cell> cells = read(book, 0, &result);
    EXPECT_EQ(result, ERR_FILE_LOCKED) << inSheet;
    EXPECT_TRUE(cells.empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Error:  *** File is Password Protected ***");
  }
}

TEST_F(Exl5Test, AStreamThatEndsBeforeItsWorkbookIsDamaged) {
  B5Book noEof;
  noEof.sheet().records = {b5Number(0, 0, 1), b5Number(1, 0, 2)};
  noEof.sheets[0].eof = false;
  // Two sheets, the stream cut just past the first one's EOF.
  B5Book two;
  two.sheet("One").records = {b5Number(0, 0, 1)};
  two.sheet("Two").records = {b5Number(0, 0, 2)};
  B5Bytes twoStream = two.stream();
  auto prefix = [](const B5Bytes& b, size_t n) { return B5Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
  // A sheet of one cell: its BOF of 12 bytes, the cell, its EOF of 4.
  size_t secondSheet = 12 + b5Number(0, 0, 2).size() + 4;
  size_t globalsEof = twoStream.size() - 2 * secondSheet - 4;
  // A cell record whose stated length runs over the EOF and past the end.
  B5Book overrun;
  B5Bytes last = b5Number(1, 0, 2);
  last[2] = 200;
  overrun.sheet().records = {b5Number(0, 0, 1), last};
  B5Bytes padded = oneCell().stream();
  struct Case {
    const char* what;
    B5Bytes stream;
    int16_t result;
  };
  const Case cases[] = {
      {"a sheet without its EOF", noEof.stream(), ERR_DAMAGED},
      {"the globals without their EOF", prefix(twoStream, globalsEof), ERR_DAMAGED},
      {"a sheet its BOUNDSHEET names missing", prefix(twoStream, twoStream.size() - secondSheet), ERR_DAMAGED},
      {"a record running past the end", overrun.stream(), ERR_DAMAGED},
      {"zeros after the last EOF", padded + B5Bytes(7, 0), 0},
      {"a record cut after the last EOF", padded + prefix(b5Number(0, 0, 1), 6), ERR_DAMAGED},
  };
  for (const Case& c : cases) {
    int16_t result = 1;
    std::vector<B5Cell> cells = readBytes(b5CompoundFile({{"Book", c.stream}}, host("cut.xls")), 0, &result);
    EXPECT_EQ(result, c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(cells.size(), 1u) << c.what;
    }
  }
}

TEST_F(Exl5Test, ABookWithoutSheetsHasNoCells) {
  B5Book book;
  B5Sheetwide sheet;
  EXPECT_TRUE(read(book, 0, nullptr, &sheet).empty());
  EXPECT_EQ(sheet.begin.rowMask, 0x3FFF);
  EXPECT_EQ(sheet.begin.colMask, 255);
  EXPECT_EQ(sheet.begin.colWidths[200], 9);
}

TEST_F(Exl5Test, ABookStreamThatCannotBeOpenedIsDamaged) {
  int16_t result = 0;
  // The validation refuses it first, as the shell's road does.
  readBytes(b5CompoundFile({{"Other", oneCell().stream()}}, host("o.xls")), 0, &result);
  EXPECT_EQ(result, SS_ERR_WRONG_FORMAT);
  // Straight to the commands, the reading itself answers that it is damaged.
  OwnedFile source(newFile("o2.xls", b5CompoundFile({{"Other", oneCell().stream()}}, host("o3.xls"))));
  void* context = nullptr;
  ASSERT_EQ(rdr()(SS_CMD_OPEN_READER, &context, 0, ssFileArg(source.get())), 0);
  CellBlock* block = ssNewCellBlock();
  EXPECT_EQ(rdr()(SS_CMD_READ_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr), ERR_DAMAGED);
  EXPECT_EQ(rdr()(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(block), nullptr), 0);
}
