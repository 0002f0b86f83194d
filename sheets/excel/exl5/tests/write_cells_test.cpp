// The writer's cell records: one per cell by its kind, the cells a sheet
// cannot hold left out, the sheet's size, notes, row heights, and an
// embedded object's storage carried into the workbook.
#include "exl5_harness.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/driver.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"

namespace {

constexpr uint16_t FORMULA = 0x0006, BLANK = 0x0201, NUMBER = 0x0203, LABEL = 0x0204, BOOLERR = 0x0205, STRING = 0x0207,
                   RK = 0x027E, NOTE = 0x001C, ROW = 0x0208, DIMENSIONS = 0x0200;
constexpr std::initializer_list<uint16_t> CELL_RECORDS = {FORMULA, BLANK, NUMBER, LABEL, BOOLERR, STRING, RK};

// The first sheet's cell records, in order.
std::vector<B5Record> cellRecords(const B5Written& w) {
  std::vector<B5Record> out;
  for (const B5Record& r : w.part(1))
    for (uint16_t n : CELL_RECORDS)
      if (r.number == n) out.push_back(r);
  return out;
}

B5Bytes tail(const B5Record& r, size_t from) { return B5Bytes(r.data.begin() + from, r.data.end()); }

B5Cell withKind(B5Cell c, int kind) {
  c.kind = kind;
  return c;
}

}  // namespace

TEST_F(Exl5Test, EachKindOfCellItsRecord) {
  struct Case {
    B5Cell cell;
    uint16_t number;
    B5Bytes value;  // the record after row, column and XF
  };
  B5Cell negativeInfinity = b5NumberCell(0, 0, ssDoubleFromBits(SS_NEG_INFINITY));
  B5Cell positiveInfinity = b5NumberCell(0, 0, ssDoubleFromBits(SS_POS_INFINITY));
  const Case cases[] = {
      {withKind(b5NumberCell(0, 0, 0), CELL_BLANK), BLANK, {}},
      {b5NumberCell(0, 0, 2.5), NUMBER, B5Data().f64(2.5)},
      {b5IntegerCell(0, 0, 0), RK, B5Data().u32(2)},
      {b5IntegerCell(0, 0, 100), RK, B5Data().u32(402)},
      {b5IntegerCell(0, 0, -1), NUMBER, B5Data().f64(-1)},
      {b5LabelCell(0, 0, "caf\xE9"), LABEL, B5Data().text16("caf\xE9")},
      {positiveInfinity, BOOLERR, {0x0F, 1}},
      {negativeInfinity, BOOLERR, {0x2A, 1}},
  };
  for (const Case& c : cases) {
    std::vector<B5Record> cells = cellRecords(write({c.cell}));
    ASSERT_EQ(cells.size(), 1u) << c.cell;
    EXPECT_EQ(cells[0].number, c.number) << c.cell;
    EXPECT_EQ(tail(cells[0], 6), c.value) << c.cell;
  }
}

// A worksheet holds rows 0 to 16,383 and columns 0 to 255: a value past
// them refuses the sheet, and no file is left; a place before the first row
// or column is no cell of a sheet and is left out.
TEST_F(Exl5Test, CellsTheSheetCannotHoldRefuseIt) {
  B5Written w = write({b5NumberCell(16383, 255, 1), b5NumberCell(-1, 0, 4), b5NumberCell(0, -3, 5)});
  std::vector<B5Record> cells = cellRecords(w);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(le16(cells[0].data.data()), 16383);
  EXPECT_EQ(le16(cells[0].data.data() + 2), 255);
  B5Bytes dimensions = w.records(DIMENSIONS, 1).at(0).data;
  EXPECT_EQ(dimensions, B5Data().u16(0).u16(16384).u16(0).u16(256).u16(0).bytes);
  const std::string rows = "Error:  An Excel 5.0 sheet holds at most 16384 rows; the source has more.";
  const std::string columns = "Error:  An Excel 5.0 sheet holds at most 256 columns; the source has more.";
  const std::pair<B5Cell, const std::string&> cases[] = {
      {b5NumberCell(16384, 0, 2), rows}, {b5LabelCell(0, 256, "x"), columns}, {b5NumberCell(32767, 300, 6), rows}};
  for (const auto& [cell, message] : cases) {
    w = write({b5NumberCell(0, 0, 1), cell}, 0, {}, {}, true);
    EXPECT_EQ(w.result, ERR_DOCUMENT_TOO_LARGE) << message;
    EXPECT_FALSE(w.exists) << message;
    EXPECT_EQ(messages(), std::vector<std::string>{message});
  }
}

TEST_F(Exl5Test, TheSheetsSizeTakesInEveryCell) {
  // The reader's size, then the cells beyond it.
  B5Written w =
      write({b5NumberCell(2, 1, 1), b5NumberCell(40, 9, 2)}, 0, [](CellBlock* b) { b->rows = 10, b->columns = 3; });
  EXPECT_EQ(w.records(DIMENSIONS, 1).at(0).data, B5Data().u16(0).u16(41).u16(0).u16(10).u16(0).bytes);
  w = write({b5NumberCell(0, 0, 1)}, 0, [](CellBlock* b) { b->rows = 20000, b->columns = 300; });
  EXPECT_EQ(w.records(DIMENSIONS, 1).at(0).data, B5Data().u16(0).u16(16384).u16(0).u16(256).u16(0).bytes);
}

TEST_F(Exl5Test, AFormulaWithATextResultIsFollowedByItsString) {
  B5Cell text = b5FormulaCell(0, 0, {FML_OP_STRING, 'a' | 'b' << 8, 0, FML_OP_END});
  text.kind = CELL_FORMULA_TEXT;
  text.text = "ab";
  std::vector<B5Record> cells = cellRecords(write({text, b5NumberCell(1, 0, 1)}));
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].number, FORMULA);
  EXPECT_EQ(B5Bytes(cells[0].data.begin() + 6, cells[0].data.begin() + 14), (B5Bytes{0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(cells[1].number, STRING);
  EXPECT_EQ(cells[1].data, B5Data().text16("ab").bytes);
  EXPECT_EQ(cells[2].number, NUMBER);
  std::vector<B5Cell> back = readBack();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(back[0].text, "ab");
}

// A formula keeps the result its reader had: other programs show it until
// the formula is next calculated.
TEST_F(Exl5Test, AFormulaKeepsItsResult) {
  struct Case {
    B5Cell cell;
    B5Bytes result;
  };
  const B5Words plus = {FML_OP_INTEGER, 1, FML_OP_INTEGER, 2, FML_OP_ADD, FML_OP_END};
  // TRUE and FALSE are logical values in Excel, the numbers 1 and 0 in 1-2-3.
  auto excel = [](B5Cell c) {
    c.logic = SS_LOGIC_EXCEL;
    return c;
  };
  const Case cases[] = {
      {b5FormulaCell(0, 0, plus, 3), B5Data().f64(3)},
      {excel(b5FormulaCell(0, 0, {FML_OP_TRUE, FML_OP_END}, 1)), {1, 0, 1, 0, 0, 0, 0xFF, 0xFF}},
      {excel(b5FormulaCell(0, 0, {FML_OP_FALSE, FML_OP_END}, 0)), {1, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
      {b5FormulaCell(0, 0, {FML_OP_TRUE, FML_OP_END}, 1), B5Data().f64(1)},
      {b5FormulaCell(0, 0, {FML_OP_FALSE, FML_OP_END}, 0), B5Data().f64(0)},
      {b5FormulaCell(0, 0, {FML_OP_NA, FML_OP_END}, ssDoubleFromBits(SS_NEG_INFINITY)),
       {2, 0, 0x2A, 0, 0, 0, 0xFF, 0xFF}},
      {b5FormulaCell(0, 0, plus, ssDoubleFromBits(SS_POS_INFINITY)), {2, 0, 0x0F, 0, 0, 0, 0xFF, 0xFF}},
      {b5FormulaCell(0, 0, plus, ssDoubleFromBits(SS_ERROR_VALUE)), {2, 0, 0x0F, 0, 0, 0, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    std::vector<B5Record> cells = cellRecords(write({c.cell}));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(B5Bytes(cells[0].data.begin() + 6, cells[0].data.begin() + 14), c.result) << c.cell;
    EXPECT_EQ(le16(cells[0].data.data() + 14), 1) << c.cell;  // calculated again when opened
  }
}

TEST_F(Exl5Test, NotesAndRowHeights) {
  B5Cell noted = withKind(b5NumberCell(2, 1, 0), CELL_BLANK);
  noted.note = "look here";
  B5Cell first = b5NumberCell(4, 1, 1), second = b5NumberCell(4, 6, 2), later = b5NumberCell(9000, 0, 3);
  first.rowHeight = 300, second.rowHeight = 400, later.rowHeight = 500;
  B5Written w = write({noted, first, second, later});
  std::vector<B5Record> notes = w.records(NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].data, B5Data().u16(2).u16(1).text16("look here").bytes);
  std::vector<B5Record> rows = w.records(ROW, 1);
  ASSERT_EQ(rows.size(), 2u);
  // Only the row's first cell gives the height; the later one widens it.
  EXPECT_EQ(rows[0].data, B5Data().u16(4).u16(1).u16(7).u16(300).u16(0).u16(0).u16(0x140).u16(0).bytes);
  EXPECT_EQ(le16(rows[1].data.data()), 9000);
  EXPECT_EQ(le16(rows[1].data.data() + 6), 500);
  std::vector<B5Cell> back = readBack();
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0].note, "look here");
  EXPECT_EQ(back[2].rowHeight, 300);
}

// An embedded object: its storage copied under a name of its own, its
// OBJ record and placeholder picture; read back, it is the object again.
TEST_F(Exl5Test, AnEmbeddedObjectGoesWithItsStorage) {
  B5Book source;
  B5Bytes obj = B5Data().u32(1).u16(8).u16(1).u16(0x0614).u16(2).u16(0).u16(3).u16(0).u16(4).u16(0).u16(6).u16(0);
  obj.resize(54, 0);
  obj = B5Data().raw(obj).u16(0).u16(0).u16(0).u16(5).u32(0).u32(7);
  source.sheet().records = {b5Number(0, 0, 1), b5Record(0x005D, obj)};
  source.others = {{"MBD00000007/\1Ole", B5Bytes(20, 1)}, {"MBD00000007/CONTENTS", B5Bytes(3000, 'x')}};
  source.write(host("objects.xls"));
  SheetConversion job;
  job.moduleDirectory = modules_;
  job.readerModule = job.writerModule = "EXL5.DLL";
  job.inputPath = "D:\\objects.xls";
  job.outputPath = "D:\\out.xls";
  ASSERT_EQ(ssRunConversion(job), 0);
  B5Compound file;
  ASSERT_TRUE(b5ReadCompound(host("out.xls"), &file));
  const B5Bytes* contents = file.stream("MBD00000107/CONTENTS");
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(*contents, B5Bytes(3000, 'x'));
  ASSERT_NE(file.stream("MBD00000107/\1Ole"), nullptr);
  std::vector<B5Record> book = b5Records(*file.stream("Book"));
  std::vector<B5Record> objects, pictures;
  for (const B5Record& r : book) {
    if (r.number == 0x005D) objects.push_back(r);
    if (r.number == 0x007F) pictures.push_back(r);
  }
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_EQ(objects[0].data.size(), 86u);
  EXPECT_EQ(le16(objects[0].data.data() + 10), 2);  // left column
  EXPECT_EQ(le16(objects[0].data.data() + 14), 3);  // top row
  EXPECT_EQ(le32(objects[0].data.data() + 82), 0x107u);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].data.size(), 432u);
  EXPECT_EQ(le16(pictures[0].data.data()), 2);  // a Windows metafile
  EXPECT_EQ(le32(pictures[0].data.data() + 4), 424u);
  std::string picture(pictures[0].data.begin(), pictures[0].data.end());
  EXPECT_NE(picture.find("OLE Object Was Here"), std::string::npos);
  EXPECT_NE(picture.find("Times New Roman"), std::string::npos);

  std::vector<B5Cell> back = readFile("out.xls");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].kind, CELL_OBJECT);
  EXPECT_EQ(back[1].storage, "MBD00000107");

  // An object whose storage is not in its file writes nothing.
  B5Cell lost = withKind(b5NumberCell(0, 0, 0), CELL_OBJECT);
  OwnedFile holder(fileFromPath("D:\\objects.xls"));
  B5Written w = write({lost}, 0, {}, [&](CellBlock* b, size_t) {
    b->objectFile = holder.get();
    std::snprintf(b->objectStorage, sizeof b->objectStorage, "MBD00000099");
  });
  EXPECT_TRUE(w.records(0x005D).empty());
  EXPECT_TRUE(w.file.storages.empty());
}
