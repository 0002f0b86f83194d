// Open and close: the header, the document's defaults, the typefaces and
// the style library, and the start of the document.
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/wst6r/wst6r.h"

Wst6State wst6;

namespace {

constexpr int WST6_DEFAULT_TABS = 11;
constexpr int16_t WST6_TAB_STEP = 720;

void setDefaults(uint8_t version) {
  wst6.page = {12240, 15840, 720, 1440, 1915, 0, 0, 0};
  wst6.pageSetupSent = false;

  wst6.para = {};
  wst6.para.alignment = version == WST6_VERSION_70 ? 4 : 1;
  wst6.para.rightIndent = 1440;
  wst6.para.lineHeight = 240;
  wst6.para.lineSpacing = 1000;
  wst6.para.tabCount = WST6_DEFAULT_TABS;
  for (int i = 0; i < WST6_DEFAULT_TABS; ++i)
    wst6.para.tabs[i] = {static_cast<int16_t>(WST6_TAB_STEP * (i + 1)), TAB_LEFT, 0, 0};
  wst6.savedRightIndent = 1440;
  wst6.paragraphMargin = false;

  wst6.chars = {};
  wst6.chars.font = WST6_DEFAULT_FONT;
  wst6.chars.size = WST6_DEFAULT_SIZE;
  wst6.chars.backColor = WST6_WHITE;
  wst6.normalSize = wst6.alternateSize = WST6_DEFAULT_SIZE;
  wst6.underlineKind = WST6_WORD_UNDERLINE;

  wst6.lineConsumed = wst6.endOfParagraph = wst6.centrePending = wst6.rightPending = false;
  wst6.inHeader = wst6.inFooter = wst6.inNote = wst6.inColumns = false;
  wst6.styleLibraryPresent = wst6.endMet = wst6.finished = false;
  wst6.pageCounter = 1;
  wst6.noteSwap = WST6_SWAP_NONE;
  wst6.currentStyle = wst6.paragraphStyle = 0;
  wst6.styleAttributes = 0;
  wst6.sequenceLength = 0;
}

SizedHandle emptyBlock() {
  SizedHandle h = memAlloc(0);
  wst6CheckAlloc(h);
  return h;
}

}  // namespace

int16_t wst6Open(SizedHandle file, [[maybe_unused]] int16_t zero1, [[maybe_unused]] int16_t zero2, int16_t flag) {
  wst6FreeStyles();
  if (flag == 1) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  wst6.in = {};
  wst6.in.file = file;
  wst6.size = fileSize(file);

  uint8_t head[WST6_HEADER_SIZE] = {};
  wst6Seek(0);
  int16_t got = fileRead(file, head, WST6_HEADER_SIZE);
  wst6CheckFile(file);
  // A file that ends inside its header is cut short: its version and the
  // place of its style library are not there.
  if (got != WST6_HEADER_SIZE) rdrThrow(ERR_DAMAGED);
  setDefaults(head[WST6_VERSION_OFFSET]);
  wst6.libraryOffset = static_cast<int32_t>(le32(head + WST6_LIBRARY_OFFSET));

  // The record file begins with the document group; fonts and styles
  // follow before the first paragraph.
  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  wst6EmitTypefaces();

  int32_t l = wst6.libraryOffset;
  if (l > 0 && l < wst6.size) {
    wst6Seek(l);
    wst6.styleTable = emptyBlock();
    wst6.styleCount = 0;
    if (wst6ReadStyleLibrary()) wst6.size = l;
    wst6.changeList = emptyBlock();
    wst6.changeCount = 0;
  }
  wst6Seek(0);
  return 0;
}

int16_t wst6Close(int16_t flag) {
  // After a failure the document never reached its end, where these go.
  wst6FreeStyles();
  if (flag == 1 && wst6.in.file != 0) {
    ResultCode r = fileClose(wst6.in.file);
    wst6.in.file = 0;
    if (r != 0) rdrThrow(r);
  }
  return 0;
}

void wst6FreeStyles() {
  memFree(wst6.styleTable);
  memFree(wst6.changeList);
  wst6.styleTable = wst6.changeList = 0;
  wst6.styleCount = wst6.changeCount = 0;
}
