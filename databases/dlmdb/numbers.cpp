// Number and date texts of the writer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "databases/common/frame.h"
#include "databases/dlmdb/dlmdb.h"

namespace {

std::string pascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The text split at its exponent ("E" or "e", the last one); an "e" becomes "E".
void splitExponent(const std::string& text, std::string* mantissa, std::string* exponent) {
  size_t e = text.find_last_of("eE");
  if (e == std::string::npos) {
    *mantissa = text;
    exponent->clear();
    return;
  }
  *mantissa = text.substr(0, e);
  *exponent = "E" + text.substr(e + 1);
}

// Room for the fixed text of any double: 309 digits before the point, 15
// after it, the point and a sign.
constexpr size_t GENERAL_FIXED_MAX = 400;

// The fixed-point text of the general form, stripped of the zeros after its
// point: the shortest digits that read back as the value, rounded to 15
// places when it has more; the digits of the binary value beyond those are
// noise, not part of the number.
std::string generalFixed(double value) {
  char buf[GENERAL_FIXED_MAX];
  char* text = buf + 1;  // room for a sign in front
  char* end = text + dbShortestFixed(value, text);
  if (end == text) {
    auto r = std::to_chars(text, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    const char* point = std::find(text, r.ptr, '.');
    if (point != r.ptr && r.ptr - point - 1 > 15)
      r = std::to_chars(text, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 15);
    end = r.ptr;
  }
  const char* point = std::find(text, end, '.');
  if (point != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  if (end - text >= 2 && text[0] == '0' && text[1] == '.')
    ++text;  // no digit before the point below 1
  else if (end - text == 1 && text[0] == '0')
    end = text;
  if (std::signbit(value) && std::any_of(text, end, [](char c) { return c >= '1' && c <= '9'; })) *--text = '-';
  return std::string(text, end);
}

double valueOf(const std::string& text) {
  double v = 0;
  std::string t = text;
  if (t.rfind("-.", 0) == 0)
    t.insert(1, "0");
  else if (!t.empty() && t[0] == '.')
    t.insert(0, "0");
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}

bool sameValue(const std::string& a, const std::string& b) { return valueOf(a) == valueOf(b); }

}  // namespace

std::string dldbFixedText(double value, int decimals) {
  InterchangeNumber number{};
  dbNumberFromDouble(value, &number);
  MacNumberFormat format{1, static_cast<int16_t>(decimals)};
  uint8_t text[256];
  macDecimalToFixedText(&format, &number, text);
  return pascalText(text);
}

std::string dldbSciText(double value) {
  uint8_t text[256];
  macDoubleToSciText(value, text);
  std::string s = pascalText(text);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

std::string dldbCutDecimals(const std::string& text, int places) {
  if (places < 0) places = 0;
  std::string mantissa, exponent;
  splitExponent(text, &mantissa, &exponent);
  size_t point = mantissa.find('.');
  // Cut only when more places follow the point than are kept.
  if (point != std::string::npos && point + 1 + static_cast<size_t>(places) < mantissa.size()) {
    mantissa.resize(point + 1 + static_cast<size_t>(places));
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + exponent;
}

std::string dldbStripZeros(const std::string& text) {
  std::string mantissa, exponent;
  splitExponent(text, &mantissa, &exponent);
  if (mantissa.find('.') == std::string::npos) return text;
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  return mantissa + exponent;
}

std::string dldbGroupedText(double value, int decimals) {
  std::string text = dldbCutDecimals(dldbFixedText(value, decimals), decimals);
  size_t point = text.find('.');
  size_t end = point == std::string::npos ? text.size() : point;
  size_t start = 0;
  while (start < end && (text[start] < '0' || text[start] > '9')) ++start;
  std::string grouped;
  for (size_t i = start; i < end; ++i) {
    if (i > start && (end - i) % 3 == 0) grouped += ',';
    grouped += text[i];
  }
  return text.substr(0, start) + grouped + text.substr(end);
}

namespace {

// True when the scientific text cannot be chosen over the fixed one: it is
// never shorter, or it is and cannot hold the same value. A fixed text with
// digits before a point holds the shortest digits of the value (it needs no
// more than 15 places), which the scientific form must repeat and lengthen;
// an integer text ending in a nonzero digit, below 10^15, holds the value
// exactly, and a scientific text as short keeps too few digits of it; and
// no scientific text is shorter than 3 characters and a sign.
bool fixedWins(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t length = fixed.size() - start;
  if (length <= 3) return true;
  size_t point = fixed.find('.', start);
  if (point != std::string::npos) return point > start;
  constexpr size_t EXACT_DIGITS = 15;
  return length <= EXACT_DIGITS && fixed.back() != '0';
}

}  // namespace

std::string dldbGeneralText(double value, int fieldLength) {
  // 0 is written as 0 (both texts would strip to nothing or to 0E0).
  if (value == 0) return "0";
  std::string fixed = generalFixed(value);
  // A value too small for 15 places has no digit in the fixed text.
  bool fixedHasDigit = std::any_of(fixed.begin(), fixed.end(), [](char c) { return c >= '0' && c <= '9'; });
  std::string text = fixed;
  if (!fixedHasDigit || !fixedWins(fixed)) {
    // The shorter scientific text only when it loses no digit: its eight
    // places are fewer than a double holds.
    std::string sci = dldbStripZeros(dldbSciText(value));
    if (!fixedHasDigit || (sci.size() < fixed.size() && sameValue(sci, fixed))) text = sci;
  }
  if (static_cast<int>(text.size()) > fieldLength)
    text = dldbCutDecimals(text, fieldLength + 15 - static_cast<int>(text.size()));
  return text;
}

std::string dldbNumberText(double value, const InterchangeField& field, bool formatted) {
  if (!std::isfinite(value)) return dldbSciText(value);
  int d = field.decimals < 0 ? 0 : (field.decimals > 255 ? 255 : field.decimals);
  if (!formatted) return dldbGeneralText(value, field.length);
  switch (field.format) {
    case DB_FORMAT_FIXED: return dldbCutDecimals(dldbFixedText(value, d), d);
    case DB_FORMAT_SCIENTIFIC: return dldbCutDecimals(dldbSciText(value), d);
    case DB_FORMAT_CURRENCY: return "$" + dldbGroupedText(value, d);
    case DB_FORMAT_PERCENT: return dldbCutDecimals(dldbFixedText(value * 100, d), d) + "%";
    case DB_FORMAT_COMMA: return dldbGroupedText(value, d);
    default: return dldbGeneralText(value, field.length);
  }
}

std::string dldbFormatDate(const InterchangeDateTime& date, int style) {
  // A date without year, month and day (an empty date field) stays empty.
  if (date.year == 0 && date.month == 0 && date.day == 0) return "";
  char text[32];
  char* end = text + sizeof text;
  char* p = text;
  auto two = [&](int v) {
    if (v >= 0 && v < 10) *p++ = '0';
    p = std::to_chars(p, end, v).ptr;
  };
  auto year = [&] { p = std::to_chars(p, end, date.year).ptr; };
  switch (style) {
    case DB_DATE_DMY: two(date.day), *p++ = '-', two(date.month), *p++ = '-', year(); break;
    case DB_DATE_DM: two(date.day), *p++ = '-', two(date.month); break;
    case DB_DATE_MY: two(date.month), *p++ = '-', year(); break;
    default: year(), two(date.month), two(date.day); break;
  }
  return std::string(text, p);
}
