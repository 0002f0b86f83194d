#include "shell/formats/queue_pick.h"

#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_table.h"

void queuePickSourceFormat() {
  ShellState& s = shellState();
  s.sourceEntry = nullptr;
  FormatEntry* only = nullptr;
  int marked = 0;
  for (FormatEntry* e : *fmtSourceGroup())
    if (e->flags & FMT_FLAG_MARKS) {
      ++marked;
      only = e;
    }
  if (marked == 1) s.sourceEntry = only;
  if (!s.sourceEntry) s.sourceEntry = fmtAsIsEntry();
  FormatId id = s.sourceEntry->id;
  if (id == FMT_ID_TEXT_MAC || id == FMT_ID_TEXT_PC || id == FMT_ID_TEXT_ANSI) s.sourceEntry = fmtTextEntry();
}

FormatEntry* queueAsIsResult(uint16_t copyMode) {
  const ShellState& s = shellState();
  if (copyMode & COPY_AS_IS_TEXT) return fmtTextEntry();
  if (s.sourceEntry && (s.sourceEntry->flags & FMT_FLAG_TEXT)) return fmtAsIsEntry();
  return s.sourceEntry;
}
