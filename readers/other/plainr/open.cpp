// Open and close: the source, the document's start, the fixed page.
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/plainr/plainr.h"

namespace {

PlainState gState;

// Letter paper; the right margin is narrower than the others.
constexpr PageSetup PLAIN_PAGE = {12240, 15840, 1440, 1440, 1440, 1200, 0, 0};

}  // namespace

PlainState& plainState() { return gState; }

int16_t plainOpen(SizedHandle source, void* value, int16_t topLevel) {
  PlainState& s = gState;
  // Cleared before anything can fail, so that the close after a failed open
  // finds nothing of an earlier conversion.
  s = PlainState{};
  s.openValue = value;
  if (topLevel != 0) {
    if (ResultCode r = fileOpen(source, FILE_OPEN_READ)) rdrThrow(r);
  }
  s.source = source;
  s.sourceSize = fileSize(source);
  chrByteTable(plainCharTable(), s.textTable);
  s.textTable[PLAIN_CR] = PLAIN_CR;
  if (ResultCode r = fileSeek(source, 0, FILE_SEEK_START)) rdrThrow(r);

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  recEmitFontDef(0, "Courier");
  recEmit(EMIT_PAGE_HEIGHT, PLAIN_PAGE.height);
  recEmit(EMIT_PAGE_WIDTH, PLAIN_PAGE.width);
  recEmit(EMIT_MARGIN_TOP, PLAIN_PAGE.marginTop);
  recEmit(EMIT_MARGIN_BOTTOM, PLAIN_PAGE.marginBottom);
  recEmit(EMIT_MARGIN_LEFT, PLAIN_PAGE.marginLeft);
  recEmit(EMIT_MARGIN_RIGHT, PLAIN_PAGE.marginRight);
  recEmit(EMIT_PAGE_WORD7, PLAIN_PAGE.gutter);
  return 0;
}

int16_t plainClose(int16_t topLevel) {
  PlainState& s = gState;
  if (topLevel != 0 && s.source != 0) fileClose(s.source);
  // The file object is the caller's and goes away after the conversion.
  s.source = 0;
  return 0;
}
