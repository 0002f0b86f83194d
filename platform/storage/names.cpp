#include "platform/storage/names.h"

#include <cstdint>

namespace kvstg {

char16_t nameUpper(char16_t c) {
  auto shifted = [c](int delta) { return static_cast<char16_t>(c + delta); };
  if (c < 0x80) return c >= u'a' && c <= u'z' ? shifted(-32) : c;
  if (c == 0xB5) return 0x039C;  // micro sign
  if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? c : shifted(-32);
  if (c == 0xFF) return 0x0178;
  if (c >= 0x0100 && c <= 0x017F) {
    if (c == 0x0131) return u'I';
    if (c == 0x017F) return u'S';
    bool oddIsLower = (c <= 0x0137) || (c >= 0x014A && c <= 0x0177);
    bool evenIsLower = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
    if (oddIsLower && (c & 1)) return shifted(-1);
    if (evenIsLower && !(c & 1)) return shifted(-1);
    return c;
  }
  if (c >= 0x03B1 && c <= 0x03C9) return c == 0x03C2 ? char16_t{0x03A3} : shifted(-32);
  if (c == 0x03AC) return 0x0386;
  if (c >= 0x03AD && c <= 0x03AF) return shifted(-37);
  if (c == 0x03CC) return 0x038C;
  if (c == 0x03CD || c == 0x03CE) return shifted(-63);
  if (c >= 0x0430 && c <= 0x044F) return shifted(-32);
  if (c >= 0x0450 && c <= 0x045F) return shifted(-80);
  if (c >= 0xFF41 && c <= 0xFF5A) return shifted(-32);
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
    if (b < 0x80) { cp = b; need = 0; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; need = 1; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; need = 2; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; need = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (size_t k = 1; k <= need; ++k) {
      if (i + k >= s.size() || (static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      cp = cp << 6 | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    }
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    i += need + 1;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string nameToUtf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace kvstg
