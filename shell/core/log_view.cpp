#include "shell/core/log_view.h"

#include <algorithm>

namespace {

// Positions the view at a file offset with an empty buffer.
void seekTo(LogView* v, int32_t offset) {
  v->bufferStart = offset < 0 ? 0 : offset;
  v->count = 0;
  v->position = 0;
}

int32_t here(const LogView* v) { return v->bufferStart + v->position; }

bool nextByte(LogView* v, int* c) {
  if (v->file == kern::DOS_INVALID_HANDLE) return false;
  if (v->position >= v->count) {
    int32_t at = v->bufferStart + v->count;
    v->bufferStart = at;
    v->count = 0;
    v->position = 0;
    if (kern::dosSeek(v->file, at, kern::DOS_SEEK_SET) != at) return false;
    int32_t n = kern::dosRead(v->file, v->buffer, LOG_VIEW_BUFFER_SIZE);
    if (n <= 0) return false;
    v->count = static_cast<int16_t>(n);
  }
  *c = v->buffer[v->position++];
  return true;
}

bool prevByte(LogView* v, int* c) {
  if (v->file == kern::DOS_INVALID_HANDLE) return false;
  if (v->position <= 0) {
    int32_t end = v->bufferStart;
    if (end <= 0) return false;
    int32_t start = std::max<int32_t>(0, end - LOG_VIEW_BUFFER_SIZE);
    v->bufferStart = start;
    v->count = 0;
    v->position = 0;
    if (kern::dosSeek(v->file, start, kern::DOS_SEEK_SET) != start) return false;
    int32_t n = kern::dosRead(v->file, v->buffer, static_cast<uint32_t>(end - start));
    if (n != end - start) return false;
    v->count = static_cast<int16_t>(n);
    v->position = static_cast<int16_t>(n);
  }
  *c = v->buffer[--v->position];
  return true;
}

bool canGoDown(const LogView* v) { return static_cast<int64_t>(v->topLine) + v->pageLines < v->lineCount; }

}  // namespace

bool logViewOpen(LogView* v, const char* path, int32_t pageLines) {
  logViewClose(v);
  *v = LogView{};
  v->pageLines = pageLines < 0 ? 0 : pageLines;
  if (!path) return false;
  v->file = kern::dosOpen(path, kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_NONE);
  if (v->file == kern::DOS_INVALID_HANDLE) return false;
  seekTo(v, 0);
  while (logViewReadLine(v, nullptr, 0) >= 0) ++v->lineCount;
  seekTo(v, 0);
  int c;
  if (nextByte(v, &c)) v->position = 0;  // fill the buffer from the start
  return true;
}

void logViewClose(LogView* v) {
  if (v->file != kern::DOS_INVALID_HANDLE) kern::dosClose(v->file);
  v->file = kern::DOS_INVALID_HANDLE;
}

int logViewReadLine(LogView* v, char* out, int max) {
  int length = 0;
  bool any = false;
  int c;
  while (nextByte(v, &c)) {
    if (c == '\n') continue;
    any = true;
    if (c == '\r' || c == 0) break;
    if (length < max) {
      if (out) out[length] = static_cast<char>(c);
      ++length;
    }
  }
  if (out) out[length] = '\0';
  return any ? length : -1;
}

void logViewReadLineBack(LogView* v) {
  int c;
  if (!prevByte(v, &c)) return;  // the end of the line above
  while (prevByte(v, &c)) {
    if (c == '\r') continue;
    if (c == '\n') return;  // positioned on it: a forward read skips it
  }
}

bool logViewLineDown(LogView* v) {
  seekTo(v, v->topOffset);
  bool moved = false;
  if (canGoDown(v) && logViewReadLine(v, nullptr, 0) >= 0) {
    ++v->topLine;
    moved = true;
  }
  v->topOffset = here(v);
  return moved;
}

bool logViewLineUp(LogView* v) {
  seekTo(v, v->topOffset);
  bool moved = false;
  if (v->topLine > 0) {
    logViewReadLineBack(v);
    --v->topLine;
    moved = true;
  }
  v->topOffset = here(v);
  return moved;
}

bool logViewPageDown(LogView* v) {
  bool moved = false;
  for (int32_t i = 0; i < v->pageLines && logViewLineDown(v); ++i) moved = true;
  return moved;
}

bool logViewPageUp(LogView* v) {
  bool moved = false;
  for (int32_t i = 0; i < v->pageLines && logViewLineUp(v); ++i) moved = true;
  return moved;
}

bool logViewHome(LogView* v) {
  bool moved = v->topLine != 0;
  seekTo(v, 0);
  v->topLine = 0;
  v->topOffset = 0;
  return moved;
}

bool logViewEnd(LogView* v) {
  bool moved = false;
  while (canGoDown(v) && logViewLineDown(v)) moved = true;
  return moved;
}

bool logViewGoto(LogView* v, int32_t line) {
  // A target before the first line (the thumb moved while the whole log
  // fits in one page) means the first line.
  if (line < 0) line = 0;
  bool moved = false;
  while (line > v->topLine && logViewLineDown(v)) moved = true;
  while (line < v->topLine && logViewLineUp(v)) moved = true;
  return moved;
}

std::vector<std::string> logViewPage(LogView* v) {
  std::vector<std::string> lines;
  seekTo(v, v->topOffset);
  char text[LOG_VIEW_LINE_CHARS + 1];
  for (int32_t i = 0; i < v->pageLines; ++i) {
    int n = logViewReadLine(v, text, LOG_VIEW_LINE_CHARS);
    if (n < 0) break;
    lines.emplace_back(text, static_cast<size_t>(n));
  }
  return lines;
}

int32_t logViewScrollPos(const LogView* v) {
  if (v->pageLines >= v->lineCount) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(v->topLine) * 100 / (v->lineCount - v->pageLines));
}

int32_t logViewThumbLine(const LogView* v, int p) {
  return static_cast<int32_t>(static_cast<int64_t>(v->lineCount - v->pageLines) * p / 100);
}
