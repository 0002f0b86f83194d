// The library's handler table, its context, its content test and the small
// commands.
#include "framework/common/fileobj.h"
#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/wksms/wksms.h"

WmssSettings wmssSettings;

namespace {

constexpr int TEST_BYTES = 24;
constexpr int32_t OPTION_VERSION_BITS = 0x0F;

}  // namespace

// The context travels as a void pointer here, so freeing it goes through a cast and the writer
// flag is given as an offset into it.
const SheetHooks WMSS_HOOKS = {
    .newContext = wmssNewContext,
    .freeContext = [](void* c) { wmssFreeContext(static_cast<WmssContext*>(c)); },
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = wmssTest,
    .readByte = wmssReadByte,
    .fileType = makeOSType("AWSS"),
    .fileCreator = makeOSType("PSI2"),
    .writerFlag = offsetof(WmssContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &WMSS_HOOKS,
    .extension = "WSS",
    .readBegin = ssOn<wmssReadBegin>,
    .readNext = ssOn<wmssReadNext>,
    .writeBegin = ssOn<wmssWriteBegin>,
    .writeNext = ssOn<wmssWriteNext>,
    .writeEnd = ssOn<wmssWriteEnd>,
    .progress = ssOn<wmssProgress>,
    .setOption = ssOn<wmssSetOption>,
};

void* wmssNewContext() {
  WmssContext* c = memNewRecord<WmssContext>();
  // Version 3 holds until wmssSetOption is called.
  if (c) c->version = WMSS_VERSION_3;
  return c;
}

void wmssFreeContext(WmssContext* context) {
  // The writer's parts go first, since they are reached through the context that is freed next.
  wmssFreeWriter(context);
  memFreeRecord(context);
}

// Returns 0 on a match and 1 otherwise; a file shorter than 24 bytes counts as no match.
int16_t wmssTest(SizedHandle file) {
  uint8_t head[TEST_BYTES];
  if (fileSeek(file, 0, FILE_SEEK_START) != 0 || fileRead(file, head, sizeof head) != sizeof head) return 1;
  int32_t version = static_cast<int32_t>(be32(head + WMSS_HDR_VERSION));
  bool known = version == WMSS_VERSION_2 || version == WMSS_VERSION_3;
  return known && be16(head + WMSS_HDR_KIND) == WMSS_KIND_SHEET ? 0 : 1;
}

int16_t wmssSetOption(WmssContext* c, const int32_t* option) {
  int32_t value = option ? *option : 0;
  // A null or zero option picks version 2, not the 3 a new context starts with; otherwise the low
  // four bits count, so 0x13 gives 3.
  c->version = static_cast<int16_t>(value != 0 ? value & OPTION_VERSION_BITS : WMSS_VERSION_2);
  return 0;
}

int16_t wmssProgress(const WmssContext* context) {
  if (!context || context->rowsUsed <= 0 || context->row <= 0) return 0;
  // The fraction is cut: row 1 of 3 gives 33.
  return static_cast<int16_t>(static_cast<double>(context->row) * 100 / context->rowsUsed);
}
