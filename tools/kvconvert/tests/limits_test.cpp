// What a result, or a reader, cannot hold of its source, through kvconvert
// as a user converts a file: at a format's limit the result holds the whole
// source (counted by an independent reader of the format where one is
// installed, else read back by our own), one row, column, record or field
// past it the conversion fails with -1008, the screen and KV.LOG name the
// format and its limit, and no result is left.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "databases/xdbf/tests/dbf_builder.h"
#include "sheets/lotus/common/tests/lotus_builder.h"
#include "sheets/lotus/wksms/tests/wmss_builder.h"
#include "tests/support/processes.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int EXCEL_ROWS = 16384;  // and the Works for Windows sheets'

// Writes a source file at a host path.
using Source = std::function<void(const std::string& path)>;

// The name the result is given, with the extension of its format on a PC
// and none on a Macintosh: named after the source, an Excel result of an
// Excel source would be the source's own name.
std::string resultName(int to, bool mac) {
  if (mac) return "Out";
  switch (to) {
    case 231: return "OUT.WK1";
    case 247: return "OUT.WK3";
    case 248: return "OUT.WQ1";
    case 226:
    case 272: return "OUT.XLS";
    case 259:
    case 277: return "OUT.CSV";
    case 245:
    case 246: return "OUT.WDB";
    case 253: return "OUT.DBF";
    default: return "OUT.WKS";
  }
}

// A Works for Macintosh sheet holding, at each of the rows given (rising),
// the number of the row in column 0, and in row 0 the numbers 0 to
// columns - 1. Its reader takes as many rows as the sheet says it has.
Source worksMacSheet(const std::vector<int>& rows, int columns = 1) {
  return [rows, columns](const std::string& path) {
    WmssBuilder b(9, columns);
    b.rows(rows.empty() ? 0 : rows.back() + 1);
    for (int r : rows)
      for (int c = 0; c < (r == 0 ? columns : 1); ++c) b.number(r, c, c ? c : r);
    writeWholeFile(path, b.build());
  };
}

// Rows 0 to n - 1.
std::vector<int> firstRows(int n) {
  std::vector<int> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = i;
  return rows;
}

Source sheetRows(int n, int columns = 1) { return worksMacSheet(firstRows(n), columns); }

class Wk1 : public LotusBuilder<Wk1> {
 public:
  Wk1() : LotusBuilder(0x0406) {}
};

// A WK1 sheet with the row's number in column 0 of each of the rows given
// (rising).
Source wk1Rows(const std::vector<int>& rows) {
  return [rows](const std::string& path) {
    Wk1 b;
    b.range(0, static_cast<uint16_t>(rows.back()));
    for (int r : rows) b.integer(r, 0, static_cast<int16_t>(r & 0x7FFF));
    writeWholeFile(path, b.end());
  };
}

// A dBase file of the records given, each field 5 wide holding the
// record's number, or (a single record) the field's.
Source dbase(int records, int fields = 1) {
  return [records, fields](const std::string& path) {
    std::vector<DbfSpec> layout;
    for (int f = 0; f < fields; ++f) layout.push_back({"F" + std::to_string(f), 'N', 5});
    std::vector<std::string> rows;
    rows.reserve(static_cast<size_t>(records));
    for (int r = 0; r < records; ++r) {
      std::vector<std::string> values;
      for (int f = 0; f < fields; ++f) values.push_back(std::to_string(fields > 1 ? f : r));
      rows.push_back(dbfRecord(layout, values));
    }
    writeWholeFile(path, dbf3(layout, rows));
  };
}

// What a reader of the result shows of the source's numbers: the lines
// that begin with a number, the largest of those, and the numbers on the
// line that begins with 0.
struct Shown {
  int rows = 0;
  int last = -1;
  int firstRowFields = 0;
};

std::string unquoted(std::string field) {
  field.erase(std::remove(field.begin(), field.end(), '"'), field.end());
  while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back()))) field.pop_back();
  while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front()))) field.erase(0, 1);
  return field;
}

// A whole number, as the writers put it: in digits or in exponent form.
bool isNumber(const std::string& s) {
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  size_t used = 0;
  double v = std::stod(s, &used);
  return used == s.size() && v == static_cast<int>(v);
}

Shown shownIn(const std::string& text) {
  Shown s;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
      if (c == ',' || c == '\t') {
        fields.push_back(unquoted(field));
        field.clear();
      } else {
        field += c;
      }
    }
    fields.push_back(unquoted(field));
    if (!isNumber(fields[0])) continue;
    ++s.rows;
    s.last = std::max(s.last, static_cast<int>(std::stod(fields[0])));
    if (fields[0] == "0") s.firstRowFields = static_cast<int>(std::count_if(fields.begin(), fields.end(), isNumber));
  }
  return s;
}

// The independent readers of the results.
enum Peer { SSCONVERT, WKS2CSV, MWAW2TEXT, TEXT };

// A source that fits: the result's numbers as its peer shows them.
struct Whole {
  int rows;
  int last;
  int firstRowFields;
};

struct Case {
  const char* what;
  const char* source;  // its file name
  int to;              // the result format
  bool mac;            // among the Macintosh Files
  Source fits;         // at the limit: converted whole
  Whole whole;         // what the result then shows
  Source past;         // one past it: refused
  const char* limit;   // the message of the refusal
  Peer peer;
};

class Limits : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    for (const char* m : {"exl5.so", "exl4.so", "lotwk.so", "lotw3.so", "qpro.so", "wksws3.so", "wksms.so", "dlmss.so",
                          "xdbf.so", "dlmdb.so", "wkspdb.so", "wkswd3.so", "wksmd3.so"})
      install(m, m);
  }

  // Converts the source (written as pc/NAME) into the format; kvconvert's
  // exit status, what it printed, the result's host path ("" for none: the
  // directory holds nothing but the source then).
  int convert(const Source& source, const std::string& name, int to, bool mac, std::string* out, std::string* result) {
    for (const auto& e : fs::directory_iterator(host("pc"))) fs::remove_all(e.path());
    source(host("pc/" + name));
    std::vector<std::string> args = {"--to",    std::to_string(to), "-n", resultName(to, mac), host("pc/" + name),
                                     host("pc")};
    if (mac) args.insert(args.begin(), {"--family", "mac"});
    int status = run(args, out);
    result->clear();
    for (const auto& e : fs::directory_iterator(host("pc")))
      if (e.path().filename() != name) *result = e.path();
    if (fs::exists(host("pc/" + resultName(to, mac)))) *result = host("pc/" + resultName(to, mac));
    return status;
  }

  // The result as its peer shows it; without the peer, our own reading of
  // it as comma text.
  Shown shown(const std::string& result, Peer peer, bool database) {
    std::string text;
    switch (peer) {
      case SSCONVERT:
        if (!programsOnPath({"ssconvert"})) break;
        runProgram({"ssconvert", "-T", "Gnumeric_stf:stf_csv", result, "fd://1"}, &text);
        return shownIn(text);
      case WKS2CSV:
        if (!programsOnPath({"wks2csv"})) break;
        runProgram({"wks2csv", result}, &text);
        return shownIn(text);
      case MWAW2TEXT:
        if (!programsOnPath({"mwaw2text"})) break;
        runProgram({"mwaw2text", result}, &text);
        return shownIn(text);
      case TEXT: return shownIn(readWholeFile(result));
    }
    std::string out;
    fs::create_directories(host("back"));
    EXPECT_EQ(run({"--to", database ? "277" : "259", "-n", "BACK.CSV", result, host("back")}, &out), 0) << out;
    Shown s = shownIn(readWholeFile(host("back/BACK.CSV")));
    fs::remove(host("back/BACK.CSV"));
    return s;
  }

  void check(const Case& c, bool database) {
    std::string out, result;
    ASSERT_EQ(convert(c.fits, c.source, c.to, c.mac, &out, &result), 0) << c.what << out;
    EXPECT_NE(out.find("0 Conversion Complete"), std::string::npos) << c.what << out;
    ASSERT_FALSE(result.empty()) << c.what;
    Shown s = shown(result, c.peer, database);
    EXPECT_EQ(s.rows, c.whole.rows) << c.what;
    EXPECT_EQ(s.last, c.whole.last) << c.what;
    EXPECT_EQ(s.firstRowFields, c.whole.firstRowFields) << c.what;
    if (!c.past) return;

    fs::remove(prog("KV.LOG"));
    EXPECT_EQ(convert(c.past, c.source, c.to, c.mac, &out, &result), 1) << c.what << out;
    const std::string message = std::string("Error:  ") + c.limit + "; the source has more.";
    EXPECT_NE(out.find("warning: " + message + "\n"), std::string::npos) << c.what << out;
    EXPECT_NE(out.find("-1008 "), std::string::npos) << c.what << out;
    EXPECT_EQ(result, "") << c.what;
    std::string l = log();
    EXPECT_NE(l.find("\t\t" + message + "\r\n"), std::string::npos) << c.what << l;
    EXPECT_NE(l.find("Conversion Failed (Error Code = -1008)"), std::string::npos) << c.what << l;
    EXPECT_EQ(l.find("Conversion Complete"), std::string::npos) << c.what << l;
    // The failure's lines name the source and the result as the panes
    // show them, never the files the steps work in.
    std::vector<std::string> named = linesAfter(l, "\tSorry, the document is too large", 2);
    ASSERT_EQ(named.size(), 2u) << c.what << l;
    EXPECT_EQ(lastName(named[0]), c.source) << c.what << l;
    EXPECT_EQ(lastName(named[1]), resultName(c.to, c.mac)) << c.what << l;
    EXPECT_EQ(l.find("~KV"), std::string::npos) << c.what << l;
    EXPECT_EQ(l.find(".TMP"), std::string::npos) << c.what << l;
  }

  // The n continuation lines of the log after the line that holds what.
  static std::vector<std::string> linesAfter(const std::string& log, const std::string& what, size_t n) {
    std::vector<std::string> lines;
    size_t at = log.find(what);
    if (at == std::string::npos) return lines;
    at = log.find("\r\n", at);
    while (lines.size() < n && at != std::string::npos && log.compare(at + 2, 2, "\t\t") == 0) {
      size_t from = at + 4;
      at = log.find("\r\n", from);
      lines.push_back(log.substr(from, at - from));
    }
    return lines;
  }

  static std::string lastName(const std::string& path) { return path.substr(path.find_last_of("\\:") + 1); }
};

TEST_F(Limits, EachSheetWriterHoldsItsRowsAndColumnsWholeAndRefusesOneMore) {
  std::vector<int> sparse = {0, 8191};
  std::vector<int> sparsePast = {0, 8192};
  // clang-format off
  const Case cases[] = {
      {"WKS", "in.wks", 230, false, sheetRows(8192), {8192, 8191, 1},
       sheetRows(8193), "A Lotus 1-2-3 sheet (WKS, WK1) holds at most 8192 rows", SSCONVERT},
      {"WK1", "in.wks", 231, false, sheetRows(8192, 256), {8192, 8191, 256},
       sheetRows(8193), "A Lotus 1-2-3 sheet (WKS, WK1) holds at most 8192 rows", SSCONVERT},
      {"Works for DOS", "in.wks", 280, false, sheetRows(8192), {8192, 8191, 1},
       sheetRows(8193), "A Works for DOS sheet holds at most 8192 rows", SSCONVERT},
      {"Works for Windows 2.0", "in.wks", 250, false, sheetRows(EXCEL_ROWS, 255), {EXCEL_ROWS, EXCEL_ROWS - 1, 255},
       sheetRows(EXCEL_ROWS + 1), "A Works for Windows 2.0 sheet holds at most 16384 rows", SSCONVERT},
      {"Works for Windows 2.0, one column more", "in.wks", 250, false, sheetRows(1, 255), {1, 0, 255},
       sheetRows(1, 256), "A Works for Windows 2.0 sheet holds at most 255 columns", SSCONVERT},
      {"Works for Windows 3.0", "in.wks", 243, false, sheetRows(EXCEL_ROWS, 256), {EXCEL_ROWS, EXCEL_ROWS - 1, 256},
       sheetRows(EXCEL_ROWS + 1), "A Works for Windows 3.0 sheet holds at most 16384 rows", SSCONVERT},
      {"WK3", "in.wks", 247, false, sheetRows(8192, 256), {8192, 8191, 256},
       sheetRows(8193), "A Lotus 1-2-3 sheet (WK3) holds at most 8192 rows", WKS2CSV},
      {"WQ1", "in.wks", 248, false, sheetRows(8190), {8190, 8189, 1},
       sheetRows(8191), "A Quattro Pro sheet (WQ1) holds at most 8190 cell records", WKS2CSV},
      {"WQ1, a row more", "in.wks", 248, false, worksMacSheet(sparse), {2, 8191, 1},
       worksMacSheet(sparsePast), "A Quattro Pro sheet (WQ1) holds at most 8192 rows", WKS2CSV},
      {"Excel 4.0", "in.wks", 226, false, sheetRows(EXCEL_ROWS, 256), {EXCEL_ROWS, EXCEL_ROWS - 1, 256},
       sheetRows(EXCEL_ROWS + 1), "An Excel 4.0 sheet holds at most 16384 rows", SSCONVERT},
      {"Excel 5.0", "in.wks", 272, false, sheetRows(EXCEL_ROWS), {EXCEL_ROWS, EXCEL_ROWS - 1, 1},
       sheetRows(EXCEL_ROWS + 1), "An Excel 5.0 sheet holds at most 16384 rows", SSCONVERT},
      {"Works for Macintosh", "in.wk1", 242, true, wk1Rows(firstRows(16382)), {16382, 16381, 1},
       wk1Rows(firstRows(16383)), "A Works for Macintosh sheet holds at most 16382 rows", MWAW2TEXT},
      // Comma text holds any sheet: the most rows a block holds.
      {"CSV", "in.wks", 259, false, sheetRows(32767, 256), {32767, 32766, 256}, nullptr, "", TEXT},
  };
  // clang-format on
  for (const Case& c : cases) check(c, false);
}

TEST_F(Limits, EachDatabaseWriterHoldsItsRecordsAndFieldsWholeAndRefusesOneMore) {
  // clang-format off
  const Case cases[] = {
      {"Works for Windows 2.0", "in.dbf", 245, false, dbase(32767), {32767, 32766, 1},
       dbase(32768), "A Works for DOS or Windows 2.0 database holds at most 32767 records", WKS2CSV},
      {"Works for Windows 2.0, a field more", "in.dbf", 245, false, dbase(1, 256), {1, 0, 256},
       dbase(1, 257), "A Works for DOS or Windows 2.0 database holds at most 256 fields", WKS2CSV},
      {"Works for Windows 3.0", "in.dbf", 246, false, dbase(32767), {32767, 32766, 1},
       dbase(32768), "A Works for Windows 3.0 database holds at most 32767 records", WKS2CSV},
      {"Works for Windows 3.0, a field more", "in.dbf", 246, false, dbase(1, 256), {1, 0, 256},
       dbase(1, 257), "A Works for Windows 3.0 database holds at most 256 fields", WKS2CSV},
      {"Works for Macintosh 3.0", "in.dbf", 244, true, dbase(32767), {32767, 32766, 1},
       dbase(32768), "A Works for Macintosh 3.0 database holds at most 32767 records", MWAW2TEXT},
      {"Works for Macintosh 3.0, a field more", "in.dbf", 244, true, dbase(1, 254), {1, 0, 254},
       dbase(1, 255), "A Works for Macintosh 3.0 database holds at most 254 fields", MWAW2TEXT},
      {"dBase IV", "in.dbf", 253, false, dbase(1, 255), {1, 0, 255},
       dbase(1, 256), "A dBase file holds at most 255 fields", SSCONVERT},
      // dBase and comma text hold any number of records.
      {"dBase IV, 40,000 records", "in.dbf", 253, false, dbase(40000), {40000, 39999, 1}, nullptr, "", SSCONVERT},
      {"CSV", "in.dbf", 277, false, dbase(40000), {40000, 39999, 1}, nullptr, "", TEXT},
  };
  // clang-format on
  for (const Case& c : cases) check(c, true);
}

// A reader takes no more of its source than the block holds: past it, the
// source is refused, not cut.
TEST_F(Limits, AReaderRefusesASourceWithMoreThanItReads) {
  std::vector<int> last = {0, 16383}, past = {0, 16383, 65535};
  // clang-format off
  const Case cases[] = {
      {"WK1 rows", "in.wk1", 259, false, wk1Rows(last), {2, 16383, 1},
       wk1Rows(past), "A Lotus 1-2-3 or Works sheet (WKS, WK1) is read to at most 16384 rows", TEXT},
  };
  // clang-format on
  for (const Case& c : cases) check(c, false);
}

}  // namespace
