#include "databases/common/frame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "framework/common/fileobj.h"

void* dbNewBlock() { return dbRecCreate(); }
void dbFreeBlock(void* block) { dbRecFree(static_cast<InterchangeRecord*>(block)); }

int16_t dbProgress(SizedHandle file, int32_t fileSize) {
  if (fileSize <= 0) return 100;
  int32_t at = fileTell(file);
  if (at <= 0) return 0;
  double percent = at * 100.0 / fileSize;
  return static_cast<int16_t>(percent >= 100 ? 100 : percent);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr uint64_t EXACT = uint64_t{1} << 53;  // integers below it are exact doubles
constexpr double POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

size_t dbShortestFixed(double value, char* out) {
  double magnitude = std::fabs(value);
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  int biased = static_cast<int>(bits >> 52);
  constexpr int BIAS = 1023, FRACTION_BITS = 52;
  // At or past 2^53 the digits do not fit; zero, infinities and NaNs are
  // not asked for.
  if (biased == 0x7FF || magnitude == 0 || biased - BIAS > FRACTION_BITS) return 0;
  // magnitude = m x 2^shift with m an integer.
  uint64_t m = bits & ((uint64_t{1} << FRACTION_BITS) - 1);
  int shift = 1 - BIAS - FRACTION_BITS;
  if (biased != 0) {
    m |= uint64_t{1} << FRACTION_BITS;
    shift = biased - BIAS - FRACTION_BITS;
  }
  constexpr int MOST_PLACES = 15;
  uint64_t power = 1;
  for (int places = 0; places <= MOST_PLACES; ++places, power *= 10) {
    // The integer nearest to magnitude x 10^places (an even one at a
    // half); it reads back as the value when dividing it by the power of
    // ten gives the value again.
    unsigned __int128 scaled = static_cast<unsigned __int128>(m) * power;
    unsigned __int128 nearest = 0;
    if (shift >= 0) {
      nearest = scaled << shift;
    } else if (shift > -128) {
      nearest = scaled >> -shift;
      unsigned __int128 rest = scaled - (nearest << -shift);
      unsigned __int128 half = static_cast<unsigned __int128>(1) << (-shift - 1);
      if (rest > half || (rest == half && (nearest & 1))) ++nearest;
    }
    if (nearest >= EXACT) return 0;
    auto digits = static_cast<uint64_t>(nearest);
    if (static_cast<double>(digits) / POWERS[places] != magnitude) continue;
    char* p = std::to_chars(out, out + 32, digits / power).ptr;
    if (places > 0) {
      *p++ = '.';
      uint64_t rest = digits % power;
      for (int k = places - 1; k >= 0; --k, rest /= 10) p[k] = static_cast<char>('0' + rest % 10);
      p += places;
    }
    return static_cast<size_t>(p - out);
  }
  return 0;
}

double dbNumberValue(const char* text, size_t n, size_t* used) {
  size_t i = 0;
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t start = i;
  // The digits as an integer and the places after the point, while they
  // stay exact.
  uint64_t whole = 0;
  size_t digits = 0, places = 0;
  bool exact = true;
  auto digit = [&](char c) {
    whole = whole * 10 + static_cast<uint64_t>(c - '0');
    exact = exact && whole < EXACT;
    if (!exact) whole = 0;
    ++digits;
  };
  while (i < n && isDigit(text[i])) digit(text[i++]);
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) digit(text[i++]), ++places;
  }
  if (digits == 0) {
    if (used) *used = 0;
    return 0.0;
  }
  size_t end = i;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && isDigit(text[j])) {
      while (j < n && isDigit(text[j])) ++j;
      end = j;
    }
  }
  if (used) *used = end;
  double value = 0.0;
  if (end == i && exact && places < std::size(POWERS)) {
    // An integer below 2^53 over a power of ten up to 10^22, both exact
    // doubles, divides to the nearest double to the decimal: what
    // text-to-double gives.
    value = static_cast<double>(whole) / POWERS[places];
  } else {
    auto r = std::from_chars(text + start, text + end, value);
    if (r.ec == std::errc::result_out_of_range) {
      // Too large is infinite, too small is 0, as text-to-double has it.
      const char* e = std::find_if(text + start, text + end, [](char c) { return c == 'e' || c == 'E'; });
      bool large = e != text + end && e[1] != '-';
      value = large ? HUGE_VAL : 0.0;
    }
  }
  return negative ? -value : value;
}

void dbParseNumber(const char* text, int* position, InterchangeNumber* out, int* flag) {
  const char* from = text + *position;
  size_t n = std::strlen(from);
  dbNumberFromDouble(dbNumberValue(from, n), out);
  *position += static_cast<int>(n);
  if (!flag) return;
  *flag = std::all_of(from, from + n,
                      [](char c) { return isDigit(c) || c == '+' || c == '-' || c == 'e' || c == 'E' || c == '.'; });
}

int16_t dbDecimalValue(const uint8_t* bytes, size_t n) {
  size_t i = 0;
  while (i < n && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (bytes[i] == '+' || bytes[i] == '-')) negative = bytes[i++] == '-';
  int32_t value = 0;
  while (i < n && bytes[i] >= '0' && bytes[i] <= '9') {
    value = value * 10 + (bytes[i++] - '0');
    if (value > 32768) value = 32768;
  }
  if (negative) value = -value;
  if (value > 32767) value = 32767;
  return static_cast<int16_t>(value);
}
