// The text a sheet shows for a cell value: numbers in their display
// format, dates and times from day numbers, booleans and error values.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/sheet/macnumber.h"
#include "readers/works/clw1r/clw1r.h"

namespace {

// Turns one cell value into the characters a sheet displays and reports whether the value forces
// centring. clw1CellText chooses by value type; numbers go to numberText, which unpacks the format
// word and either splits a day number into date or time parts or formats digits and then decorates
// them. The helpers keep no state between calls: the alignment travels back through a pointer and
// the text as a string. Whatever the source, the string passes one last filter that drops
// unprintable bytes and limits the length.
enum : int16_t {
  TYPE_SHORT = 0,
  TYPE_LONG = 1,
  TYPE_REAL = 2,
  TYPE_TEXT = 3,
  TYPE_BOOL = 5,
  TYPE_ERROR = 6,
};

enum : int {
  FORMAT_GENERAL = 0,
  FORMAT_CURRENCY = 1,
  FORMAT_PERCENT = 2,
  FORMAT_SCIENTIFIC = 3,
  FORMAT_FIXED = 4,
  FORMAT_FIRST_DATE = 5,
  FORMAT_LAST_DATE = 9,
  FORMAT_FIRST_TIME = 10,
  FORMAT_LAST_TIME = 13,
};

constexpr uint16_t FORMAT_THOUSANDS = 0x0008;
constexpr uint16_t FORMAT_PARENTHESES = 0x0004;
constexpr int GENERAL_DECIMALS = 8;
constexpr int16_t CENTRED = 2;
constexpr double DAYS_A_YEAR = 365.25;
constexpr int EPOCH_YEAR = 1904;
constexpr int SECONDS_A_DAY = 86400;
// 3652500 days. numberText tests against it before any date is split, which keeps the year in
// splitDate small enough for its cast to int.
constexpr double LAST_DAY = DAYS_A_YEAR * 10000;

const char* const ERROR_TEXTS[] = {" #ERROR! ", " #N/A! ", " #DIV/0! ", " #VALUE! "};
constexpr const char* NOT_AVAILABLE = " #N/A! ";

struct DateParts {
  int year, month, day, hour, minute, second;
};

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Takes the month from 0 to 11, unlike DateParts, where January is 1.
int monthLength(int month, int year) {
  static constexpr int LENGTHS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 1 && leapYear(year) ? 29 : LENGTHS[month];
}

// Day 0 is January 1, 1904. The year is estimated with an average year length, then whole months
// are taken off the 1-based day of the year. For 60, d starts at 61, loses 31 and 29, and leaves 1
// in March.
DateParts splitDate(double v) {
  DateParts p = {};
  p.year = static_cast<int>(std::trunc(v / DAYS_A_YEAR + EPOCH_YEAR));
  double days = v < 0 ? v - 1 : v;
  double d = days - ((p.year - EPOCH_YEAR) * DAYS_A_YEAR - 1);
  int month = 0;
  while (month < 11 && d > monthLength(month, p.year)) d -= monthLength(month++, p.year);
  p.day = static_cast<int>(std::trunc(d));
  // A fraction can carry d just past a month's end: 30.5 gives d 31.5, which becomes 0.5 in
  // February and truncates to day 0. Stepping back one month restores January 31.
  if (p.day <= 0) {
    if (month == 0) {
      month = 11;
      --p.year;
    } else {
      --month;
    }
    p.day = monthLength(month, p.year);
  }
  p.month = month + 1;
  // The time of day is the value's own fraction, to the nearest second.
  long seconds = std::lround((v - std::floor(v)) * SECONDS_A_DAY) % SECONDS_A_DAY;
  // The remainder taken above turns a time that rounds up to 86400 into 0, so the hour stays
  // within 0 to 23.
  p.hour = static_cast<int>(seconds / 3600);
  p.minute = static_cast<int>(seconds % 3600 / 60);
  p.second = static_cast<int>(seconds % 60);
  return p;
}

std::string dateText(double v) {
  DateParts p = splitDate(v);
  return std::to_string(p.month) + "/" + std::to_string(p.day) + "/" + std::to_string(p.year);
}

std::string timeText(double v) {
  DateParts p = splitDate(v);
  if (p.hour == 0 && p.minute == 0 && p.second == 0) return "12:00 AM";
  char text[32];
  int hour = p.hour % 12 == 0 ? 12 : p.hour % 12;
  if (p.second != 0)
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour, p.minute, p.second, p.hour < 12 ? "AM" : "PM");
  else
    std::snprintf(text, sizeof text, "%d:%02d %s", hour, p.minute, p.hour < 12 ? "AM" : "PM");
  return text;
}

std::string pascalText(const uint8_t* pascal) {
  return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// Only zeros after a point go, so "100" is kept; an exponent is set aside and put back.
// "1.500E+10" becomes "1.5E+10", and "2.000" becomes "2".
void trimZeros(std::string& s) {
  size_t point = s.find('.');
  if (point == std::string::npos) return;
  size_t end = s.find_first_of("Ee", point);
  std::string tail = end == std::string::npos ? "" : s.substr(end);
  std::string head = s.substr(0, end);
  while (head.size() > point + 1 && head.back() == '0') head.pop_back();
  if (head.size() == point + 1) head.pop_back();
  s = head + tail;
}

// Works from the right, so positions still to be visited do not shift: "-1234567" becomes
// "-1234,567", then "-1,234,567".
void insertThousands(std::string& s) {
  size_t start = 0;
  while (start < s.size() && s[start] == '-') ++start;
  size_t end = start;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  for (size_t at = end; at > start + 3; at -= 3) s.insert(at - 3, ",");
}

std::string numberText(double value, uint16_t format, int16_t* align) {
  // Bits 8 to 11 hold the format code, bits 4 to 7 the decimals, and the low bits the flags.
  // 0x012C is currency with 2 decimals, thousands and parentheses.
  int code = (format >> 8) & 0xF;
  bool dateOrTime = code >= FORMAT_FIRST_DATE && code <= FORMAT_LAST_TIME;
  // A day number beyond any calendar the sheet keeps shows as no value.
  if (!std::isfinite(value) || (dateOrTime && std::fabs(value) > LAST_DAY)) {
    *align = CENTRED;
    return NOT_AVAILABLE;
  }
  if (code >= FORMAT_FIRST_DATE && code <= FORMAT_LAST_DATE) return dateText(value);
  if (code >= FORMAT_FIRST_TIME && code <= FORMAT_LAST_TIME) return timeText(value);
  if (code > FORMAT_FIXED) return "";
  int decimals = code == FORMAT_GENERAL ? GENERAL_DECIMALS : (format >> 4) & 0xF;
  if (code == FORMAT_SCIENTIFIC) ++decimals;
  if (code == FORMAT_PERCENT) value *= 100;
  double magnitude = std::fabs(value);
  // Tested again because the percent multiplication can overflow a finite value. Zero is exempt
  // from the lower limit.
  if (!std::isfinite(value) || magnitude >= DBL_MAX || (value != 0 && magnitude <= DBL_MIN)) {
    *align = CENTRED;
    return NOT_AVAILABLE;
  }
  InterchangeNumber number = {};
  dbNumberFromDouble(value, &number);
  MacNumberFormat how = {static_cast<uint8_t>(code == FORMAT_SCIENTIFIC ? 0 : 1), static_cast<int16_t>(decimals)};
  uint8_t pascal[CLW1_CELL_TEXT_SIZE];
  std::string s = pascalText(macDecimalToFixedText(&how, &number, pascal));
  if (!s.empty() && s[0] == '?') s = pascalText(macDoubleToSciText(value, pascal));
  if (code == FORMAT_GENERAL) trimZeros(s);
  // No decimals: no point either.
  if (!s.empty() && s.back() == '.') s.pop_back();
  // The order matters: from "-1234.50", format 0x012C gives "-1,234.50", then "-$1,234.50", then
  // "($1,234.50)".
  if (format & FORMAT_THOUSANDS) insertThousands(s);
  if (code == FORMAT_PERCENT) s += "%";
  bool negative = !s.empty() && s[0] == '-';
  if (code == FORMAT_CURRENCY) s.insert(negative ? 1 : 0, "$");
  if ((format & FORMAT_PARENTHESES) && negative) s = "(" + s.substr(1) + ")";
  return s;
}

}  // namespace

int16_t clw1CellText(const ClwCellValue& value, uint16_t format, char* out) {
  int16_t align = 0;
  std::string s;
  switch (value.type) {
    case TYPE_SHORT:
    case TYPE_LONG:
    case TYPE_REAL: s = numberText(value.number, format, &align); break;
    case TYPE_TEXT: s = pascalText(value.text); break;
    case TYPE_BOOL:
      if (value.byte <= 1) {
        align = CENTRED;
        s = value.byte == 0 ? " FALSE " : " TRUE ";
      }
      break;
    case TYPE_ERROR:
      align = CENTRED;
      s = value.byte < std::size(ERROR_TEXTS) ? ERROR_TEXTS[value.byte] : ERROR_TEXTS[0];
      break;
    default: break;
  }
  size_t n = 0;
  for (char c : s) {
    auto b = static_cast<uint8_t>(c);
    // At most 255 characters are stored, which leaves room for the terminator.
    if (b >= 32 && b <= 127 && n + 1 < CLW1_CELL_TEXT_SIZE) out[n++] = c;
  }
  out[n] = 0;
  return align;
}
