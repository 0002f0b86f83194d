// The convert command: the loop over the structured fields after the head,
// the text units and the bytes of their text.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/other/rftdr/rftdr.h"

namespace {

constexpr int16_t TAB_CHARACTER = 9;
constexpr int16_t BLANK = ' ';
constexpr int16_t HYPHEN = '-';

// Types that end the document where a field should stand: nothing, blanks
// in either code, or what is read past the end.
bool endsDocument(uint16_t type) { return type == 0 || type == 0x2020 || type == 0x4040 || type == 0xFFFF; }

bool isHeaderOrFooter(uint16_t type) { return type >= RFT_FIELD_HEADER_ALL && type <= RFT_FIELD_FOOTER_LEFT; }

void useFormatUnit(uint8_t unit) {
  rftd.unitInForce = unit;
  rftdLoadFormat();
  rftdEmitFormat();
}

// A note text met in the main text was converted at its reference already.
void noteText() {
  rftdReadField(RFT_FIELD_NOTE_TEXT, nullptr);
  uint8_t id[RFTD_NOTE_ID_SIZE];
  std::copy(rftd.lastNoteId, rftd.lastNoteId + RFTD_NOTE_ID_SIZE, id);
  if (!rftdNoteIdKnown(id)) return;
  for (uint16_t t = rftdPeekField(); t != RFT_FIELD_NOTE_END && t != 0; t = rftdPeekField()) rftdReadField(t, nullptr);
  rftdRemoveNoteId(id);
}

void tab() {
  rftdBeginParagraph();
  if (rftd.tabIndex < INT16_MAX) ++rftd.tabIndex;
  rftdPutChar(TAB_CHARACTER);
}

// The paragraph's left edge moves to the next stop of the format unit in
// force; a stop past the unit's tabs moves nothing.
void indentTab() {
  // Begun first: a paragraph begins with its format's own indents, which
  // would undo the indent at its start.
  rftdBeginParagraph();
  const RftFormat& unit = rftd.units[rftd.unitInForce];
  int32_t stop = int32_t{rftd.tabIndex} + 1;
  if (stop >= 0 && stop < unit.tabCount) recEmit(EMIT_LEFT_INDENT, unit.tabs[stop].position);
  tab();
}

bool keepSpaces() { return rftd.current.alignment != RFT_ALIGN_CENTRE; }

// A byte the chunk loop only shows, spaces being kept: any but the codes
// with a meaning of their own.
bool shownOnly(uint8_t c) {
  switch (c) {
    case RFT_NUL:
    case RFT_FORM_FEED:
    case RFT_TAB:
    case RFT_REQUIRED_RETURN:
    case RFT_SUPERSCRIPT:
    case RFT_NEW_LINE:
    case RFT_WORD_UNDERSCORE:
    case RFT_CONTROL_PREFIX:
    case RFT_SUBSCRIPT:
    case RFT_INDENT_TAB:
    case RFT_PAGE_END: return false;
    default: return true;
  }
}

// What such a byte shows as: a space of any kind a blank, the syllable
// hyphen a hyphen, a character through the character table.
uint8_t shownAs(uint8_t c, int16_t table) {
  switch (c) {
    case RFT_SPACE:
    case RFT_REQUIRED_SPACE:
    case RFT_NUMERIC_SPACE: return BLANK;
    case RFT_SYLLABLE_HYPHEN: return HYPHEN;
    default: return static_cast<uint8_t>(rftdTranslateChar(c, table));
  }
}

// The table of shownAs for the character table in force, made again when
// that changes.
const uint8_t* runTable() {
  RftdState& s = rftd;
  if (s.runTableOf != s.charTable) {
    for (int c = 0; c < CHRSET_TABLE_SIZE; ++c) s.runTable[c] = shownAs(static_cast<uint8_t>(c), s.charTable);
    s.runTableOf = s.charTable;
  }
  return s.runTable;
}

// After a character (spaces are kept from it on), the bytes the text
// buffer holds that are only shown go out in one run, while the unit
// lasts and before the position where reading stops. Counts them, and
// answers the last byte taken.
uint8_t takeTextRun(uint8_t last, int32_t* counted) {
  const uint8_t* at;
  int64_t room = std::min<int64_t>(rftdBufferedText(&at), int64_t{rftd.currentEnd} - rftdTextPosition() - 1);
  int32_t n = 0;
  while (n < room && shownOnly(at[n])) ++n;
  if (n == 0) return last;
  rftdPutText(at, n, runTable());
  rftdTakeText(n);
  *counted += n;
  return at[n - 1];
}

}  // namespace

int16_t rftdReadNext([[maybe_unused]] void* pointer) {
  rftdProgress();
  int16_t r = rftdTextUnitLoop();
  if (r >= 0 && rftdAtEnd()) {
    rftdEndParagraph();
    recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  }
  return r;
}

int16_t rftdTextUnitLoop() {
  RftdState& s = rftd;
  for (;;) {
    uint16_t t = s.text.inProgress ? uint16_t{RFT_FIELD_TEXT} : rftdPeekField();
    bool stop = false;
    if (endsDocument(t)) {
      rftdSeek(s.currentEnd);
      stop = true;
    } else if (isHeaderOrFooter(t)) {
      rftdHeaderFooter();
      stop = !s.inNote;
    } else {
      switch (t) {
        case RFT_FIELD_NOTE_TEXT: noteText(); break;
        case RFT_FIELD_NOTE_END:
          rftdReadField(t, nullptr);
          stop = s.paraOpen == 0;
          break;
        case RFT_FIELD_PAGE_FORMAT: {
          int32_t n = 0;
          rftdReadField(t, &n);
          rftdParseFormatUnit(&s.current, s.payload, n);
          rftdSkipPageFields();
          if (s.pageCounter < INT16_MAX) ++s.pageCounter;
          stop = !s.inNote && s.paraOpen == 0;
          break;
        }
        case RFT_FIELD_USE_PRIMARY:
        case RFT_FIELD_USE_PRIMARY_AGAIN:
          rftdReadField(t, nullptr);
          useFormatUnit(0);
          break;
        case RFT_FIELD_USE_ALTERNATE:
          rftdReadField(t, nullptr);
          useFormatUnit(1);
          break;
        case RFT_FIELD_PAGE_A:
        case RFT_FIELD_PAGE_B:
          rftdSkipPageFields();
          stop = !s.inNote && s.paraOpen == 0;
          break;
        case RFT_FIELD_TEXT: {
          int16_t r = rftdTextUnit();
          if (s.inNote)
            // A note's text is its run of text units.
            stop = !s.text.inProgress && rftdPeekField() != RFT_FIELD_TEXT;
          else if (r != 0)
            stop = s.paraOpen == 0;
          break;
        }
        default:
          rftdReadField(t, nullptr);
          stop = s.paraOpen == 0;
          break;
      }
    }
    if (stop || rftdAtEnd()) return 0;
  }
}

int16_t rftdTextUnit() {
  RftdTextState& t = rftd.text;
  if (!t.inProgress) {
    uint16_t length = rftdReadWordBE();
    rftdReadWordBE();
    rftdReadByte();
    t.bytesLeft = std::max<int32_t>(int32_t{length} - RFTD_FIELD_HEADER, 0);
    rftdEmptyTextBuffer();
    t.inProgress = true;
  }
  int16_t r = 0;
  while (r == 0 && t.bytesLeft > 0) r = rftdTextChunk();
  if (t.bytesLeft <= 0) t.inProgress = false;
  return r;
}

int16_t rftdTextChunk() {
  RftdState& s = rftd;
  bool keep = keepSpaces();
  int32_t counted = 0;
  int16_t control = 0;
  uint8_t previous = 0;
  bool done = false;
  while (!done && s.text.bytesLeft > 0) {
    // Nothing at or past the end of what is read is text: a unit that
    // starts there (a file cut right after its field's head) gives none.
    if (rftdTextPosition() >= s.currentEnd) {
      s.text.bytesLeft = 0;
      rftdEndParagraph();
      break;
    }
    uint8_t c = rftdTextByte();
    switch (c) {
      case RFT_NUL:
      case RFT_FORM_FEED: break;
      case RFT_TAB: tab(); break;
      case RFT_REQUIRED_RETURN:
        rftdBeginParagraph();
        rftdEndParagraph();
        s.tabIndex = 0;
        ++counted;
        done = true;
        break;
      case RFT_SUPERSCRIPT:
        rftdBeginBareParagraph();
        rftdAttr(ATTR_SUPERSCRIPT, RFTD_ATTR_STEP);
        break;
      case RFT_NEW_LINE:
        rftdBeginParagraph();
        if (previous != RFT_SPACE) {
          rftdPutChar(BLANK);
          ++counted;
        }
        break;
      case RFT_WORD_UNDERSCORE:
        rftdBeginParagraph();
        rftdAttr(ATTR_WORD_UNDERLINE, RFTD_ATTR_STEP);
        break;
      case RFT_CONTROL_PREFIX:
        if (int16_t a = rftdControl()) {
          control = a;
          done = true;
        }
        keep = keepSpaces();
        break;
      case RFT_SUBSCRIPT:
        rftdBeginParagraph();
        rftdAttr(ATTR_SUBSCRIPT, RFTD_ATTR_STEP);
        break;
      case RFT_INDENT_TAB: indentTab(); break;
      case RFT_PAGE_END:
        recEmit(EMIT_PAGE_BREAK);
        done = true;
        break;
      case RFT_SPACE:
      case RFT_REQUIRED_SPACE:
      case RFT_NUMERIC_SPACE:
        rftdBeginParagraph();
        if (keep) {
          rftdPutChar(BLANK);
          ++counted;
        }
        break;
      case RFT_SYLLABLE_HYPHEN:
        rftdBeginParagraph();
        rftdPutChar(HYPHEN);
        ++counted;
        break;
      default:
        rftdBeginParagraph();
        rftdPutChar(rftdTranslateChar(c, s.charTable));
        ++counted;
        keep = true;
        c = takeTextRun(c, &counted);
        break;
    }
    previous = c;
    // A text unit that runs past the end of what is read now ends there.
    if (rftdTextPosition() >= s.currentEnd) {
      s.text.bytesLeft = 0;
      rftdEndParagraph();
      break;
    }
  }
  if (s.text.bytesLeft <= 0 && s.inHeaderFooter) rftdEndParagraph();
  if (control != 0) return control;
  return static_cast<int16_t>(std::min<int32_t>(counted, INT16_MAX));
}
