// The library's handler table, its context, option, content test and the
// small commands.
#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "sheets/lotus/dlmss/dlmss.h"

namespace {

// The head of the file looks like text: no NUL and at most one byte in
// eight a control character other than tab, CR, LF and form feed.
// Characters from 0x80 up are text of the Macintosh or the Windows
// character set.
constexpr int DLSS_TEST_BYTES = 1024;
constexpr uint8_t DLSS_FORM_FEED = 0x0C;
constexpr uint8_t DLSS_DELETE = 0x7F;
constexpr int DLSS_CONTROLS_PER_BYTE = 8;

bool looksLikeText(const uint8_t* bytes, int n) {
  int controls = 0;
  for (int i = 0; i < n; ++i) {
    uint8_t c = bytes[i];
    if (c == 0) return false;
    bool spacing = c == DLSS_TAB || c == DLSS_CR || c == DLSS_LF || c == DLSS_FORM_FEED;
    if ((c < ' ' && !spacing) || c == DLSS_DELETE) ++controls;
  }
  return controls <= n / DLSS_CONTROLS_PER_BYTE;
}

int16_t dlssSetOption(DlssContext* context, const int32_t* option) {
  if (!option) return 0;
  context->crlf = ssOptionForPc(*option) ? 1 : 0;
  context->variant = ssOptionVariant(*option);
  return 0;
}

int16_t dlssProgress(const DlssContext* context) {
  if (!context || context->fileSize <= 0) return 100;
  double percent = context->reader.position * 100.0 / context->fileSize;
  if (percent < 0) return 0;
  return static_cast<int16_t>(percent >= 100 ? 100 : percent);
}

// A file the caller holds open is tested where it stands; a closed one is
// opened for the test and closed again.
int16_t dlssIdentify(SizedHandle file, [[maybe_unused]] int32_t variant) {
  bool open = false;
  {
    MemLock fo(file);
    if (!fo) return 0;
    open = fo.as<FileObject>()->dosHandle != -1;
  }
  int16_t answer;
  if (open) {
    int32_t at = fileTell(file);
    answer = dlssTest(file);
    fileSeek(file, at, FILE_SEEK_START);
  } else {
    answer = ssValidate(DLSS_HOOKS, file);
  }
  return answer == 0 ? 2 : 0;
}

}  // namespace

const SheetHooks DLSS_HOOKS = {
    .newContext = dlssNewContext,
    .freeContext = [](void* c) { dlssFreeContext(static_cast<DlssContext*>(c)); },
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = dlssTest,
    .fileType = DLSS_TYPE,
    .fileCreator = DLSS_CREATOR,
    .writerFlag = offsetof(DlssContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &DLSS_HOOKS,
    .extension = "CSV",
    .readBegin = ssOn<dlssReadBegin>,
    .readNext = ssOn<dlssReadNext>,
    .writeBegin = ssOn<dlssWriteBegin>,
    .writeNext = ssOn<dlssWriteNext>,
    .writeEnd = ssOn<dlssWriteEnd>,
    .progress = ssOn<dlssProgress>,
    .setOption = ssOn<dlssSetOption>,
    .identify = dlssIdentify,
};

void* dlssNewContext() { return memNewRecord<DlssContext>(); }

void dlssFreeContext(DlssContext* context) {
  memFreeLocked(&context->fieldHandle);
  context->field = nullptr;
  memFreeRecord(context);
}

int16_t dlssTest(SizedHandle file) {
  uint8_t head[DLSS_TEST_BYTES];
  if (fileSeek(file, 0, FILE_SEEK_START) != 0) return 1;
  int16_t n = fileRead(file, head, sizeof head);
  if (n == ERR_EOF) return 0;  // an empty file is an empty sheet
  if (n < 0) return 1;
  return looksLikeText(head, n) ? 0 : 1;
}
