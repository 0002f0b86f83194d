// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the version B dispatcher and this table.
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/wordperfect/wst6r/wst6r.h"

namespace {

int16_t nextByte() { return static_cast<int16_t>(wst6NextByte()); }

bool isClosed(SizedHandle file) {
  MemLock lock(file);
  const FileObject* fo = lock.as<FileObject>();
  return fo == nullptr || fo->dosHandle == -1;
}

// The file opened for the test, closed again on every way out.
struct IdentifyFile {
  SizedHandle file;
  bool opened;
  ~IdentifyFile() {
    if (opened)
      fileClose(file);
    else
      fileSeek(file, 0, FILE_SEEK_START);
  }
};

}  // namespace

const RdrHandlers rdrHandlers = {
    .identify = wst6Identify,
    .openB = wst6Open,
    .close = wst6Close,
    .convert = wst6ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
    .nextByte = nextByte,
};

int16_t wst6Identify(SizedHandle file) {
  bool opened = isClosed(file);
  if (opened) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  } else if (ResultCode r = fileSeek(file, 0, FILE_SEEK_START)) {
    rdrThrow(r);
  }
  IdentifyFile guard{file, opened};
  uint8_t head[WST6_HEADER_SIZE];
  if (fileRead(file, head, WST6_HEADER_SIZE) != WST6_HEADER_SIZE) return 0;
  uint8_t version = head[WST6_VERSION_OFFSET];
  bool mark = head[0] == WS_SEQUENCE && head[1] == WST6_HEADER_SEQUENCE_LENGTH && head[2] == 0 && head[3] == 0;
  bool known = version == WST6_VERSION_55 || version == WST6_VERSION_60 || version == WST6_VERSION_70;
  return mark && known ? 2 : 0;
}
