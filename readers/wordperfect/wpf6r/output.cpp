// Property state and text output. Formatting codes change the reader's own
// paragraph and character records; nothing reaches the record stream until
// a paragraph begins or a character goes out, when the changed records are
// sent whole.
#include <cstring>

#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wp6_shared.h"
#include "readers/wordperfect/common/wp_units.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

// Formatting codes are written into two pairs of records held in the shared wpf6 state: the
// current pair describes the text about to go out, and the base pair follows it until a paragraph
// style is applied. Each change raises a flag for page, paragraph or character, and wpf6PutChar
// lowers that flag once it has sent the matching records ahead of its character.
// wpf6BeginParagraph and wpf6EndParagraph bracket the text, with paraOpen keeping their records
// paired. Character styles are kept as a list of ids that is sent again at the start of a
// paragraph.
void wpf6DefaultProps(ParaProps* para, CharProps* chars) {
  std::memset(para, 0, sizeof *para);
  para->alignment = wpf6.defaultAlign;
  para->lineSpacing = 1000;
  int16_t count = wpf6.tabTable.count;
  // The count is held between 0 and the table size before it bounds the loop, so a stored count of
  // -3 gives no tabs instead of a negative tabCount.
  if (count > WPF6_TAB_TABLE_SIZE) count = WPF6_TAB_TABLE_SIZE;
  if (count < 0) count = 0;
  para->tabCount = count;
  for (int i = 0; i < count; ++i) {
    para->tabs[i].position = wpf6.tabTable.positions[i];
    para->tabs[i].kind = wpf6.tabTable.kinds[i];
    para->tabs[i].alignChar = 0;
    para->tabs[i].leader = wpf6.tabTable.leaders[i];
  }
  std::memset(chars, 0, sizeof *chars);
  chars->font = wpf6.defaultFont;
  chars->size = wpf6.defaultSize;
  chars->backColor = 0x00FFFFFF;
  // Unlike the lines above, this writes the shared state and not the records passed in, so filling
  // any pair of records also moves the start of the next paragraph's position estimate.
  wpf6.firstLineOffset = 0;
}

void wpf6ResetProps() {
  wpf6DefaultProps(&wpf6.basePara, &wpf6.baseChar);
  wpf6DefaultProps(&wpf6.curPara, &wpf6.curChar);
  wpf6.baseSizeBits = 0;
  wpf6.curSizeBits = 0;
  wpf6.underlineBit = ATTR_UNDERLINE;
  // wpf6BeginParagraph takes only values above 0 as a style, so -1 means that none is set.
  wpf6.paraStyle = -1;
  wpf6.paraStyleApplied = false;
  wpf6.pageChanged = false;
  wpf6.paraChanged = false;
  wpf6.charChanged = false;
  wpf6.leftMargin = WPF6_DEFAULT_MARGIN;
  wpf6.rightMargin = WPF6_DEFAULT_MARGIN;
  wpf6.leftAdjust = 0;
  wpf6.rightAdjust = 0;
  wpf6.indentActive = false;
  wpf6.indentPending = false;
  wpf6.pendingTabs = 0;
  wpf6.savedLeft = wpf6.savedFirst = wpf6.savedRight = 0;
  wpf6.indentWidth = 0;
  wpf6.restoreAlign = 0;
}

namespace {

bool isPageCode(int16_t code) { return code == EMIT_MARGIN_TOP || code == EMIT_MARGIN_BOTTOM; }

void applyChar(CharProps* c, int16_t code, int32_t value) {
  switch (code) {
    case EMIT_FONT: c->font = static_cast<int16_t>(value); break;
    case EMIT_SIZE: c->size = static_cast<int16_t>(value); break;
    case EMIT_COLOR: c->color = value; break;
    case EMIT_ATTR_ON: c->attributes |= static_cast<uint32_t>(value); break;
    // Only the bits in the value are cleared; a value of -1 has all 32 bits set and so clears the
    // whole set.
    case EMIT_ATTR_OFF: c->attributes &= ~static_cast<uint32_t>(value); break;
    default: break;
  }
}

// Plain values are narrowed to 16 bits. A tab or a border comes through data instead, which must
// then point to a TabStop or to a full borders record; other codes may leave it null.
void applyPara(ParaProps* p, int16_t code, int32_t value, const void* data) {
  int16_t v = static_cast<int16_t>(value);
  switch (code) {
    case EMIT_ALIGN: p->alignment = v; break;
    case EMIT_FIRST_INDENT: p->firstIndent = v; break;
    case EMIT_LEFT_INDENT: p->leftIndent = v; break;
    case EMIT_RIGHT_INDENT: p->rightIndent = v; break;
    case EMIT_LINE_HEIGHT: p->lineHeight = v; break;
    case EMIT_LINE_SPACING: p->lineSpacing = v; break;
    case EMIT_SPACE_AFTER: p->spaceAfter = v; break;
    case EMIT_SPACE_BEFORE: p->spaceBefore = v; break;
    case EMIT_TABS_CLEAR: p->tabCount = 0; break;
    case EMIT_TAB_SET: paraInsertTab(static_cast<const TabStop*>(data), p); break;
    case EMIT_BORDERS: std::memcpy(&p->borders, data, sizeof p->borders); break;
    default: break;
  }
}

bool isCharCode(int16_t code) {
  return code == EMIT_FONT || code == EMIT_SIZE || code == EMIT_COLOR || code == EMIT_ATTR_ON || code == EMIT_ATTR_OFF;
}

}  // namespace

void wpf6SetProperty(int16_t code, int32_t value, const void* data) {
  if (isPageCode(code)) {
    // A style cannot change the page: margin codes met while one is being read or applied are
    // dropped, and pageChanged stays as it was.
    if (wpf6.paraStyleApplied || wpf6.readingStyleCodes) return;
    if (code == EMIT_MARGIN_TOP)
      wpf6.page.marginTop = static_cast<int16_t>(value);
    else
      wpf6.page.marginBottom = static_cast<int16_t>(value);
    wpf6.pageChanged = true;
    return;
  }
  if (isCharCode(code)) {
    applyChar(&wpf6.curChar, code, value);
    // The base record stops following once a paragraph style is applied, so it keeps the values
    // from outside the style, which wpf6BeginParagraph sends ahead of the style ids.
    if (!wpf6.paraStyleApplied) applyChar(&wpf6.baseChar, code, value);
    wpf6.charChanged = true;
  } else {
    applyPara(&wpf6.curPara, code, value, data);
    if (!wpf6.paraStyleApplied) applyPara(&wpf6.basePara, code, value, data);
    wpf6.paraChanged = true;
  }
  if (!wpf6.readingStyleCodes) return;
  // Inside a style's codes the change is the style's own: it goes out now.
  if (code == EMIT_TAB_SET) {
    // A tab's content is in data, not in value, so it needs a record call of its own; the same
    // holds for borders below.
    const TabStop* t = static_cast<const TabStop*>(data);
    recEmitTab(t->position, t->kind, t->alignChar, t->leader);
  } else if (code == EMIT_BORDERS) {
    recEmitExtra(EMIT_BORDERS, data, nullptr);
  } else {
    recEmit(code, value);
  }
}

void wpf6EmitCharState() {
  if (wpf6.paraStyleApplied) return;
  recEmit(EMIT_FONT, wpf6.curChar.font);
  recEmit(EMIT_COLOR, wpf6.curChar.color);
  recEmit(EMIT_SIZE, wpf6RelativeSize(wpf6.curChar.size, wpf6.curSizeBits));
  // All attribute bits go off first, so that the next record leaves exactly the current set and no
  // bit from earlier text survives.
  recEmit(EMIT_ATTR_OFF, -1);
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(wpf6.curChar.attributes));
}

namespace {

// A cell without an alignment of its own is left-aligned.
int16_t cellAlignment(int16_t a) {
  switch (a) {
    case ALIGN_CENTER:
    case ALIGN_RIGHT:
    case ALIGN_JUSTIFY: return a;
    default: return ALIGN_LEFT;
  }
}

}  // namespace

void wpf6BeginParagraph() {
  if (wpf6.paraOpen || wpf6.suppressed || wpf6.emittingStyles) return;
  wpf6.lastChar = 0;
  // The page setup has to precede the paragraph's begin record. Inside nested text or style codes
  // the flag stays raised, and the setup waits for the next chance at depth 0.
  if (wpf6.pageChanged && wpf6.subDepth == 0 && !wpf6.readingStyleCodes) {
    recEmitPageSetup(&wpf6.page);
    wpf6.pageChanged = false;
  }
  recEmit(EMIT_PARA_BEGIN);
  wpf6.paraOpen = true;
  if (wpf6.indentActive) {
    // The saved indents go through wpf6SetProperty so that the current record, and the base record
    // where no style is applied, learn of them too. Clearing indentActive makes this happen once.
    wpf6SetProperty(EMIT_LEFT_INDENT, wpf6.savedLeft);
    wpf6SetProperty(EMIT_FIRST_INDENT, wpf6.savedFirst);
    wpf6SetProperty(EMIT_RIGHT_INDENT, wpf6.savedRight);
    wpf6.indentActive = false;
  }
  if (wpf6InCell()) {
    recEmitParaProps(&wpf6.curPara);
    recEmitCharProps(&wpf6.curChar);
    int16_t align = cellAlignment(wpf6.table.cellAlign);
    recEmit(EMIT_ALIGN, align);
    // The cell's alignment is stored as well as sent; otherwise the base record sent below for
    // styles, or a later paragraph flush, would bring the old alignment back.
    wpf6.curPara.alignment = align;
    wpf6.basePara.alignment = align;
    recEmit(EMIT_LEFT_INDENT, 0);
    recEmit(EMIT_FIRST_INDENT, 0);
    recEmit(EMIT_RIGHT_INDENT, 0);
    for (int bit = 0; bit < 16; ++bit) {
      // The bit's place is the attribute number: cellAttributes of 0x1000 switches on attribute 12
      // alone. wpf6EndParagraph switches the same numbers off again.
      if ((wpf6.table.cellAttributes & (1u << bit)) == 0) continue;
      wpf6AttributeOn(bit);
      wpf6EmitCharState();
    }
  }
  if (wpf6.charStyles.count > 0 || wpf6.paraStyle > 0) {
    // With styles in force the base values go out first and the style ids after them, so the
    // styles are laid over the unstyled state.
    recEmitParaProps(&wpf6.basePara);
    wpf6EmitTabList(&wpf6.basePara);
    recEmit(EMIT_ATTR_OFF, -1);
    recEmit(EMIT_ATTR_ON, static_cast<int32_t>(wpf6.baseChar.attributes));
    recEmit(EMIT_FONT, wpf6.baseChar.font);
    recEmit(EMIT_COLOR, wpf6.baseChar.color);
    recEmit(EMIT_SIZE, wpf6RelativeSize(wpf6.baseChar.size, wpf6.baseSizeBits));
    // What was just sent is the base state, so both flags are raised to have the current records
    // considered again before the next character.
    wpf6.paraChanged = true;
    wpf6.charChanged = true;
  }
  if (wpf6.paraStyle > 0) recEmit(EMIT_PARA_STYLE, wpf6.paraStyle);
  if (wpf6.charStyles.count > 0) {
    const int16_t* ids = wpf6ListLock<int16_t>(wpf6.charStyles);
    for (int i = 0; i < wpf6.charStyles.count; ++i) recEmit(EMIT_CHAR_STYLE_ON, ids[i]);
    wpf6ListUnlock(wpf6.charStyles);
  }
  // The estimate counts from the page's left margin: an offset of 0, a left margin of 1440 and an
  // adjustment of 720 on a page margin of 1440 give 720.
  wpf6.position = static_cast<int16_t>(wpf6.firstLineOffset + wpf6.leftMargin + wpf6.leftAdjust - wpf6.page.marginLeft);
  wpf6.tracking = true;
}

void wpf6EndParagraph() {
  if (wpf6InCell()) {
    // This comes before the paraOpen test, so the cell's attributes are switched off even when no
    // paragraph was begun in the cell.
    for (int bit = 0; bit < 16; ++bit)
      if (wpf6.table.cellAttributes & (1u << bit)) wpf6AttributeOff(bit);
  }
  if (!wpf6.paraOpen) return;
  // Text that did not end in a carriage return gets one here, except in a cell. It goes through
  // wpf6PutChar so that waiting property records come out before it, still inside the paragraph.
  if (wpf6.lastChar != WPF6_CR && !wpf6InCell()) wpf6PutChar(WPF6_CR);
  recEmit(EMIT_PARA_END);
  wpf6.paraOpen = false;
  // A nonzero value is an alignment to return to after this one paragraph. It is set after the end
  // record, so it touches only what follows.
  if (wpf6.restoreAlign != 0) {
    wpf6SetProperty(EMIT_ALIGN, wpf6.restoreAlign);
    wpf6.restoreAlign = 0;
    wpf6.paraChanged = true;
  }
}

void wpf6PutChar(int16_t c) {
  if (wpf6.readingStyleCodes || wpf6.suppressed || wpf6.dateSuppress > 0) return;
  if (wpf6.pageChanged && wpf6.subDepth == 0) {
    recEmitPageSetup(&wpf6.page);
    wpf6.pageChanged = false;
  }
  // While a style is applied or a table is open the flag is left raised, and the properties go out
  // with the first character after that.
  if (wpf6.paraChanged && !wpf6.paraStyleApplied && !wpf6.table.tableOpen) {
    const ParaProps& p = wpf6.curPara;
    recEmit(EMIT_ALIGN, p.alignment);
    recEmit(EMIT_FIRST_INDENT, p.firstIndent);
    recEmit(EMIT_LEFT_INDENT, p.leftIndent);
    recEmit(EMIT_RIGHT_INDENT, p.rightIndent);
    recEmit(EMIT_LINE_HEIGHT, p.lineHeight);
    recEmit(EMIT_SPACE_BEFORE, p.spaceBefore);
    recEmit(EMIT_SPACE_AFTER, p.spaceAfter);
    recEmit(EMIT_LINE_SPACING, p.lineSpacing);
    recEmitExtra(EMIT_BORDERS, &p.borders, nullptr);
    wpf6EmitTabList(&p);
    wpf6.paraChanged = false;
  }
  if (wpf6.charChanged) {
    wpf6EmitCharRecord(wpf6.curChar, wpf6.curSizeBits);
    wpf6.charChanged = false;
  }
  wpf6.lastPut = c;
  // Tabs met while an indent is pending are counted, not sent. Two tabs and then an "x" send
  // nothing for the tabs until the "x" arrives, and then two tabs and the "x" together.
  if (wpf6.indentPending) {
    if (c == 9) {
      ++wpf6.pendingTabs;
      if (wpf6.tracking) wpf6.position = static_cast<int16_t>(wpf6.position + wpf6CharWidth(c));
      return;
    }
    // These go straight to the record stream because the position was already moved when each tab
    // was counted.
    for (int i = 0; i < wpf6.pendingTabs; ++i) recEmitChar(WPF6_TAB);
    wpf6.pendingTabs = 0;
    wpf6.indentPending = false;
  }
  if (wpf6.tracking) wpf6.position = static_cast<int16_t>(wpf6.position + wpf6CharWidth(c));
  recEmitChar(c);
}

// Holds when wpf6PutChar would do nothing but send the character. The tests mirror the ones there,
// so a new reason to hold back or flush in wpf6PutChar has to be added here too.
bool wpf6TextGoesStraightOut() {
  return wpf6.paraOpen && !wpf6.readingStyleCodes && !wpf6.suppressed && wpf6.dateSuppress <= 0 &&
         !(wpf6.pageChanged && wpf6.subDepth == 0) &&
         !(wpf6.paraChanged && !wpf6.paraStyleApplied && !wpf6.table.tableOpen) && !wpf6.charChanged &&
         !wpf6.indentPending;
}

// A character other than the tab moves the position estimate nowhere.
void wpf6PutText(const uint8_t* chars, int32_t count) {
  // None of wpf6PutChar's checks are made here and the position is not moved, so this suits only
  // text without tabs for which wpf6TextGoesStraightOut holds.
  if (count <= 0) return;
  wpf6.lastPut = chars[count - 1];
  recEmitText(chars, count);
}

void wpf6AddCharStyle(int16_t id) { wpf6ListAppend(&wpf6.charStyles, &id, sizeof id); }

// Removes each occurrence of the id and keeps the others in order: dropping 3 from 3, 5, 3 leaves
// 5. An id that is not in the list leaves the block untouched.
void wpf6DropCharStyle(int16_t id) {
  if (wpf6.charStyles.count == 0) return;
  int16_t* ids = wpf6ListLock<int16_t>(wpf6.charStyles);
  int16_t kept = 0;
  for (int i = 0; i < wpf6.charStyles.count; ++i)
    if (ids[i] != id) ids[kept++] = ids[i];
  wpf6ListUnlock(wpf6.charStyles);
  if (kept == wpf6.charStyles.count) return;
  // Rebuild the block at its new length.
  SizedHandle fresh = memAlloc(kept * static_cast<int32_t>(sizeof(int16_t)));
  wpf6CheckAlloc(fresh);
  if (kept > 0) {
    // Both locks end with this scope, before the old block is freed below.
    MemLock from(wpf6.charStyles.block);
    MemLock to(fresh);
    std::memcpy(to.get(), from.get(), kept * sizeof(int16_t));
  }
  memFree(wpf6.charStyles.block);
  wpf6.charStyles.block = fresh;
  wpf6.charStyles.count = kept;
}

int16_t wpf6CharWidth(int16_t c) {
  if (c != 9) return 0;
  // No stop to the right (0) moves the estimate nowhere.
  int16_t next = wpf6NextTabStop(wpf6.position);
  // From position 700 with the next stop at 1440 the width is 740.
  return next > wpf6.position ? static_cast<int16_t>(next - wpf6.position) : int16_t{0};
}
