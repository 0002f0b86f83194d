// The body and every nested text: paragraphs separated by empty lines, each
// opened by an optional style prefix "@name@", with markup in angle
// brackets. A nested text (a note, a header, a frame's text, a cell) ends at
// a ">" of its own and saves and restores what it changes.
#include <cstring>

#include "framework/reader/dispatch.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

void beginStyled(const char* name) {
  amp3LoadTag(name);
  amp3BeginParagraph();
  amp3ApplyStyle();
}

// "@name@": the tag to apply. A name runs to 13 characters; the rest of a
// longer one, its closing "@" included, is read as text.
void paragraphStyle(AmiTextReader& r) {
  int16_t c = amp3NextChar(r);
  if (c != '@') {
    amp3PushBack(r, c);
    if (c != '>') beginStyled(AMI_BODY_TEXT);
    return;
  }
  c = amp3NextChar(r);
  if (c == '@') {
    beginStyled(AMI_BODY_TEXT);
    amp3EmitChar('@');
    return;
  }
  char name[AMP3_NAME_SIZE];
  int length = 0;
  for (; c != '@'; c = amp3NextChar(r)) {
    if (length == AMP3_NAME_SIZE - 1) break;  // the fourteenth character is dropped
    if (c == '<') {
      int16_t v = amp3StyleNameChar(r);
      if (v > 0) name[length++] = static_cast<char>(v);
    } else {
      name[length++] = static_cast<char>(c);
    }
  }
  name[length] = '\0';
  beginStyled(name);
}

// A single line end inside a paragraph joins its lines with nothing
// between them; an empty line ends the paragraph.
void paragraphText(AmiTextReader& r) {
  for (;;) {
    int16_t c = amp3NextChar(r);
    if (c == AMP3_CR) {
      amp3PushBack(r, c);
      amp3SkipLine(r);
      int16_t next = amp3NextChar(r);
      if (next != AMP3_CR) {
        amp3PushBack(r, next);
        continue;
      }
      amp3SkipLine(r);
      amp3BeginParagraph();
      if (!amp3->inCell) amp3EndParagraph();
      return;
    }
    if (c == '<') {
      if (amp3Markup(r) == 1) return;
    } else if (c == '>') {
      amp3PushBack(r, c);
      amp3EndParagraph();
      return;
    } else {
      amp3EmitChar(c);
    }
  }
}

}  // namespace

void amp3ConvertBody(AmiTextReader& reader) {
  for (;;) {
    int16_t c = amp3RawChar(reader);
    if (reader.endFlag != 0 || c == '>' || c == AMP3_EOF_MARK) return;
    amp3PushBack(reader, c);
    amp3Progress(reader);
    amp3ConvertParagraph(reader);
  }
}

void amp3ConvertBlock(AmiTextReader& reader) {
  for (int16_t c = amp3NextChar(reader); c != '>'; c = amp3NextChar(reader)) {
    amp3PushBack(reader, c);
    amp3ConvertParagraph(reader);
  }
}

void amp3ConvertParagraph(AmiTextReader& reader) {
  // A cell's paragraphs end with their CR only when another follows.
  if (amp3->inCell && amp3->paraOpen) amp3EndParagraph();
  paragraphStyle(reader);
  int16_t c = amp3NextChar(reader);
  if (c == '>') {
    amp3PushBack(reader, c);
    return;
  }
  if (c == AMP3_CR) {
    amp3SkipLine(reader);
    amp3BeginParagraph();
    if (!amp3->inCell) amp3EndParagraph();
  } else {
    amp3PushBack(reader, c);
    paragraphText(reader);
  }
  // Every paragraph starts again from "Body Text".
  amp3CharPropsFromTag(AMI_BODY_TEXT, &amp3->chars);
  amp3->ruler = amp3->page.columns.entries[0];
  amp3ParaPropsAndTabs(AMI_BODY_TEXT, &amp3->para);
}

void amp3SaveContext(AmiContext* context) {
  context->para = amp3->para;
  context->chars = amp3->chars;
  context->page = amp3->page;
  context->columns = amp3->columns;
  context->styleFont = amp3->styleFont;
  context->styleSize = amp3->styleSize;
  context->styleColour = amp3->styleColour;
  context->ruler = amp3->ruler;
  context->indents = amp3->indents;
  std::strcpy(context->layoutName, amp3->layout.name);
  context->paraOpen = amp3->paraOpen;
  amp3->paraOpen = 0;
}

void amp3RestoreContext(const AmiContext* context) {
  amp3->para = context->para;
  amp3->chars = context->chars;
  amp3->page = context->page;
  amp3->columns = context->columns;
  amp3->styleFont = context->styleFont;
  amp3->styleSize = context->styleSize;
  amp3->styleColour = context->styleColour;
  amp3->ruler = context->ruler;
  amp3->indents = context->indents;
  amp3->paraOpen = context->paraOpen;
  amp3LoadLayout(context->layoutName);
}
