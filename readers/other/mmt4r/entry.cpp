// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include <cstring>
#include <initializer_list>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/other/mmt4r/mmt4r.h"

const RdrHandlers rdrHandlers = {
    .identify = mmt4Identify,
    .openB = mmt4Open,
    .close = mmt4Close,
    .convert = mmt4ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
};

namespace {

constexpr int PAGES_TESTED_32 = 4;
constexpr int PAGE_MARK_AT = 2;  // the first text byte of a 3.2 page
constexpr uint8_t PAGE_MARK = 0xFF;

bool isOpen(SizedHandle file) {
  MemLock lock(file);
  const FileObject* fo = lock.as<FileObject>();
  return fo != nullptr && fo->dosHandle != -1;
}

bool readAt(SizedHandle file, int32_t offset, uint8_t* buffer, int16_t n) {
  return fileSeek(file, offset, FILE_SEEK_START) == 0 && fileRead(file, buffer, n) == n;
}

// The first pages of a 3.2 document each begin with the byte 0xFF.
bool pagesBeginAsVersion32(SizedHandle file) {
  uint8_t pages[PAGES_TESTED_32];
  if (!readAt(file, MMT4_BLOCK_SIZE, pages, PAGES_TESTED_32)) return false;
  for (uint8_t p : pages) {
    if (p == 0) continue;
    uint8_t head[4];
    if (!readAt(file, p * MMT4_BLOCK_SIZE, head, 4) || head[PAGE_MARK_AT] != PAGE_MARK) return false;
  }
  return true;
}

int16_t verdict(SizedHandle file) {
  uint8_t h[MMT4_BLOCK_SIZE];
  if (!readAt(file, 0, h, MMT4_BLOCK_SIZE) || h[MM_HEADER_ONE] != 1) return 0;
  if (h[MM_HEADER_VERSION] == MM_VERSION_32) return pagesBeginAsVersion32(file) ? 1 : 0;
  if (h[MM_HEADER_VERSION] != MM_VERSION_40) return 0;
  uint8_t mark = h[MM_HEADER_IDENTITY_40];
  for (uint8_t known : {uint8_t{0}, uint8_t{'D'}, uint8_t{'E'}, uint8_t{'J'}, uint8_t{'U'}})
    if (mark == known) return 2;
  return 1;
}

}  // namespace

// A file that cannot be read is not one; the file is left as it was found.
int16_t mmt4Identify(SizedHandle file) {
  bool opened = !isOpen(file);
  if (opened && fileOpen(file, FILE_OPEN_READ) != 0) return 0;
  int16_t answer = verdict(file);
  if (opened)
    fileClose(file);
  else
    fileSeek(file, 0, FILE_SEEK_START);
  return answer;
}
