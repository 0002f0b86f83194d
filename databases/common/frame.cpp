#include "databases/common/frame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "framework/common/fileobj.h"

void* dbNewBlock() { return dbRecCreate(); }
void dbFreeBlock(void* block) { dbRecFree(static_cast<InterchangeRecord*>(block)); }

int16_t dbProgress(SizedHandle file, int32_t fileSize) {
  if (fileSize <= 0) return 100;
  int32_t at = fileTell(file);
  if (at <= 0) return 0;
  double percent = at * 100.0 / fileSize;
  return percent >= 100 ? 100 : static_cast<int16_t>(percent);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double dbNumberValue(const char* text, size_t n, size_t* used) {
  size_t i = 0;
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t start = i;
  size_t digits = 0;
  while (i < n && isDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) ++i, ++digits;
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
  double value = 0.0;
  auto r = std::from_chars(text + start, text + end, value);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large is infinite, too small is 0, as text-to-double has it.
    const char* e = std::find_if(text + start, text + end, [](char c) { return c == 'e' || c == 'E'; });
    bool large = e != text + end && e[1] != '-';
    value = large ? HUGE_VAL : 0.0;
  }
  if (used) *used = end;
  return negative ? -value : value;
}

void dbParseNumber(const char* text, int* position, InterchangeNumber* out, int* flag) {
  const char* from = text + *position;
  size_t n = std::strlen(from);
  dbNumberFromDouble(dbNumberValue(from, n), out);
  int all = 1;
  for (size_t i = 0; i < n; ++i) {
    char c = from[i];
    if (!isDigit(c) && c != '+' && c != '-' && c != 'e' && c != 'E' && c != '.') all = 0;
  }
  *position += static_cast<int>(n);
  if (flag) *flag = all;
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
