// Which fields are numbers.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "sheets/lotus/dlmss/dlmss.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number part of a field: blanks and tabs skipped, "+" dropped.
struct NumberShape {
  std::string text;
  bool point = false;
  bool exponent = false;
};

bool shapeOf(const char* s, NumberShape* out) {
  while (*s == ' ' || *s == '\t') ++s;
  if (*s == '-')
    out->text += *s++;
  else if (*s == '+')
    ++s;
  int digits = 0;
  for (; isDigit(*s) || (*s == '.' && !out->point); ++s) {
    if (*s == '.')
      out->point = true;
    else
      ++digits;
    out->text += *s;
  }
  if (digits == 0) return false;
  if (*s == 'e' || *s == 'E') {
    out->exponent = true;
    out->text += 'e';
    ++s;
    if (*s == '+' || *s == '-') out->text += *s++;
    if (!isDigit(*s)) return false;
    while (isDigit(*s)) out->text += *s++;
  }
  return *s == 0;
}

}  // namespace

int dlssIsNumber(const char* text, double* value) {
  if (!*text) return 0;
  NumberShape shape;
  if (!shapeOf(text, &shape)) return 3;
  double v = 0;
  const char* first = shape.text.c_str();
  const char* last = first + shape.text.size();
  auto r = std::from_chars(first, last, v);
  // A value beyond the doubles stays the text it is.
  if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return 3;
  *value = v;
  if (shape.point || shape.exponent || std::fabs(v) > 32767) return 2;
  return 1;
}

int16_t dlssIntegerValue(const char* text) {
  double v = 0;
  dlssIsNumber(text, &v);
  return static_cast<int16_t>(v);
}
