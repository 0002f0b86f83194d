// SCRIPTSS: a spreadsheet reader for the queue's tests, standing in for a
// Lotus library so a run reaches a real spreadsheet writer. Its files begin
// like a 1-2-3 WK1 file (so identification takes them for one); the byte
// after the 19-byte head says how many cells the reader makes: column A of
// rows 1 to n, holding 1.5 times the row's index. Bytes after it, when
// there are any: a letter whose Alt key is pressed once the reading begins
// (' ' for none; the key takes effect at the next status call), then a
// message the reader sends its sink then, as a converter says what a
// result lost.
#include <cstring>

#include "platform/user/headless.h"
#include "platform/user/keys.h"

#include "framework/common/memblock.h"
#include "framework/sheet/cellblock.h"
#include "framework/sheet/handlers.h"
#include "framework/sheet/protocol.h"

namespace {

constexpr uint8_t HEAD[] = {0x00, 0x00, 0x02, 0x00, 0x06, 0x04, 0x06, 0x00, 0x08};
constexpr int HEAD_SIZE = 19;

#pragma pack(push, 2)  // a SizedHandle's payload is 2-byte aligned
constexpr int MESSAGE_MAX = 200;

struct ReaderContext {
  SizedHandle file;
  SizedHandle ownHandle;
  int16_t cells;
  int16_t made;
  uint8_t key;
  uint8_t message[1 + MESSAGE_MAX];  // a length byte, then the text
};
#pragma pack(pop)

CatchPoint point;
MessageSink sink = nullptr;

void* newContext() { return memNewRecord<ReaderContext>(); }

void freeContext(void* p) { memFreeRecord(static_cast<ReaderContext*>(p)); }

int16_t test(SizedHandle file) {
  uint8_t head[sizeof HEAD] = {};
  fileRead(file, head, sizeof head);
  return std::memcmp(head, HEAD, sizeof HEAD) == 0 ? 0 : 1;
}

const SheetHooks HOOKS = {
    .catchPoint = &point,
    .newContext = newContext,
    .fileWord = 0,
    .freeContext = freeContext,
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = test,
};

int16_t dispatch(int16_t command, void* contextArg, intptr_t argument, void* extra) {
  auto* c = static_cast<ReaderContext*>(contextArg);
  auto* block = reinterpret_cast<CellBlock*>(argument);
  switch (command) {
    case SS_CMD_VALIDATE: return ssValidate(HOOKS, ssFileOf(extra));
    case SS_CMD_OPEN_READER: {
      auto** out = static_cast<ReaderContext**>(contextArg);
      *out = static_cast<ReaderContext*>(newContext());
      if (!*out) return ERR_NO_MEMORY;
      (*out)->file = ssFileOf(extra);
      if (int16_t r = fileOpen((*out)->file, 1)) return r;
      uint8_t head[HEAD_SIZE + 1] = {};
      if (fileRead((*out)->file, head, sizeof head) != static_cast<int16_t>(sizeof head)) return ERR_DAMAGED;
      (*out)->cells = head[HEAD_SIZE];
      uint8_t said[1 + MESSAGE_MAX] = {};
      int16_t got = fileRead((*out)->file, said, sizeof said);
      if (got > 0) {
        (*out)->key = said[0] == ' ' ? 0 : said[0];
        (*out)->message[0] = static_cast<uint8_t>(got - 1);
        std::memcpy((*out)->message + 1, said + 1, static_cast<size_t>(got - 1));
      }
      return 0;
    }
    case SS_CMD_READ_BEGIN:
      block->rows = c->cells;
      if (sink && c->message[0]) sink(c->message);
      if (c->key) usr::headless::key(c->key, usr::MOD_ALT);
      return 0;
    case SS_CMD_READ_NEXT:
      if (c->made >= c->cells) return 0;
      block->row = c->made;
      block->column = 0;
      block->kind = CELL_NUMBER;
      block->value = c->made * 1.5;
      ++c->made;
      return CELL_NUMBER;
    case SS_CMD_PROGRESS: return static_cast<int16_t>(c->cells ? c->made * 100 / c->cells : 100);
    case SS_CMD_CLOSE:
      if (c) {
        fileClose(c->file);
        freeContext(c);
      }
      return 0;
    case SS_CMD_ALLOCATE:
      return ssAllocate(HOOKS, static_cast<void**>(contextArg), reinterpret_cast<void**>(argument), ssFileOf(extra));
    case SS_CMD_SET_MESSAGE_SINK: sink = reinterpret_cast<MessageSink>(extra); return 0;
    case SS_CMD_QUERY: return 1;
    default: return 0;
  }
}

}  // namespace

SS_EXPORT int16_t RDRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  return ssEntry(HOOKS, dispatch, command, context, argument, extra);
}

SS_EXPORT int16_t WTRMAIN(int16_t, void*, intptr_t, void*) { return ERR_IO; }
