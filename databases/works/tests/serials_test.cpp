// Date serials and RK numbers of the Works databases.
#include <gtest/gtest.h>

#include <cmath>

#include "databases/works/works.h"

namespace {

InterchangeDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return {static_cast<int16_t>(y), static_cast<int16_t>(mo), static_cast<int16_t>(d),
          static_cast<int16_t>(h), static_cast<int16_t>(mi), static_cast<int16_t>(s)};
}

bool operator==(const InterchangeDateTime& a, const InterchangeDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

TEST(WorksSerials, DatesToSerials) {
  // 93 x 365.25 + 304 + 30 has the fraction .25, raised to the next day.
  EXPECT_EQ(worksDateSerial(dt(1993, 11, 30, 10, 0, 0)), std::ceil(93 * 365.25 + 304 + 30));
  EXPECT_EQ(worksSerialOfDate(dt(1900, 1, 1)), 1.0);
  EXPECT_EQ(worksDateSerial(dt(1900, 1, 1)), -1.0);  // before 1904: no date
  EXPECT_EQ(worksDateSerial(dt(1903, 6, 1)), -1.0);
  EXPECT_EQ(worksDateSerial(dt(0, 0, 0)), -1.0);  // the empty date
  EXPECT_EQ(worksTimeSerial(dt(1993, 5, 5, 12, 0, 0)), 0.5);
  EXPECT_DOUBLE_EQ(worksTimeSerial(dt(0, 0, 0, 18, 30, 36)), (18 * 3600 + 30 * 60 + 36) / 86400.0);
}

TEST(WorksSerials, SerialsToDatesInBothForms) {
  InterchangeDateTime d;
  ASSERT_TRUE(worksDateOfSerial(1.0, WorksDateForm::W3, &d));
  EXPECT_TRUE(d == dt(1900, 1, 1));
  double serial = worksDateSerial(dt(1993, 11, 30)) + 0.5;
  ASSERT_TRUE(worksDateOfSerial(serial, WorksDateForm::W3, &d));
  EXPECT_TRUE(d == dt(1993, 12, 1, 12, 0, 0));
  ASSERT_TRUE(worksDateOfSerial(serial, WorksDateForm::PC, &d));
  EXPECT_TRUE(d == dt(1993, 12, 1, 6, 0, 0));
}

TEST(WorksSerials, EveryDateFrom1904ComesBack) {
  // Through a year not divisible by 4 the serial's day moves by one at the
  // raising; the reading moves it back.
  for (int y : {1904, 1905, 1993, 1999, 2000, 2023, 2100}) {
    for (int m = 1; m <= 12; ++m) {
      for (int day : {1, 15, 28}) {
        InterchangeDateTime back;
        ASSERT_TRUE(worksDateOfSerial(worksDateSerial(dt(y, m, day)), WorksDateForm::W3, &back));
        EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, y * 10000 + m * 100 + day);
      }
    }
  }
}

TEST(WorksSerials, EveryTimeComesBack) {
  for (int t = 0; t < 86400; t += 7) {
    InterchangeDateTime back;
    ASSERT_TRUE(
        worksDateOfSerial(worksTimeSerial(dt(0, 0, 0, t / 3600, t / 60 % 60, t % 60)), WorksDateForm::W3, &back));
    ASSERT_EQ(back.hour * 3600 + back.minute * 60 + back.second, t);
  }
}

// To the nearest second, as the sheet programs show the serial: a time half
// a second or less before midnight is the next day's 00:00:00.
TEST(WorksSerials, SerialsAreTakenToTheNearestSecond) {
  // A leap year's serials count whole days (the quarters of others move them).
  const double midnight = worksDateSerial(dt(1996, 11, 30));
  struct Case {
    double serial;
    InterchangeDateTime when;
  };
  const Case cases[] = {
      {0.0055542, dt(1899, 12, 31, 0, 8, 0)},  // 7 min 59.88 s
      {1 - 0.4 / 86400, dt(1900, 1, 1, 0, 0, 0)},
      {1 - 0.6 / 86400, dt(1899, 12, 31, 23, 59, 59)},
      {0.5 - 0.4 / 86400, dt(1899, 12, 31, 12, 0, 0)},
      {midnight + 1 - 0.4 / 86400, dt(1996, 12, 1, 0, 0, 0)},
      {midnight + 1 - 0.6 / 86400, dt(1996, 11, 30, 23, 59, 59)},
  };
  for (const Case& c : cases) {
    InterchangeDateTime d;
    ASSERT_TRUE(worksDateOfSerial(c.serial, WorksDateForm::W3, &d)) << c.serial;
    EXPECT_TRUE(d == c.when) << c.serial << ": " << d.year << "-" << d.month << "-" << d.day << " " << d.hour << ":"
                             << d.minute << ":" << d.second;
  }
  // Past the last second of year 9999 once rounded: no date.
  InterchangeDateTime d;
  const double end = (10000 - 1900) * 365.25;
  EXPECT_TRUE(worksDateOfSerial(end - 1.0 / 86400, WorksDateForm::W3, &d));
  EXPECT_FALSE(worksDateOfSerial(end - 0.4 / 86400, WorksDateForm::W3, &d));
}

TEST(WorksSerials, SerialsThatNameNoDate) {
  InterchangeDateTime d;
  for (double bad : {-1.0, -0.5, std::nan(""), HUGE_VAL, 1e300, 3.7e6})
    EXPECT_FALSE(worksDateOfSerial(bad, WorksDateForm::W3, &d)) << bad;
}

TEST(WorksSerials, RkNumbers) {
  EXPECT_EQ(worksRkToDouble(10), 2.0);
  EXPECT_EQ(worksRkToDouble(7), 0.01);
  EXPECT_EQ(worksRkToDouble(static_cast<uint32_t>(-4 * 4 + 2)), -4.0);
  EXPECT_EQ(worksRkToDouble(0x3FF00000), 1.0);  // the high half of the double 1.0
  EXPECT_EQ(worksRkToDouble(0x3FF00001), 0.01);
}

TEST(WorksSerials, NumbersInTextFields) {
  uint8_t text[256];
  worksNumberText(314.159, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "314.");
}

}  // namespace
