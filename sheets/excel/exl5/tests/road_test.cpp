// The module on the program's road: the format table offers Excel 5.0 once
// exl5.so lies in the program directory, and kvconvert runs a real workbook
// through it into the comma-separated writer, and real Lotus sheets into a
// workbook.
#include <algorithm>
#include <filesystem>

#include "exl5_harness.h"
#include "framework/sheet/formula.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"

namespace {

class Exl5Road : public Exl5Test {
 protected:
  void SetUp() override {
    Exl5Test::SetUp();
    installModules({"exl5.so", "dlmss.so", "lotwk.so"});
  }
};

}  // namespace

TEST_F(Exl5Road, TheProgramOffersTheFormatWithItsModule) {
  std::string out;
  ASSERT_EQ(kvconvert({"--list"}, &out), 0);
  std::string excel = line(out, " 272  Excel 5.0");
  ASSERT_FALSE(excel.empty()) << out;
  EXPECT_EQ(excel.find("not installed"), std::string::npos) << excel;
  std::filesystem::remove(host("prog/exl5.so"));
  ASSERT_EQ(kvconvert({"--list"}, &out), 0);
  EXPECT_NE(line(out, " 272  Excel 5.0").find("not installed"), std::string::npos) << out;
}

TEST_F(Exl5Road, KvconvertTurnsARealWorkbookIntoCommaValues) {
  writeWholeFile(host("pc/squares.xls"), readCorpusFile("xls-biff5/testEXCEL_5.xls"));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "259", host("pc/squares.xls"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(272 Excel 5.0)"), std::string::npos) << out;
  std::string csv = readWholeFile(host("pc/SQUARES.CSV"));
  EXPECT_NE(csv.find("Sample Excel Worksheet - Numbers and their Squares"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",15,225,"), std::string::npos) << csv;
  EXPECT_EQ(readWholeFile(host("pc/squares.xls")), readCorpusFile("xls-biff5/testEXCEL_5.xls"));
}

// A sheet into comma values straight, and by way of an Excel 5 workbook:
// the same text.
TEST_F(Exl5Road, KvconvertWritesRealSheetsIntoWorkbooks) {
  for (const char* real : {"wk1/CRLFR9.WK1", "wk1/PF.WK1", "wks/testLotus123.wks", "works-wks/crlfw4_2.wks"}) {
    std::string ext = std::filesystem::path(real).extension().string();
    writeWholeFile(host("pc/sheet" + ext), readCorpusFile(real));
    std::string out;
    ASSERT_EQ(kvconvert({"--to", "259", host("pc/sheet" + ext), host("pc")}, &out), 0) << real << out;
    std::filesystem::rename(host("pc/SHEET.CSV"), host("pc/straight.csv"));
    ASSERT_EQ(kvconvert({"--to", "272", host("pc/sheet" + ext), host("pc")}, &out), 0) << real << out;
    EXPECT_NE(out.find("SHEET.XLS (272 Excel 5.0)"), std::string::npos) << out;
    ASSERT_EQ(kvconvert({"--to", "259", host("pc/SHEET.XLS"), host("pc")}, &out), 0) << real << out;
    EXPECT_NE(out.find("(272 Excel 5.0)"), std::string::npos) << out;
    EXPECT_EQ(readWholeFile(host("pc/SHEET.CSV")), readWholeFile(host("pc/straight.csv"))) << real;
    for (const std::string& name :
         {"sheet" + ext, std::string("SHEET.XLS"), std::string("SHEET.CSV"), std::string("straight.csv")})
      std::filesystem::remove(host("pc/" + name));
  }
}

TEST_F(Exl5Road, APasswordEndsTheFileWithItsCode) {
  B5Book book;
  book.globals.insert(book.globals.begin(), b5Record(0x002F, B5Data().u16(1).u16(2)));
  book.sheet().records = {b5Number(0, 0, 1)};
  book.write(host("pc/locked.xls"));
  std::string out;
  // The format table does not take a workbook with a password as Excel 5:
  // the road is asked for by name.
  EXPECT_EQ(kvconvert({"--from", "272", "--to", "259", "--kind", "ss", host("pc/locked.xls"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-45"), std::string::npos) << out;
  EXPECT_FALSE(pathExists(host("pc/LOCKED.CSV")));
}

// Two full sheets, stacked one empty row apart, fill the rows a sheet
// conversion holds: they convert whole, and a workbook whose third sheet
// begins past them is refused on the screen and in KV.LOG, leaving no result.
TEST_F(Exl5Road, AWorkbookPastTheRowsOfASheetConversionIsRefused) {
  B5Book book;
  B5Sheet& one = book.sheet("One");
  one.records = {b5Dimensions(16383, 1)};
  for (int r = 0; r < 16383; ++r) one.records.push_back(b5Rk(r, 0, b5RkInteger(r)));
  B5Sheet& two = book.sheet("Two");
  two.records = {b5Dimensions(16384, 1)};
  for (int r = 0; r < 16384; ++r) two.records.push_back(b5Rk(r, 0, b5RkInteger(16384 + r)));
  book.write(host("pc/full.xls"));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "259", host("pc/full.xls"), host("pc")}, &out), 0) << out;
  std::string csv = readWholeFile(host("pc/FULL.CSV"));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\r'), 32767);  // the last line has no line end
  EXPECT_NE(csv.find("\r\n32767,"), std::string::npos);

  book.sheet("Three").records = {b5Dimensions(1, 1), b5Rk(0, 0, b5RkInteger(1))};
  book.write(host("pc/more.xls"));
  EXPECT_EQ(kvconvert({"--to", "259", host("pc/more.xls"), host("pc")}, &out), 1) << out;
  const std::string message =
      "Error:  An Excel 5.0 workbook, its sheets one below another, is read to at most 32768 "
      "rows; the source has more.";
  EXPECT_NE(out.find("warning: " + message + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("-1008 "), std::string::npos) << out;
  EXPECT_FALSE(pathExists(host("pc/MORE.CSV")));
  std::string log = readWholeFile(host("prog/KV.LOG"));
  EXPECT_NE(log.find("\t\t" + message + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Conversion Failed (Error Code = -1008)"), std::string::npos) << log;
}

// What a formula the reader does not translate last showed stays in the
// comma values: TEXT's text, a total of a name that is no reference.
TEST_F(Exl5Road, KvconvertKeepsTheResultsOfFormulasItDoesNotTranslate) {
  using namespace b5t;
  B5Book book;
  book.globals.push_back(b5Name("Total", ref(0, 0) + ref(1, 0) + op(0x03)));
  book.sheet().records = {b5Number(0, 0, 1), b5FormulaSpecial(0, 1, ref(0, 0) + str("yyyy-mm-dd") + func(48), 0),
                          b5String("1900-01-01"), b5Number(1, 0, 41), b5Formula(1, 1, name(1), 42)};
  book.write(host("pc/kept.xls"));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "259", host("pc/kept.xls"), host("pc")}, &out), 0) << out;
  std::string csv = readWholeFile(host("pc/KEPT.CSV"));
  EXPECT_NE(csv.find("1,1900-01-01"), std::string::npos) << csv;
  EXPECT_NE(csv.find("41,42"), std::string::npos) << csv;
}

// 1-2-3's @TRUE and @FALSE are the numbers 1 and 0: the workbook holds
// N(TRUE) and N(FALSE), numbers also when Excel calculates them again, and
// their numbers as the cached results.
TEST_F(Exl5Road, KvconvertKeepsLotusLogicNumbers) {
  writeWholeFile(host("pc/LOGIC.WK1"), readCorpusFile("wk1/write_L2.wk1"));
  std::string out;
  // SheetJS wrote the sheet with a RANGE record longer than 1-2-3's, which
  // the format table does not take for WK1: the road is asked for by name.
  ASSERT_EQ(kvconvert({"--from", "231", "--to", "272", "--kind", "ss", host("pc/LOGIC.WK1"), host("pc")}, &out), 0)
      << out;
  std::vector<B5Cell> cells = readFile("pc\\LOGIC.XLS");
  std::vector<B5Cell> logic;
  for (const B5Cell& c : cells)
    if (c.row == 1 && c.column < 2) logic.push_back(c);
  ASSERT_EQ(logic.size(), 2u);
  EXPECT_EQ(logic[0].formula, (B5Words{FML_OP_TRUE, FML_OP_N, FML_OP_END}));
  EXPECT_EQ(logic[0].value, 1);
  EXPECT_EQ(logic[1].formula, (B5Words{FML_OP_FALSE, FML_OP_N, FML_OP_END}));
  EXPECT_EQ(logic[1].value, 0);
}
