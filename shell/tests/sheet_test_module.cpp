// SHTTEST.DLL: a converter library for the driver's tests. Its reader makes
// numbered number cells, its writer writes them as lines; the option word
// of each side picks the items and the failures, and every command it gets
// goes to the message sink as "R9", "W10" (entry and command).
#include <cstdio>
#include <cstring>

#include "framework/common/memblock.h"
#include "framework/sheet/cellblock.h"
#include "framework/sheet/handlers.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/protocol.h"

namespace {

enum : uint32_t {
  OPT_COUNT = 0xFF,               // items the reader makes
  OPT_READER_FAILS = 0x100,       // READ_NEXT answers -50 at item 2
  OPT_READER_MINUS_ONE = 0x200,   // READ_NEXT answers -1 at item 2 (undeclared: a failure)
  OPT_WRITER_FAILS = 0x1000,      // WRITE_NEXT answers -2 at item 3
  OPT_WRITER_END_FAILS = 0x2000,  // WRITE_END answers ERR_DISK_FULL
};

#pragma pack(push, 2)  // a SizedHandle's payload is 2-byte aligned
struct TestContext {
  SizedHandle file;
  SizedHandle ownHandle;
  uint32_t option;
  int items;
  bool writer;
};
#pragma pack(pop)

CatchPoint point;
MessageSink sink = nullptr;

void* newContext() { return memNewRecord<TestContext>(); }

int16_t test(SizedHandle file) {
  char head[3] = {};
  fileRead(file, head, 3);
  return std::memcmp(head, "SHT", 3) == 0 ? 0 : 1;
}

void freeContext(TestContext* c) { memFreeRecord(c); }

const SheetHooks HOOKS = {
    .catchPoint = &point,
    .newContext = newContext,
    .fileWord = 0,
    .freeContext = [](void* c) { freeContext(static_cast<TestContext*>(c)); },
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = test,
};

int16_t dispatch(int16_t command, void* contextArg, intptr_t argument, void* extra) {
  auto* c = static_cast<TestContext*>(contextArg);
  auto* block = reinterpret_cast<CellBlock*>(argument);
  switch (command) {
    case SS_CMD_VALIDATE: return ssValidate(HOOKS, ssFileOf(extra));
    case SS_CMD_OPEN_READER: {
      auto** out = static_cast<TestContext**>(contextArg);
      *out = static_cast<TestContext*>(newContext());
      if (!*out) return ERR_NO_MEMORY;
      (*out)->file = ssFileOf(extra);
      return fileOpen((*out)->file, 1);
    }
    case SS_CMD_OPEN_WRITER: {
      auto** out = static_cast<TestContext**>(contextArg);
      *out = static_cast<TestContext*>(newContext());
      if (!*out) return ERR_NO_MEMORY;
      (*out)->writer = true;
      CellBlock* made = ssNewCellBlock();
      *reinterpret_cast<CellBlock**>(argument) = made;
      if (!made) return ERR_NO_MEMORY;
      (*out)->file = ssFileOf(extra);
      {
        MemLock fo((*out)->file);
        // A destination named FAILOPEN cannot be made.
        if (std::strstr(fo.as<FileObject>()->path, "FAILOPEN")) return ERR_NOT_FOUND;
      }
      fileDelete((*out)->file);
      if (int16_t r = fileCreate((*out)->file, FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR)) return r;
      return fileOpen((*out)->file, 3);
    }
    case SS_CMD_SET_OPTION: c->option = static_cast<uint32_t>(*static_cast<const int32_t*>(extra)); return 0;
    case SS_CMD_READ_BEGIN: block->rows = static_cast<int16_t>(c->option & OPT_COUNT); return 0;
    case SS_CMD_WRITE_BEGIN: return 0;
    case SS_CMD_READ_NEXT: {
      if (c->items == 2 && (c->option & OPT_READER_FAILS)) errThrow(&point, ERR_IO);
      if (c->items == 2 && (c->option & OPT_READER_MINUS_ONE)) return -1;
      if (c->items >= static_cast<int>(c->option & OPT_COUNT)) return 0;
      block->row = static_cast<int16_t>(c->items);
      block->column = 0;
      block->kind = CELL_NUMBER;
      block->value = c->items * 1.5;
      ++c->items;
      return CELL_NUMBER;
    }
    case SS_CMD_PROGRESS: {
      int count = static_cast<int>(c->option & OPT_COUNT);
      return static_cast<int16_t>(count ? c->items * 100 / count : 100);
    }
    case SS_CMD_WRITE_NEXT: {
      ++c->items;
      if (c->items == 3 && (c->option & OPT_WRITER_FAILS)) return -2;
      char line[64];
      int n = std::snprintf(line, sizeof line, "%d,%g\n", block->row, block->value);
      fileWrite(c->file, line, static_cast<int16_t>(n));
      errThrowFileError(c->file, &point);
      return 0;
    }
    case SS_CMD_WRITE_END: return (c->option & OPT_WRITER_END_FAILS) ? ERR_DISK_FULL : 0;
    case SS_CMD_CLOSE: {
      const auto* result = static_cast<const int32_t*>(extra);
      if (c) {
        fileClose(c->file);
        if (c->writer && result && *result) fileDelete(c->file);
        freeContext(c);
      }
      ssFreeCellBlock(block);
      return 0;
    }
    case SS_CMD_ALLOCATE:
      return ssAllocate(HOOKS, static_cast<void**>(contextArg), reinterpret_cast<void**>(argument), ssFileOf(extra));
    case SS_CMD_SET_MESSAGE_SINK: sink = reinterpret_cast<MessageSink>(extra); return 0;
    case SS_CMD_QUERY: return 1;
    default: return 0;
  }
}

void log(char side, int16_t command) {
  if (command == SS_CMD_SET_MESSAGE_SINK || command == SS_CMD_BLOCK_KIND) return;
  char text[16];
  std::snprintf(text, sizeof text, "%c%d", side, command);
  ssSendText(sink, text);
}

}  // namespace

SS_EXPORT int16_t RDRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  log('R', command);
  return ssEntry(HOOKS, dispatch, command, context, argument, extra);
}

SS_EXPORT int16_t WTRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  log('W', command);
  return ssEntry(HOOKS, dispatch, command, context, argument, extra);
}
