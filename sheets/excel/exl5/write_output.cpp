// The writer's output into its targets: the temporary cell stream while it
// is one, "Book" afterwards.
#include "framework/common/ole.h"
#include "sheets/excel/exl5/writer.h"

void xlsDrain(Biff5WriterContext* c, int32_t n) {
  XlsOutput& out = c->output;
  if (out.target) return xlsWriteFile(out.target, out.buffer, n);
  int32_t written = oleWriteStream(c->storage, c->bookSlot, out.buffer, n);
  if (written != n || oleLastError(c->storage) != 0) biff5ThrowOle(c->storage);
}
