// Open, convert and close: the whole document goes out in two calls. Open
// reads the header (styles, fonts, the first page layout with its headers
// and footers); the first convert-next emits the body, then every frame that
// no anchor placed in it, and ends the document group.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/amp3r/amp3r.h"

AmiReaderState* amp3 = nullptr;

namespace {

void setDefaultLayout(AmiLayoutBlock* layout) {
  std::memset(layout, 0, sizeof *layout);
  std::strcpy(layout->name, AMI_STANDARD);
  layout->flags = 1;
  AmiPageRecord& page = layout->rightPage;
  page.height = 15840;
  page.width = 12240;
  page.marginLeft = page.marginBottom = page.marginTop = page.marginRight = 1440;
  page.columns.count = 1;
  page.columns.entries[0].left = 1440;
  page.columns.entries[0].right = 10800;
  page.present = 1;
}

void setDefaultTag(AmiTagRecord* tag) {
  std::memset(tag, 0, sizeof *tag);
  std::strcpy(tag->name, AMI_BODY_TEXT);
  std::strcpy(tag->font, "Tms Rmn");
  tag->size = 240;
  tag->alignFlags = 0xE1;    // left
  tag->spacingFlags = 0x21;  // single
  tag->customSpacing = 273;
  tag->breakFlags = 4;
  tag->lineFlags = 8;  // no lines
  std::strcpy(tag->nextStyle, AMI_BODY_TEXT);
  tag->styleId = amp3->tagCount;
}

// The built-in layout "Standard" and tag "Body Text", for documents that
// lack them, and the page and columns of the first layout.
void amp3SetDefaults() {
  setDefaultLayout(&amp3->defaultLayout);
  setDefaultTag(&amp3->defaultTag);
  if (amp3FindName(amp3->tags, amp3->tagCount, AMI_BODY_TEXT) < 0) {
    amp3->tag = amp3->defaultTag;
    amp3EmitStyle();
  }
  amp3LoadLayout(AMI_STANDARD);
  amp3UsePageOf(amp3->layout);
}

void freeState() {
  if (amp3 == nullptr) return;
  amp3FreeReads(amp3->tags, amp3->tagCount);
  amp3FreeReads(amp3->layouts, amp3->layoutCount);
  if (amp3->styleSheet != 0) {
    if (amp3->styleSheetOpen) fileClose(amp3->styleSheet);
    memFree(amp3->styleSheet);
  }
  AmiReaderState* state = amp3;
  amp3 = nullptr;
  memFreeRecord(state);
}

}  // namespace

AmiNesting::AmiNesting() {
  if (amp3->nesting >= AMP3_MAX_NESTING) rdrThrow(ERR_DAMAGED);
  ++amp3->nesting;
}

AmiNesting::~AmiNesting() { --amp3->nesting; }

void amp3Work(int64_t count) {
  amp3->workLeft -= count;
  if (amp3->workLeft < 0) rdrThrow(ERR_DAMAGED);
}

int16_t amp3Open(SizedHandle file, [[maybe_unused]] void* pointer, int16_t topLevel) {
  freeState();
  if (topLevel) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  amp3 = memNewRecord<AmiReaderState>();
  if (amp3 == nullptr) rdrThrow(ERR_NO_MEMORY);
  amp3->document = file;
  int32_t size = fileSize(file);
  amp3->progressEnd = size;
  amp3->workLeft = AMP3_WORK_BASE + AMP3_WORK_PER_BYTE * (size > 0 ? size : 0);
  amp3MakeCharTable();

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  amp3FontId("Times New Roman");
  amp3ReadHeader();
  amp3SetDefaults();
  amp3->pageCounter = 0;
  amp3EmitLayout(AMI_STANDARD);
  return 0;
}

int16_t amp3ReadNext([[maybe_unused]] void* pointer) {
  amp3CharPropsFromTag(AMI_BODY_TEXT, &amp3->chars);
  amp3ParaPropsAndTabs(AMI_BODY_TEXT, &amp3->para);
  amp3ConvertBody(amp3->body);
  amp3EmitFrames();
  recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  amp3->progressEnd = amp3ReaderOffset(amp3->body);
  amp3Progress(amp3->body);
  return 0;
}

int16_t amp3Close(int16_t topLevel) {
  if (amp3 != nullptr && amp3->document != 0 && topLevel) fileClose(amp3->document);
  freeState();
  return 0;
}

void amp3Progress(const AmiTextReader& reader) {
  if (rdrProgressCallback() == nullptr) return;
  // The end may be lowered to where pictures start, before the body's end.
  int32_t end = amp3->progressEnd;
  int32_t position = amp3ReaderOffset(reader);
  int16_t percent = 100;
  if (end > 0 && position < end) percent = static_cast<int16_t>((position > 0 ? position : 0) * 100.0 / end);
  rdrReportProgress(percent);
}
