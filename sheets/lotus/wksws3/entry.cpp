// The library's handler table, its context, its content tests and the
// small commands.
#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/handlers.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/wksws3/wksws3.h"

namespace {

// IDENTIFY's answers.
constexpr int16_t WWSS_NOT_WORKS = 0;
constexpr int16_t WWSS_OTHER_WORKS = 1;  // the Works start record, another version
constexpr int16_t WWSS_IS_FORMAT = 2;

// The head the test reads: the start record (opcode, length, version),
// then the Works version record (opcode, length, flags).
constexpr int HEAD_WORDS = 8;
constexpr uint16_t WWSS_START_LENGTH = 2;
// The flags word of a sheet of this kind: bit 0 set, and a version in bits
// 10, 11 or 14. Works for Windows 3.0 writes 0x4C01; later Works saving
// such a sheet write other versions (0x5375, 0x53C3) in the same records,
// and the shell offers every one of them to this library.
constexpr uint16_t FLAGS_SHEET = 0x0001;
constexpr uint16_t FLAGS_VERSIONS = 0x4C00;

// SS_CMD_PROGRESS: the family's, over the source's position and size.
constexpr auto wwssProgress = lotContextProgress<WwssContext>;

}  // namespace

const SheetHooks WWSS_HOOKS = {
    .newContext = wwssNewContext,
    .freeContext = [](void* c) { wwssFreeContext(static_cast<WwssContext*>(c)); },
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = wwssTest,
    .readByte = lotReadContextByte<WwssContext>,
    .writeByte = wwssWriteByte,
    .writerFlag = offsetof(WwssContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &WWSS_HOOKS,
    .extension = "WKS",
    .readBegin = ssOn<wwssReadBegin>,
    .readNext = ssOn<wwssReadNext>,
    .writeBegin = ssOn<wwssWriteBegin>,
    .writeNext = ssOn<wwssWriteNext>,
    .writeEnd = ssOn<wwssWriteEnd>,
    .progress = ssOn<wwssProgress>,
    .setOption = ssOn<ssSetOption<WwssContext>>,
    .identify = wwssIdentify,
};

void* wwssNewContext() {
  auto* c = memNewRecord<WwssContext>();
  if (!c) return nullptr;
  c->lastStyleNumber = -1;
  return c;
}

// Everything a context holds goes with it, so that SS_CMD_CLOSE after any
// failure leaves no table or temporary file behind.
void wwssFreeContext(WwssContext* c) {
  for (SizedHandle* table : {&c->fonts, &c->rowHeights, &c->styles}) {
    memFree(*table);
    *table = 0;
  }
  if (c->spool) {
    fileClose(c->spool);
    fileDelete(c->spool);
    memFree(c->spool);
    c->spool = 0;
  }
  memFreeRecord(c);
}

int16_t wwssTest(SizedHandle file) { return wwssIdentify(file, 0) == WWSS_IS_FORMAT ? 0 : 1; }

int16_t wwssIdentify(SizedHandle file, [[maybe_unused]] int32_t variant) {
  uint8_t head[2 * HEAD_WORDS];
  if (!lotReadFileHead(file, head, sizeof head)) return WWSS_NOT_WORKS;
  auto w = [&](size_t i) { return le16(head + 2 * i); };
  if (w(0) != WWSS_START || w(1) != WWSS_START_LENGTH) return WWSS_NOT_WORKS;
  if (w(3) == WORKS_VERSION && (w(5) & FLAGS_SHEET) && (w(5) & FLAGS_VERSIONS)) return WWSS_IS_FORMAT;
  return WWSS_OTHER_WORKS;
}
