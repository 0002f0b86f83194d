/*
 * Pins the text the writer produces for cells of different kinds: separators for skipped columns
 * and rows, number, date and time formats, quoting, character sets and formula results. Cells go
 * through the fixture's write, and the expected strings include the separator that follows a
 * field, even the last one of a row. Without an option the output has commas, bare carriage
 * returns and Macintosh characters. The last test makes the disk run full and checks the result
 * code and that no output file stays behind.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "dlmss_fixture.h"
#include "framework/sheet/formula.h"
#include "platform/kernel/faults.h"

using C = Cell;
using Cells = std::vector<Cell>;

TEST_F(Dlmss, WritesOneFieldPerCellWithSeparatorsForTheGaps) {
  // The line end comes when a later row begins, so there is none after the last row.
  EXPECT_EQ(write({C::integerCell(0, 0, 1), C::integerCell(0, 1, 2), C::integerCell(0, 2, 3), C::label(1, 0, "abc")}),
            "1,2,3,\rabc,");
  // The separator after x closes column 0, and columns 1 and 2 add one each before y.
  EXPECT_EQ(write({C::label(0, 0, "x"), C::label(0, 3, "y")}), "x,,,y,");
  // With nothing written in the row yet, columns 0 and 1 each need a separator.
  EXPECT_EQ(write({C::label(0, 2, "z")}), ",,z,");
  // The blank cell writes nothing and does not move the column, so b sees a gap of two and adds
  // the missing separator itself.
  EXPECT_EQ(write({C::label(0, 0, "a"), C::blank(0, 1), C::label(0, 2, "b")}), "a,,b,");
  // Each skipped row gives one line end, so row 2 starts after two of them.
  EXPECT_EQ(write({C::label(2, 0, "r")}), "\r\rr,");
  EXPECT_EQ(write({C::label(2, 0, "r")}, DLSS_COMMA_PC), "\r\n\r\nr,");
  EXPECT_EQ(write({C::label(0, 0, "a"), C::label(0, 1, "b")}, DLSS_TAB_MAC), "a\tb\t");
  EXPECT_EQ(write({}), "");
}

TEST_F(Dlmss, NumberTexts) {
  struct Case {
    Cell cell;
    const char* text;
  };
  // With a fixed format, sizes below 0.001 or above 10000000 switch to exponent form. Zero is
  // below that limit too, hence 0.00000000E0. The dollar sign goes in front of the minus sign, and
  // a percentage is computed from the value, so 0.25 becomes 25%.
  const Case cases[] = {
      {C::number(0, 0, 1234.5), "1234.5,"},  // general: exact
      {C::number(0, 0, 0.1), "0.1,"},
      {C::number(0, 0, 1.0 / 3), "0.3333333333333333,"},
      {C::number(0, 0, 1e21), "1e+21,"},
      {C::number(0, 0, 1234.5, 0), "1234.5,"},  // no format given
      {C::number(0, 0, 1234.5, SS_FORMAT_FIXED, 2), "1234.50,"},
      {C::number(0, 0, 1234.5, SS_FORMAT_CURRENCY, 2), "$1234.50,"},
      {C::number(0, 0, 0, SS_FORMAT_FIXED, 2), "0.00000000E0,"},
      {C::number(0, 0, 0.0005, SS_FORMAT_FIXED, 2), "5.0000E-4,"},
      {C::number(0, 0, 12000000, SS_FORMAT_FIXED, 2), "1.20000000E7,"},
      {C::number(0, 0, 0.25, SS_FORMAT_FIXED, 0), "0,"},  // no bare point
      // No decimals: no point after the digits.
      {C::number(0, 0, 1125, SS_FORMAT_COMMA, 0), "1125,"},
      {C::number(0, 0, 1124.6, SS_FORMAT_FIXED, 0), "1125,"},
      {C::number(0, 0, -1125, SS_FORMAT_CURRENCY, 0), "$-1125,"},
      {C::number(0, 0, 1125, SS_FORMAT_COMMA, 1), "1125.0,"},
      {C::number(0, 0, 0.5, SS_FORMAT_FIXED, 2), ".50,"},
      {C::number(0, 0, 0.25, SS_FORMAT_PERCENT, 0), "25%,"},
      {C::number(0, 0, std::numeric_limits<double>::infinity()), "#N/A,"},
      {C::integerCell(0, 0, -42), "-42,"},
  };
  for (const Case& c : cases) EXPECT_EQ(write({c.cell}), c.text) << c.cell.value;
}

TEST_F(Dlmss, DatesAndTimes) {
  struct Case {
    double value;
    int16_t format;
    const char* text;
  };
  // The whole part counts days and the fraction is the time, so .75 is 18:00. Serial 60 is a 29
  // February 1900 that the real calendar lacks, while 2100 correctly has no such day: 73109 is
  // followed by 1 March. Values that have no date, such as 1e300 and -5, fall back to their number
  // text.
  const Case cases[] = {
      {35000, 18, "28-Oct-1995,"},
      {35000, 19, "28-Oct,"},
      {35000, 20, "Oct-1995,"},
      {35000, 25, "10/28/1995,"},
      {35000, 26, "10/28,"},
      {35000.75, 23, "06:00:00 PM,"},
      {35000.75, 24, "06:00 PM,"},
      {35000.75, 27, "18:00:00,"},
      {35000.75, 28, "18:00,"},
      {34700.5, 24, "12:00 PM,"},  // noon
      {60, 18, "29-Feb-1900,"},
      {61, 18, "1-Mar-1900,"},
      {2958465, 18, "31-Dec-9999,"},
      {73109, 18, "28-Feb-2100,"},
      {73110, 18, "1-Mar-2100,"},
      {1e300, 18, "1.00000000E300,"},
      {-5, 18, "-5,"},
  };
  for (const Case& c : cases) EXPECT_EQ(write({C::number(0, 0, c.value, c.format)}), c.text) << c.value;
  // The writer copies the integer to the cell's value before it applies the format, so a date
  // format works on integer cells as well.
  Cell integerDate = C::integerCell(0, 0, 60);  // an integer with a date format
  integerDate.format = 18;
  EXPECT_EQ(write({integerDate}), "29-Feb-1900,");
}

// Times to the nearest second, then shown to the unit of the format, as
// gnumeric shows the same serials in the same formats; a 12-hour clock's
// first hour is 12.
TEST_F(Dlmss, TimesAndDatesAreRoundedToTheSecond) {
  // Turns seconds into a fraction of a day, which has 86400 seconds.
  auto s = [](double seconds) { return seconds / 86400; };
  struct Case {
    double value;
    int16_t format;
    const char* text;
  };
  // Rounding can carry into the day. 35000.9999999 is about 0.009 s before midnight and becomes 29
  // October, while 35000.99999 is 0.864 s before it and stays 23:59:59 on the 28th. Rounding past
  // the last day leaves no date, so the number itself is written.
  const Case cases[] = {
      {0.0055542, 24, "12:08 AM,"},  // 7 min 59.88 s
      {0.0055542, 23, "12:08:00 AM,"},
      {0.0055542, 27, "00:08:00,"},
      {0.0055542, 28, "00:08,"},
      {s(30), 28, "00:00,"},  // minutes are not rounded: the seconds are
      {s(30), 24, "12:00 AM,"},
      {s(59.4), 27, "00:00:59,"},
      {s(59.5), 27, "00:00:59,"},  // a hair below 59.5 s as a double
      {s(59.6), 27, "00:01:00,"},
      {s(59.6), 28, "00:01,"},
      {s(59 * 60 + 59.6), 28, "01:00,"},
      {s(1.5), 27, "00:00:01,"},  // below 1.5 s as a double
      {s(2.5), 27, "00:00:03,"},  // above 2.5 s as a double
      {1.0 / 256, 27, "00:05:38,"},  // 337.5 s exactly: a half rounds up
      {35000 + 3.0 / 256, 23, "12:16:53 AM,"},
      {0.5, 23, "12:00:00 PM,"},
      {0.5 - s(0.4), 24, "12:00 PM,"},
      {0.5 - s(0.6), 23, "11:59:59 AM,"},
      {0.5 + s(59.6), 24, "12:01 PM,"},
      {12.5 / 24, 24, "12:30 PM,"},
      {1.0 / 24, 23, "01:00:00 AM,"},
      {13.0 / 24, 23, "01:00:00 PM,"},
      {13.0 / 24, 27, "13:00:00,"},
      {0, 23, "12:00:00 AM,"},
      {1 - s(0.4), 27, "00:00:00,"},  // 23:59:59.6 is the next midnight
      {1 - s(0.4), 18, "1-Jan-1900,"},
      {1 - s(0.4), 25, "1/1/1900,"},
      {1 - s(0.5), 18, "1-Jan-1900,"},
      {1 - s(0.50001), 27, "23:59:59,"},
      {35000.9999999, 18, "29-Oct-1995,"},
      {35000.999995, 19, "29-Oct,"},
      {35000.99999, 18, "28-Oct-1995,"},
      {35000.99999, 23, "11:59:59 PM,"},
      {35000.99999, 28, "23:59,"},
      {2958465.99999, 18, "31-Dec-9999,"},
      {2958465.99999, 23, "11:59:59 PM,"},
      {2958465.9999999, 18, "2958466,"},  // past the last day: no date
  };
  for (const Case& c : cases)
    EXPECT_EQ(write({C::number(0, 0, c.value, c.format)}), c.text) << c.value << " in format " << c.format;
}

TEST_F(Dlmss, TextsAreQuotedWhenTheyWouldNotReadBack) {
  EXPECT_EQ(write({C::label(0, 0, "a,b")}), "\"a,b\",");
  // A comma calls for quotes even when the separator is a tab.
  EXPECT_EQ(write({C::label(0, 0, "a,b")}, DLSS_TAB_MAC), "\"a,b\"\t");
  EXPECT_EQ(write({C::label(0, 0, "a\tb")}, DLSS_TAB_MAC), "\"a\tb\"\t");
  EXPECT_EQ(write({C::label(0, 0, "say \"hi\"")}), "\"say \"\"hi\"\"\",");
  EXPECT_EQ(write({C::label(0, 0, "two\rlines")}), "\"two\rlines\",");
  // All 255 quotes are doubled to 510, then come the two enclosing quotes and the separator: 513
  // bytes.
  EXPECT_EQ(write({C::label(0, 0, std::string(255, '"'))}).size(), 2u * 255 + 2 + 1);
}

TEST_F(Dlmss, TextsGoToTheMacintoshSetUnlessBoundForAPc) {
  // The letter é is E9 in the ANSI set and 8E in the Macintosh set. The PC variant below keeps the
  // ANSI byte.
  EXPECT_EQ(write({C::label(0, 0, "caf\xE9")}), "caf\x8E,");
  EXPECT_EQ(write({C::label(0, 0, "caf\xE9")}, DLSS_COMMA_PC), "caf\xE9,");
}

TEST_F(Dlmss, FormulaCellsAreWrittenByTheirValue) {
  // Builds a formula cell with its stored results: the value, an integer and a text. Which of them
  // the writer uses depends on what is set.
  auto formula = [](double value, std::vector<uint16_t> words, int integer = 0, const std::string& text = "") {
    Cell c = C::number(0, 0, value);
    c.kind = CELL_FORMULA;
    c.formula = words;
    c.integer = integer;
    c.text = text;
    return c;
  };
  double errorValue;
  // An exponent of all ones with a nonzero fraction is a NaN. The bits are copied in, so no
  // arithmetic can change them.
  uint64_t bits = 0x7FF0000000000001ull;
  std::memcpy(&errorValue, &bits, 8);
  // The leading NA function decides here, although the stored value is an ordinary 1.
  EXPECT_EQ(write({formula(1, {FML_OP_NA, FML_OP_END})}), "#N/A,");
  EXPECT_EQ(write({formula(std::numeric_limits<double>::infinity(), {FML_OP_END})}), "#N/A,");
  // A NaN result gives way to the stored text; without a text, as in the next check, the field is
  // empty.
  EXPECT_EQ(write({formula(errorValue, {FML_OP_END}, 0, "abc")}), "abc,");
  EXPECT_EQ(write({formula(errorValue, {FML_OP_END})}), ",");
  EXPECT_EQ(write({formula(2.5, {FML_OP_END})}), "2.5,");
  // A nonzero stored integer takes precedence over the value 2.5.
  EXPECT_EQ(write({formula(2.5, {FML_OP_END}, 7)}), "7,");
  Cell text = formula(0, {FML_OP_END}, 0, "x,y");
  text.kind = CELL_FORMULA_TEXT;
  EXPECT_EQ(write({text}), "\"x,y\",");
}

TEST_F(Dlmss, AFullDiskFailsTheConversionInsteadOfReportingSuccess) {
  Cells many;
  for (int i = 0; i < 500; ++i) many.push_back(C::label(i, 0, "some text"));
  // The 500 labels make 5499 bytes with separators and line ends, so the write must fail.
  kern::faults().writeBytesLeft = 100;
  int16_t result = 0;
  write(many, DLSS_COMMA_MAC, &result);
  // Cleared before the checks, so that a failing one cannot leave the fault set for later tests.
  kern::clearFaults();
  EXPECT_EQ(result, ERR_DISK_FULL);
  EXPECT_FALSE(existsHost("written.csv"));  // the close removed it
}
