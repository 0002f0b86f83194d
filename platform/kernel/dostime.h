#pragma once

#include <cstdint>

namespace kern {

// The packed date and time of a DOS directory entry: the date holds the
// year from 1980 in seven bits, the month in four and the day in five; the
// time the hour in five bits, the minute in six and the seconds halved in
// five.
struct DosDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

inline constexpr int DOS_FIRST_YEAR = 1980, DOS_LAST_YEAR = DOS_FIRST_YEAR + 127;

inline constexpr int DOS_YEAR_SHIFT = 9, DOS_MONTH_SHIFT = 5, DOS_HOUR_SHIFT = 11, DOS_MINUTE_SHIFT = 5;
inline constexpr unsigned DOS_MONTH_MASK = 0x0F, DOS_DAY_MASK = 0x1F, DOS_MINUTE_MASK = 0x3F,
                          DOS_HALF_SECONDS_MASK = 0x1F;

constexpr DosDateTime dosUnpackDateTime(uint16_t date, uint16_t time) {
  DosDateTime t;
  t.year = (date >> DOS_YEAR_SHIFT) + DOS_FIRST_YEAR;
  t.month = static_cast<int>((date >> DOS_MONTH_SHIFT) & DOS_MONTH_MASK);
  t.day = static_cast<int>(date & DOS_DAY_MASK);
  t.hour = time >> DOS_HOUR_SHIFT;
  t.minute = static_cast<int>((time >> DOS_MINUTE_SHIFT) & DOS_MINUTE_MASK);
  t.second = static_cast<int>(time & DOS_HALF_SECONDS_MASK) * 2;
  return t;
}

// The year is one DOS can hold (DOS_FIRST_YEAR to DOS_LAST_YEAR).
constexpr void dosPackDateTime(const DosDateTime& t, uint16_t* date, uint16_t* time) {
  *date = static_cast<uint16_t>(((t.year - DOS_FIRST_YEAR) << DOS_YEAR_SHIFT) | (t.month << DOS_MONTH_SHIFT) | t.day);
  *time = static_cast<uint16_t>((t.hour << DOS_HOUR_SHIFT) | (t.minute << DOS_MINUTE_SHIFT) | (t.second / 2));
}

}  // namespace kern
