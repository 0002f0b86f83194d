// The library's handler table, its context, its content tests and the
// small commands.
#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/handlers.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/lotwk/lotwk.h"

namespace {

// The variant of SS_CMD_IDENTIFY that asks for a Works for Windows 2.0 sheet.
constexpr int32_t LOTWK_IDENTIFY_WORKS_WIN2 = 3;
// IDENTIFY's answers: a sheet of this format, or one locked by a password.
constexpr int16_t LOTWK_IS_FORMAT = 2;
constexpr int16_t LOTWK_IS_LOCKED = 3;

// SS_CMD_PROGRESS: the family's, over the source's position and size.
constexpr auto lotwkProgress = lotContextProgress<LotwkContext>;

}  // namespace

const SheetHooks LOTWK_HOOKS = {
    .newContext = lotwkNewContext,
    .freeContext = [](void* c) { lotwkFreeContext(static_cast<LotwkContext*>(c)); },
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = lotwkTest,
    .readByte = lotReadContextByte<LotwkContext>,
    .writeByte = lotwkWriteByte,
    .writerFlag = offsetof(LotwkContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &LOTWK_HOOKS,
    .extension = "WKS",
    .readBegin = ssOn<lotwkReadBegin>,
    .readNext = ssOn<lotwkReadNext>,
    .writeBegin = ssOn<lotwkWriteBegin>,
    .writeNext = ssOn<lotwkWriteNext>,
    .writeEnd = ssOn<lotwkWriteEnd>,
    .progress = ssOn<lotwkProgress>,
    .setOption = ssOn<ssSetOption<LotwkContext>>,
    .identify = lotwkIdentify,
};

void* lotwkNewContext() { return memNewRecord<LotwkContext>(); }

void lotwkFreeContext(LotwkContext* context) { memFreeRecord(context); }

int16_t lotwkTest(SizedHandle file) {
  uint8_t head[6];
  if (fileRead(file, head, sizeof head) != sizeof head || !lotStartsWithBof(head)) return 1;
  uint16_t version = le16(head + 4);
  return version == LOT_VERSION_WKS || version == LOT_VERSION_SYMPHONY || version == LOT_VERSION_WK1 ? 0 : 1;
}

int16_t lotwkIdentify(SizedHandle file, int32_t variant) {
  uint8_t head[8];
  if (!lotReadFileHead(file, head, sizeof head) || !lotStartsWithBof(head)) return 0;
  uint16_t version = le16(head + 4), second = le16(head + 6);
  if (variant == LOTWK_IDENTIFY_WORKS_WIN2)
    return version == LOT_VERSION_WKS && second == WORKS_VERSION ? LOTWK_IS_FORMAT : 0;
  if (version == LOT_VERSION_WKS) return LOTWK_IS_FORMAT;
  if (version == LOT_VERSION_SYMPHONY || version == LOT_VERSION_WK1)
    return second == LOT_PASSWORD ? LOTWK_IS_LOCKED : LOTWK_IS_FORMAT;
  return 0;
}
