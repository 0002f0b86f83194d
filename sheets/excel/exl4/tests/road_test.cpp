// The module on the program's road: the format table offers Excel 4.0 once
// exl4.so lies in the program directory, and kvconvert runs a real
// worksheet through it into the comma-separated writer, and a real Excel 5
// workbook into a worksheet.
#include <filesystem>

#include "b4_fixture.h"
#include "sheets/excel/exl5/tests/exl5_harness.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"

namespace {

class Exl4Road : public Exl5Test {
 protected:
  const char* moduleName() const override { return "EXL4.DLL"; }
  void SetUp() override {
    Exl5Test::SetUp();
    installModules({"exl4.so", "exl5.so", "dlmss.so"});
  }
};

}  // namespace

TEST_F(Exl4Road, TheProgramOffersTheFormatWithItsModule) {
  std::string out;
  ASSERT_EQ(kvconvert({"--list"}, &out), 0);
  std::string excel = line(out, " 226  Excel 4.0");
  ASSERT_FALSE(excel.empty()) << out;
  EXPECT_EQ(excel.find("not installed"), std::string::npos) << excel;
  std::filesystem::remove(host("prog/exl4.so"));
  ASSERT_EQ(kvconvert({"--list"}, &out), 0);
  EXPECT_NE(line(out, " 226  Excel 4.0").find("not installed"), std::string::npos) << out;
}

TEST_F(Exl4Road, KvconvertTurnsARealWorksheetIntoCommaValues) {
  writeWholeFile(host("pc/table.xls"), readCorpusFile("xls-biff4/testEXCEL_4.xls"));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "259", host("pc/table.xls"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(226 Excel 4.0)"), std::string::npos) << out;
  std::string csv = readWholeFile(host("pc/TABLE.CSV"));
  EXPECT_NE(csv.find("Table 10 -- Examination Coverage"), std::string::npos) << csv;
  EXPECT_EQ(readWholeFile(host("pc/table.xls")), readCorpusFile("xls-biff4/testEXCEL_4.xls"));
}

// An Excel 5 workbook into comma values straight, and by way of an Excel 4
// worksheet: the same text.
TEST_F(Exl4Road, KvconvertWritesAWorkbookIntoAWorksheet) {
  writeWholeFile(host("pc/book.xls"), readCorpusFile("xls-biff5/testEXCEL_5.xls"));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "259", host("pc/book.xls"), host("pc")}, &out), 0) << out;
  std::filesystem::rename(host("pc/BOOK.CSV"), host("pc/straight.csv"));
  ASSERT_EQ(kvconvert({"--to", "226", host("pc/book.xls"), host("out")}, &out), 0) << out;
  EXPECT_NE(out.find("BOOK.XLS (226 Excel 4.0)"), std::string::npos) << out;
  ASSERT_EQ(kvconvert({"--to", "259", host("out/BOOK.XLS"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(226 Excel 4.0)"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/BOOK.CSV")), readWholeFile(host("pc/straight.csv")));
}

TEST_F(Exl4Road, APasswordEndsTheFileWithItsCode) {
  writeWholeFile(host("pc/locked.xls"), b4Bof() + b5Record(0x002F, {}) + b4Sheet({b5Number(0, 0, 1)}));
  std::string out;
  EXPECT_EQ(kvconvert({"--to", "259", host("pc/locked.xls"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-45"), std::string::npos) << out;
  EXPECT_FALSE(pathExists(host("pc/LOCKED.CSV")));
}
