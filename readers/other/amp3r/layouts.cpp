// Page layouts: "[lay]" ... "[elay]" with a right-page and a left-page
// record and four header and footer frames. A layout is read when it is
// used; it gives the page setup, the columns and the headers and footers.
#include <algorithm>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

// Null for any other section, which tells amp3ReadLayout to pass over it.
AmiFrameRecord* layoutFrame(AmiLayoutBlock& layout, int16_t section) {
  switch (section) {
    case AMI_SECTION_HRGHT: return &layout.headerRight;
    case AMI_SECTION_HLFT: return &layout.headerLeft;
    case AMI_SECTION_FRGHT: return &layout.footerRight;
    case AMI_SECTION_FLFT: return &layout.footerLeft;
    default: return nullptr;
  }
}

// A layout's header and footer frames come with a "[lyfrm]" head of their
// own before their numbers.
void readLayoutFrame(AmiFrameRecord* frame, AmiTextReader& r) {
  // The character is only looked at: it goes back in both cases, as either the section scan or the
  // first number line needs it.
  int16_t c = amp3ReadFirstChar(r);
  amp3PushBack(r, c);
  if (c == '[') amp3RequireSection(AMI_SECTION_LYFRM, r);
  amp3ReadFrameRecord(frame, r);
}

// Fills amp3->layout from a kept copy if there is one, else from the file. The shared load reader
// is positioned anew each time, so nothing depends on where an earlier load left it.
void readLayout(AmiNameEntry& entry) {
  AmiLayoutBlock& layout = amp3->layout;
  if (amp3TakeRead(entry, &layout, sizeof layout)) return;
  AmiTextReader& r = amp3->loadReader;
  amp3ReaderPosition(r, entry.position, entry.file);
  amp3ReadLayout(r, &layout);
  amp3KeepRead(&entry, &layout, sizeof layout);
}

// One header or footer of a new layout: its text from the frame, or an
// empty one.
void emitHeaderFooter(int16_t group, const AmiFrameRecord& frame, int16_t withText, int16_t withoutText,
                      bool emptyAfter) {
  AmiNesting nesting;
  amp3EmitGroupBegin(group);
  AmiContext context;
  // Columns, ruler and paragraph properties are replaced for the frame's text; both branches below
  // end at the restore.
  amp3SaveContext(&context);
  amp3->columns = frame.inner.columns;
  amp3->ruler = amp3->columns.entries[0];
  amp3ParaPropsAndTabs(AMI_BODY_TEXT, &amp3->para);

  AmiTextReader text;
  bool hasText = false;
  // The text position is filled in just for text frames, so it is used only after these tests.
  if (frame.present && frame.file != 0 && (frame.flags & AMI_FRAME_TEXT)) {
    amp3ReaderPosition(text, frame.textPosition, frame.file);
    amp3RequireSection(AMI_SECTION_TXT, text);
    int16_t c = amp3NextChar(text);
    // A ">" right after the section head ends the text before it starts. Any other character
    // belongs to the text and goes back for amp3ConvertBlock.
    hasText = c != '>';
    if (hasText) amp3PushBack(text, c);
  }
  if (hasText) {
    amp3EmitPages(withText);
    amp3ConvertBlock(text);
    amp3EndParagraph();
    amp3EmitGroupEnd(group);
    // The trailing empty one is a second group of the same kind, emitted after the first is
    // closed.
    if (emptyAfter) {
      amp3EmitGroupBegin(group);
      amp3EmitPages(AMI_PAGES_TRAILING_EMPTY);
      amp3BeginParagraph();
      amp3EndParagraph();
      amp3EmitGroupEnd(group);
    }
  } else {
    // Even without text the group is emitted with one empty paragraph, under its own page code.
    amp3EmitPages(withoutText);
    amp3BeginParagraph();
    amp3EndParagraph();
    amp3EmitGroupEnd(group);
  }
  amp3RestoreContext(&context);
}

// A left-page frame splits the pages between the two frames; without one, the right-page frame
// serves all pages.
void emitHeadersFooters(int16_t group, const AmiFrameRecord& right, const AmiFrameRecord& left, bool emptyAfter) {
  if (left.present) {
    emitHeaderFooter(group, right, AMI_PAGES_RIGHT, AMI_PAGES_RIGHT_EMPTY, emptyAfter);
    emitHeaderFooter(group, left, AMI_PAGES_LEFT, AMI_PAGES_LEFT_EMPTY, emptyAfter);
  } else {
    emitHeaderFooter(group, right, AMI_PAGES_ALL, AMI_PAGES_ALL_EMPTY, emptyAfter);
  }
}

}  // namespace

// Reads one layout through its "[elay]". The sections may come in any order, and those not handled
// here are passed. The record is cleared first, so the present flags tell which parts the layout
// really had.
void amp3ReadLayout(AmiTextReader& r, AmiLayoutBlock* layout) {
  std::memset(layout, 0, sizeof *layout);
  amp3RequireSection(AMI_SECTION_LAY, r);
  amp3ReadTokenLine(r, layout->name, AMP3_NAME_SIZE);
  layout->flags = amp3ReadNumberLine(r);
  for (int16_t s = amp3ScanSection(r); s != AMI_SECTION_ELAY; s = amp3ScanSection(r)) {
    if (s == AMI_SECTION_RGHT)
      amp3ReadPageRecord(&layout->rightPage, r);
    else if (s == AMI_SECTION_LFT)
      amp3ReadPageRecord(&layout->leftPage, r);
    else if (AmiFrameRecord* frame = layoutFrame(*layout, s))
      readLayoutFrame(frame, r);
  }
}

// Makes amp3->layout the named layout, falling back to the standard one and then to the built-in
// default. Nothing is read when the wanted layout, or the standard one in place of an unknown
// name, is already loaded.
void amp3LoadLayout(const char* name) {
  if (std::strcmp(amp3->layout.name, name) == 0) return;
  int16_t i = amp3FindName(amp3->layouts, amp3->layoutCount, name);
  if (i < 0) {
    if (std::strcmp(amp3->layout.name, AMI_STANDARD) == 0) return;
    i = amp3FindName(amp3->layouts, amp3->layoutCount, AMI_STANDARD);
  }
  if (i >= 0)
    readLayout(amp3->layouts[i]);
  else
    amp3->layout = amp3->defaultLayout;
}

// Reads a page record, which has the same form in layouts and in frames. As in a tag, the lines
// are known by position alone; height comes before width.
void amp3ReadPageRecord(AmiPageRecord* record, AmiTextReader& r) {
  std::memset(record, 0, sizeof *record);
  record->height = amp3ReadNumberLine(r);
  record->width = amp3ReadNumberLine(r);
  amp3SkipNumberLines(r, 1);
  record->marginLeft = amp3ReadNumberLine(r);
  record->marginBottom = amp3ReadNumberLine(r);
  amp3SkipNumberLines(r, 1);
  record->marginTop = amp3ReadNumberLine(r);
  record->marginRight = amp3ReadNumberLine(r);
  amp3SkipNumberLines(r, 2);
  amp3ReadLongLine(r);
  amp3SkipNumberLines(r, 3);
  int16_t columns = amp3ReadNumberLine(r);
  // Every column in the file is read, even those past AMP3_MAX_COLUMNS, which are then dropped:
  // their lines must be consumed for the reader to stay in step. A negative count reads none and
  // is stored as 0.
  for (int16_t i = 0; i < columns; ++i) {
    AmiColumnEntry column = {};
    column.left = amp3ReadNumberLine(r);
    column.right = amp3ReadNumberLine(r);
    amp3ReadTabLines(r, amp3ReadNumberLine(r), &column);
    if (i < AMP3_MAX_COLUMNS) record->columns.entries[i] = column;
  }
  record->columns.count = static_cast<int16_t>(std::clamp<int>(columns, 0, AMP3_MAX_COLUMNS));
  record->present = 1;
}

void amp3EmitPageSetup(const AmiPageRecord* page) {
  recEmit(EMIT_PAGE_HEIGHT, page->height);
  recEmit(EMIT_PAGE_WIDTH, page->width);
  recEmit(EMIT_MARGIN_TOP, page->marginTop);
  recEmit(EMIT_MARGIN_BOTTOM, page->marginBottom);
  recEmit(EMIT_MARGIN_LEFT, page->marginLeft);
  recEmit(EMIT_MARGIN_RIGHT, page->marginRight);
  recEmit(EMIT_PAGE_WORD7, 0);
}

// Makes a layout's page current, the right page before the left, and with it the columns and the
// first column's ruler.
void amp3UsePageOf(const AmiLayoutBlock& layout) {
  // A layout without page records has the built-in page.
  if (layout.rightPage.present)
    amp3->page = layout.rightPage;
  else if (layout.leftPage.present)
    amp3->page = layout.leftPage;
  else
    amp3->page = amp3->defaultLayout.rightPage;
  amp3->columns = amp3->page.columns;
  amp3->ruler = amp3->columns.entries[0];
}

void amp3EmitLayout(const char* name) {
  // Noted before amp3UsePageOf replaces them, so that amp3EmitColumns can tell whether the columns
  // changed.
  AmiColumns old = amp3->columns;
  amp3LoadLayout(name);
  // The page must be current before the columns are emitted, as their outer spacing is worked out
  // from its width and margins.
  amp3UsePageOf(amp3->layout);
  amp3EmitPageSetup(&amp3->page);
  amp3EmitColumns(old);
  amp3ResetToBodyText();
  // A header's text may change layouts until its context is restored: the
  // frames and flags are this layout's copy.
  AmiLayoutBlock layout = amp3->layout;
  emitHeadersFooters(GROUP_HEADER, layout.headerRight, layout.headerLeft, layout.flags & AMI_LAYOUT_EMPTY_HEADER);
  emitHeadersFooters(GROUP_FOOTER, layout.footerRight, layout.footerLeft, layout.flags & AMI_LAYOUT_EMPTY_FOOTER);
}

// Emits the change from the old columns to the current ones, or nothing if they agree. While a
// column section is open, the entries are compared whole, so a different tab stop in a column's
// ruler is a change too. With none open, an equal count is enough.
void amp3EmitColumns(const AmiColumns& old) {
  const AmiColumns& now = amp3->columns;
  if (now.count == old.count &&
      (amp3->openColumnSections == 0 ||
       std::memcmp(now.entries, old.entries, sizeof(AmiColumnEntry) * size_t(now.count)) == 0))
    return;
  // The open section is closed before another begins. A single column needs no section, so the
  // work ends there.
  if (amp3->openColumnSections > 0) {
    --amp3->openColumnSections;
    recEmit(EMIT_SECTION_BREAK);
  }
  if (now.count <= 1) return;
  const AmiPageRecord& page = amp3->page;
  TableColumn cells[AMP3_MAX_COLUMNS] = {};
  for (int16_t i = 0; i < now.count; ++i) {
    const AmiColumnEntry& c = now.entries[i];
    cells[i].width = static_cast<int16_t>(c.right - c.left);
    // The gap between two columns is shared equally by them, and the outer ones reach to the
    // margins. On a page 12240 wide with margins of 1440, columns 1440 to 5760 and 6480 to 10800
    // are each 4320 wide, with 360 on the inner sides and 0 on the outer.
    cells[i].spaceBefore =
        static_cast<int16_t>(i == 0 ? c.left - page.marginLeft : (c.left - now.entries[i - 1].right) / 2);
    cells[i].spaceAfter = static_cast<int16_t>(i == now.count - 1 ? page.width - page.marginRight - c.right
                                                                  : (now.entries[i + 1].left - c.right) / 2);
  }
  recEmitTableRow(1, now.count, cells);
  ++amp3->openColumnSections;
}
