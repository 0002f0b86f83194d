// Day serials: whole days counted from 1 January 1904, which is day 0, and
// the time of day as the fraction. Dates are converted on the proleptic
// Gregorian calendar, so every date maps to one serial and back.
#include <cmath>
#include <cstdint>

#include "databases/wksmd3/wksmd3.h"

namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;

// The day number of a civil date, counted from 1 January 1970 (a month
// beyond 12 or a day beyond the month's end counts on into the next).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

const int64_t EPOCH = daysFromCivil(1904, 1, 1);
const int64_t FIRST_DAY = daysFromCivil(1, 1, 1) - EPOCH;
const int64_t LAST_DAY = daysFromCivil(9999, 12, 31) - EPOCH;

}  // namespace

bool wmdbSerialToDateTime(double serial, InterchangeDateTime* out) {
  *out = InterchangeDateTime{};
  if (!std::isfinite(serial)) return false;
  double whole = std::floor(serial);
  if (whole < static_cast<double>(FIRST_DAY) || whole > static_cast<double>(LAST_DAY)) return false;
  auto days = static_cast<int64_t>(whole);
  // The nearest second: a time stored as a fraction of the day seldom
  // lands on the second exactly.
  auto seconds = static_cast<int64_t>(std::llround((serial - whole) * SECONDS_PER_DAY));
  if (seconds >= SECONDS_PER_DAY) {
    seconds -= SECONDS_PER_DAY;
    ++days;
  }
  if (days > LAST_DAY) return false;
  int64_t y, m, d;
  civilFromDays(days + EPOCH, &y, &m, &d);
  out->year = static_cast<int16_t>(y);
  out->month = static_cast<int16_t>(m);
  out->day = static_cast<int16_t>(d);
  out->hour = static_cast<int16_t>(seconds / 3600);
  out->minute = static_cast<int16_t>(seconds % 3600 / 60);
  out->second = static_cast<int16_t>(seconds % 60);
  return true;
}

double wmdbDateToSerial(const InterchangeDateTime& date) {
  return static_cast<double>(daysFromCivil(date.year, date.month, date.day) - EPOCH) + wmdbTimeToSerial(date);
}

double wmdbTimeToSerial(const InterchangeDateTime& time) {
  int64_t seconds = int64_t{time.hour} * 3600 + int64_t{time.minute} * 60 + time.second;
  return static_cast<double>(seconds) / SECONDS_PER_DAY;
}
