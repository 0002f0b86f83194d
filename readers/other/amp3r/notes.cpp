// Footnotes and the headers and footers placed in the body ("<:F", "<:H",
// "<:h"): nested texts in groups of their own, which end at their ">".
#include "framework/reader/emit.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

// The escape bits of a header's first character: 4 right pages, both 4 and
// 8 all pages.
constexpr int16_t AMI_HF_RIGHT = 0x4;
constexpr int16_t AMI_HF_ALL = 0x8;

int16_t pagesCode(int16_t a, bool hasText) {
  if ((a & AMI_HF_RIGHT) && (a & AMI_HF_ALL)) return hasText ? AMI_PAGES_ALL : AMI_PAGES_ALL_EMPTY;
  if (hasText) return (a & AMI_HF_RIGHT) ? AMI_PAGES_RIGHT : AMI_PAGES_LEFT;
  return (a & AMI_HF_RIGHT) ? AMI_PAGES_RIGHT_EMPTY : AMI_PAGES_LEFT_EMPTY;
}

// The header (footer) frame of the current layout whose columns give the
// ruler: for left pages the left page's when it has one, else the other.
const AmiFrameRecord& rulerFrame(int16_t group, int16_t pages) {
  const AmiLayoutBlock& l = amp3->layout;
  const AmiFrameRecord& right = group == GROUP_HEADER ? l.headerRight : l.footerRight;
  const AmiFrameRecord& left = group == GROUP_HEADER ? l.headerLeft : l.footerLeft;
  if (pages == AMI_PAGES_LEFT || pages == AMI_PAGES_LEFT_EMPTY) return left.present ? left : right;
  return right.present || !left.present ? right : left;
}

}  // namespace

void amp3Footnote(AmiTextReader& reader) {
  amp3NextChar(reader);
  amp3NextChar(reader);
  AmiNesting nesting;
  AmiContext context;
  amp3SaveContext(&context);
  amp3ResetToBodyText();
  amp3EmitGroupBegin(GROUP_FOOTNOTE);
  amp3ConvertBlock(reader);
  amp3EndParagraph();
  amp3EmitGroupEnd(GROUP_FOOTNOTE);
  amp3RestoreContext(&context);
}

void amp3HeaderFooter(AmiTextReader& reader, int16_t group) {
  AmiNesting nesting;
  AmiContext context;
  amp3SaveContext(&context);
  int16_t a = amp3NextChar(reader);
  if (a == '<') a = amp3EscapeValue(reader);
  amp3SkipLine(reader);
  int16_t b = amp3NextChar(reader);
  bool hasText = b != '>';
  int16_t pages = pagesCode(a, hasText);
  if (hasText) amp3PushBack(reader, b);

  amp3EmitGroupBegin(group);
  amp3EmitPages(pages);
  amp3->ruler = rulerFrame(group, pages).inner.columns.entries[0];
  amp3ResetToBodyText();
  if (hasText)
    amp3ConvertBlock(reader);
  else
    amp3BeginParagraph();
  amp3EndParagraph();
  amp3EmitGroupEnd(group);
  amp3RestoreContext(&context);
}
