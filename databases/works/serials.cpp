// Date serials, RK numbers and the cell values of the readers.
#include <cmath>
#include <cstring>

#include "databases/works/works.h"
#include "framework/sheet/macnumber.h"

namespace {

// Each year counts as 365.25 days, so a year's start may carry a fraction: 1993 starts at 93 x
// 365.25 = 33968.25.
constexpr double DAYS_PER_YEAR = 365.25;
constexpr int BASE_YEAR = 1900;
constexpr int FIRST_DATE_YEAR = 1904;  // writers store earlier dates as -1
constexpr int LAST_YEAR = 9999;
constexpr double SECONDS_PER_DAY = 86400;
constexpr double EMPTY_DATE = -1.0;

// Every fourth year is a leap year here, with no exception for centuries, so 1900 and 2100 have a
// 29 February. Writing and reading both use this table; changing it for one alone would shift
// dates.
int monthLength(int month, int year) {
  switch (month) {
    case 2: return year % 4 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
  }
}

}  // namespace

double worksSerialOfDate(const InterchangeDateTime& when) {
  double s = (when.year - BASE_YEAR) * DAYS_PER_YEAR;
  // Years before 1900 add nothing. worksTimeSerial relies on this: with year, month and day all 0,
  // only the time's fraction is left.
  if (s < 0) s = 0;
  for (int i = 1; i < when.month && i <= 12; ++i) s += monthLength(i, when.year);
  s += when.day;
  // The quarter days are rounded up before the time is added, or they would mix with it: 30
  // November 1993 is 33968.25 + 304 + 30 = 34302.25, stored as 34303.
  s = std::ceil(s);
  return s + (when.hour * 3600.0 + when.minute * 60.0 + when.second) / SECONDS_PER_DAY;
}

double worksDateSerial(InterchangeDateTime when) {
  when.hour = when.minute = when.second = 0;
  // The empty date has year 0 and ends here too. worksDateOfSerial refuses the -1 as negative, so
  // it reads back as no date.
  if (when.year < FIRST_DATE_YEAR) return EMPTY_DATE;
  return worksSerialOfDate(when);
}

double worksTimeSerial(InterchangeDateTime when) {
  when.year = when.month = when.day = 0;
  return worksSerialOfDate(when);
}

bool worksDateOfSerial(double x, WorksDateForm form, InterchangeDateTime* out) {
  *out = InterchangeDateTime{};
  if (!std::isfinite(x) || x < 0) return false;
  // To the nearest second: the serial of a whole second is seldom exact,
  // and cutting it would lose that second; a time half a second or less
  // before midnight is the next day's 00:00:00.
  x = std::round(x * SECONDS_PER_DAY) / SECONDS_PER_DAY;
  // Tested after the rounding, since a serial 0.4 s below the limit of 2958525 rounds up to it.
  // The limit also keeps the year within int16_t.
  if (x >= (LAST_YEAR + 1 - BASE_YEAR) * DAYS_PER_YEAR) return false;
  double f = x - std::trunc(x);
  int year = static_cast<int>(std::trunc(x / DAYS_PER_YEAR + BASE_YEAR));
  double r = x - (year - BASE_YEAR) * DAYS_PER_YEAR;
  // r counts from 1 within the year. Serial 34303 leaves 334.75; ten months take 304, November
  // takes 30 more, and 0.75 remains in month 12, which is day 0. A remainder just over 365 in a
  // common year even reaches month 13.
  int month = 1;
  while (month <= 12 && r > monthLength(month, year)) r -= monthLength(month++, year);
  int day = static_cast<int>(std::trunc(r));
  // The PC form keeps the year's quarter days in the time: 34303.5 leaves 1.25 in December, so
  // 06:00, where the other form reads 12:00.
  if (form == WorksDateForm::PC) f = r - std::trunc(r);
  // Day 0 is the last day of the month before: 34303 becomes 30 November, and serial 0 becomes 31
  // December 1899.
  if (day == 0) {
    if (--month == 0) {
      month = 12;
      --year;
    }
    day = monthLength(month, year);
  }
  // The second the serial names, which its double seldom holds exactly.
  auto t = static_cast<int32_t>(std::lround(f * SECONDS_PER_DAY));
  // Keeps the hour below 24 should the fraction round up to a full day.
  if (t >= SECONDS_PER_DAY) t = static_cast<int32_t>(SECONDS_PER_DAY) - 1;
  out->year = static_cast<int16_t>(year);
  out->month = static_cast<int16_t>(month);
  out->day = static_cast<int16_t>(day);
  out->hour = static_cast<int16_t>(t / 3600);
  out->minute = static_cast<int16_t>((t - out->hour * 3600) / 60);
  out->second = static_cast<int16_t>(t - out->hour * 3600 - out->minute * 60);
  return true;
}

double worksRkToDouble(uint32_t rk) {
  constexpr uint32_t RK_INTEGER = 0x02, RK_HUNDREDTHS = 0x01;
  double value;
  if (rk & RK_INTEGER) {
    // The shift is made on the signed value so that the sign survives: -14 >> 2 is -4.
    value = static_cast<int32_t>(rk) >> 2;
  } else {
    // The upper 30 bits are the top of a double whose other bits are zero, so 0x3FF00000 is 1.0
    // and 0x3FF00001 is 0.01.
    uint64_t bits = static_cast<uint64_t>(rk & ~(RK_INTEGER | RK_HUNDREDTHS)) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & RK_HUNDREDTHS) ? value / 100 : value;
}

// The text goes out as a length byte and then the characters, the form worksPutCell reads back.
void worksNumberText(double value, uint8_t* out) {
  InterchangeNumber number{};
  dbNumberFromDouble(value, &number);
  MacNumberFormat fixed{1, 0};
  macDecimalToFixedText(&fixed, &number, out);
}

// The field's type decides the conversion, not the cell's. A cell that is absent or doesn't suit
// the field mostly leaves the record as it was.
void worksPutCell(InterchangeRecord* record, int16_t index, const WorksCell& cell, WorksDateForm form) {
  const InterchangeField* field = dbRecFindField(record, index);
  if (!field || !cell.present) return;
  switch (field->type) {
    case DB_FIELD_NUMBER:
      if (!cell.label) dbRecPutNumber(record, index, cell.number);
      break;
    case DB_FIELD_TEXT: {
      uint8_t text[1 + WKS_MAX_TEXT];
      if (cell.label)
        std::memcpy(text, cell.text, 1 + size_t{cell.text[0]});
      else
        worksNumberText(cell.number, text);
      dbRecPutText(record, index, text + 1, text[0]);
      break;
    }
    case DB_FIELD_DATE:
    case DB_FIELD_TIME: {
      InterchangeDateTime when;
      if (cell.label || !worksDateOfSerial(cell.number, form, &when)) break;
      if (field->type == DB_FIELD_DATE)
        when.hour = when.minute = when.second = 0;
      else
        when.year = when.month = when.day = 0;
      dbRecPutDateTime(record, index, when);
      break;
    }
    case DB_FIELD_LOGICAL:
      // The forms differ on labels and fractions: PC stores false for a label and true for 0.5,
      // while the other form skips the label and takes 0.5 as false, as it does 65536.
      if (form == WorksDateForm::PC) {
        dbRecPutLogical(record, index, !cell.label && cell.number != 0);
      } else if (!cell.label) {
        // The low 16 bits of the value's integer part.
        uint8_t value = std::fmod(std::trunc(cell.number), 65536.0) != 0 ? DB_TRUE : 0;
        int16_t i = index;
        dbRecCommand(record, DBREC_CMD_PUT, &i, &value);
      }
      break;
    default: break;
  }
}
