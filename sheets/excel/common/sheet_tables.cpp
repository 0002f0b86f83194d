#include "sheets/excel/common/sheet_tables.h"

#include <algorithm>
#include <cstring>

#include "framework/sheet/fonts.h"
#include "platform/bytes/cursor.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/sheet_setup.h"

namespace {

constexpr int NOTE_LENGTH = 4, NOTE_TEXT = 6;
constexpr int PALETTE_ENTRIES = 2;

}  // namespace

void xlsKeepFont(const XlsRecord& r, int nameAt, XlsFont font, XlsTable* fonts, int16_t* count, CellBlock* b) {
  int n = std::min<int>(xlsByte(r, nameAt), XLS_FONT_NAME_SIZE - 1);
  n = std::clamp(r.length - (nameAt + 1), 0, n);
  std::memset(font.name, 0, sizeof font.name);
  std::memcpy(font.name, r.data + nameAt + 1, static_cast<size_t>(n));
  if (!xlsTableAppend(fonts, &font, sizeof font)) return;
  ssAddSourceFont(b, *count, font.name);
  ++*count;
}

void xlsKeepName(const uint8_t* text, const uint8_t* expression, int size, XlsTable* texts, XlsTable* expressions,
                 int16_t* count) {
  uint16_t bytes = static_cast<uint16_t>(size);
  if (texts->size + 1 + text[0] > MEM_MAX_APPENDED || expressions->size + sizeof bytes + size > MEM_MAX_APPENDED)
    return;
  xlsTableAppend(texts, text, 1 + text[0]);
  xlsTableAppend(expressions, &bytes, sizeof bytes);
  xlsTableAppend(expressions, expression, size);
  ++*count;
}

bool xlsFindName(const XlsTableView& texts, const XlsTableView& expressions, int count, int k, const uint8_t** text,
                 const uint8_t** expression, int* size) {
  if (k <= 0 || k > count) return false;
  *text = xlsNthText(texts, k - 1);
  ByteCursor all(expressions.data(), expressions.size());
  for (int i = 1; i < k; ++i) all.skip(all.u16le());
  *size = all.u16le();
  *expression = expressions.data() + all.pos();
  all.skip(static_cast<size_t>(*size));
  return *text && all.ok();
}

void xlsReadPalette(const XlsRecord& r, XlsTable* palette, int16_t* count) {
  int n = std::clamp<int>(xlsWord(r, 0), 0, std::max(0, (r.length - PALETTE_ENTRIES) / 4));
  xlsTableFree(palette);
  *count = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t rgb = xlsLong(r, PALETTE_ENTRIES + 4 * i) & 0xFFFFFF;
    xlsTableAppend(palette, &rgb, sizeof rgb);
    ++*count;
  }
}

void xlsKeepNote(const XlsRecord& r, int16_t charset, XlsTable* notes, int16_t* count) {
  XlsNote note{};
  note.row = static_cast<int16_t>(xlsWord(r, 0));
  note.column = static_cast<int16_t>(xlsWord(r, 2));
  int n = std::clamp(r.length - NOTE_TEXT, 0, std::min<int>(xlsWord(r, NOTE_LENGTH), SS_PSTR_MAX));
  note.text[0] = static_cast<uint8_t>(n);
  std::memcpy(note.text + 1, r.data + NOTE_TEXT, static_cast<size_t>(n));
  xlsTranslateText(charset, note.text + 1, n);
  if (xlsTableAppend(notes, &note, sizeof note)) ++*count;
}

void xlsReplaceBreaks(const XlsRecord& r, CellBlock* b) {
  bool rows = r.number == BIFF_HORIZONTALPAGEBREAKS;
  uint16_t& list = rows ? b->rowBreaks : b->colBreaks;
  memFree(list);
  list = 0;
  (rows ? b->rowBreakCount : b->colBreakCount) = 0;
  xlsAddBreaks(r, b, rows, 0);
}
