// The library's handler table and identification. The exported entries are
// the framework's; they reach the format code through the dispatcher and
// this table.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/works/clw1r/clw1r.h"

const RdrHandlers rdrHandlers = {
    .identify = clw1Identify,
    .open = clw1Open,
    .close = clw1Close,
    .convert = clw1ReadNext,
    .setVariant = nullptr,
};

namespace {

bool isOpen(SizedHandle file) {
  MemLock lock(file);
  const FileObject* fo = lock.as<FileObject>();
  return fo != nullptr && fo->dosHandle != -1;
}

}  // namespace

// A word-processing document of either version: its version byte, BOBO,
// and the version's document-kind byte 1. A closed file is opened for the
// test and closed again; an open one is put back at its start.
int16_t clw1Identify(SizedHandle file) {
  bool wasOpen = isOpen(file);
  if (!wasOpen && fileOpen(file, FILE_OPEN_READ) != 0) return 0;
  uint8_t head[CLW1_IDENTIFY_SIZE];
  int16_t answer = 0;
  if (fileSeek(file, 0, FILE_SEEK_START) == 0 &&
      fileRead(file, head, sizeof head) == static_cast<int16_t>(sizeof head) &&
      std::memcmp(head + CLW1_MAGIC_AT, CLW1_MAGIC, sizeof CLW1_MAGIC) == 0) {
    if (head[0] == 2)
      answer = head[CLW1_IDENTIFY_MARK_V2] == 1 ? 2 : 0;
    else if (head[0] == 1)
      answer = head[CLW1_IDENTIFY_MARK_V1] == 1 ? 2 : 0;
  }
  if (wasOpen)
    fileSeek(file, 0, FILE_SEEK_START);
  else
    fileClose(file);
  return answer;
}
