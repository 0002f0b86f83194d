// The variable-length groups that change formatting or put out something
// small: end of line and page (0xD0), page (0xD1), margins (0xD2),
// paragraph (0xD3), character (0xD4), field (0xDA), style on and off (0xDD),
// tab and indent (0xE0). Their data are read whole into memory, so an
// offset a handler takes from the file can only reach inside the group.
#include <algorithm>
#include <cstring>

#include "framework/reader/clamp16.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/common/wp_units.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

// Offsets outside the data read as 0, so a handler may ask for a field a short group lacks and
// gets zero instead of a stray byte.
uint8_t Wpf6Group::byteAt(int32_t offset) const {
  return offset >= 0 && offset < length() ? data[static_cast<size_t>(offset)] : 0;
}

uint16_t Wpf6Group::wordAt(int32_t offset) const {
  // Both bytes have to lie inside the data: with 5 bytes held, offset 3 is the last that gives a
  // word and 4 gives 0.
  if (offset < 0 || offset + 2 > length()) return 0;
  return le16(data.data() + offset);
}

// The word is taken as signed before conversion, so a measure stored as 0xFFFF is -1 unit and not
// 65535.
int16_t Wpf6Group::twipsAt(int32_t offset) const { return wpUnitsToTwips(static_cast<int16_t>(wordAt(offset))); }

// Layout: lead, subfunction, size of the whole group, flags, [id count,
// ids], length m, m bytes of fixed data, further data, size, lead. Every
// count is checked against what the size leaves, so a corrupt group is
// consumed whole (and only itself) and then does nothing.
void wpf6ReadGroup(int lead, int keepIds, Wpf6Group* group) {
  // Compared again at the end: if the count of ends met has changed, the input ran out somewhere
  // inside this group.
  uint32_t endsBefore = wpf6.in.endsMet;
  group->lead = lead;
  group->sub = wpf6NextByte() & 0xFF;
  group->size = wpf6ReadWord();
  // The size counts the whole group, and four of its bytes are gone by now: the lead, taken by the
  // caller, the subfunction and the size word itself.
  int32_t left = static_cast<int32_t>(group->size) - 4;  // bytes after the size word
  group->usable = false;
  group->idCount = 0;
  group->idsInGroup = 0;
  // Every early return below leaves usable false, no data and no ids, so callers need to test only
  // usable.
  group->data.clear();
  if (left < 1) return;
  group->flags = static_cast<uint8_t>(wpf6NextByte() & 0xFF);
  left -= 1;
  if (group->flags & WP6_GROUP_HAS_IDS) {
    if (left < 1) return;
    int n = wpf6NextByte() & 0xFF;
    left -= 1;
    // Each id is a word. With 10 ids claimed and 12 bytes left, 20 > 12, so the rest is skipped
    // and the next code is read from the right place.
    if (2 * n > left) {
      wpf6Skip(left);
      return;
    }
    group->idsInGroup = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
      int16_t id = static_cast<int16_t>(wpf6ReadWord());
      // All n ids are read, to keep the position right, but only the first keepIds are stored;
      // idCount is the number stored and idsInGroup the number in the group.
      if (i < keepIds && i < WPF6_MAX_IDS) group->ids[group->idCount++] = id;
    }
    left -= 2 * n;
  }
  if (left < 2) {
    wpf6Skip(left);
    return;
  }
  int32_t m = wpf6ReadWord();
  left -= 2;
  // The fixed data may not reach into the closing size word and lead byte.
  int32_t room = std::max<int32_t>(left - 3, 0);
  // A size of 12 without ids leaves 5 bytes here, 3 of them the closing size word and lead, so m
  // is cut to 2 at most.
  if (m > room) m = room;
  group->data.resize(static_cast<size_t>(m));
  if (m > 0) wpf6ReadBytes(group->data.data(), m);
  left -= m;
  // Passes over the further data along with the closing size word and lead, leaving the input at
  // the code after the group.
  wpf6Skip(left);
  // A group the input ends inside is not acted on: its data are not its own.
  group->usable = (group->flags & WP6_GROUP_DELETED) == 0 && wpf6.in.endsMet == endsBefore;
}

namespace {

void putSpace() {
  wpf6.lastChar = ' ';
  wpf6PutChar(' ');
}

// Indents are measured from the page's left margin: a left margin of 1800 on a page margin of 1440
// gives 360. The sum is made in int and only then limited to 16 bits.
int16_t leftIndentValue() { return clamp16(wpf6.leftMargin + wpf6.leftAdjust - wpf6.page.marginLeft); }

// Also measured from the page margin, not from the left indent, so it has to be set again whenever
// the left margin or its adjustment changes.
int16_t firstIndentValue() {
  return clamp16(wpf6.firstLineOffset + wpf6.leftMargin + wpf6.leftAdjust - wpf6.page.marginLeft);
}

int16_t rightIndentValue() { return clamp16(wpf6.rightMargin + wpf6.rightAdjust - wpf6.page.marginRight); }

// Moves the origin of the tab stops along with the left indent, unless the last tab set fixed it.
// The caller must have stored the new margin first.
void followMargins() {
  if (!wpf6.tabBaseFixed) wpf6.tabBase = leftIndentValue();
}

// Thousandths of a line: whole lines in data 2, 256ths in data 1.
int32_t lineSpacing(const Wpf6Group& g) { return g.byteAt(2) * 1000 + g.byteAt(1) * 1000 / 256; }

// In lines of the current size, as line spacing counts them; exactly one
// line is none.
int16_t spaceAfter(const Wpf6Group& g) {
  int32_t size = wpf6.curChar.size;
  int32_t whole = g.byteAt(2);
  int32_t part = g.byteAt(1);
  // With a size of 240, one and a half lines (whole 1, part 128) give 128 * 240 / 256 + 240 = 360.
  return clamp16((whole == 1 && part == 0) ? 0 : part * size / 256 + whole * size);
}

}  // namespace

// Returns 1 when the paragraph was ended, which makes the text run stop there; 0 lets the run go
// on in the same paragraph.
int16_t wpf6EndOfLine() {
  Wpf6Group g;
  wpf6ReadGroup(WP6_EOL_GROUP, 10, &g);
  if (!g.usable) return 0;
  switch (wp6LineEnd(g.sub)) {
    case Wp6LineEnd::Soft:
      wpf6BeginParagraph();
      wpf6.tracking = false;
      putSpace();
      return 0;
    case Wp6LineEnd::Hard:
      // Hard returns inside text a style has switched off are not the text's.
      if (wpf6.suppressed) return 0;
      // Begun even when no text came before, so that a return on an empty line still has a
      // paragraph to end.
      wpf6BeginParagraph();
      wpf6.lastChar = WPF6_CR;
      wpf6PutChar(WPF6_CR);
      wpf6EndParagraph();
      return 1;
    case Wp6LineEnd::Column:
      // With 3 text columns, breaks take the current column from 1 to 2 to 3 and back to 1. A
      // break met while the column lies beyond the count is ignored.
      if (wpf6.currentColumn > wpf6.textColumns) return 0;
      wpf6EndParagraph();
      recEmit(EMIT_COLUMN_BREAK);
      ++wpf6.currentColumn;
      if (wpf6.currentColumn > wpf6.textColumns) wpf6.currentColumn = 1;
      return 1;
    case Wp6LineEnd::Page:
      // The paragraph stays open across the break, hence the 0.
      recEmit(EMIT_PAGE_BREAK);
      ++wpf6.pageBreaks;
      return 0;
    case Wp6LineEnd::TableCell: wpf6TableCell(g); return 0;
    case Wp6LineEnd::TableRow: wpf6TableRow(g); return 0;
    case Wp6LineEnd::TableEnd: wpf6TableEnd(); return 0;
    case Wp6LineEnd::None: return 0;
  }
  return 0;
}

void wpf6PageGroup() {
  Wpf6Group g;
  wpf6ReadGroup(WP6_PAGE_GROUP, 1, &g);
  if (!g.usable) return;
  switch (g.sub) {
    case WP6_PAGE_TOP_MARGIN: wpf6SetProperty(EMIT_MARGIN_TOP, g.twipsAt(0)); break;
    case WP6_PAGE_BOTTOM_MARGIN: wpf6SetProperty(EMIT_MARGIN_BOTTOM, g.twipsAt(0)); break;
    case WP6_PAGE_FORM:
      // The width kept here is used again by the tab code: it places centre and flush right stops
      // and limits how far a search for a stop may look.
      wpf6.page.height = g.twipsAt(3);
      wpf6.page.width = g.twipsAt(5);
      recEmitPageSetup(&wpf6.page);
      break;
    default: break;
  }
}

void wpf6MarginGroup() {
  Wpf6Group g;
  wpf6ReadGroup(WP6_COLUMN_GROUP, 10, &g);
  if (!g.usable) return;
  switch (g.sub) {
    case WP6_MARGIN_LEFT:
      // Stored before the calls below, because the indent helpers and followMargins compute from
      // it.
      wpf6.leftMargin = g.twipsAt(0);
      wpf6SetProperty(EMIT_LEFT_INDENT, leftIndentValue());
      wpf6SetProperty(EMIT_FIRST_INDENT, firstIndentValue());
      followMargins();
      // While an indent is active, the value startIndent saved is renewed, after the property is
      // set; otherwise it would still be the indent from before this margin change.
      if (wpf6.indentActive) wpf6.savedLeft = wpf6.curPara.leftIndent;
      break;
    case WP6_MARGIN_RIGHT:
      wpf6.rightMargin = g.twipsAt(0);
      wpf6SetProperty(EMIT_RIGHT_INDENT, rightIndentValue());
      if (wpf6.indentActive) wpf6.savedRight = wpf6.curPara.rightIndent;
      break;
    case WP6_MARGIN_COLUMNS: wpf6Columns(g); break;
    case WP6_MARGIN_COLUMN_BORDER: wpf6ColumnBorder(g); break;
    default: break;
  }
}

void wpf6ParagraphGroup() {
  Wpf6Group g;
  wpf6ReadGroup(WP6_PARAGRAPH_GROUP, 5, &g);
  if (!g.usable) return;
  switch (g.sub) {
    case WP6_PARA_LINE_HEIGHT: wpf6SetProperty(EMIT_LINE_HEIGHT, g.twipsAt(0)); break;
    case WP6_PARA_LINE_SPACING: wpf6SetProperty(EMIT_LINE_SPACING, lineSpacing(g)); break;
    case WP6_PARA_TAB_SET: wpf6SetTabs(g); break;
    case WP6_PARA_JUSTIFICATION: {
      int16_t align = wp6Alignment(g.byteAt(0));
      // Inside a table cell the alignment belongs to the cell and the paragraph's own is left
      // alone.
      if (wpf6InCell())
        wpf6.table.cellAlign = align;
      else
        wpf6SetProperty(EMIT_ALIGN, align);
      break;
    }
    case WP6_PARA_SPACE_AFTER: wpf6SetProperty(EMIT_SPACE_AFTER, spaceAfter(g)); break;
    case WP6_PARA_FIRST_LINE:
      // Only the first indent depends on this offset, so the left indent and the tab origin need
      // no change.
      wpf6.firstLineOffset = g.twipsAt(0);
      wpf6SetProperty(EMIT_FIRST_INDENT, firstIndentValue());
      if (wpf6.indentActive) wpf6.savedFirst = wpf6.curPara.firstIndent;
      break;
    case WP6_PARA_LEFT_ADJUST:
      // The adjustment is added to the left margin, so it calls for the same updates, in the same
      // order, as a new margin.
      wpf6.leftAdjust = g.twipsAt(0);
      wpf6SetProperty(EMIT_LEFT_INDENT, leftIndentValue());
      wpf6SetProperty(EMIT_FIRST_INDENT, firstIndentValue());
      followMargins();
      if (wpf6.indentActive) wpf6.savedLeft = wpf6.curPara.leftIndent;
      break;
    case WP6_PARA_RIGHT_ADJUST:
      wpf6.rightAdjust = g.twipsAt(0);
      wpf6SetProperty(EMIT_RIGHT_INDENT, rightIndentValue());
      if (wpf6.indentActive) wpf6.savedRight = wpf6.curPara.rightIndent;
      break;
    case WP6_PARA_BORDER: wpf6ParagraphBorder(g); break;
    default: break;
  }
}

void wpf6AddTab(int16_t position, int16_t kind, int8_t leader) {
  TabStop tab = {position, kind, 0, leader};
  wpf6SetProperty(EMIT_TAB_SET, 0, &tab);
}

void wpf6SetTabs(const Wpf6Group& g) {
  int32_t columnBase;
  // A non-zero first byte makes the stops follow the left margin: the origin starts at 0 and
  // followMargins moves it at the next change. With 0 the origin stays where it is from then on.
  if (g.byteAt(0) != 0) {
    wpf6.tabBaseFixed = false;
    wpf6.tabBase = 0;
    columnBase = g.twipsAt(1);
  } else {
    wpf6.tabBaseFixed = true;
    columnBase = wpf6.leftMargin + wpf6.leftAdjust;
  }
  // A tab set replaces the stops in force, so the old ones go before the first new one is added.
  wpf6SetProperty(EMIT_TABS_CLEAR, 0);
  // Entries of 3 bytes from data 4: no more than the data hold.
  int32_t count = std::min<int32_t>(g.byteAt(3), std::max<int32_t>(g.length() - 4, 0) / 3);
  int8_t leader = 0;
  int32_t previous = 0;  // a repeat before any stop starts from 0, left
  int16_t previousKind = TAB_LEFT;
  int stops = 0;
  for (int32_t i = 0; i < count && stops < WPF6_MAX_TAB_SET_STOPS; ++i) {
    uint8_t type = g.byteAt(4 + 3 * i);
    int32_t position = g.twipsAt(5 + 3 * i);
    // In a repeat entry the position is a step from the last stop, so no base is taken off. After
    // a stop at 720, a step of 720 with count 3 adds 1440, 2160 and 2880, all of the last stop's
    // kind.
    if (type & WP6_TABSET_REPEAT) {
      for (int k = 0; k < (type & WP6_TABSET_REPEAT_COUNT) && stops < WPF6_MAX_TAB_SET_STOPS; ++k, ++stops) {
        previous = clamp16(previous + position);
        wpf6AddTab(static_cast<int16_t>(previous), previousKind, leader);
      }
      continue;
    }
    ++stops;
    int16_t kind = wp6TabKind(type);
    if (type & WP6_TABSET_DOT_LEADER) leader = '.';
    // Past the first column, positions count from the column's base, otherwise from the page
    // margin: 2160 on a margin of 1440 becomes a stop at 720.
    int32_t base = (wpf6.columnsOn && wpf6.currentColumn > 1) ? columnBase : wpf6.page.marginLeft;
    previous = clamp16(position - base);
    previousKind = kind;
    wpf6AddTab(static_cast<int16_t>(previous), kind, leader);
  }
}

void wpf6ParagraphBorder(const Wpf6Group& g) {
  BorderBlock block = {};
  // With flags of exactly 0x86 the block goes out all zero, with no lines and no shading.
  if (g.flags != 0x86) {
    // The border style fills all the sides first; the group's own sides are laid over it below.
    wpf6BorderClasses(g.id(1), &block);
    block.shading = wpf6FillValue(g.id(2));
    // Ids 1 and 2 are the border and the fill, so sides of the group's own need a third id as well
    // as both flag words.
    if (g.idCount > 2 && (g.wordAt(16) & 0x8000) && (g.wordAt(20) & 0x8000)) {
      // Sides in the order of flag bits 1, 2, 4, 8; slots are top (4),
      // left (1), bottom (8), right (2).
      static constexpr struct {
        uint8_t bit;
        int slot;
      } SIDES[] = {{1, 1}, {2, 3}, {4, 0}, {8, 2}};
      uint8_t present = g.byteAt(22);
      uint8_t lined = g.byteAt(23);
      int next = 3;
      for (const auto& side : SIDES) {
        // A side not present keeps the class from the border style. With present 5 and lined 4,
        // the left side is set to 0, the top takes id 3, and right and bottom stay as they were.
        if ((present & side.bit) == 0) continue;
        if ((lined & side.bit) && next <= g.idCount)
          block.kinds[side.slot] = static_cast<uint8_t>(wpf6LineClass(g.id(next++)));
        else
          block.kinds[side.slot] = 0;
      }
    }
  }
  wpf6SetProperty(EMIT_BORDERS, 0, &block);
}

void wpf6CharacterGroup() {
  Wpf6Group g;
  wpf6ReadGroup(WP6_CHARACTER_GROUP, 10, &g);
  if (!g.usable) return;
  switch (g.sub) {
    // The three bytes are packed with the first one highest: 0x12, 0x34, 0x56 give 0x123456.
    case WP6_CHAR_COLOR: wpf6SetProperty(EMIT_COLOR, (g.byteAt(0) << 16) | (g.byteAt(1) << 8) | g.byteAt(2)); break;
    // A descriptor that is not found gives font 0, the default font's definition.
    case WP6_CHAR_FONT: wpf6SetProperty(EMIT_FONT, wpf6FontIdForDescriptor(g.id(1))); break;
    // Widened before multiplying, so that large words do not overflow 16 bits; 600 gives 240.
    case WP6_CHAR_SIZE: wpf6SetProperty(EMIT_SIZE, static_cast<int32_t>(g.wordAt(0)) * 2 / 5); break;
    case WP6_CHAR_DATE:
      wpf6DateFields();
      // Counts the date codes since the last end code, stopping at the 16-bit maximum; a single
      // end code sets it back to 0 whatever the count.
      if (wpf6.dateSuppress < INT16_MAX) ++wpf6.dateSuppress;
      break;
    case WP6_CHAR_DATE_END: wpf6.dateSuppress = 0; break;
    case WP6_CHAR_DATE_FORMAT: wpf6DateFormat(g); break;
    case WP6_CHAR_TABLE_DEFINITION: wpf6TableDefinition(g); break;
    case WP6_CHAR_TABLE_DEFINITION_END: wpf6TableDefinitionEnd(); break;
    case WP6_CHAR_TABLE_COLUMN: wpf6TableColumn(g); break;
    default: break;
  }
}

namespace {

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Places not used hold -1, which lies in none of the ranges tested. The class is only meaningful
// together with the run's kind, since both halves reuse the same numbers; 0 means no pattern fits.
int16_t dateClass(const int codes[4]) {
  int c1 = codes[0], c2 = codes[1], c3 = codes[2];
  if (c1 < 23) {
    if (c1 <= 3) return 1;
    // The order of the codes decides: 8, 5, 16 is class 2, 12, 5 is class 4, and 5, 12 is class 5.
    if ((c1 == 8 || c1 == 10) && in(c2, 4, 7) && (c3 == 16 || c3 == 17)) return 2;
    if (in(c1, 12, 15) && in(c2, 4, 7)) return 4;
    if (in(c1, 4, 7) && in(c2, 12, 15)) return 5;
    if (c1 == 9 || c1 == 11) return 3;
    return 0;
  }
  // Looked for in every place before the first code is judged, so 23, 26, 38 is class 3 and not 2.
  for (int i = 0; i < 4; ++i)
    if (in(codes[i], 38, 41)) return 3;
  if (in(c1, 23, 25)) return 2;
  if (in(c1, 26, 28)) return 1;
  return 0;
}

}  // namespace

void wpf6DateFormat(const Wpf6Group& g) {
  // A new format replaces the old one; if it holds no codes the list stays empty and
  // wpf6DateFields puts out a plain date field.
  wpf6ListInit(&wpf6.dateFormats);
  int codes[4] = {-1, -1, -1, -1};
  int used = 0;
  // Stores the run gathered so far and empties the places for the next; without any codes it does
  // nothing, so it may be called at any time.
  auto close = [&]() {
    if (used == 0) return;
    Wpf6DateRun run = {static_cast<int16_t>(codes[0] < 23 ? 4 : 5), dateClass(codes)};
    wpf6ListAppend(&wpf6.dateFormats, &run, sizeof run);
    codes[0] = codes[1] = codes[2] = codes[3] = -1;
    used = 0;
  };
  for (int32_t offset = 2; offset < g.length() - 2; offset += 2) {
    uint16_t ch = g.wordAt(offset);
    // Words with another high byte are passed over without ending the run.
    if ((ch >> 8) != 0xFA) continue;
    int code = ch & 0xFF;
    // A run holds codes from one side of 23 only: 4, 5, 24, 26 become two runs, (4, 5) of kind 4
    // and (24, 26) of kind 5.
    if (used > 0 && ((codes[0] < 23) != (code < 23))) close();
    if (used == 4) {
      close();  // a fifth code of a full run is dropped
      continue;
    }
    codes[used++] = code;
  }
  // The last run has no following code to close it.
  close();
}

void wpf6DateFields() {
  if (!wpf6.paraOpen) wpf6BeginParagraph();
  if (wpf6.dateFormats.count == 0) {
    FieldHeader field = {FIELD_DATE, 0, 0};
    recEmitField(&field, nullptr);
    return;
  }
  const Wpf6DateRun* runs = wpf6ListLock<Wpf6DateRun>(wpf6.dateFormats);
  for (int i = 0; i < wpf6.dateFormats.count; ++i) {
    FieldHeader field = {runs[i].kind, runs[i].dateClass, 0};
    recEmitField(&field, nullptr);
  }
  wpf6ListUnlock(wpf6.dateFormats);
}

void wpf6FieldGroup() {
  Wpf6Group g;
  wpf6ReadGroup(WP6_FIELD_GROUP, 2, &g);
  if (!g.usable || g.sub != WP6_FIELD_PAGE_NUMBER) return;
  wpf6BeginParagraph();
  FieldHeader field = {FIELD_PAGE_NUMBER, 1, 0};
  recEmitField(&field, nullptr);
  putSpace();
  // Everything up to and including the next field group is dropped, since the field just put out
  // stands in its place.
  wpf6SkipThrough(WP6_FIELD_GROUP);
}

namespace {

// A style of kind 3, or one whose codes hold a paragraph group, is a
// paragraph style; the others act on characters.
bool isParagraphStyle(int16_t index) { return wpf6StyleKind(index) == 3 || wpf6StyleHasParaGroup(index); }

}  // namespace

// Count is the number of characters the current text run has put out so far; it tells whether a
// paragraph style has to start a new paragraph.
void wpf6StyleGroup(int16_t count) {
  Wpf6Group g;
  wpf6ReadGroup(WP6_STYLE_GROUP, 1, &g);
  if (!g.usable) return;
  int16_t id = g.id(1);
  int16_t index = wpf6FindStyle(id);
  switch (g.sub) {
    case 0:
    case 4:
      if (index < 0 || wpf6StyleKind(index) == 1) return;
      if (isParagraphStyle(index)) {
        // A paragraph style holds for a whole paragraph, so text already put out is closed off
        // first and the style is emitted inside the new paragraph.
        if (count != 0) wpf6EndParagraph();
        wpf6BeginParagraph();
        recEmit(EMIT_PARA_STYLE, id);
        recQueryApplyStyle(id, &wpf6.curPara, &wpf6.curChar);
        wpf6.paraStyle = id;
        // While this is set, size attributes leave the base size bits alone and an indent does not
        // save the paragraph's indents.
        wpf6.paraStyleApplied = true;
      } else {
        // Without an open paragraph nothing is emitted yet, but the style is still recorded.
        if (wpf6.paraOpen) recEmit(EMIT_CHAR_STYLE_ON, id);
        wpf6AddCharStyle(id);
      }
      return;
    case 1:
    case 7:
      wpf6.paraStyleApplied = false;
      recEmitParaProps(&wpf6.curPara);
      recEmitCharProps(&wpf6.curChar);
      return;
    case 2:
    case 8:
      if (g.sub == 8) {
        // The return goes out here, but the paragraph is ended only by subfunction 9.
        wpf6.lastChar = WPF6_CR;
        wpf6PutChar(WPF6_CR);
      }
      if (index >= 0 && !wpf6IsCharStyle(wpf6.paraStyle)) {
        if (!isParagraphStyle(index)) {
          recEmit(EMIT_CHAR_STYLE_OFF, id);
          wpf6DropCharStyle(id);
        } else {
          wpf6.curPara = wpf6.basePara;
          wpf6.paraChanged = true;
        }
      }
      wpf6.paraStyle = -1;
      wpf6.paraStyleApplied = false;
      // From here until subfunction 3 or 9, hard returns are dropped, both the group and the
      // single-byte kind.
      wpf6.suppressed = true;
      return;
    case 3: wpf6.suppressed = false; return;
    case 9:
      wpf6EndParagraph();
      wpf6.suppressed = false;
      return;
    default: return;
  }
}

namespace {

void startIndent() {
  wpf6.indentActive = true;
  wpf6.indentPending = true;
  wpf6.savedLeft = wpf6.curPara.leftIndent;
  wpf6.savedFirst = wpf6.curPara.firstIndent;
  wpf6.savedRight = wpf6.curPara.rightIndent;
}

void indent(int16_t count) {
  wpf6BeginParagraph();
  // Saved only at the first indent, so that a second one in the same paragraph does not overwrite
  // the original values with indented ones.
  if (!wpf6.indentActive && !wpf6.paraStyleApplied) startIndent();
  int16_t p = wpf6NextTabStop(wpf6.position);
  // From position 0 with stops at 720 and 1440, the first indent has width 720 and ends at 720;
  // the next again has width 720 and ends at 1440. A double indent reuses the width for the right
  // side.
  wpf6.indentWidth = clamp16(p - wpf6.position);
  // With no text before it the first line moves to the stop too; after text, only the left indent
  // changes.
  if (count == 0) wpf6SetProperty(EMIT_FIRST_INDENT, p);
  if (wpf6.lastPut != WPF6_CR && !wpf6.readingStyleCodes) ++wpf6.pendingTabs;
  wpf6SetProperty(EMIT_LEFT_INDENT, p);
  wpf6.position = p;
}

void putTab() {
  wpf6BeginParagraph();
  wpf6PutChar(WPF6_TAB);
  // The next stop is looked up in the current list, so a stop meant for this tab must be added
  // before the call.
  wpf6.position = wpf6NextTabStop(wpf6.position);
}

}  // namespace

void wpf6TabGroup(int16_t count) {
  Wpf6Group g;
  wpf6ReadGroup(WP6_TAB_GROUP, 1, &g);
  if (!g.usable) return;
  uint8_t kind = static_cast<uint8_t>(g.sub & WP6_TAB_KIND_MASK);
  if (wp6PlainTab(kind)) {
    wpf6BeginParagraph();
    wpf6.lastChar = WPF6_TAB;
    wpf6PutChar(WPF6_TAB);
    return;
  }
  switch (kind) {
    case WP6_TAB_BACK: {
      wpf6BeginParagraph();
      if (!wpf6.indentPending) startIndent();
      int16_t p = wpf6PrevTabStop(wpf6.position);
      // Only the first line moves back; the left indent stays, which leaves the first line hanging
      // out to the left.
      wpf6SetProperty(EMIT_FIRST_INDENT, p);
      // Takes back one of the tabs indent() counted.
      --wpf6.pendingTabs;
      wpf6.position = p;
      break;
    }
    case WP6_TAB_INDENT: indent(count); break;
    case WP6_TAB_DOUBLE_INDENT:
      indent(count);
      wpf6SetProperty(EMIT_RIGHT_INDENT, clamp16(wpf6.curPara.rightIndent + wpf6.indentWidth));
      break;
    case WP6_TAB_CENTER_REST:
      // Kept so that the alignment in force before the centring is not lost.
      wpf6.restoreAlign = wpf6.curPara.alignment;
      wpf6SetProperty(EMIT_ALIGN, ALIGN_CENTER);
      break;
    case WP6_TAB_CENTER:
      // The middle of the page, measured from the left margin: 12240 / 2 - 1440 = 4680.
      wpf6AddTab(clamp16(wpf6.page.width / 2 - wpf6.page.marginLeft), TAB_CENTER, 0);
      putTab();
      break;
    case WP6_TAB_FLUSH_RIGHT:
      // The right edge of the text, measured from the left margin: 12240 - 1440 - 1440 with no
      // right indent is 9360.
      wpf6AddTab(clamp16(wpf6.page.width - wpf6.page.marginLeft - wpf6.page.marginRight - wpf6.curPara.rightIndent),
                 TAB_RIGHT, 0);
      putTab();
      break;
    default: break;
  }
}

// The nearest stop to the right, or 0 when there is none. The stops need not be sorted, as all are
// compared.
int16_t wpf6NextTabStop(int16_t position) {
  int32_t best = 0;
  bool found = false;
  for (int i = 0; i < wpf6.curPara.tabCount && i < PARA_MAX_TABS; ++i) {
    // Stops are kept relative to tabBase, positions are not: with a base of 360, stops at 720 and
    // 1440 lie at 1080 and 1800, so from 1080 the next is 1800.
    int32_t stop = wpf6.curPara.tabs[i].position + wpf6.tabBase;
    if (stop > position && stop - position < wpf6.page.width && (!found || stop < best)) {
      best = stop;
      found = true;
    }
  }
  return found ? clamp16(best) : int16_t{0};
}

int16_t wpf6PrevTabStop(int16_t position) {
  int32_t best = 0;
  bool found = false;
  for (int i = 0; i < wpf6.curPara.tabCount && i < PARA_MAX_TABS; ++i) {
    int32_t stop = wpf6.curPara.tabs[i].position + wpf6.tabBase;
    // The mirror of wpf6NextTabStop: strictly to the left, less than a page width away, and the
    // largest such stop wins.
    if (stop < position && position - stop < wpf6.page.width && (!found || stop > best)) {
      best = stop;
      found = true;
    }
  }
  return found ? clamp16(best) : int16_t{0};
}
