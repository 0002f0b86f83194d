// The reader's column windows. A window moves only when the column's next
// bytes lie outside it: what was written into it goes to the file first,
// then it reads on from the new offset. What a window holds of other
// columns' bytes is never used, and it writes back only its own.
#include <algorithm>
#include <cstring>
#include <new>

#include "sheets/lotus/qpro/qpro.h"

namespace {

void writeBack(SizedHandle file, QproWindow* w) {
  if (w->dirtyTo <= w->dirtyFrom) return;
  lotSeekChecked(file, w->base + w->dirtyFrom);
  lotWriteChecked(file, w->bytes + w->dirtyFrom, static_cast<uint16_t>(w->dirtyTo - w->dirtyFrom));
  w->dirtyFrom = w->dirtyTo = 0;
}

bool holds(const QproWindow* w, uint32_t offset, uint16_t count) {
  return offset >= w->base && uint64_t{offset} - w->base + count <= w->fill;
}

// The column's window, moved to offset unless it holds the count bytes
// there. A window moved for a write stands for all its bytes, those past
// the file's end as 0.
QproWindow* windowAt(SizedHandle file, QproWindow* windows, int column, uint32_t offset, uint16_t count, bool writing) {
  if (column < 0 || column >= QPRO_COLUMNS || count > QPRO_WINDOW) ssThrow(ERR_IO);
  QproWindow* w = &windows[column];
  if (holds(w, offset, count)) return w;
  writeBack(file, w);
  w->base = offset;
  w->fill = 0;
  lotSeekChecked(file, offset);
  int16_t n = fileRead(file, w->bytes, QPRO_WINDOW);
  if (n < 0 && n != ERR_EOF) ssThrow(n);
  w->fill = n > 0 ? static_cast<uint16_t>(n) : uint16_t{0};
  if (writing) {
    std::memset(w->bytes + w->fill, 0, QPRO_WINDOW - w->fill);
    w->fill = QPRO_WINDOW;
  }
  return w;
}

}  // namespace

QproWindow* qproNewWindows() {
  auto* windows = new (std::nothrow) QproWindow[QPRO_COLUMNS]();
  if (!windows) ssThrow(ERR_NO_MEMORY);
  return windows;
}

void qproFreeWindows(QproWindow* windows) { delete[] windows; }

void qproWindowRead(SizedHandle file, QproWindow* windows, int column, uint32_t offset, void* bytes, uint16_t count) {
  QproWindow* w = windowAt(file, windows, column, offset, count, false);
  if (!holds(w, offset, count)) ssThrow(ERR_IO);
  std::memcpy(bytes, w->bytes + (offset - w->base), count);
}

void qproWindowWrite(SizedHandle file, QproWindow* windows, int column, uint32_t offset, const void* bytes,
                     uint16_t count) {
  QproWindow* w = windowAt(file, windows, column, offset, count, true);
  if (!holds(w, offset, count)) ssThrow(ERR_IO);
  auto at = static_cast<uint16_t>(offset - w->base);
  std::memcpy(w->bytes + at, bytes, count);
  bool clean = w->dirtyTo <= w->dirtyFrom;
  w->dirtyFrom = clean ? at : std::min(w->dirtyFrom, at);
  w->dirtyTo = clean ? static_cast<uint16_t>(at + count) : std::max(w->dirtyTo, static_cast<uint16_t>(at + count));
}
