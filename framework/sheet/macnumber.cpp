#include "framework/sheet/macnumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"

namespace {

constexpr int EXT_BIAS = 16383;
constexpr int DBL_BIAS = 1023;

// An 80-bit extended: in its top word the sign (bit 15) and a 15-bit
// exponent, all ones for infinities and NaNs; below it a 64-bit significand
// with its integer bit (63) stored.
constexpr unsigned EXT_SIGN = 0x8000u, EXT_EXPONENT_MAX = 0x7FFFu;
constexpr int TOP_BIT = 63;
constexpr uint64_t EXT_INTEGER_BIT = 1ull << TOP_BIT;

// A double: the sign (bit 63), an 11-bit exponent, all ones for infinities
// and NaNs, and a 52-bit fraction without its integer bit; the extended's
// significand keeps 11 bits more.
constexpr int DBL_FRACTION_BITS = 52;
constexpr int DBL_EXPONENT_MAX = 0x7FF;
constexpr uint64_t DBL_SIGN = 1ull << TOP_BIT;
constexpr uint64_t DBL_FRACTION_MASK = (1ull << DBL_FRACTION_BITS) - 1;
constexpr uint64_t DBL_INFINITY = uint64_t{DBL_EXPONENT_MAX} << DBL_FRACTION_BITS;
constexpr uint64_t DBL_QUIET_NAN_BIT = 1ull << (DBL_FRACTION_BITS - 1);
constexpr int EXT_EXTRA_BITS = TOP_BIT - DBL_FRACTION_BITS;
constexpr int DBL_MIN_NORMAL = 1 - DBL_BIAS;  // the smallest normal's exponent
// A denormal double counts units of 2^-1074, which is also the most places
// a double's decimal expansion has.
constexpr int DBL_DENORMAL_UNIT = DBL_BIAS - 1 + DBL_FRACTION_BITS;

struct Parts {
  bool negative;
  int exponent;  // biased, 15 bits
  uint64_t significand;
};

Parts split(const Extended80& v) {
  uint64_t m = le64(v.le);
  unsigned top = le16(v.le + 8);
  return {(top & EXT_SIGN) != 0, static_cast<int>(top & EXT_EXPONENT_MAX), m};
}

Extended80 join(bool negative, int exponent, uint64_t significand) {
  Extended80 v{};
  for (int i = 0; i < 8; ++i) v.le[i] = static_cast<uint8_t>(significand >> (8 * i));
  unsigned top = (negative ? EXT_SIGN : 0u) | (static_cast<unsigned>(exponent) & EXT_EXPONENT_MAX);
  v.le[8] = static_cast<uint8_t>(top);
  v.le[9] = static_cast<uint8_t>(top >> 8);
  return v;
}

// m shifted right by s bits, rounded to nearest with ties to even.
uint64_t shiftRound(uint64_t m, int s) {
  if (s <= 0) return m;
  if (s > 64) return 0;
  unsigned __int128 wide = m;
  uint64_t kept = static_cast<uint64_t>(wide >> s);
  unsigned __int128 rest = wide & ((static_cast<unsigned __int128>(1) << s) - 1);
  unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  return kept;
}

void toPascal(const std::string& text, uint8_t* out) {
  size_t n = text.size() > 255 ? 255 : text.size();
  out[0] = static_cast<uint8_t>(n);
  std::copy_n(text.data(), n, out + 1);
}

// The digits of |value| with d places after the point, without leading
// zeros, and the position of the point counted from the left (negative
// when the value is below 0.1).
struct FixedDigits {
  std::string digits;
  int point = 0;
  bool negative = false;
};

// |value| as fixed text with exactly `places` digits after the point,
// rounded as the C library rounds (to nearest, ties to even).
std::string fixedText(double value, int places) {
  constexpr size_t WHOLE_ROOM = 400;  // a double's whole part has at most 309 digits
  std::string buf(static_cast<size_t>(places) + WHOLE_ROOM, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::fixed, places);
  return std::string(buf.data(), r.ptr);
}

// Rounds the digit string of a fixed text (point removed) to keep digits,
// half up on the first dropped digit.
std::string roundDigitsHalfUp(std::string digits, size_t keep) {
  bool up = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  for (size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      up = false;
    }
  }
  if (up) digits.insert(digits.begin(), '1');
  return digits;
}

FixedDigits fixedDigits(double value, int d) {
  FixedDigits f;
  f.negative = std::signbit(value);
  // The first dropped digit decides (5 to 9 round up), so it must be the
  // value's exact digit: a few guard digits settle it unless they read 5 and
  // zeros, which may be a carry; then the exact expansion (a double has at
  // most 1,074 places) is used.
  constexpr int GUARD = 24;
  std::string text = fixedText(value, d + GUARD);
  size_t dot = text.find('.');
  std::string dropped = text.substr(dot + 1 + static_cast<size_t>(d));
  if (dropped[0] == '5' && dropped.find_first_not_of('0', 1) == std::string::npos) {
    text = fixedText(value, DBL_DENORMAL_UNIT + 1);
    dot = text.find('.');
  }
  std::string whole = text.substr(0, dot);
  std::string all = whole + text.substr(dot + 1);
  size_t keep = whole.size() + static_cast<size_t>(d);
  std::string digits = roundDigitsHalfUp(all, keep);
  f.point = static_cast<int>(whole.size() + (digits.size() - keep));
  f.digits = digits;
  size_t zeros = 0;
  while (zeros < f.digits.size() && f.digits[zeros] == '0') ++zeros;
  f.digits.erase(0, zeros);
  f.point -= static_cast<int>(zeros);
  if (f.digits.empty()) f.negative = false;  // nothing left to be negative
  return f;
}

// The scientific text's digits are those of the value rounded at this many
// places after the point.
constexpr int SCI_PLACES = 8;
constexpr uint64_t SCI_SCALE = 100000000;  // 10 to the SCI_PLACES

// The scientific text of a finite value straight from its binary digits
// when they allow: |value| x 10^8 rounded half up, in 128-bit integers, has
// exactly the digits fixedDigits finds in the decimal expansion. False for a
// value too large for them or too small to keep a digit.
bool sciTextFromDouble(double value, uint8_t* out) {
  uint64_t b = ssBitsOfDouble(value);
  int e = static_cast<int>((b >> DBL_FRACTION_BITS) & DBL_EXPONENT_MAX);
  if (e == 0) return false;  // zero and subnormals keep no digit
  unsigned __int128 m = (1ull << DBL_FRACTION_BITS) | (b & DBL_FRACTION_MASK);
  int shift = e - DBL_BIAS - DBL_FRACTION_BITS;  // |value| = m x 2^shift
  // Up to 2^48 the scaled value stays below 2^128; below 2^-81 none of it
  // is left at 8 places.
  constexpr int MOST = 48, LEAST = -81;
  if (shift > MOST || shift < LEAST) return false;
  unsigned __int128 scaled;
  if (shift >= 0) {
    scaled = (m << shift) * SCI_SCALE;
  } else {
    unsigned __int128 exact = m * SCI_SCALE;
    int k = -shift;
    scaled = exact >> k;
    unsigned __int128 rest = exact & ((static_cast<unsigned __int128>(1) << k) - 1);
    if (rest >= static_cast<unsigned __int128>(1) << (k - 1)) ++scaled;  // half up
  }
  if (scaled == 0) return false;
  constexpr int UINT128_DIGITS = 39;  // the most a 128-bit number has
  char digits[UINT128_DIGITS + 1];
  int n = 0;
  for (unsigned __int128 v = scaled; v != 0; v /= 10) digits[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
  std::reverse(digits, digits + n);
  // The point lies SCI_PLACES digits from the right.
  int exponent = n - SCI_PLACES - 1;
  char text[64];
  int t = 0;
  if (std::signbit(value)) text[t++] = '-';
  text[t++] = digits[0];
  text[t++] = '.';
  for (int i = 1; i < n && i <= SCI_PLACES; ++i) text[t++] = digits[i];
  text[t++] = 'E';
  auto r = std::to_chars(text + t, text + sizeof text, exponent);
  t = static_cast<int>(r.ptr - text);
  out[0] = static_cast<uint8_t>(t);
  std::memcpy(out + 1, text, static_cast<size_t>(t));
  return true;
}

}  // namespace

Extended80 macDoubleToExtended(double value) {
  uint64_t b = ssBitsOfDouble(value);
  bool negative = (b & DBL_SIGN) != 0;
  int e = static_cast<int>((b >> DBL_FRACTION_BITS) & DBL_EXPONENT_MAX);
  uint64_t frac = b & DBL_FRACTION_MASK;
  if (e == DBL_EXPONENT_MAX) {
    uint64_t m = EXT_INTEGER_BIT | (frac << EXT_EXTRA_BITS);
    return join(negative, EXT_EXPONENT_MAX, m);
  }
  if (e == 0) {
    if (frac == 0) return join(negative, 0, 0);
    int top = TOP_BIT - __builtin_clzll(frac);  // highest set bit, 0 to 51
    uint64_t m = frac << (TOP_BIT - top);
    int unbiased = top - DBL_DENORMAL_UNIT;
    return join(negative, unbiased + EXT_BIAS, m);
  }
  return join(negative, e - DBL_BIAS + EXT_BIAS, EXT_INTEGER_BIT | (frac << EXT_EXTRA_BITS));
}

double macExtendedNarrow(const Extended80& value) {
  Parts p = split(value);
  uint64_t sign = p.negative ? DBL_SIGN : 0;
  if (p.exponent == static_cast<int>(EXT_EXPONENT_MAX)) {
    uint64_t fraction = p.significand & ~EXT_INTEGER_BIT;
    if (fraction == 0) return ssDoubleFromBits(sign | DBL_INFINITY);
    uint64_t payload = (fraction >> EXT_EXTRA_BITS) & DBL_FRACTION_MASK;
    if (payload == 0) payload = DBL_QUIET_NAN_BIT;  // a NaN stays a NaN
    return ssDoubleFromBits(sign | DBL_INFINITY | payload);
  }
  if (p.significand == 0) return ssDoubleFromBits(sign);
  // Normalise: the value is significand x 2^(unbiased - 63).
  int unbiased = (p.exponent == 0 ? 1 : p.exponent) - EXT_BIAS;
  uint64_t m = p.significand;
  int lead = __builtin_clzll(m);
  m <<= lead;
  unbiased -= lead;
  if (unbiased > DBL_BIAS) return ssDoubleFromBits(sign | DBL_INFINITY);
  if (unbiased >= DBL_MIN_NORMAL) {
    uint64_t kept = shiftRound(m, EXT_EXTRA_BITS);  // 53 bits, or 2^53 after rounding up
    if (kept >> (DBL_FRACTION_BITS + 1)) {
      kept >>= 1;
      ++unbiased;
      if (unbiased > DBL_BIAS) return ssDoubleFromBits(sign | DBL_INFINITY);
    }
    uint64_t e = static_cast<unsigned>(unbiased + DBL_BIAS);
    return ssDoubleFromBits(sign | (e << DBL_FRACTION_BITS) | (kept & DBL_FRACTION_MASK));
  }
  // Below the normal range: a denormal double, fraction x 2^-1074.
  int s = TOP_BIT - DBL_DENORMAL_UNIT - unbiased;
  uint64_t fraction = shiftRound(m, s);
  // Rounding up may reach the smallest normal, whose bits follow on.
  return ssDoubleFromBits(sign | fraction);
}

Extended80 macExtendedFromBE(const uint8_t* be10) {
  Extended80 v;
  for (int i = 0; i < 10; ++i) v.le[i] = be10[9 - i];
  return v;
}

double macExtendedToDouble(const uint8_t* be10) { return macExtendedNarrow(macExtendedFromBE(be10)); }

void macPutExtendedBE(const Extended80& value, uint8_t* out10) {
  for (int i = 0; i < 10; ++i) out10[i] = value.le[9 - i];
}

void macPutExtendedBE(double value, uint8_t* out10) { macPutExtendedBE(macDoubleToExtended(value), out10); }

void macPutWordBE(int16_t value, uint8_t* out2) {
  out2[0] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
  out2[1] = static_cast<uint8_t>(value & 0xFF);
}

void macDecimalToDouble(const InterchangeNumber* number, double* out) {
  if (number->valuePresent) {
    *out = macExtendedNarrow(number->extended);
    return;
  }
  std::string text = (number->sign & 0xFF) ? "-" : "+";
  size_t n = 0;
  while (n < sizeof number->digits && number->digits[n] >= '0' && number->digits[n] <= '9') ++n;
  if (n == 0) {
    *out = 0.0;
    return;
  }
  text.append(number->digits, n);
  text += "E" + std::to_string(number->exponent);
  *out = std::strtod(text.c_str(), nullptr);
}

void macDecimalToLongDouble(const InterchangeNumber* number, Extended80* out) {
  double d;
  macDecimalToDouble(number, &d);
  *out = macDoubleToExtended(d);
}

void dbNumberFromDouble(double value, InterchangeNumber* number) {
  number->valuePresent = 1;
  number->extended = macDoubleToExtended(value);
}

void macIntToDecimal(int16_t value, InterchangeNumber* number) { dbNumberFromDouble(value, number); }

uint8_t* macDecimalToFixedText(const MacNumberFormat* format, const InterchangeNumber* number, uint8_t* out) {
  double value;
  macDecimalToDouble(number, &value);
  if (format->fixed == 0) return macDoubleToSciText(value, out);
  if (!std::isfinite(value)) return macDoubleToSciText(value, out);
  int d = format->decimals < 0 ? 0 : (format->decimals > 255 ? 255 : format->decimals);
  FixedDigits f = fixedDigits(value, d);
  std::string text = f.negative ? "-" : "";
  if (f.point > 0) {
    text += f.digits.substr(0, static_cast<size_t>(f.point));
    text += ".";
    text += f.digits.substr(static_cast<size_t>(f.point));
  } else {
    text += ".";
    text.append(static_cast<size_t>(-f.point), '0');
    text += f.digits;
  }
  toPascal(text, out);
  return out;
}

uint8_t* macDoubleToSciText(double value, uint8_t* out) {
  if (std::isnan(value)) {
    toPascal("NaN", out);
    return out;
  }
  if (std::isinf(value)) {
    toPascal(value < 0 ? "-Inf" : "Inf", out);
    return out;
  }
  if (sciTextFromDouble(value, out)) return out;
  FixedDigits f = fixedDigits(value, SCI_PLACES);
  std::string text = f.negative ? "-" : "";
  if (!f.digits.empty()) {
    text += f.digits[0];
    text += ".";
    text += f.digits.substr(1, 8);
    text += "E" + std::to_string(f.point - 1);
  } else {
    // Too small for a digit at 8 places: a true scientific form, so that no
    // value is lost as an empty text (0 gives 0.00000000E0).
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 8);
    std::string s(buf, r.ptr);
    size_t e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    text = (std::signbit(value) && value != 0) ? "-" : "";
    text += s.substr(0, e) + "E" + std::to_string(exponent);
  }
  toPascal(text, out);
  return out;
}
