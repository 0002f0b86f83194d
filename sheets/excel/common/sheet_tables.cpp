/*
 * Sorts the records ahead of a sheet's cells: xlsReadSheetRecord hands page records to the
 * sheet_setup functions and appends fonts, XF records, names, colours and notes to
 * XlsReaderTables. Differences between formats, such as record numbers and offsets, arrive in
 * XlsSheetReading. Later lookups go by position, so a font, XF record or note is counted only once
 * its append has succeeded. Names are split over two parallel tables that must stay in step, and
 * xlsFindName walks both.
 */
#include "sheets/excel/common/sheet_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "framework/sheet/fonts.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "platform/bytes/cursor.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/sheet_setup.h"

namespace {

constexpr int FONT_OPTIONS = 2, FONT_COLOR = 4;
constexpr uint8_t FONT_UNDERLINED = 0x03;
constexpr int NAME_OPTIONS = 0, NAME_LENGTH = 3, NAME_EXPRESSION_LENGTH = 4;
constexpr uint8_t NAME_BUILTIN = 0x20;
constexpr int NOTE_LENGTH = 4, NOTE_TEXT = 6;
constexpr int PALETTE_ENTRIES = 2;

// The names a built-in NAME record holds by code.
constexpr const char* XLS_BUILTIN_NAMES[] = {
    "Consolidate_Area", "Auto_Open", "Auto_Close", "Extract",       "Database",        "Criteria",    "Print_Area",
    "Print_Titles",     "Recorder",  "Data_Form",  "Auto_Activate", "Auto_Deactivate", "Sheet_Title",
};

// FONT: the font, with its name cut to what the table holds, joins the
// table and the block's source fonts.
void readFont(const XlsRecord& r, const XlsSheetReading& how, XlsReaderTables& t, CellBlock* b) {
  XlsFont font{};
  font.height = static_cast<int16_t>(xlsWord(r, 0));
  font.bits = xlsWord(r, FONT_OPTIONS);
  if (how.fontUnderlineAt > 0 && (xlsByte(r, how.fontUnderlineAt) & FONT_UNDERLINED)) font.bits |= XLS_FONT_UNDERLINE;
  font.color = xlsWord(r, FONT_COLOR);
  ByteCursor name = xlsRecordText(r, how.fontNameAt);
  // The copy stops one byte short of the field, and the zeroed font supplies the closing NUL.
  std::memcpy(font.name, name.data(), std::min<size_t>(name.size(), XLS_FONT_NAME_SIZE - 1));
  if (!xlsTableAppend(&t.fonts, &font, sizeof font)) return;
  // The count is passed before it goes up, so the block knows the font by its position in the
  // table.
  ssAddSourceFont(b, t.fontCount, font.name);
  ++t.fontCount;
}

// XF: its bytes as the format has them, those past the record zero.
void readXf(const XlsRecord& r, const XlsSheetReading& how, XlsReaderTables& t) {
  // A short record is padded with zeros to the full size, since xlsFindXf finds a record by
  // multiplying its index by that size.
  uint8_t xf[XLS_XF_SIZE_MAX] = {};
  int size = std::min(how.xfSize, XLS_XF_SIZE_MAX);
  ByteCursor held = xlsRecordPart(r, 0, static_cast<size_t>(size));
  std::memcpy(xf, held.data(), held.size());
  if (xlsTableAppend(&t.xfs, xf, size)) ++t.xfCount;
}

// NAME: its text (or a built-in name's) and its expression go in together,
// or neither does, so that a name's number finds both.
void readName(const XlsRecord& r, const XlsSheetReading& how, XlsReaderTables& t) {
  int nameLength = xlsByte(r, NAME_LENGTH);
  ByteCursor stored = xlsRecordPart(r, how.nameTextAt, nameLength);
  // The expression starts right after the stored text: with nameTextAt 14 and a length of 3 it
  // begins at offset 17. The stored length decides this even when the name is a built-in one.
  ByteCursor expression = xlsRecordPart(r, how.nameTextAt + nameLength, xlsWord(r, NAME_EXPRESSION_LENGTH));
  uint8_t text[1 + SS_PSTR_MAX];
  if (how.builtinNames && (xlsByte(r, NAME_OPTIONS) & NAME_BUILTIN)) {
    // The first text byte is the code: 6 gives Print_Area, while 13, just past the list, gives
    // Builtin_13.
    uint8_t code = xlsByte(r, how.nameTextAt);
    char unknown[16];
    const char* name = unknown;
    if (code < std::size(XLS_BUILTIN_NAMES))
      name = XLS_BUILTIN_NAMES[code];
    else
      std::snprintf(unknown, sizeof unknown, "Builtin_%d", code);
    text[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(text + 1, name, text[0]);
  } else {
    text[0] = static_cast<uint8_t>(stored.size());
    std::memcpy(text + 1, stored.data(), stored.size());
  }
  uint16_t bytes = static_cast<uint16_t>(expression.size());
  // Both tables are checked for room before either is touched; a text without its expression would
  // pair each later name with the wrong one.
  if (t.nameTexts.size + 1 + text[0] > MEM_MAX_APPENDED ||
      t.nameExpressions.size + sizeof bytes + expression.size() > MEM_MAX_APPENDED)
    return;
  xlsTableAppend(&t.nameTexts, text, 1 + text[0]);
  // The byte count goes in even for an empty expression, because xlsFindName needs it to step over
  // the entry.
  xlsTableAppend(&t.nameExpressions, &bytes, sizeof bytes);
  xlsTableAppend(&t.nameExpressions, expression.data(), bytes);
  ++t.nameCount;
}

// PALETTE: the table holds its colours.
void readPalette(const XlsRecord& r, XlsReaderTables& t) {
  // The count is cut to the whole colours in the record: a length of 10 holds (10 - 2) / 4 = 2, so
  // a count of 56 becomes 2.
  int n = std::clamp<int>(xlsWord(r, 0), 0, std::max(0, (r.length - PALETTE_ENTRIES) / 4));
  // Dropping the old colours first makes a second PALETTE replace the earlier one instead of
  // extending it.
  xlsTableFree(&t.palette);
  t.paletteCount = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t rgb = xlsLong(r, PALETTE_ENTRIES + 4 * i) & 0xFFFFFF;
    xlsTableAppend(&t.palette, &rgb, sizeof rgb);
    ++t.paletteCount;
  }
}

}  // namespace

int16_t xlsReadSheetRecord(const XlsRecord& r, const XlsSheetReading& how, int16_t charset, XlsReaderTables& t,
                           CellBlock* b) {
  switch (r.number) {
    case BIFF_FILEPASS: ssSendText(ssMessageSink(), SS_PASSWORD_MESSAGE); return ERR_FILE_LOCKED;
    case BIFF_LEFTMARGIN:
    case BIFF_RIGHTMARGIN:
    case BIFF_TOPMARGIN:
    case BIFF_BOTTOMMARGIN: xlsReadMargin(r, b); break;
    case BIFF_PRINTHEADERS:
    case BIFF_PRINTGRIDLINES: xlsReadPrintFlags(r, b); break;
    case BIFF_PLS: xlsReadPls(r, b); break;
    case BIFF_SETUP: xlsReadSetup(r, b, how.keepPage); break;
    // Widths are set, not raised, so where two COLINFO records overlap the later one wins.
    case BIFF_COLINFO: xlsReadColumnWidths(r, b, false, how.zeroWidth); break;
    case BIFF_PALETTE: readPalette(r, t); break;
    case BIFF_NOTE: xlsKeepNote(r, charset, t); break;
    default:
      // These numbers depend on the format and are known only at run time, so they cannot be case
      // labels.
      if (r.number == how.fontRecord) readFont(r, how, t, b);
      if (r.number == how.xfRecord) readXf(r, how, t);
      if (r.number == how.nameRecord) readName(r, how, t);
      break;
  }
  return 0;
}

void xlsUseDefaultPalette(XlsReaderTables& t) {
  xlsTableFree(&t.palette);
  xlsTableAppend(&t.palette, XLS_DEFAULT_PALETTE, sizeof XLS_DEFAULT_PALETTE);
  t.paletteCount = XLS_DEFAULT_PALETTE_COUNT;
}

// The answers point into the locked tables, so they hold only as long as the two views live.
bool xlsFindName(const XlsTableView& texts, const XlsTableView& expressions, int count, int k, const uint8_t** text,
                 const uint8_t** expression, int* size) {
  if (k <= 0 || k > count) return false;
  *text = xlsNthText(texts, k - 1);
  ByteCursor all(expressions.data(), expressions.size());
  // Steps over k - 1 expressions by their byte counts. With sizes 5 and 3, name 2 skips 2 + 5
  // bytes, reads its size at 7 and finds its expression at 9.
  for (int i = 1; i < k; ++i) all.skip(all.u16le());
  *size = all.u16le();
  *expression = expressions.data() + all.pos();
  // This skip moves over the expression only to let ok() show whether it lies wholly inside the
  // table.
  all.skip(static_cast<size_t>(*size));
  return *text && all.ok();
}

void xlsKeepNote(const XlsRecord& r, int16_t charset, XlsReaderTables& t) {
  XlsNote note{};
  note.row = static_cast<int16_t>(xlsWord(r, 0));
  note.column = static_cast<int16_t>(xlsWord(r, 2));
  // Cut first to what a length-prefixed text may hold, then to what the record has, so the size
  // fits the length byte.
  ByteCursor text = xlsRecordPart(r, NOTE_TEXT, std::min<size_t>(xlsWord(r, NOTE_LENGTH), SS_PSTR_MAX));
  note.text[0] = static_cast<uint8_t>(text.size());
  std::memcpy(note.text + 1, text.data(), text.size());
  // Translation works on the note's copy, in place, so the text keeps its length and the record
  // its bytes.
  xlsTranslateText(charset, note.text + 1, note.text[0]);
  if (xlsTableAppend(&t.notes, &note, sizeof note)) ++t.noteCount;
}

void xlsReplaceBreaks(const XlsRecord& r, CellBlock* b) {
  // A record of another number would be taken as column breaks, so callers must pass only the two
  // break records.
  bool rows = r.number == BIFF_HORIZONTALPAGEBREAKS;
  uint16_t& list = rows ? b->rowBreaks : b->colBreaks;
  // The list and its count are cleared together; xlsAddBreaks extends what it finds and would
  // otherwise add to the old breaks.
  memFree(list);
  list = 0;
  (rows ? b->rowBreakCount : b->colBreakCount) = 0;
  xlsAddBreaks(r, b, rows, 0);
}
