// The document loop: every byte of the document area is text or a function
// code. Between paragraphs the convert loop applies the codes that stand
// there; a text run reads one paragraph's characters and codes, and a
// convert command returns once a run has put something out.
#include <algorithm>
#include <cstdint>

#include "framework/reader/clamp16.h"
#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wp5_skip.h"
#include "readers/wordperfect/common/wp_units.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

namespace {

void addCount(int16_t* count, int32_t n) { *count = clamp16(*count + n); }

void openAndPut(int16_t c) {
  wpf5OpenPara();
  wpf5PutChar(c);
}

// The plain characters that follow in the input buffer, while each would
// only go out: one run, its checks made once. The count taken, 0 for none.
int32_t takeTextRun() {
  if (!wpf5TextGoesStraightOut()) return 0;
  const uint8_t* at;
  int32_t n = wpf5PeekBuffered(&at);
  int32_t k = 0;
  while (k < n && at[k] >= WP5_TEXT_FIRST && at[k] <= WP5_TEXT_LAST) ++k;
  if (k == 0) return 0;
  wpf5PutText(at, k);
  wpf5TakeBuffered(k);
  return k;
}

// The codes of the text columns in force.
void columnsOn() {
  if (wpf5.pageChanged && wpf5.nesting == 0 && !wpf5ReadingStyle()) {
    recEmitPageSetup(&wpf5.page);
    wpf5.pageChanged = false;
  }
  const Wpf5Columns& c = wpf5.columns;
  TableColumn cells[WPF5_MAX_TEXT_COLUMNS] = {};
  int16_t count = std::clamp<int16_t>(c.count, 0, WPF5_MAX_TEXT_COLUMNS);
  for (int i = 0; i < count; ++i)
    cells[i] = {c.columns[i].width, c.columns[i].spaceBefore, c.columns[i].spaceAfter, {}};
  recEmitTableRow(c.type, count, cells);
  if (wpf5.columns.active < INT16_MAX) ++wpf5.columns.active;
  wpf5.columns.current = 1;
}

void columnsOff() {
  if (wpf5.columns.active <= 0) return;
  recEmit(EMIT_SECTION_BREAK);
  --wpf5.columns.active;
}

void nextColumn() {
  recEmit(EMIT_COLUMN_BREAK);
  if (++wpf5.columns.current > wpf5.columns.count) wpf5.columns.current = 1;
}

// Control codes 0x00 to 0x1F; true when the code ends the paragraph.
bool controlCode(int b, int16_t* count) {
  switch (b) {
    case WP5_PAGE_NUMBER: {
      FieldHeader page = {FIELD_PAGE_NUMBER, 0, 0};
      recEmitField(&page, nullptr);
      addCount(count, 1);
      return false;
    }
      // clang-format off
    case WP5_TAB_CHAR: openAndPut(WPF5_TAB); addCount(count, 1); return false;
    case WP5_HARD_RETURN: openAndPut(WPF5_CR); addCount(count, 1); return true;
      // clang-format on
    case WP5_SOFT_PAGE:
      wpf5OpenPara();
      ++wpf5.pageCounter;
      wpf5PutChar(WPF5_SPACE);
      addCount(count, 1);
      return false;
    case WP5_HARD_PAGE:
      wpf5OpenPara();
      addCount(count, 1);
      if (wpf5.columns.active > 0) {
        nextColumn();
        return false;
      }
      ++wpf5.pageCounter;
      recEmit(EMIT_PAGE_BREAK);
      wpf5ClosePara();
      return true;
    case WP5_SOFT_RETURN: openAndPut(WPF5_SPACE); return false;
    default: return false;
  }
}

// A hard space, in the Windows character set the records carry.
constexpr int16_t WPF5_HARD_SPACE = 160;

// Single-byte codes 0x80 to 0xBF; true when the code ends the paragraph.
bool singleByteCode(int b, int16_t* count) {
  switch (b) {
    case WP5_JUSTIFY_ON: wpf5SetProperty(EMIT_ALIGN, ALIGN_JUSTIFY); return false;
    case WP5_JUSTIFY_OFF: wpf5SetProperty(EMIT_ALIGN, ALIGN_LEFT); return false;
    case WP5_END_ALIGNMENT:
      if (wpf5.pendingLineBreak > 0 && wpf5PeekByte() != WP5_HARD_RETURN) {
        wpf5OpenPara();
        recEmit(EMIT_LINE_BREAK);
        addCount(count, 1);
      }
      return false;
    case WP5_COLUMNS_ON: columnsOn(); return false;
    case WP5_COLUMNS_OFF:
      if (wpf5.columns.active > 0) {
        columnsOff();
        wpf5.columns.current = 0;
      }
      return false;
    case WP5_HARD_RETURN_SOFT_PAGE:
      wpf5OpenPara();
      ++wpf5.pageCounter;
      wpf5PutChar(WPF5_CR);
      wpf5ClosePara();
      addCount(count, 1);
      return true;
    case WP5_DELETABLE_RETURN:
      openAndPut(WPF5_CR);
      wpf5ClosePara();
      addCount(count, 1);
      return true;
    case WP5_HARD_SPACE:
      openAndPut(WPF5_HARD_SPACE);
      addCount(count, 1);
      return false;
    case WP5_HARD_HYPHEN:
    case WP5_HARD_HYPHEN_EOL:
    case WP5_HARD_HYPHEN_EOP:
      openAndPut('-');
      addCount(count, 1);
      return false;
    case WP5_COLUMNS_OFF_EOL:
    case WP5_COLUMNS_OFF_EOP: columnsOff(); return false;
    default: return false;
  }
}

void attributeCode(bool on) {
  int number = wpf5NextByte();
  wpf5NextByte();  // the closing byte
  if (on)
    wpf5AttrOn(number);
  else
    wpf5AttrOff(number);
}

// Fixed-length codes 0xC0 to 0xC7 inside a text run.
void fixedCode(int b, int16_t* count) {
  switch (b) {
    case WP5_EXTENDED_CHAR:
      wpf5ExtendedChar();
      addCount(count, 1);
      break;
    case WP5_TAB_CODE: wpf5TabCode(count); break;
    case WP5_INDENT_CODE: wpf5IndentCode(*count); break;
    case WP5_ATTRIBUTE_ON:
    case WP5_ATTRIBUTE_OFF:
      attributeCode(b == WP5_ATTRIBUTE_ON);
      wpf5EmitCharState();
      break;
    case WP5_END_INDENT: wpf5EndIndent(); break;
    default: wpf5SkipCode(b); break;
  }
}

// Groups 0xD0 to 0xDD inside a text run; the table codes are the caller's.
void group(int b, int16_t* count) {
  switch (b) {
    case WP5_FORMAT_GROUP: wpf5FormatGroup(); break;
    case WP5_FONT_GROUP: wpf5FontGroup(); break;
    case WP5_DEFINITION_GROUP: wpf5DefinitionGroup(); break;
    case WP5_SET_GROUP: wpf5SetGroup(); break;
    case WP5_PAGE_GROUP: wpf5PageGroup(); break;
    case WP5_HEADER_FOOTER_GROUP: wpf5HeaderFooter(); break;
    case WP5_NOTE_GROUP: wpf5Note(); break;
    case WP5_FIELD_GROUP: addCount(count, wpf5FieldGroup()); break;
    case WP5_BOX_GROUP: wpf5Box(); break;
    case WP5_STYLE_GROUP: wpf5StyleCode(*count); break;
    case WP5_TABLE_GROUP:
    case WP5_TABLE_GROUP_2: wpf5TableCode(b); break;
    default: wpf5SkipCode(b); break;
  }
}

}  // namespace

void wpf5EndDocument() {
  wpf5ClosePara();
  wpf5EndTable();
  recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  wpf5.finished = true;
}

int16_t wpf5ReadNext(void* /*pointer*/) {
  if (wpf5.finished) return 0;
  wpf5Progress();
  for (;;) {
    int b = wpf5NextByte();
    // File errors are thrown where they happen: no byte is the file's end.
    if (b < 0) {
      wpf5EndDocument();
      return 0;
    }
    switch (b) {
      case WP5_WIDOW_ON:
      case WP5_WIDOW_OFF:
      case WP5_CANCEL_HYPHENATION:
      case WP5_HYPHENATION_OFF:
      case WP5_HYPHENATION_ON:
      case WP5_MATH_ON:
      case WP5_MATH_OFF: continue;
      case WP5_ATTRIBUTE_ON:
      case WP5_ATTRIBUTE_OFF: attributeCode(b == WP5_ATTRIBUTE_ON); continue;
      case 0xC5:
      case 0xC7:
      case 0xD7:
      case 0xD9:
      case 0xDE:
      case 0xDF: wpf5SkipCode(b); continue;
      case WP5_END_INDENT: wpf5EndIndent(); continue;
      case WP5_FORMAT_GROUP: wpf5FormatGroup(); continue;
      case WP5_FONT_GROUP: wpf5FontGroup(); continue;
      case WP5_DEFINITION_GROUP: wpf5DefinitionGroup(); continue;
      case WP5_SET_GROUP: wpf5SetGroup(); continue;
      case WP5_PAGE_GROUP: wpf5PageGroup(); continue;
      case WP5_HEADER_FOOTER_GROUP: wpf5HeaderFooter(); continue;
      case WP5_STYLE_GROUP: wpf5StyleCode(0); continue;
      case WP5_TABLE_GROUP:
      case WP5_TABLE_GROUP_2: wpf5TableCode(b); continue;
      default: break;
    }
    wpf5UnreadByte();
    int16_t count = wpf5TextRun();
    bool atEnd = wpf5AtEnd();
    if (count == 0 && atEnd) {
      wpf5EndDocument();
      return 0;
    }
    if (count > 0 && !atEnd) return 0;
  }
}

int16_t wpf5TextRun() {
  if (wpf5NextByte() < 0) return 0;
  wpf5UnreadByte();
  int16_t count = 0;
  for (;;) {
    if (int32_t taken = takeTextRun()) {
      addCount(&count, taken);
      continue;
    }
    int b = wpf5NextByte();
    if (b < 0) break;
    if (b >= WP5_TEXT_FIRST && b <= WP5_TEXT_LAST) {
      openAndPut(static_cast<int16_t>(b));
      addCount(&count, 1);
    } else if (b < WP5_TEXT_FIRST) {
      if (controlCode(b, &count)) break;
    } else if (b >= WP5_SINGLE_FIRST && b < WP5_FIXED_FIRST) {
      if (singleByteCode(b, &count)) break;
    } else if (b >= WP5_FIXED_FIRST && b <= WP5_FIXED_LAST) {
      fixedCode(b, &count);
    } else if (b >= WP5_GROUP_FIRST && b <= WP5_TABLE_GROUP_2) {
      // At the top level a table code ends the paragraph: the convert loop
      // takes it.
      if ((b == WP5_TABLE_GROUP || b == WP5_TABLE_GROUP_2) && wpf5.nesting == 0) {
        wpf5UnreadByte();
        break;
      }
      group(b, &count);
    } else if (b > WP5_TABLE_GROUP_2) {
      wpf5SkipCode(b);
    }
    // 0x7F and 0xC8 to 0xCF mean nothing.
  }
  wpf5ClosePara();
  return count;
}

void wpf5TabCode(int16_t* count) {
  uint8_t code[8];
  wpf5ReadBytes(code, sizeof code);
  uint8_t flags = code[0];
  int16_t position = wpUnitsToTwips(static_cast<int16_t>(code[3] | code[4] << 8));
  switch (flags >> 6) {
    case 1:
      if (flags & 0x20) {
        // Flush right: at the start of a line the paragraph goes right;
        // after text, a right tab at the right margin.
        if (*count == 0) {
          wpf5SetProperty(WPF5_TEMP_ALIGN, ALIGN_RIGHT);
        } else {
          const PageSetup& p = wpf5.page;
          int16_t at = clamp16(p.width - p.marginRight - p.marginLeft - wpf5.work.para.rightIndent);
          recEmitTab(at, TAB_RIGHT, 0, (flags & 0x10) ? '.' : 0);
          wpf5PutChar(WPF5_TAB);
          wpf5.pendingLineBreak = 1;
        }
        return;
      }
      [[fallthrough]];
    case 0:
      if (wpf5ReadingStyle()) return;
      openAndPut(WPF5_TAB);
      addCount(count, 1);
      return;
    case 2: {
      // Margin release: the first line starts at the position.
      if (!wpf5ReadingStyle()) {
        int16_t first = wpf5.work.para.firstIndent;
        wpf5.restoreFirst = first == 0 ? int16_t{-1} : first;
      }
      wpf5SetProperty(EMIT_FIRST_INDENT, clamp16(position - wpf5.page.marginLeft));
      return;
    }
    default:
      if (flags & 0x08)
        openAndPut(WPF5_TAB);
      else
        wpf5SetProperty(WPF5_TEMP_ALIGN, ALIGN_CENTER);
      return;
  }
}

void wpf5IndentCode(int16_t count) {
  uint8_t code[10];
  wpf5ReadBytes(code, sizeof code);
  uint8_t flags = code[0];
  int16_t amount = static_cast<int16_t>(code[1] | code[2] << 8);
  int16_t position = static_cast<int16_t>(code[5] | code[6] << 8);
  if (flags & 0x01) wpf5SetProperty(EMIT_RIGHT_INDENT_ADD, wpUnitsToTwips(amount));
  int32_t indent = position != 0 ? wpUnitsToTwips(position) - wpf5.page.marginLeft : 0;
  const Wpf5Columns& c = wpf5.columns;
  if (c.active > 0 && c.current >= 1) {
    int current = std::min<int>(c.current, std::min<int>(c.count, WPF5_MAX_TEXT_COLUMNS));
    for (int i = 0; i + 1 < current; ++i)
      indent -= c.columns[i].spaceBefore + c.columns[i].width + c.columns[i].spaceAfter;
    if (current >= 1) indent -= c.columns[current - 1].spaceBefore;
  }
  if (wpf5InCell()) {
    int first = std::min<int>(wpf5.table.cellFirst, WPF5_MAX_TABLE_COLUMNS);
    for (int i = 0; i < first; ++i) indent -= wpf5.table.widths[i];
  }
  if (count == 0) wpf5SetProperty(EMIT_FIRST_INDENT, clamp16(indent));
  if (wpf5.lastChar != WPF5_CR && !wpf5ReadingStyle()) wpf5PutChar(WPF5_TAB);
  wpf5SetProperty(EMIT_LEFT_INDENT, clamp16(indent));
}

void wpf5EndIndent() {
  wpf5SkipBytes(5);
  int16_t left = clamp16(wpf5.absLeft - wpf5.page.marginLeft);
  int16_t right = clamp16(wpf5.absRight - wpf5.page.marginRight);
  for (Wpf5PropSet* set : {&wpf5.work, &wpf5.base}) {
    set->leftAdd = set->firstAdd = set->rightAdd = 0;
    set->para.leftIndent = left;
    set->para.firstIndent = left;
    set->para.rightIndent = right;
  }
  wpf5.paraChanged = true;
  wpf5.restoreFirst = 0;
}
