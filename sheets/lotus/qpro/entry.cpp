// The library's handler table, its context, its content tests, the small
// commands and the checked file operations every part of it uses.
#include <algorithm>
#include <cstring>

#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/handlers.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/qpro/qpro.h"

namespace {

constexpr int HEAD_BYTES = 4;  // a record's opcode and length

// IDENTIFY's answers: a sheet of this format, or one locked by a password.
constexpr int16_t QPRO_IS_FORMAT = 2;
constexpr int16_t QPRO_IS_LOCKED = 3;
// The share of the work READ_NEXT reports: the cells are delivered in the
// last 70 percent of a conversion's time, after READ_BEGIN's pass.
constexpr double QPRO_PROGRESS_SHARE = 0.7;

int16_t qproProgress([[maybe_unused]] const QproContext* context, const CellBlock* block) {
  if (!block || block->rows <= 0 || block->row <= 0) return 0;
  // A later RANGE may name fewer rows than the cells delivered lie in.
  double percent = block->row * QPRO_PROGRESS_SHARE * 100 / block->rows;
  return static_cast<int16_t>(std::min(percent, 100.0));
}

int16_t qproSetOption(QproContext* context, const int32_t* option) { return ssSetOption(context, option); }

}  // namespace

const SheetHooks QPRO_HOOKS = {
    .newContext = qproNewContext,
    .freeContext = [](void* c) { qproFreeContext(static_cast<QproContext*>(c)); },
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = qproTest,
    .readByte = qproReadByte,
    .writeByte = qproWriteByte,
    .writerFlag = offsetof(QproContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &QPRO_HOOKS,
    .extension = "WQ1",
    .readBegin = ssOn<qproReadBegin>,
    .readNext = ssOn<qproReadNext>,
    .writeBegin = ssOn<qproWriteBegin>,
    .writeNext = ssOn<qproWriteNext>,
    .writeEnd = ssOn<qproWriteEnd>,
    .progress = ssOn<qproProgress>,
    .setOption = ssOn<qproSetOption>,
    .identify = qproIdentify,
};

void* qproNewContext() { return memNewRecord<QproContext>(); }

// Everything a context holds goes with it, so that SS_CMD_CLOSE after any
// failure leaves no table, buffer or temporary file behind.
void qproFreeContext(QproContext* c) {
  for (SizedHandle* table : {&c->fontRegistry, &c->attributeTable, &c->cellDirectory, &c->opcodeMap}) {
    memFree(*table);
    *table = 0;
  }
  for (SizedHandle* temp : {&c->cellFile, &c->rowIndexFile, &c->attributeFile}) lotFreeTempFile(temp);
  for (QproWindow* windows : {c->cellWindows, c->slotWindows, c->attributeWindows}) qproFreeWindows(windows);
  c->cellWindows = c->slotWindows = c->attributeWindows = nullptr;
  delete[] c->present;
  c->present = nullptr;
  memFreeRecord(c);
}

// Only the Quattro Pro version of the start record is this format; an
// early Quattro sheet (0x1001), which READ_BEGIN would read, is refused.
int16_t qproTest(SizedHandle file) {
  uint8_t head[6];
  if (fileRead(file, head, sizeof head) != sizeof head || !lotStartsWithBof(head)) return 1;
  return le16(head + 4) == LOT_VERSION_QPRO ? 0 : 1;
}

int16_t qproIdentify(SizedHandle file, [[maybe_unused]] int32_t variant) {
  uint8_t head[8];
  if (!lotReadFileHead(file, head, sizeof head) || !lotStartsWithBof(head) || le16(head + 4) != LOT_VERSION_QPRO)
    return 0;
  return le16(head + 6) == LOT_PASSWORD ? QPRO_IS_LOCKED : QPRO_IS_FORMAT;
}

void qproAppendChecked(const void* data, SizedHandle* table, uint16_t count) {
  if (!*table) {
    *table = memAlloc(0);
    errThrowNoMemory(*table, ssCatchPoint());
  }
  SizedHandle grown = memAppend(data, *table, count);
  errThrowNoMemory(grown, ssCatchPoint());
  *table = grown;
}

void qproReadRecordAt(QproContext* c, SizedHandle file, uint32_t offset) {
  // Most cell records are short: one read takes the head and a short body,
  // a second the rest of a longer one.
  constexpr int16_t FIRST_READ = 64;
  uint8_t bytes[FIRST_READ];
  lotSeekChecked(file, offset);
  int16_t n = fileRead(file, bytes, sizeof bytes);
  errThrowFileError(file, ssCatchPoint());
  uint16_t length = n >= HEAD_BYTES ? le16(bytes + 2) : 0;
  // The file holds what this library wrote; anything else is a failed read.
  if (n < HEAD_BYTES || length > QPRO_BODY) ssThrow(ERR_IO);
  c->opcode = le16(bytes);
  c->length = length;
  uint16_t first = std::min<uint16_t>(length, static_cast<uint16_t>(n - HEAD_BYTES));
  std::memcpy(c->body, bytes + HEAD_BYTES, first);
  lotReadChecked(file, c->body + first, static_cast<uint16_t>(length - first));
}
