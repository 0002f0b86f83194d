// Format lines: the ruler after a code 179, up to its 174. Its first byte
// is the line spacing, bytes 175 are tab stops, and brackets enclose the
// cells of a table or newspaper columns, all in character columns.
#include <algorithm>
#include <cstring>

#include "readers/other/mmt4r/mmt4r.h"

namespace {

constexpr uint8_t LINE_START = '.';  // what position 0 holds
constexpr uint8_t OPEN = '[';
constexpr uint8_t CLOSE = ']';

bool isDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// The columns and the mode: a "]" closes a column (the first one opens at
// position 0 when no "[" came before it), a digit after it makes that many
// newspaper columns, and a return inside an open "[" closes that column.
void findColumns(MultiMateFormatLine& f) {
  bool open = false;
  int16_t count = 0;
  for (int16_t i = 0; i < f.length && f.buffer[i] != 0; ++i) {
    uint8_t b = f.buffer[i];
    if (b == MM_RETURN) {
      if (open) {
        f.buffer[i] = CLOSE;
        ++count;
        f.mode = MM_MODE_TABLE;
      }
      break;
    }
    if (b == OPEN) {
      open = true;
    } else if (b == CLOSE) {
      if (!open) f.buffer[0] = OPEN;
      if (i + 1 < f.length && isDigit(f.buffer[i + 1])) {
        count = static_cast<int16_t>(f.buffer[i + 1] - '0');
        f.mode = MM_MODE_COLUMNS;
        break;
      }
      ++count;
      f.mode = MM_MODE_TABLE;
      open = false;
    }
  }
  if (count == 1) f.mode = MM_MODE_COLUMNS;
  // The layout holds eight columns; those past the eighth are not kept.
  f.columnCount = std::min<int16_t>(count, MMT4_MAX_COLUMNS);
}

void measureColumns(MultiMateFormatLine& f) {
  int16_t k = 0, start = 0;
  for (int16_t i = 0; i < f.length && f.buffer[i] != 0 && k < MMT4_MAX_COLUMNS; ++i) {
    if (f.buffer[i] == OPEN) {
      start = i;
    } else if (f.buffer[i] == CLOSE) {
      f.starts[k] = start;
      f.widths[k] = static_cast<int16_t>(i - start + 1);
      ++k;
      if (i + 1 < f.length && isDigit(f.buffer[i + 1])) {
        // Newspaper columns repeat the first, a line's length further on each.
        for (; k < f.columnCount; ++k) {
          f.starts[k] = static_cast<int16_t>(f.starts[k - 1] + f.length);
          f.widths[k] = static_cast<int16_t>(f.widths[k - 1] + f.length);
        }
        return;
      }
    }
  }
}

}  // namespace

void mmt4DefaultFormatLine() {
  // Before a document's first format line: plain text from the left margin
  // to the page's edge.
  MultiMateFormatLine& f = mmt4.line;
  f = MultiMateFormatLine{};
  f.buffer[0] = LINE_START;
  f.length = 1;
  f.spacing = '1';
  f.widths[0] = mmt4.rightLimit;
}

void mmt4ReadFormatLine() {
  MultiMateFormatLine& f = mmt4.line;
  f = MultiMateFormatLine{};
  f.buffer[0] = LINE_START;
  int16_t n = 1;
  for (int read = 0; read < MMT4_FORMAT_LINE_MAX; ++read) {
    int16_t c = mmt4NextByte();
    uint8_t b = c < 0 ? uint8_t{MM_RETURN} : static_cast<uint8_t>(c);
    f.buffer[n++] = b;
    if (b == MM_RETURN) break;
  }
  f.buffer[n] = 0;
  f.length = n;
  f.spacing = f.buffer[1];
  f.mode = MM_MODE_PLAIN;
  f.starts[0] = 0;
  f.widths[0] = n;
  findColumns(f);
  measureColumns(f);
  for (int16_t i = 0; i < n && f.tabCount < MMT4_MAX_TAB_STOPS; ++i)
    if (f.buffer[i] == MM_TAB) f.tabs[f.tabCount++] = i;
}

int16_t mmt4NextTab(int16_t column) {
  const MultiMateFormatLine& f = mmt4.line;
  int16_t searched = std::min<int16_t>(f.tabCount, MMT4_SEARCHED_TAB_STOPS);
  for (int16_t i = 0; i < searched; ++i)
    if (f.tabs[i] > column) return f.tabs[i];
  return column;
}
