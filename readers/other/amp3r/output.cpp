// What reaches the record stream: the text, one character at a time, and
// whole property sets when a paragraph begins. Paragraphs begin lazily, at
// their first character or the first markup that needs one.
#include "framework/common/chrset.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/amp3r/amp3r.h"
#include "readers/wordperfect/common/wp6_shared.h"

namespace {

constexpr int32_t AMI_WHITE = 0x00FFFFFF;

// The character attributes in the order they are switched on; of the
// underlines only the first that is set.
constexpr uint32_t AMI_UNDERLINES[] = {ATTR_DOUBLE_UNDERLINE, ATTR_UNDERLINE, ATTR_WORD_UNDERLINE};
constexpr uint32_t AMI_ATTRIBUTE_ORDER[] = {ATTR_ITALIC, ATTR_BOLD,      ATTR_STRIKETHROUGH, ATTR_SMALL_CAPS,
                                            ATTR_CAPS,   ATTR_SUBSCRIPT, ATTR_SUPERSCRIPT};

}  // namespace

void amp3MakeCharTable() {
  // Body text is Windows ANSI already; only a NUL changes.
  for (int c = 0; c < 256; ++c) amp3->ansi[c] = static_cast<uint8_t>(chrTranslate(c, CHRSET_ANSI));
}

void amp3EmitChar(int16_t character) {
  amp3BeginParagraph();
  recEmitChar(amp3->ansi[character & 0xFF]);
}

void amp3BeginParagraph() {
  if (amp3->paraOpen) return;
  recEmit(EMIT_PARA_BEGIN);
  amp3EmitParaProps(&amp3->para);
  amp3EmitCharProps(&amp3->chars);
  amp3->paraOpen = 1;
}

void amp3EndParagraph() {
  if (!amp3->paraOpen) return;
  recEmitChar(AMP3_CR);
  recEmit(EMIT_PARA_END);
  amp3->paraOpen = 0;
}

void amp3EndParagraphBare() {
  if (!amp3->paraOpen) return;
  recEmit(EMIT_PARA_END);
  amp3->paraOpen = 0;
}

void amp3EmitTabs(const ParaProps* para) { wpf6EmitTabList(para); }

void amp3EmitParaProps(const ParaProps* para) {
  recEmit(EMIT_ALIGN, para->alignment);
  recEmit(EMIT_FIRST_INDENT, para->firstIndent);
  recEmit(EMIT_LEFT_INDENT, para->leftIndent);
  recEmit(EMIT_RIGHT_INDENT, para->rightIndent);
  recEmit(EMIT_LINE_HEIGHT, para->lineHeight);
  recEmit(EMIT_LINE_SPACING, para->lineSpacing);
  recEmit(EMIT_SPACE_BEFORE, para->spaceBefore);
  recEmit(EMIT_SPACE_AFTER, para->spaceAfter);
  recEmitStruct(EMIT_BORDERS, &para->borders);
  amp3EmitTabs(para);
}

void amp3EmitCharProps(const CharProps* chars) {
  recEmit(EMIT_SIZE, chars->size);
  recEmit(EMIT_FONT, chars->font);
  recEmit(EMIT_COLOR, chars->color);
  recEmit(EMIT_BACK_COLOR, AMI_WHITE);
  recEmit(EMIT_ATTR_OFF, -1);
  uint32_t bits = chars->attributes;
  for (uint32_t underline : AMI_UNDERLINES) {
    if (!(bits & underline)) continue;
    recEmit(EMIT_ATTR_ON, static_cast<int32_t>(underline));
    break;
  }
  for (uint32_t attribute : AMI_ATTRIBUTE_ORDER)
    if (bits & attribute) recEmit(EMIT_ATTR_ON, static_cast<int32_t>(attribute));
}

void amp3EmitGroupBegin(int16_t kind) {
  if (int16_t r = recEmit(EMIT_GROUP_BEGIN, kind)) rdrThrow(r);
}

void amp3EmitGroupEnd(int16_t kind) { recEmit(EMIT_GROUP_END, kind); }

void amp3EmitPages(int16_t pages) {
  int16_t words[2] = {pages, amp3->pageCounter};
  recEmitWords(EMIT_HF_PAGES, words);
}
