// The document loop: every byte of the document area is text or a function
// code. Characters go out, groups go to their handlers, fixed-length codes
// are applied or skipped; a convert command returns once a paragraph has put
// out text. A reduced loop reads the codes of the prefix's styles.
#include <algorithm>
#include <cstdint>

#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/common/wp_progress.h"
#include "readers/wordperfect/common/wp_units.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

namespace {

// The read position is the file position of the next unread byte.
void progress() {
  if (rdrProgressCallback() == nullptr) return;
  const Wpf6Input& in = wpf6.in;
  rdrReportProgress(wpProgressPercent(in.readPos, in.documentStart, in.fileSize));
}

// Ends whatever the document left open, so that its group closes last.
void endDocument() {
  if (wpf6.paraOpen) wpf6EndParagraph();
  if (wpf6.table.tableOpen || wpf6.table.rowOpen || wpf6.table.cellOpen > 0) wpf6TableEnd();
  recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  wpf6.finished = true;
}

void putCharacter(int16_t c) {
  wpf6BeginParagraph();
  wpf6.lastChar = c;
  wpf6PutChar(c);
}

// The characters of the default set that stand for themselves.
constexpr uint8_t TEXT_FIRST = 0x21;
constexpr uint8_t TEXT_LAST = 0x7E;

// The characters that follow in the input, while each would only go out:
// one run, its checks made once. The count taken, 0 for none.
int32_t takeTextRun() {
  if (wpf6.ignoring || wpf6.dropPeriod || !wpf6TextGoesStraightOut()) return 0;
  const uint8_t* at;
  int32_t n = wpf6PeekBuffered(&at);
  int32_t k = 0;
  while (k < n && at[k] >= TEXT_FIRST && at[k] <= TEXT_LAST) ++k;
  if (k == 0) return 0;
  wpf6.lastChar = at[k - 1];
  wpf6PutText(at, k);
  wpf6TakeBuffered(k);
  return k;
}

// Single-byte codes 0x7F to 0xCF, the paragraph begun. True when the code
// ended the paragraph.
bool singleByteCode(int code) {
  switch (code) {
    case 0x80:
    case 0x81:
    case 0xCE:
    case 0xCF: putCharacter(' '); return false;
    case 0x84: putCharacter('-'); return false;
    case 0xB4:
    case 0xB5:
    case 0xB7: recEmit(EMIT_PAGE_BREAK); return false;
    case 0xBA:
    case 0xCD:
      putCharacter(' ');
      ++wpf6.pageBreaks;
      return false;
    case 0xBD:
    case 0xBE:
    case 0xBF: wpf6TableEnd(); return false;
    case 0xCC:
      if (wpf6.suppressed) return false;
      wpf6.lastChar = WPF6_CR;
      wpf6PutChar(WPF6_CR);
      wpf6EndParagraph();
      return true;
    default: return false;
  }
}

// Groups 0xD0 to 0xE0 inside a text run and from the convert loop. True
// when the group ended the paragraph.
bool group(int lead, int16_t count) {
  switch (lead) {
    case WP6_EOL_GROUP: return wpf6EndOfLine() != 0;
    case WP6_PAGE_GROUP: wpf6PageGroup(); return false;
    case WP6_COLUMN_GROUP: wpf6MarginGroup(); return false;
    case WP6_PARAGRAPH_GROUP: wpf6ParagraphGroup(); return false;
    case WP6_CHARACTER_GROUP: wpf6CharacterGroup(); return false;
    case WP6_HEADER_FOOTER_GROUP: wpf6HeaderFooter(); return false;
    case WP6_NOTE_GROUP: wpf6Note(); return false;
    case WP6_FIELD_GROUP: wpf6FieldGroup(); return false;
    case WP6_STYLE_GROUP: wpf6StyleGroup(count); return false;
    case WP6_BOX_GROUP: wpf6Box(); return false;
    case WP6_TAB_GROUP: wpf6TabGroup(count); return false;
    default: wpf6SkipCode(lead); return false;
  }
}

// 0xF0 to 0xF3, the same in both loops.
void fixedCode(int lead) {
  switch (lead) {
    case WP6_EXTENDED_CHAR: wpf6ExtendedChar(); break;
    case WP6_IGNORE_TOGGLE: wpf6IgnoreToggle(); break;
    case WP6_ATTRIBUTE_ON:
      wpf6AttributeOn(wpf6NextByte());
      wpf6NextByte();
      break;
    case WP6_ATTRIBUTE_OFF:
      wpf6AttributeOff(wpf6NextByte());
      wpf6NextByte();
      break;
    default: wpf6SkipCode(lead); break;
  }
}

}  // namespace

int16_t wpf6ReadNext(void* /*pointer*/) {
  if (wpf6.finished) return 0;
  progress();
  for (;;) {
    int b = wpf6NextByte();
    if (b < 0) {
      endDocument();
      return 0;
    }
    if (wpf6.ignoring && b != WP6_IGNORE_TOGGLE) {
      wpf6SkipCode(b);
      continue;
    }
    if (b >= WP6_GROUP_FIRST && b <= 0xE2) {
      if (b == 0xD5 || b == 0xD8 || b == 0xD9 || b == 0xDB || b == 0xDC || b == 0xDE || b >= 0xE1)
        wpf6SkipCode(b);
      else
        group(b, b == WP6_TAB_GROUP ? wpf6.lastRunCount : int16_t{0});
      continue;
    }
    if (b >= 0xF0) {
      fixedCode(b);
      continue;
    }
    wpf6UnreadByte(b);
    int16_t count = wpf6TextRun();
    wpf6.lastRunCount = count;
    bool atEnd = wpf6AtEnd();
    if (count == 0 && atEnd) {
      endDocument();
      return 0;
    }
    if (count > 0 && !atEnd) return 0;
  }
}

int16_t wpf6TextRun() {
  int first = wpf6NextByte();
  if (first < 0) return 0;
  wpf6UnreadByte(first);
  int16_t count = 0;
  bool done = false;
  while (!done) {
    if (int32_t taken = takeTextRun()) {
      count = static_cast<int16_t>(std::min<int32_t>(count + taken, INT16_MAX));
      continue;
    }
    int b = wpf6NextByte();
    if (b < 0) break;
    if (wpf6.ignoring && b != WP6_IGNORE_TOGGLE) {
      wpf6SkipCode(b);
      continue;
    }
    if (b <= 0x20) {
      wpf6BeginParagraph();
      wpf6LowChar(b);
    } else if (b <= 0x7E) {
      if (wpf6.dropPeriod && b == '.') {
        wpf6.dropPeriod = false;
        continue;
      }
      putCharacter(static_cast<int16_t>(b));
      if (count < INT16_MAX) ++count;
    } else if (b <= 0xCF) {
      wpf6BeginParagraph();
      done = singleByteCode(b);
    } else if (b <= WP6_TAB_GROUP) {
      done = group(b, count) && b == WP6_EOL_GROUP;
    } else if (b <= WP6_GROUP_LAST) {
      wpf6SkipCode(b);
    } else {
      fixedCode(b);
    }
  }
  if (!done) wpf6EndParagraph();
  return count;
}

void wpf6LowChar(int byte) {
  int16_t c = static_cast<int16_t>(chrTranslate(byte, CHRSET_WP6_LOW));
  if (c == 0) c = '_';
  wpf6.lastChar = c;
  wpf6PutChar(c);
}

void wpf6ExtendedChar() {
  int number = wpf6NextByte() & 0xFF;
  int set = wpf6NextByte() & 0xFF;
  wpf6NextByte();  // the closing 0xF0
  // The WordPerfect sets are indexed by the character number + 1.
  int16_t c;
  switch (set) {
    case 0: c = static_cast<int16_t>(number); break;
    case 1: c = static_cast<int16_t>(chrTranslate(number + 1, CHRSET_WP_SET1)); break;
    case 4: c = static_cast<int16_t>(chrTranslate(number + 1, CHRSET_WP_SET4)); break;
    default: c = '_'; break;
  }
  // A character the output cannot hold as one byte has no equivalent.
  if (c == 0 || c > 0xFF) c = '_';
  putCharacter(c);
}

void wpf6AttributeOn(int number) {
  const WpAttribute* a = wpAttribute(number);
  if (a == nullptr) return;
  if (a->sizeBit != 0) {
    wpf6.charChanged = true;
    if (!wpf6.paraStyleApplied) wpf6.baseSizeBits |= a->sizeBit;
    wpf6.curSizeBits |= a->sizeBit;
    return;
  }
  uint32_t bit = number == 14 ? wpf6.underlineBit : a->charBit;
  wpf6SetProperty(EMIT_ATTR_ON, static_cast<int32_t>(bit));
}

void wpf6AttributeOff(int number) {
  const WpAttribute* a = wpAttribute(number);
  if (a == nullptr) return;
  if (a->sizeBit != 0) {
    wpf6.charChanged = true;
    if (!wpf6.paraStyleApplied) wpf6.baseSizeBits &= static_cast<uint16_t>(~a->sizeBit);
    wpf6.curSizeBits &= static_cast<uint16_t>(~a->sizeBit);
    return;
  }
  uint32_t bit = number == 14 ? wpf6.underlineBit : a->charBit;
  wpf6SetProperty(EMIT_ATTR_OFF, static_cast<int32_t>(bit));
}

void wpf6StyleAttributeOn(int number) {
  const WpAttribute* a = wpAttribute(number);
  if (a == nullptr || a->sizeBit != 0) return;
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(number == 14 ? wpf6.underlineBit : a->charBit));
}

void wpf6StyleAttributeOff(int number) {
  const WpAttribute* a = wpAttribute(number);
  if (a == nullptr || a->sizeBit != 0) return;
  recEmit(EMIT_ATTR_OFF, static_cast<int32_t>(number == 14 ? wpf6.underlineBit : a->charBit));
}

void wpf6IgnoreToggle() {
  int type = wpf6NextByte();
  wpf6ReadWord();
  wpf6NextByte();  // the closing 0xF1
  if (type == 0)
    wpf6.ignoring = true;
  else if (type == 1)
    wpf6.ignoring = false;
}

void wpf6SkipThrough(int lead) {
  for (;;) {
    int b = wpf6NextByte();
    if (b < 0) return;
    wpf6SkipCode(b);
    if (b == lead) return;
  }
}

void wpf6ReadStyleCodes() {
  for (;;) {
    int b = wpf6NextByte();
    if (b < 0) return;
    switch (b) {
      case WP6_PAGE_GROUP: wpf6PageGroup(); break;
      case WP6_COLUMN_GROUP: wpf6MarginGroup(); break;
      case WP6_PARAGRAPH_GROUP: wpf6ParagraphGroup(); break;
      case WP6_CHARACTER_GROUP: wpf6CharacterGroup(); break;
      case WP6_TAB_GROUP: wpf6TabGroup(0); break;
      case WP6_ATTRIBUTE_ON:
        wpf6StyleAttributeOn(wpf6NextByte());
        wpf6NextByte();
        break;
      case WP6_ATTRIBUTE_OFF:
        wpf6StyleAttributeOff(wpf6NextByte());
        wpf6NextByte();
        break;
      default: wpf6SkipCode(b); break;
    }
  }
}

bool wpf6CodesHaveParaGroup(const uint8_t* buffer, int32_t length) {
  bool found = false;
  int32_t i = 0;
  while (i < length) {
    uint8_t lead = buffer[i];
    if (lead < WP6_GROUP_FIRST || lead == 0xFF) {
      ++i;
    } else if (lead <= WP6_GROUP_LAST) {
      if (lead == WP6_COLUMN_GROUP || lead == WP6_PARAGRAPH_GROUP || lead == WP6_TAB_GROUP) found = true;
      int32_t size = i + 3 < length ? le16(buffer + i + 2) : 0;
      i += size > 0 ? size : 1;  // a size of 0 still moves on
    } else {
      i += 1 + wpf6CodeLength(lead);
    }
  }
  return found;
}
