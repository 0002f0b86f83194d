// Date serials (day 1 is 1 January 1900, the fraction the time of day) as
// the texts of the date and time formats. A serial is taken to the nearest
// second, as the sheet programs show it: 7 min 59.9 s is 00:08, and a time
// half a second or less before midnight is the next day's 00:00:00.
#include <cmath>
#include <cstdio>

#include "framework/sheet/formula.h"
#include "sheets/lotus/dlmss/dlmss.h"

namespace {

constexpr const char* DLSS_MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int DLSS_MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Serials up to 31 December 9999; beyond them a date has no text.
constexpr double DLSS_LAST_SERIAL = 2958466.0;
constexpr int64_t DLSS_SECONDS_PER_DAY = 86400;
constexpr int64_t DLSS_LAST_SECOND = 2958466 * DLSS_SECONDS_PER_DAY;

}  // namespace

// Leap years as the calendar has them, except that 1900 counts as one, so
// serial 60 is 29 February 1900 as in the sheets that made the serials.
bool dlssLeapYear(int yearIndex) {
  int year = 1900 + yearIndex;
  if (year == 1900) return true;
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int dlssYearDays(int yearIndex) { return dlssLeapYear(yearIndex) ? 366 : 365; }

int64_t dlssRoundedSeconds(double value) {
  // The product rounded to a double can land on a half second the value
  // itself does not reach (the serial of 1.5 s lies a hair below it): the
  // rounding error of the product, exactly, decides such a tie.
  constexpr auto day = static_cast<double>(DLSS_SECONDS_PER_DAY);
  double product = value * day;
  double error = std::fma(value, day, -product);
  double whole = std::floor(product);
  double part = product - whole;
  bool up = part > 0.5 || (part == 0.5 && error >= 0);
  return static_cast<int64_t>(whole) + (up ? 1 : 0);
}

void dlssSerialToDate(double value, DlssDate* out) {
  int64_t seconds = dlssRoundedSeconds(value);
  auto n = static_cast<int32_t>(seconds / DLSS_SECONDS_PER_DAY);
  auto time = static_cast<int32_t>(seconds % DLSS_SECONDS_PER_DAY);
  int y = 0;
  while (n > dlssYearDays(y)) {
    n -= dlssYearDays(y);
    ++y;
  }
  int m = 1;
  for (;;) {
    int length = (m == 2 && dlssLeapYear(y)) ? 29 : DLSS_MONTH_DAYS[m - 1];
    if (m >= 12 || n <= length) break;
    n -= length;
    ++m;
  }
  out->year = 1900 + y;
  out->month = m;
  out->day = n;
  out->hours = time / 3600;
  out->minutes = time / 60 % 60;
  out->seconds = time % 60;
}

bool dlssDateText(int16_t format, double value, char* out, size_t outSize) {
  // Past the last day once rounded to the second, a date has no text.
  if (!(value >= 0 && value < DLSS_LAST_SERIAL) || dlssRoundedSeconds(value) >= DLSS_LAST_SECOND) return false;
  DlssDate d;
  dlssSerialToDate(value, &d);
  const char* month = DLSS_MONTHS[d.month - 1];
  // A 12-hour clock counts 12, 1, ... 11 in each half of the day.
  int h12 = d.hours % 12 == 0 ? 12 : d.hours % 12;
  const char* half = d.hours >= 12 ? " PM" : " AM";
  switch (format) {
    case SS_FORMAT_DATE_D1: std::snprintf(out, outSize, "%d-%s-%d", d.day, month, d.year); break;
    case SS_FORMAT_DATE_D2: std::snprintf(out, outSize, "%d-%s", d.day, month); break;
    case SS_FORMAT_DATE_D3: std::snprintf(out, outSize, "%s-%d", month, d.year); break;
    case SS_FORMAT_TIME_D6: std::snprintf(out, outSize, "%02d:%02d:%02d%s", h12, d.minutes, d.seconds, half); break;
    case SS_FORMAT_TIME_D7: std::snprintf(out, outSize, "%02d:%02d%s", h12, d.minutes, half); break;
    case SS_FORMAT_DATE_D4: std::snprintf(out, outSize, "%d/%d/%d", d.month, d.day, d.year); break;
    case SS_FORMAT_DATE_D5: std::snprintf(out, outSize, "%d/%d", d.month, d.day); break;
    case SS_FORMAT_TIME_D8: std::snprintf(out, outSize, "%02d:%02d:%02d", d.hours, d.minutes, d.seconds); break;
    case SS_FORMAT_TIME_D9: std::snprintf(out, outSize, "%02d:%02d", d.hours, d.minutes); break;
    default: return false;
  }
  return true;
}
