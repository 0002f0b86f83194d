// Field texts between the file's character set and the cell's.
#include <cstring>
#include <string>

#include "framework/sheet/messages.h"
#include "sheets/lotus/dlmss/dlmss.h"

// Works in place: first maps the characters byte for byte, which keeps the length, then, if asked,
// adds quotes. A buffer of size 0 is left alone.
void dlssFieldText(const DlssContext* context, char* text, size_t bufferSize, bool quoting) {
  if (bufferSize == 0) return;
  size_t n = strnlen(text, bufferSize - 1);
  text[n] = 0;
  if (context->charset != CHRSET_ANSI) {
    for (size_t i = 0; i < n; ++i)
      text[i] = static_cast<char>(ssCharsetMap(static_cast<uint8_t>(text[i]), context->charset) & 0xFF);
  }
  if (!quoting) return;
  bool needsQuotes = false;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    // The comma counts even in tab-separated text, so such a field is quoted under either
    // separator.
    if (c == context->separator || c == DLSS_COMMA || c == DLSS_QUOTE || c == DLSS_CR || c == DLSS_LF)
      needsQuotes = true;
  }
  if (!needsQuotes) return;
  std::string quoted = "\"";
  for (size_t i = 0; i < n; ++i) {
    // A quote inside the field is doubled: say "hi" becomes "say ""hi""".
    if (text[i] == '"') quoted += '"';
    quoted += text[i];
  }
  quoted += '"';
  if (quoted.size() + 1 > bufferSize) quoted.resize(bufferSize - 1);
  std::memcpy(text, quoted.c_str(), quoted.size() + 1);
}
