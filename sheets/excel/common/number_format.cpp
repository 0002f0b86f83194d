/*
 * Reduces a number-format text to the nearest built-in format and a count of decimals. One pass
 * over the first section collects flags in a Seen, with letter and bracket handling what is not a
 * digit place, a point, a quoted run or an escape. Only then does formatOf weigh the flags, so the
 * order of symbols matters just for "m" and for counting decimals.
 */
#include "sheets/excel/common/number_format.h"

#include <algorithm>
#include <cstring>

#include "framework/sheet/formula.h"

namespace {

struct Seen {
  bool currency = false, percent = false, thousands = false, scientific = false, general = false;
  bool year = false, month = false, day = false, hour = false, minute = false, second = false;
  bool digits = false;  // a digit place before any point
  bool text = false;    // the text itself ("@")
  bool point = false;
  // True only while the digit places straight after the first point are being read.
  bool counting = false;
  int16_t places = 0;
};

void letter(Seen& s, uint8_t c) {
  switch (c) {
    case '$': s.currency = true; break;
    case '%': s.percent = true; break;
    case ',': s.thousands = true; break;
    case 'E':
    case 'e': s.scientific = true; break;
    case 'G': s.general = true; break;
    case 'y': s.year = true; break;
    case 'd': s.day = true; break;
    // "h:mm" sets minute and "mm/dd" sets month; a bracketed "[h]" earlier in the text counts as
    // an hour here too.
    case 'm': (s.hour ? s.minute : s.month) = true; break;
    case 'h': s.hour = true; break;
    case 's': s.second = true; break;
    case '@': s.text = true; break;
    default: break;
  }
}

// A bracketed run ("[Red]", "[$$-409]", "[h]"): a currency symbol, or an
// elapsed time of hours, minutes or seconds; colours and conditions say
// nothing. Answers the index of the closing bracket (or the end).
size_t bracket(Seen& s, const uint8_t* text, size_t length, size_t open) {
  size_t close = open + 1;
  // Stays true only for a run that is not empty and holds nothing but h, m and s, so one other
  // character, as in "[Red]", rules out a time.
  bool elapsed = close < length && text[close] != ']';
  for (; close < length && text[close] != ']'; ++close) {
    uint8_t c = text[close];
    if (c == '$') s.currency = true;
    if (c != 'h' && c != 'm' && c != 's') elapsed = false;
  }
  if (elapsed) {
    for (size_t i = open + 1; i < close; ++i) {
      if (text[i] == 'h')
        s.hour = true;
      else if (text[i] == 'm')
        s.minute = true;
      else
        s.second = true;
    }
  }
  return close;
}

// The order of the tests is the ranking: "$#,##0" sets both currency and thousands and comes out
// as currency, and "#,##0%" as comma.
int16_t formatOf(const Seen& s) {
  bool date = s.year || s.month || s.day;
  bool time = s.hour || s.minute || s.second;
  if (date && time) return SS_FORMAT_TIME_D8;
  if (date) {
    if (s.year && s.month && !s.day) return SS_FORMAT_DATE_D3;
    if (s.month && s.day && !s.year) return SS_FORMAT_DATE_D2;
    return SS_FORMAT_DATE_D4;
  }
  if (time) return s.hour && s.minute && !s.second ? SS_FORMAT_TIME_D7 : SS_FORMAT_TIME_D6;
  if (s.general) return SS_FORMAT_GENERAL;
  if (s.currency) return SS_FORMAT_CURRENCY;
  if (s.thousands) return SS_FORMAT_COMMA;
  if (s.scientific) return SS_FORMAT_SCIENTIFIC;
  if (s.percent) return SS_FORMAT_PERCENT;
  if (s.text && !s.digits && !s.point) return SS_FORMAT_TEXT;
  return SS_FORMAT_FIXED;
}

}  // namespace

void xlsParseFormat(const uint8_t* text, size_t length, int16_t* format, int16_t* decimals) {
  Seen s;
  for (size_t i = 0; i < length && text[i] != ';'; ++i) {
    uint8_t c = text[i];
    bool place = c == '0' || c == '#';
    // Any other character ends the count for good, as a later point does not restart it:
    // "0.00E+00" has 2 decimals, not 4.
    if (s.counting && !place) s.counting = false;
    if (c == '"') {
      for (++i; i < length && text[i] != '"'; ++i)
        if (text[i] == '$') s.currency = true;
    } else if (c == '\'' || c == '\\' || c == '_' || c == '*') {
      ++i;  // a literal character, a blank as wide as one, or a fill
    } else if (c == '[') {
      i = bracket(s, text, length, i);
    } else if (c == '.') {
      if (!s.point) s.point = s.counting = true;
    } else if (place) {
      if (s.counting)
        ++s.places;
      else if (!s.point)
        s.digits = true;
    } else {
      letter(s, c);
    }
  }
  *format = formatOf(s);
  // The point is tested first, so "0." and "0" both give 0 decimals, while "@" leaves the caller's
  // value alone.
  if (s.point)
    *decimals = s.places;
  else if (s.digits)
    *decimals = 0;
}

void xlsSetCustomFormat(CellBlock* b, const uint8_t* text, size_t length) {
  size_t n = std::min<size_t>(length, XLS_FORMAT_TEXT_MAX);
  // The first byte holds the length and the text follows without a terminator. Parsing the stored
  // copy keeps format and decimals in step with the cut text.
  b->customFormat[0] = static_cast<uint8_t>(n);
  std::memcpy(b->customFormat + 1, text, n);
  xlsParseFormat(b->customFormat + 1, n, &b->format, &b->decimals);
}
