// Open and close: the prefix, the resource area, the page size of the print
// record, the fonts and styles, and the state the document starts with.
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/fonttable.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/wpm3r/wpm3r.h"

namespace {

constexpr char DEFAULT_FONT_NAME[] = "Geneva";
// The print record's page and paper rectangles (top, left, bottom, right),
// in points, and its flags.
constexpr int PRINT_PAGE_TOP = 16;
constexpr int PRINT_PAGE_LEFT = 18;
constexpr int PRINT_PAGE_BOTTOM = 20;
constexpr int PRINT_PAGE_RIGHT = 22;
constexpr int PRINT_FLAGS = 24;
constexpr uint16_t PRINT_FLAG_WORD7_OFF = 0x02;
constexpr int16_t PAGE_WORD7_ON = 2;

int16_t styleIdByName(const std::string& name) { return wpm3StyleIdByName(name.substr(1)); }

int16_t fontOfCode(const WpmCode& code) { return wpm3MacFontToId(static_cast<int16_t>(code.wordAt(8))); }

void setHooks() {
  wpmHooks = WpmHooks{};
  wpmHooks.fontOfCode = fontOfCode;
  wpmHooks.styleIdByName = styleIdByName;
  wpmHooks.boxCode = wpm3BoxCode;
  wpmHooks.tableCode = wpm3TableCode;
  wpmHooks.tableOpenParagraph = wpm3TableOpenParagraph;
  wpmHooks.tableLineEnd = wpm3TableLineEnd;
  wpmHooks.baseHasOwnFirstIndent = wpm3BaseHasOwnFirstIndent;
  wpmHooks.baseHasTabs = wpm3BaseHasTabs;
}

// A later print record overrides an earlier one.
void readPageSetup() {
  int16_t count = wpm3CountResources(WPM3_TYPE_PRINT);
  for (int i = 1; i <= count; ++i) {
    Wpm3ResourceRef ref;
    Wpm3Resource r;
    if (!wpm3ResourceByIndex(WPM3_TYPE_PRINT, i, &ref) || !wpm3LoadResource(ref, &r)) continue;
    WpmCode data;
    data.data = std::move(r.data);
    int32_t height =
        static_cast<int16_t>(data.wordAt(PRINT_PAGE_BOTTOM)) - static_cast<int16_t>(data.wordAt(PRINT_PAGE_TOP));
    int32_t width =
        static_cast<int16_t>(data.wordAt(PRINT_PAGE_RIGHT)) - static_cast<int16_t>(data.wordAt(PRINT_PAGE_LEFT));
    if (height != 0) wpm.page.height = wpmPointsToTwips(height);
    if (width != 0) wpm.page.width = wpmPointsToTwips(width);
    wpm.page.gutter = (data.wordAt(PRINT_FLAGS) & PRINT_FLAG_WORD7_OFF) ? 0 : PAGE_WORD7_ON;
  }
}

void emitFonts() {
  recEmitFontDef(0, DEFAULT_FONT_NAME);
  macFontEmitAll();
}

}  // namespace

Wpm3Resources wpm3Resources;

int16_t wpm3MacFontToId(int16_t macFont) {
  char name[FONT_NAME_MAX + 1] = {};
  macFontName(macFont, name);
  return name[0] != '\0' ? static_cast<int16_t>(macFont + 1) : int16_t{0};
}

int16_t wpm3Open(SizedHandle file, void* /*pointer*/, int16_t flag) {
  if (flag == 1) {
    ResultCode r = fileOpen(file, FILE_OPEN_READ);
    if (r != 0) rdrThrow(r);
  }
  int32_t size = fileSize(file);
  if (size < 0) rdrThrow(ERR_IO);
  wpmBeginState(file, static_cast<uint32_t>(size), 0, false);
  wpm3Resources = Wpm3Resources{};
  setHooks();

  WpPrefix prefix = wpmReadPrefix(WPM3_MAJOR_VERSION);
  if (prefix.encryption != 0) rdrThrow(ERR_FILE_LOCKED);
  // A document area past the end of the file: the text is lost, the file
  // damaged, never an empty document. One that starts at the end is empty.
  if (prefix.documentStart > wpm.in.fileSize) rdrThrow(ERR_DAMAGED);
  wpm.in.documentStart = prefix.documentStart;
  wpmSeek(prefix.documentStart);

  wpm3ReadResourceArea();
  readPageSetup();
  emitFonts();
  wpm3DefineStyles();
  wpmResetParagraphState();

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  wpmEmitStartingProps();
  wpmSeek(wpm.in.documentStart);
  return 0;
}

int16_t wpm3Close(int16_t flag) {
  if (flag == 1 && wpm.in.file != 0) {
    ResultCode r = fileClose(wpm.in.file);
    wpm.in.file = 0;
    if (r != 0) rdrThrow(r);
  }
  wpm.in.file = 0;
  wpmFreeHeld();
  wpm3Resources = Wpm3Resources{};
  return 0;
}

int16_t wpm3ReadNext(void* /*pointer*/) {
  wpmReportProgress();
  wpmDocumentStep();
  return 0;
}
