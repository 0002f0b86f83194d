// Frames: text frames, pictures and tables placed on the page, each a
// "[frm]" section of the header. A frame is anchored at a point of the body
// ("<:A", "<:t") or free; free ones follow the body. A text frame's text
// becomes ordinary paragraphs, with a change of columns when the frame has
// columns of its own.
#include <cstring>

#include "framework/reader/dispatch.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

// Border side bits of a frame, and which of the block's border flags each
// of its four border flags sets.
constexpr int16_t AMI_SIDES_ALL = 0x1;
constexpr int16_t AMI_SIDE_LEFT = 0x2;
constexpr int16_t AMI_SIDE_RIGHT = 0x4;
constexpr int16_t AMI_SIDE_TOP = 0x8;
constexpr int16_t AMI_SIDE_BOTTOM = 0x10;
constexpr int16_t AMI_BORDER_FLAG_BITS[4] = {0x2, 0x1, 0x8, 0x4};

// The rest of the line and the lines after it, through the first empty one.
void skipThroughEmptyLine(AmiTextReader& r) {
  amp3SkipLine(r);
  for (;;) {
    int16_t c = amp3NextChar(r);
    if (c == AMP3_LF) return;
    amp3SkipLine(r);
    if (c == AMP3_CR) return;
  }
}

}  // namespace

void amp3ReadFrameRecord(AmiFrameRecord* record, AmiTextReader& r) {
  std::memset(record, 0, sizeof *record);
  amp3SkipNumberLines(r, 1);
  record->flags = amp3ReadLongLine(r);
  record->left = amp3ReadNumberLine(r);
  record->top = amp3ReadNumberLine(r);
  record->right = amp3ReadNumberLine(r);
  record->bottom = amp3ReadNumberLine(r);
  record->borderSides = amp3ReadNumberLine(r);
  amp3SkipNumberLines(r, 2);
  record->lineStyle = amp3ReadShort(r);
  for (int16_t& flag : record->borderFlags) flag = amp3ReadShort(r);
  amp3ReadShort(r);
  amp3ReadLong(r);  // 0 when the line ends before it
  amp3SkipLine(r);
  amp3ReadLongLine(r);
  amp3ReadLongLine(r);
  record->frameId = amp3ReadNumberLine(r);
  if (record->flags & AMI_FRAME_ANCHORED) {
    char name[AMP3_FONT_NAME_SIZE];
    amp3ReadToken(r, name, sizeof name);
    amp3ReadShort(r);
    amp3SkipLine(r);
    amp3ReadShort(r);
    amp3ReadShort(r);
    amp3SkipLine(r);
  }
  amp3ExpectSection(AMI_SECTION_FRMLAY, r);
  amp3ReadPageRecord(&record->inner, r);
  if (record->flags & AMI_FRAME_TEXT) {
    amp3ExpectSection(AMI_SECTION_TXT, r);
    record->textPosition = amp3SectionPosition(r);
  } else if (record->flags & AMI_FRAME_TABLE) {
    amp3ExpectSection(AMI_SECTION_TBL, r);
    record->tablePosition = amp3SectionPosition(r);
    for (int16_t& number : record->tableHeader) number = amp3ReadShort(r);
    amp3SkipLine(r);
  }
  record->file = r.file;
  record->present = 1;
}

void amp3LoadFrame(int16_t index) {
  AmiTextReader& r = amp3->loadReader;
  amp3ReaderPosition(r, amp3->frames[index].position, amp3->document);
  amp3RequireSection(AMI_SECTION_FRM, r);
  amp3ReadFrameRecord(&amp3->frame, r);
}

int16_t amp3FindAnchor(int16_t ordinal) {
  for (int16_t i = 0; i < amp3->frameCount; ++i)
    if (amp3->frames[i].anchored && amp3->frames[i].ordinal == ordinal) return i;
  rdrThrow(ERR_IO);
}

void amp3AnchoredFrame(AmiTextReader& reader) {
  int16_t index = amp3FindAnchor(amp3ReadShort(reader));
  amp3SkipMarkup(reader);
  amp3LoadFrame(index);
  // A nested frame loads frames of its own: this one is kept here.
  AmiFrameRecord frame = amp3->frame;
  if (frame.flags & AMI_FRAME_TEXT)
    amp3TextFrame(frame);
  else if (frame.flags & AMI_FRAME_PICTURE)
    amp3Picture(index, frame);
}

void amp3AnchoredTable(AmiTextReader& reader) {
  int16_t index = amp3FindAnchor(amp3ReadShort(reader));
  amp3SkipMarkup(reader);
  amp3LoadFrame(index);
  AmiFrameRecord frame = amp3->frame;
  skipThroughEmptyLine(reader);
  amp3EndParagraph();
  amp3EmitTable(frame);
}

void amp3EmitFrames() {
  for (int16_t i = 0; i < amp3->frameCount; ++i) {
    if (amp3->frames[i].anchored) continue;
    amp3LoadFrame(i);
    AmiFrameRecord frame = amp3->frame;
    if (frame.flags & AMI_FRAME_TABLE) {
      amp3EmitTable(frame);
    } else if (frame.flags & AMI_FRAME_TEXT) {
      amp3TextFrame(frame);
    } else if ((frame.flags & AMI_FRAME_PICTURE) && !(frame.flags & AMI_FRAME_NOT_FREE)) {
      amp3BeginParagraph();
      amp3Picture(i, frame);
      amp3EndParagraph();
    }
  }
}

void amp3FrameBorders(const AmiFrameRecord& frame, BorderBlock* borders) {
  if (!(frame.flags & AMI_FRAME_BORDERS)) return;
  uint8_t kind = amp3LineKind(frame.lineStyle);
  int16_t sides = frame.borderSides;
  if (sides & AMI_SIDES_ALL) {
    for (uint8_t& k : borders->kinds) k = kind;
  } else {
    if (sides & AMI_SIDE_TOP) borders->kinds[0] = kind;
    if (sides & AMI_SIDE_LEFT) borders->kinds[1] = kind;
    if (sides & AMI_SIDE_BOTTOM) borders->kinds[2] = kind;
    if (sides & AMI_SIDE_RIGHT) borders->kinds[3] = kind;
  }
  int16_t flags = 0;
  for (int i = 0; i < 4; ++i)
    if (frame.borderFlags[i] != 0) flags = static_cast<int16_t>(flags | AMI_BORDER_FLAG_BITS[i]);
  borders->sides = flags;
}

void amp3TextFrame(const AmiFrameRecord& frame) {
  AmiNesting nesting;
  AmiColumns noted = amp3->columns;
  int16_t wasInFrame = amp3->inTextFrame;
  amp3->inTextFrame = 1;
  AmiTextReader text;
  amp3ReaderPosition(text, frame.textPosition, frame.file);
  amp3EndParagraph();
  AmiContext context;
  amp3SaveContext(&context);
  amp3->columns = frame.inner.columns;
  amp3->ruler = amp3->columns.entries[0];
  amp3EmitColumns(noted);
  // The frame's first paragraph begins with its borders; later ones start
  // again from "Body Text".
  amp3ResetToBodyText();
  amp3FrameBorders(frame, &amp3->para.borders);
  amp3ExpectSection(AMI_SECTION_TXT, text);
  amp3ConvertBlock(text);
  amp3EndParagraph();
  amp3RestoreContext(&context);
  amp3->inTextFrame = wasInFrame;
  amp3EmitColumns(frame.inner.columns);
}
