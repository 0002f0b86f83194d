#include "platform/storage/element_paths.h"

#include <cstdio>

#include "platform/bytes/ascii.h"
#include "platform/storage/names.h"

namespace {

bool needsEscape(char16_t c) { return asciiControl(c) || c == u'/' || c == u'\\'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace kvstg {

std::string escapeName(std::u16string_view name) {
  std::string out;
  std::u16string plain;
  auto flush = [&] {
    out += nameToUtf8(plain);
    plain.clear();
  };
  for (char16_t c : name) {
    if (needsEscape(c)) {
      flush();
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
      out += buf;
    } else {
      plain.push_back(c);
    }
  }
  flush();
  return out;
}

std::u16string unescapeName(std::string_view text) {
  std::u16string out;
  std::string plain;
  auto flush = [&] {
    out += kvstg::nameFromUtf8(plain);
    plain.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hexValue(text[i + 2]) >= 0 &&
        hexValue(text[i + 3]) >= 0) {
      flush();
      out.push_back(static_cast<char16_t>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3])));
      i += 3;
    } else {
      plain.push_back(text[i]);
    }
  }
  flush();
  return out;
}

std::vector<std::u16string> splitPath(std::string_view path) {
  std::vector<std::u16string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > i) parts.push_back(unescapeName(path.substr(i, slash - i)));
    i = slash + 1;
  }
  return parts;
}

}  // namespace kvstg
