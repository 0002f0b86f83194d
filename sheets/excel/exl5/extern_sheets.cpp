// A sheet's external-sheet map: which sheet of this workbook each of its
// EXTERNSHEET records names, for the 3-D references of its formulas.
#include <vector>

#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/exl5/exl5.h"

namespace {

// An EXTERNSHEET that stands for the sheet it lies in.
constexpr uint8_t EXTERN_SELF_0 = 0x00, EXTERN_SELF_2 = 0x02;
constexpr int EXTERN_ENCODING = 1, EXTERN_NAME = 2;

uint8_t upper(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch; }

bool sameName(const uint8_t* a, const uint8_t* b, int n) {
  for (int i = 0; i < n; ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// The first sheet whose name the record holds, or none.
uint8_t sheetNamed(const Biff5ReaderContext* c) {
  const XlsRecord& r = c->record;
  int n = xlsByte(r, 0);
  if (EXTERN_NAME + n > r.length) return BIFF5_NO_SHEET;
  XlsTableView names(c->sheetNames);
  for (int sheet = 0; sheet < c->sheetCount && sheet < BIFF5_NO_SHEET; ++sheet) {
    const uint8_t* name = xlsNthText(names, sheet);
    if (!name) break;
    if (name[0] == n && sameName(name + 1, r.data + EXTERN_NAME, n)) return static_cast<uint8_t>(sheet);
  }
  return BIFF5_NO_SHEET;
}

}  // namespace

void biff5ReadExternSheets(Biff5ReaderContext* c, XlsTable* map) {
  int count = xlsWord(c->record, 0);
  xlsTableFree(map);
  if (count == 0 || count > MEM_MAX_APPENDED) return;
  std::vector<uint8_t> entries(static_cast<size_t>(count), BIFF5_NO_SHEET);
  for (int i = 0; i < count; ++i) {
    biff5ReadRecord(c);
    if (c->input.atEnd || c->record.number != BIFF_EXTERNSHEET) {
      biff5UnreadRecord(c);
      break;
    }
    uint8_t encoding = xlsByte(c->record, EXTERN_ENCODING);
    bool self = encoding == EXTERN_SELF_0 || encoding == EXTERN_SELF_2;
    entries[i] =
        self ? static_cast<uint8_t>(c->sheetIndex < BIFF5_NO_SHEET ? c->sheetIndex : BIFF5_NO_SHEET) : sheetNamed(c);
  }
  xlsTableAppend(map, entries.data(), count);
}
