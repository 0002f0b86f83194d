/*
 * Checks what xlsParseFormat makes of an Excel number format text: a format code and a count of
 * decimals. One test walks a table of whole texts, the other passes byte arrays without a closing
 * zero whose last quote, bracket or escape stays open, so that only the length can end the scan.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/sheet/formula.h"
#include "sheets/excel/common/number_format.h"

TEST(ExcelNumberFormats, TextsToFormatCodes) {
  struct Case {
    const char* text;
    int16_t format, decimals;  // decimals 99: left as they were
  };
  const Case cases[] = {
      {"#,##0.000", SS_FORMAT_COMMA, 3},
      {"0.0%", SS_FORMAT_PERCENT, 1},
      {"$#,##0_);($#,##0)", SS_FORMAT_CURRENCY, 0},
      {"#,##0", SS_FORMAT_COMMA, 0},
      {"0", SS_FORMAT_FIXED, 0},
      {"@", SS_FORMAT_TEXT, 99},
      {"0.00", SS_FORMAT_FIXED, 2},
      {"0.00E+00", SS_FORMAT_SCIENTIFIC, 2},
      {"General", SS_FORMAT_GENERAL, 99},
      {"mmm-yy", SS_FORMAT_DATE_D3, 99},
      {"d-mmm", SS_FORMAT_DATE_D2, 99},
      {"d-mmm-yy", SS_FORMAT_DATE_D4, 99},
      {"m/d/yy", SS_FORMAT_DATE_D4, 99},
      {"h:mm", SS_FORMAT_TIME_D7, 99},
      {"h:mm:ss", SS_FORMAT_TIME_D6, 99},
      {"m/d/yy h:mm", SS_FORMAT_TIME_D8, 99},
      {"mm:ss", SS_FORMAT_TIME_D8, 99},         // an "m" before any "h" is a month
      {"\"$\"0.00", SS_FORMAT_CURRENCY, 2},     // a "$" in quotes
      {"\"day\"0", SS_FORMAT_FIXED, 0},         // letters in quotes are text
      {"0.00;[Red]-0.00", SS_FORMAT_FIXED, 2},  // the first section only
      {"[Red]0.00", SS_FORMAT_FIXED, 2},        // a colour is no date
      {"[$$-409]#,##0.00", SS_FORMAT_CURRENCY, 2},
      {"[h]:mm:ss", SS_FORMAT_TIME_D6, 99},
      {"[mm]:ss", SS_FORMAT_TIME_D6, 99},  // elapsed minutes
      {"\\d0.0", SS_FORMAT_FIXED, 1},      // an escaped letter
      {"'d0", SS_FORMAT_FIXED, 0},
      {"0.0_)", SS_FORMAT_FIXED, 1},
      {"0.#0x0", SS_FORMAT_FIXED, 2},  // the places end at the first other character
      {"", SS_FORMAT_FIXED, 99},
  };
  for (const Case& c : cases) {
    // Set afresh for each case, so nothing carries over from the row before: "General" must leave
    // the 99 alone, while "0" must turn it into 0.
    int16_t format = -1, decimals = 99;
    xlsParseFormat(reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text), &format, &decimals);
    EXPECT_EQ(format, c.format) << c.text;
    EXPECT_EQ(decimals, c.decimals) << c.text;
  }
}

// The three calls share the two variables, so each check reads what the latest call left there.
TEST(ExcelNumberFormats, AnOpenQuoteOrBracketEndsTheText) {
  int16_t format = -1, decimals = 99;
  const uint8_t quote[] = {'0', '.', '0', '"', 'd'};
  xlsParseFormat(quote, sizeof quote, &format, &decimals);
  EXPECT_EQ(format, SS_FORMAT_FIXED);
  EXPECT_EQ(decimals, 1);
  // The bracket never closes, yet its hours must still count as elapsed time.
  const uint8_t bracket[] = {'[', 'h', 'h'};
  xlsParseFormat(bracket, sizeof bracket, &format, &decimals);
  EXPECT_EQ(format, SS_FORMAT_TIME_D6);
  // The backslash is the last byte, with no character after it to escape; the "0" before it still
  // gives 0 decimals.
  const uint8_t escape[] = {'0', '\\'};
  xlsParseFormat(escape, sizeof escape, &format, &decimals);
  EXPECT_EQ(decimals, 0);
}
