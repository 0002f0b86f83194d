#include "platform/storage/names.h"

#include <cstdint>

#include "platform/bytes/utf8.h"

namespace kvstg {

namespace {

// The lower-case letters names fold, with what each adds to reach its upper
// case; the first range holding a character decides. Where upper and lower
// case alternate, only the odd (or even) points of a range are lower case.
enum class Points { ALL, ODD, EVEN };
struct CaseRange {
  char16_t first, last;
  int delta;
  Points points;
};
constexpr CaseRange LOWER_CASE[] = {
    {u'a', u'z', -32, Points::ALL},
    {0x00B5, 0x00B5, 0x039C - 0x00B5, Points::ALL},  // micro sign
    {0x00E0, 0x00F6, -32, Points::ALL},
    {0x00F8, 0x00FE, -32, Points::ALL},  // past the division sign
    {0x00FF, 0x00FF, 0x0178 - 0x00FF, Points::ALL},
    {0x0131, 0x0131, u'I' - 0x0131, Points::ALL},  // dotless i
    {0x017F, 0x017F, u'S' - 0x017F, Points::ALL},  // long s
    {0x0100, 0x0137, -1, Points::ODD},
    {0x0139, 0x0148, -1, Points::EVEN},
    {0x014A, 0x0177, -1, Points::ODD},
    {0x0179, 0x017E, -1, Points::EVEN},
    {0x03C2, 0x03C2, 0x03A3 - 0x03C2, Points::ALL},  // final sigma
    {0x03B1, 0x03C9, -32, Points::ALL},
    {0x03AC, 0x03AC, 0x0386 - 0x03AC, Points::ALL},
    {0x03AD, 0x03AF, -37, Points::ALL},
    {0x03CC, 0x03CC, 0x038C - 0x03CC, Points::ALL},
    {0x03CD, 0x03CE, -63, Points::ALL},
    {0x0430, 0x044F, -32, Points::ALL},
    {0x0450, 0x045F, -80, Points::ALL},
    {0xFF41, 0xFF5A, -32, Points::ALL},  // full-width Latin
};

}  // namespace

char16_t nameUpper(char16_t c) {
  for (const CaseRange& r : LOWER_CASE) {
    if (c < r.first || c > r.last) continue;
    bool odd = (c & 1) != 0;
    if ((r.points == Points::ODD && !odd) || (r.points == Points::EVEN && odd)) return c;
    return static_cast<char16_t>(c + r.delta);
  }
  return c;
}

int compareNames(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = nameUpper(a[i]), y = nameUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool isValidNewName(std::u16string_view name) {
  if (name.empty() || name.size() > MAX_ELEMENT_NAME) return false;
  for (char16_t c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0) return false;
  return true;
}

std::u16string nameFromAnsi(const char* name) {
  std::u16string out;
  if (!name) return out;
  for (const char* p = name; *p; ++p) out.push_back(static_cast<char16_t>(static_cast<uint8_t>(*p)));
  return out;
}

std::u16string nameFromUtf8(std::string_view s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    uint32_t cp;
    size_t need;
    // clang-format off
    if (b < UTF8_FIRST_2) { cp = b; need = 0; }
    else if ((b & UTF8_LEAD_2_MASK) == UTF8_LEAD_2) { cp = b & ~UTF8_LEAD_2_MASK; need = 1; }
    else if ((b & UTF8_LEAD_3_MASK) == UTF8_LEAD_3) { cp = b & ~UTF8_LEAD_3_MASK; need = 2; }
    else if ((b & UTF8_LEAD_4_MASK) == UTF8_LEAD_4) { cp = b & ~UTF8_LEAD_4_MASK; need = 3; }
    else { out.push_back(UNICODE_REPLACEMENT); ++i; continue; }
    // clang-format on
    bool ok = true;
    for (size_t k = 1; k <= need; ++k) {
      uint8_t c = static_cast<uint8_t>(i + k < s.size() ? s[i + k] : 0);
      if (i + k >= s.size() || (c & UTF8_CONTINUATION_TAG_MASK) != UTF8_CONTINUATION) {
        ok = false;
        break;
      }
      cp = cp << UTF8_CONTINUATION_BITS | (c & UTF8_CONTINUATION_MASK);
    }
    if (!ok) {
      out.push_back(UNICODE_REPLACEMENT);
      ++i;
      continue;
    }
    i += need + 1;
    if (cp >= UNICODE_FIRST_SUPPLEMENTARY && cp <= UNICODE_LAST) {
      cp -= UNICODE_FIRST_SUPPLEMENTARY;
      out.push_back(static_cast<char16_t>(SURROGATE_HIGH + (cp >> SURROGATE_BITS)));
      out.push_back(static_cast<char16_t>(SURROGATE_LOW + (cp & SURROGATE_MASK)));
    } else if (cp > UNICODE_LAST || (cp >= SURROGATE_HIGH && cp <= SURROGATE_LAST)) {
      out.push_back(UNICODE_REPLACEMENT);
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string nameToUtf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    bool high = cp >= SURROGATE_HIGH && cp <= SURROGATE_HIGH_LAST;
    if (high && i + 1 < s.size() && s[i + 1] >= SURROGATE_LOW && s[i + 1] <= SURROGATE_LAST) {
      cp = UNICODE_FIRST_SUPPLEMENTARY + ((cp - SURROGATE_HIGH) << SURROGATE_BITS) + (s[i + 1] - SURROGATE_LOW);
      ++i;
    } else if (cp >= SURROGATE_HIGH && cp <= SURROGATE_LAST) {
      cp = UNICODE_REPLACEMENT;
    }
    appendUtf8(&out, cp);
  }
  return out;
}

}  // namespace kvstg
