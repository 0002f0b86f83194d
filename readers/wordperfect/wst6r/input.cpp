// Byte input: every byte of the text comes through wst6NextByte, from the
// file through a buffer, with a small stack of bytes put back in front of
// it; and the progress report, which is measured on the same input, from
// where the buffer's bytes lie in the file.
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/wordperfect/wst6r/wst6r.h"

namespace {

constexpr int32_t WST6_READ_MAX = 32767;

}  // namespace

int wst6NextByte() {
  Wst6Input& in = wst6.in;
  if (in.count > 0) return in.stack[--in.count];
  if (in.position >= in.length) {
    // A read error reads as the end of the input.
    in.start = fileTell(in.file);
    int32_t got = wst6ReadBounded(in.file, in.buffer, WST6_BUFFER_SIZE);
    in.length = got > 0 ? got : 0;
    in.position = 0;
    if (in.length == 0) return -1;
  }
  return in.buffer[in.position++];
}

int wst6PeekByte() {
  int b = wst6NextByte();
  wst6UnreadByte(b);
  return b;
}

void wst6UnreadByte(int byte) {
  // The end of the input is found again by the next read.
  if (byte < 0) return;
  Wst6Input& in = wst6.in;
  if (in.position > 0) {
    in.buffer[--in.position] = static_cast<uint8_t>(byte);
  } else if (in.count < WST6_PUSHBACK_SIZE) {
    // The reader never puts back more than three bytes in a row.
    in.stack[in.count++] = static_cast<uint8_t>(byte);
  }
}

void wst6Seek(int32_t offset) {
  Wst6Input& in = wst6.in;
  in.count = 0;
  // A sequence read again lies in the buffer still: its bytes are the
  // file's (a byte put back goes where it came from, and the file is read
  // past the buffer only at open, before the text's first byte).
  if (offset >= in.start && offset < in.start + in.length) {
    in.position = offset - in.start;
    return;
  }
  fileSeek(in.file, offset, FILE_SEEK_START);
  wst6CheckFile(in.file);
  in.start = fileTell(in.file);
  in.length = 0;
  in.position = 0;
}

int32_t wst6Position() {
  const Wst6Input& in = wst6.in;
  return in.start + in.position - in.count;
}

int32_t wst6ReadBounded(SizedHandle file, void* buffer, int32_t count) {
  if (count < 1 || count > WST6_READ_MAX) rdrThrow(ERR_NO_MEMORY);
  return fileRead(file, buffer, static_cast<int16_t>(count));
}

void wst6Progress() {
  if (rdrProgressCallback() == nullptr) return;
  const Wst6Input& in = wst6.in;
  int32_t position = in.start + in.position;
  // The measure may be empty, and the text may run past a style library
  // that claims to follow it.
  int16_t percent = 100;
  if (wst6.size > 0 && position < wst6.size)
    percent = position <= 0 ? int16_t{0} : static_cast<int16_t>(position * 100.0 / wst6.size);
  rdrReportProgress(percent);
}

void wst6CheckFile(SizedHandle file) {
  ResultCode code = fileLastError(file);
  if (code != 0) rdrThrow(code);
}

void wst6CheckAlloc(SizedHandle handle) {
  if (handle == 0) rdrThrow(ERR_NO_MEMORY);
}

void wst6SkipPastLf() {
  for (int b = wst6NextByte(); b >= 0 && b != WS_LF; b = wst6NextByte()) {
  }
}

int wst6SkipSpaces() {
  int b = wst6NextByte();
  while (b == ' ') b = wst6NextByte();
  return b;
}

int32_t wst6BufferedBytes(const uint8_t** at) {
  const Wst6Input& in = wst6.in;
  *at = in.buffer + in.position;
  return in.count > 0 ? 0 : in.length - in.position;
}

void wst6TakeBuffered(int32_t n) { wst6.in.position += n; }
