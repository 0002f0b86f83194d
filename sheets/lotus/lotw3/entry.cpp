// The library's handler table, its context, its content test, the name of
// the .FM3 beside a sheet and the close that takes both files away.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/handlers.h"
#include "sheets/lotus/common/temp_files.h"
#include "sheets/lotus/lotw3/lotw3.h"

namespace {

constexpr int WK3_HEAD = 4 + WK3_BOF_LENGTH;
constexpr size_t COMPANION_EXTENSION = sizeof ".FM3";  // with its NUL

// SS_CMD_PROGRESS: the family's, over the source's position and size.
constexpr auto wk3Progress = lotContextProgress<Lotw3Context>;

int16_t wk3SetOption(Lotw3Context* context, const int32_t* option) {
  if (option) context->option = static_cast<int16_t>(*option & 0xFFFF);
  return 0;
}

// A writer that failed leaves neither file: the .FM3 is deleted beside the
// .WK3 that the shared close deletes.
int16_t wk3Close(void* context, void* block, const int32_t* result) {
  auto* c = static_cast<Lotw3Context*>(context);
  if (c && c->companion) {
    fileClose(c->companion);
    if (result && *result != 0 && c->isWriter) fileDelete(c->companion);
    memFree(c->companion);
    c->companion = 0;
  }
  return ssClose(LOTW3_HOOKS, context, block, result);
}

}  // namespace

const SheetHooks LOTW3_HOOKS = {
    .newContext = wk3NewContext,
    .fileWord = 1,
    .freeContext = [](void* c) { wk3FreeContext(static_cast<Lotw3Context*>(c)); },
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = wk3Test,
    .readByte = wk3ReadByte,
    .writeByte = wk3WriteByte,
    .fileType = WK3_FILE_TYPE,
    .fileCreator = WK3_FILE_CREATOR,
    .writerFlag = offsetof(Lotw3Context, isWriter),
};

const SheetModule ssModule = {
    .hooks = &LOTW3_HOOKS,
    .extension = "WK3",
    .readBegin = ssOn<wk3ReadBegin>,
    .readNext = ssOn<wk3ReadNext>,
    .writeBegin = ssOn<wk3WriteBegin>,
    .writeNext = ssOn<wk3WriteNext>,
    .writeEnd = ssOn<wk3WriteEnd>,
    .progress = ssOn<wk3Progress>,
    .setOption = ssOn<wk3SetOption>,
    .close = wk3Close,
};

void* wk3NewContext() { return memNewRecord<Lotw3Context>(); }

// Everything a context holds goes with it, so that SS_CMD_CLOSE after any
// failure leaves no table or temporary file behind.
void wk3FreeContext(Lotw3Context* c) {
  if (c->companion) {
    fileClose(c->companion);
    memFree(c->companion);
    c->companion = 0;
  }
  lotFreeTempFile(&c->cellStream);
  lotFreeTempFile(&c->formatStream);
  delete c->tables;
  c->tables = nullptr;
  memFreeRecord(c);
}

int16_t wk3Test(SizedHandle file) {
  uint8_t head[WK3_HEAD];
  if (fileSeek(file, 0, FILE_SEEK_START) != 0) return 1;
  if (fileRead(file, head, sizeof head) != sizeof head) return 1;
  // The length's high byte is not looked at.
  if (le16(head) != WK3_BOF || head[2] != WK3_BOF_LENGTH) return 1;
  return le16(head + 4) == WK3_VERSION && le16(head + 6) >= WK3_BOF_MIN_SECOND ? 0 : 1;
}

bool wk3CompanionPath(const char* path, char* out, size_t outSize) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  const char* point = std::strrchr(name, '.');
  size_t base = point ? static_cast<size_t>(point - path) : std::strlen(path);
  if (point && point[1] && (point[1] == 'F' || point[1] == 'f') && (point[2] == 'M' || point[2] == 'm') &&
      point[3] == '3' && point[4] == 0)
    return false;
  // A lower-case extension gets a lower-case companion, as a host name would.
  bool lower = point && point[1] && std::islower(static_cast<unsigned char>(point[1]));
  if (base + COMPANION_EXTENSION > outSize) return false;
  std::copy_n(path, base, out);
  std::copy_n(lower ? ".fm3" : ".FM3", COMPANION_EXTENSION, out + base);
  return true;
}

SizedHandle wk3NewCompanion(const Lotw3Context* c) {
  FileObject main;
  {
    MemLock lock(c->file);
    const FileObject* f = lock.as<FileObject>();
    if (!f) return 0;
    main = *f;
  }
  main.path[FILE_PATH_SIZE - 1] = 0;
  char path[FILE_PATH_SIZE];
  if (!wk3CompanionPath(main.path, path, sizeof path)) return 0;
  return fileNew(path, main.callerWord1, main.callerLong1, main.callerLong2, main.callerWord2);
}
