// exl5_samples DIR: writes workbooks of the fixture builder into DIR, for
// the peer scripts (xlrd and gnumeric read them beside kvcells, and what
// the writer makes of them) and as fuzz seeds: values of every cell record,
// both date systems, formulas of every kind the reader translates, a
// sheet's fonts, borders, notes, heights, widths, breaks and panes, an
// embedded object, and a password.
#include <cstdio>
#include <iterator>
#include <string>

#include "b5_fixture.h"

namespace {

// Cells name their XF by number, and these numbers follow the order of the b5Xf calls, so XF + i
// is the sample's XF i counted from 0. Reordering the calls changes the look of the cells that use
// them.
constexpr int XF = 21;  // the first XF a sample adds

void values(const std::string& dir) {
  B5Book book;
  book.globals.push_back(b5Format(164, "0.000"));
  book.globals.push_back(b5Format(165, "#,##0.00;[Red]-#,##0.00"));
  book.globals.push_back(b5Format(166, "d-mmm-yy h:mm"));
  // The list has 22 entries, one XF each, and the loop over rows below counts to the same 22. A
  // format added here needs that bound raised too, or no cell will use it.
  for (int format : {0, 1, 2, 3, 4, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 39, 49, 164, 165, 166})
    book.globals.push_back(b5Xf(0, format));
  B5Sheet& one = book.sheet("Values");
  one.records = {b5Dimensions(30, 6), b5ColInfo(0, 1, 14), b5Row(0, 400)};
  for (int i = 0; i < 22; ++i) {
    // Row i shows two values under the same format: a double, 1234.5678 in row 0 up to 27160.4916
    // in row 21, and an RK integer from -30 to 117, which is negative in rows 0 to 4.
    one.records.push_back(b5Number(i, 0, 1234.5678 * (i + 1), XF + i));
    one.records.push_back(b5Rk(i, 1, b5RkInteger(i * 7 - 30), XF + i));
  }
  // The byte 0xE9 is outside ASCII, so this label shows whether a reader maps the file's 8-bit
  // character set.
  one.records.push_back(b5Label(0, 2, "caf\xE9 au lait"));
  one.records.push_back(b5BoolErr(1, 2, 1, false));
  one.records.push_back(b5BoolErr(2, 2, 0, false));
  // With the last argument true the byte is an error code, not a truth value: 0x2A is #N/A and
  // 0x07 is #DIV/0!.
  one.records.push_back(b5BoolErr(3, 2, 0x2A, true));
  one.records.push_back(b5BoolErr(4, 2, 0x07, true));
  one.records.push_back(b5Blank(5, 2));
  one.records.push_back(b5MulRk(24, 0, {b5RkInteger(1), b5RkInteger(250, true), b5RkDouble(0.75), b5RkDouble(-2.5)}));
  one.records.push_back(b5MulBlank(25, 1, 3));
  // 100000 needs more than 16 bits, unlike the other RK integers of this sheet.
  one.records.push_back(b5Rk(26, 0, b5RkInteger(100000)));
  one.records.push_back(b5Label(27, 0, std::string(200, 'w')));
  // This sheet and the empty one stand between two filled ones, so the place of Last among stacked
  // rows depends on how both are counted.
  B5Sheet& hidden = book.sheet("Hidden");
  hidden.options = 1;
  hidden.records = {b5Dimensions(2, 1), b5Number(0, 0, 99)};
  book.sheet("Empty").records = {b5Dimensions(0, 0)};
  book.sheet("Last").records = {b5Dimensions(3, 2), b5Number(0, 0, 1), b5Label(2, 1, "end")};
  book.write(dir + "/values.xls");
}

void dates1904(const std::string& dir) {
  B5Book book;
  // Record 0x0022 with 1 selects the 1904 date system, whose day numbers lie 1462 below those of
  // the 1900 system for the same date.
  book.globals.push_back(b5Record(0x0022, B5Data().u16(1)));
  book.globals.push_back(b5Format(164, "yyyy-mm-dd"));
  book.globals.push_back(b5Format(165, "d-mmm-yy h:mm"));
  const int formats[] = {14, 15, 16, 17, 22, 164, 0, 20, 21, 45, 165};
  for (int format : formats) book.globals.push_back(b5Xf(0, format));
  B5Sheet& s = book.sheet("Dates");
  const int rows = static_cast<int>(std::size(formats));
  s.records = {b5Dimensions(rows, 2)};
  for (int i = 0; i < rows; ++i) {
    // The quarter is a time of 6:00. Row 0 holds 30000.25, which in the 1904 system is 19 February
    // 1986 at 6:00, and each row is 400 days later.
    s.records.push_back(b5Number(i, 0, 30000.25 + i * 400, XF + i));
    s.records.push_back(b5Rk(i, 1, b5RkInteger(20000 + i), XF + i));
  }
  book.write(dir + "/dates1904.xls");
}

void formulas(const std::string& dir) {
  using namespace b5t;
  B5Book book;
  book.globals.push_back(b5Name("Rate", ref(0, 1)));
  book.globals.push_back(b5Name("Block", area(0, 0, 3, 1)));
  // A sheet's 3-D references index this map from 0: 0 is Data, 1 is Calc, 2 is More. Each of the
  // three sheets gets a copy, so the indexes mean the same in all of them.
  std::vector<B5Bytes> map = {b5ExternCount(3), b5ExternSheet("Data"), b5ExternSheet("Calc"), b5ExternSheet("More")};
  B5Sheet& data = book.sheet("Data");
  data.records = map;
  data.records.insert(data.records.end(),
                      {b5Dimensions(4, 3), b5Number(0, 0, 1), b5Number(1, 0, 2), b5Number(2, 0, 3), b5Number(3, 0, 4),
                       b5Number(0, 1, 0.05), b5Label(0, 2, "abcdef"), b5Number(1, 1, 2), b5Number(2, 1, 3)});
  B5Sheet& calc = book.sheet("Calc");
  calc.records = map;
  calc.records.push_back(b5Dimensions(30, 4));
  // Tokens stand in reverse Polish order, and + between them joins their bytes. The first entry
  // below pushes Data!A1 and Data!A2 and then adds them, which gives 1 + 2 = 3.
  B5Bytes a1 = ref(0, 0, true, true), b1 = ref(0, 1, true, true);
  std::vector<B5Bytes> expressions = {
      ref3d(0, 0, 0) + ref3d(0, 1, 0) + op(0x03),
      area3d(0, 0, 0, 3, 0) + funcVar(4, 1),
      ref3d(0, 2, 2) + integer(2) + integer(3) + func(31),
      integer(2) + area3d(0, 0, 0, 3, 1) + integer(2) + funcVar(102, 3),
      ref3d(0, 0, 0) + integer(1) + funcVar(1, 2),
      func(221) + integer(0) + op(0x05),
      number(0.1) + integer(10) + integer(1000) + funcVar(59, 3),
      integer(10) + op(0x14),
      integer(2) + ref3d(0, 0, 0) + ref3d(0, 1, 0) + funcVar(100, 3),
      area3d(0, 0, 0, 3, 0) + funcVar(62, 1),
      str("c") + ref3d(0, 0, 2) + funcVar(124, 2),
      ref3d(0, 0, 2) + funcVar(115, 1),
      integer(1) + op(0x13) + integer(2) + op(0x07),
      a1 + b1 + op(0x0A) + op(0x15) + integer(2) + op(0x05),
      name(1) + integer(100) + op(0x05),
      name(2) + funcVar(4, 1),
      area3d(0, 0, 0, 3, 1) + integer(2) + integer(1) + funcVar(29, 3),
      integer(2) + area3d(0, 0, 0, 3, 0) + funcVar(64, 2),
      str("ab") + str("cd") + op(0x08),
      ref3d(0, 0, 0) + integer(2) + op(0x0C),
      area3d(0, 0, 0, 3, 0) + funcVar(5, 1) + area3d(0, 0, 0, 3, 0) + funcVar(7, 1) + op(0x03),
      ref3d(0, 0, 2) + integer(2) + funcVar(115 + 1, 2),
      ref3d(1, 0, 0),
  };
  // Formula i goes into row i of column A with a cached value of 0, so a peer that shows another
  // number has worked it out itself. The list has to fit in the 30 rows declared above.
  for (size_t i = 0; i < expressions.size(); ++i)
    calc.records.push_back(b5Formula(static_cast<int>(i), 0, expressions[i], 0));
  // A shared formula down column C: =A1*2 relative.
  calc.records.push_back(b5Formula(0, 2, exp(0, 2)));
  // The shared formula follows the first cell that points to it. It covers rows 0 to 2 of column
  // 2, and its column offset of -2 leads from C to A.
  calc.records.push_back(b5SharedFormula(0, 2, 2, 2, refN(0, -2) + integer(2) + op(0x05)));
  calc.records.push_back(b5Formula(1, 2, exp(0, 2)));
  calc.records.push_back(b5Formula(2, 2, exp(0, 2)));
  B5Sheet& more = book.sheet("More");
  more.records = map;
  more.records.insert(more.records.end(), {b5Dimensions(2, 1), b5Formula(1, 0, ref3d(1, 4, 0))});
  book.write(dir + "/formulas.xls");
}

void sheetwide(const std::string& dir) {
  B5Book book;
  book.globals.push_back(b5Font(280, 0x03, "Times New Roman", 10));
  book.globals.push_back(b5Font(160, 0x04, "Courier New", 12, 1));
  book.globals.push_back(b5Format(164, "\"$\"#,##0.000"));
  // The first argument is a font number, so the order of the b5Font calls matters. Format 164
  // shows the 1.25 in A1 as $1.250; the next XF uses built-in format 10, which shows 0.125 as
  // 12.50%.
  book.globals.push_back(b5Xf(6, 164, 2, {0, 0x40, 0x49, 0x02}));
  book.globals.push_back(b5Xf(7, 10, 3, {0, 0, 0x13, 0x81}));
  // The last two records belong together: 0x023E has the frozen bit 0x0008 set in its options, so
  // the 1 and 2 that open record 0x0041 count frozen columns and rows.
  B5Sheet& s = book.sheet("Looks");
  s.records = {b5Dimensions(20, 8),
               b5ColInfo(0, 0, 20),
               b5ColInfo(3, 5, 4),
               b5Row(2, 600, 0, 4),
               b5PageBreaks(true, {5, 12}),
               b5PageBreaks(false, {3}),
               b5Number(0, 0, 1.25, XF),
               b5Number(1, 1, 0.125, XF + 1),
               b5Label(2, 3, "tall row"),
               b5Number(15, 7, 42),
               b5Note(1, 1, "a note on a shaded cell"),
               b5Note(15, 7, "and one far down"),
               b5Record(0x023E, B5Data().u16(0x06BE).u16(0).u16(0).u32(0)),
               b5Record(0x0041, B5Data().u16(1).u16(2).u16(2).u16(1).u16(3))};
  book.write(dir + "/sheetwide.xls");
}

// An embedded object: its OBJ (a picture of an embedded object, with its
// number last) and its storage in the file.
void objects(const std::string& dir) {
  B5Book book;
  // After the type, number and flags come column and row anchors, each with an offset of 0: from
  // column 1, row 2 to column 3, row 6. The label in row 7 is therefore below the object.
  B5Bytes obj = B5Data().u32(1).u16(8).u16(1).u16(0x0614).u16(1).u16(0).u16(2).u16(0).u16(3).u16(0).u16(6).u16(0);
  obj.resize(54, 0);
  // The closing 3 is the object's link to its storage, whose name below ends in the same number,
  // 00000003. The two have to change together.
  obj = B5Data().raw(obj).u16(0).u16(0).u16(0).u16(5).u32(0).u32(3);
  book.sheet("Objects").records = {b5Dimensions(8, 4), b5Number(0, 0, 1), b5Record(0x005D, obj),
                                   b5Label(7, 0, "below the object")};
  book.others = {{"MBD00000003/\1Ole", B5Bytes(20, 0)},
                 {"MBD00000003/\1CompObj", B5Bytes(60, 1)},
                 {"MBD00000003/CONTENTS", B5Bytes(700, 'x')}};
  book.write(dir + "/objects.xls");
}

void password(const std::string& dir) {
  B5Book book;
  // The record is inserted at the front, so a reader meets it before the other globals. Its two
  // words are fixed values, not worked out from a password.
  book.globals.insert(book.globals.begin(), b5Record(0x002F, B5Data().u16(0x1234).u16(0x5678)));
  book.sheet().records = {b5Number(0, 0, 1)};
  book.write(dir + "/password.xls");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: exl5_samples DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  values(dir);
  dates1904(dir);
  formulas(dir);
  sheetwide(dir);
  objects(dir);
  password(dir);
  return 0;
}
