// Open and close: the source, the state block and its tables, the document
// defaults; and the frame of every convert call (progress, end of input).
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

RichState* gRich = nullptr;
RichSource gRichSource = {};

namespace {

constexpr int32_t STYLE_INDEX_BYTES = RICH_STYLE_NUMBERS * 2;  // 8,190
constexpr int16_t NO_STYLE_RECORD = -1;

// The font of text that never names one.
constexpr char DEFAULT_FONT_NAME[] = "Times";

SizedHandle newBlock(int32_t size) {
  SizedHandle h = memAlloc(size);
  errThrowNoMemory(h, rdrCatchPoint());
  return h;
}

void setDefaults(RichState& s) {
  CharProps& c = s.chars[0];
  c = CharProps{};
  c.size = 240;
  c.backColor = 0x00FFFFFF;
  richParaDefaults(&s.para[0]);
  s.charTable = RICH_CHARS_ANSI;
}

}  // namespace

int16_t richOpen(SizedHandle source, void* value, int16_t topLevel) {
  gRichSource = RichSource{0, 0, value};
  if (topLevel != 0) {
    if (ResultCode r = fileOpen(source, FILE_OPEN_READ)) rdrThrow(r);
  }
  gRichSource.file = source;
  gRichSource.size = fileSize(source);
  if (gRichSource.size < 0) rdrThrow(ERR_IO);

  gRich = memNewRecord<RichState>();
  errThrowNoMemory(gRich, rdrCatchPoint());
  RichState& s = *gRich;
  s.colors = newBlock(0);
  s.styleNumbers = newBlock(0);
  s.styleRecords = newBlock(0);
  s.styleIndex = newBlock(STYLE_INDEX_BYTES);
  {
    MemLock index(s.styleIndex);
    std::fill_n(index.as<int16_t>(), RICH_STYLE_NUMBERS, NO_STYLE_RECORD);
  }
  setDefaults(s);
  recEmitFontDef(0, DEFAULT_FONT_NAME);
  return 0;
}

int16_t richClose(int16_t topLevel) {
  if (topLevel != 0 && gRichSource.file != 0) fileClose(gRichSource.file);
  if (gRich != nullptr) {
    RichState& s = *gRich;
    for (SizedHandle h : {s.colors, s.styleNumbers, s.styleRecords, s.styleIndex}) memFree(h);
    memFreeRecord(gRich);
    gRich = nullptr;
  }
  gRichSource = RichSource{};
  return 0;
}

void richProgress() {
  if (rdrProgressCallback() == nullptr) return;
  const RichState& s = rich();
  // An empty source is all read at once; past its end the bytes are the
  // closing braces the lexer makes up.
  double percent = gRichSource.size > 0 ? double(s.consumed) * 100.0 / double(gRichSource.size) : 100.0;
  rdrReportProgress(static_cast<int16_t>(std::clamp(percent, 0.0, 100.0)));
}

int16_t richAtEnd() {
  RichState& s = rich();
  if (s.consumed < gRichSource.size) return 0;
  richEndDocument();
  s.stop = 1;
  return 1;
}
