// The "Book" stream of the compound file and the records in it.
#include <cstring>

#include "framework/common/ole.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/exl5/exl5.h"

namespace {

constexpr int BIFF5_HEADER = 4;
// The head of the stream the format test reads: the BOF record.
constexpr int BIFF5_TEST_BYTES = 14;
constexpr int BOF_TYPE_OFFSET = 6;

// Refills the buffer from the stream at the input's position; false at the
// end of the stream. A stream the storage cannot read is damaged.
bool refill(Biff5ReaderContext* c) {
  Biff5Input& in = c->input;
  if (in.ended) return false;
  if (oleSeekStream(c->storage, c->slot, in.position) != 0) ssThrow(ERR_DAMAGED);
  int32_t got = oleReadStream(c->storage, c->slot, in.buffer, BIFF5_INPUT_SIZE);
  if (got < 0 || oleLastError(c->storage) != 0) ssThrow(ERR_DAMAGED);
  in.bufferStart = in.position;
  in.bufferFill = static_cast<int16_t>(got);
  if (got == 0) in.ended = 1;
  return got > 0;
}

// Copies up to n bytes from the stream (out null: passes over them); the
// number of bytes there were.
int32_t take(Biff5ReaderContext* c, uint8_t* out, int32_t n) {
  Biff5Input& in = c->input;
  // Most records lie whole in the buffer.
  int32_t offset = in.position - in.bufferStart;
  if (offset >= 0 && n <= in.bufferFill - offset) {
    if (out) std::memcpy(out, in.buffer + offset, static_cast<size_t>(n));
    in.position += n;
    return n;
  }
  int32_t done = 0;
  while (done < n) {
    int32_t inBuffer = in.bufferStart + in.bufferFill - in.position;
    if (inBuffer <= 0 || in.position < in.bufferStart) {
      if (!refill(c)) break;
      continue;
    }
    int32_t part = n - done < inBuffer ? n - done : inBuffer;
    if (out) std::memcpy(out + done, in.buffer + (in.position - in.bufferStart), static_cast<size_t>(part));
    in.position += part;
    done += part;
  }
  return done;
}

void endOfStream(XlsRecord& r) {
  r.number = 0;
  r.length = 0;
}

}  // namespace

int16_t biff5OpenBook(Biff5ReaderContext* c) {
  if (ResultCode started = oleStartup()) return started;
  c->storage = oleNewStorage(c->file, BIFF5_STREAM_SLOTS);
  if (!c->storage) return ERR_NO_MEMORY;
  // The layer's status codes are positive: a file that opens as no
  // workbook is damaged.
  if (int16_t opened = oleOpenRoot(c->storage, 0)) return opened < 0 ? opened : ERR_DAMAGED;
  if (int16_t opened = oleOpenStream(c->storage, BIFF5_STREAM, &c->slot, 0)) {
    c->slot = -1;
    return opened < 0 ? opened : ERR_DAMAGED;
  }
  std::memset(&c->input, 0, sizeof c->input);
  return 0;
}

void biff5CloseBook(Biff5ReaderContext* c) {
  if (!c->storage) return;
  if (c->slot >= 0) oleCloseStream(c->storage, c->slot);
  oleReleaseRoot(c->storage);
  oleFreeStorage(c->storage);
  c->storage = 0;
  oleShutdown();
}

int16_t biff5Test(SizedHandle file) {
  if (oleStartup() != 0) return 1;
  int16_t answer = 1;
  if (oleIsCompoundFile(file) == 1) {
    if (SizedHandle storage = oleNewStorage(file, BIFF5_STREAM_SLOTS)) {
      int16_t slot = -1;
      if (oleOpenRoot(storage, 0) == 0 && oleOpenStream(storage, BIFF5_STREAM, &slot, 0) == 0) {
        uint8_t head[BIFF5_TEST_BYTES] = {};
        int32_t got = oleReadStream(storage, slot, head, sizeof head);
        if (got >= BOF_TYPE_OFFSET + 2 && oleLastError(storage) == 0 && le16(head) == BIFF5_BOF &&
            le16(head + 2) == BIFF5_BOF_LENGTH && le16(head + BOF_TYPE_OFFSET) == BIFF_BOF_GLOBALS)
          answer = 0;
        oleCloseStream(storage, slot);
      }
      oleReleaseRoot(storage);
      oleFreeStorage(storage);
    }
  }
  oleShutdown();
  return answer;
}

void biff5ReadRecord(Biff5ReaderContext* c) {
  if (c->input.pending) {
    c->input.pending = 0;
    return;
  }
  XlsRecord& r = c->record;
  uint8_t header[BIFF5_HEADER] = {};
  r.start = c->input.position;
  int32_t got = c->input.ended ? 0 : take(c, header, BIFF5_HEADER);
  if (got < BIFF5_HEADER) {
    // Zeros that pad the stream out are no record; any other part of a
    // header is a record cut off.
    if (le32(header) != 0) ssThrow(ERR_EOF);
    endOfStream(r);
    c->input.atEnd = 1;
    return;
  }
  uint16_t stated = le16(header + 2);
  uint16_t kept = stated < XLS_RECORD_SIZE ? stated : uint16_t{XLS_RECORD_SIZE};
  r.number = le16(header);
  r.length = static_cast<uint16_t>(take(c, r.data, kept));
  // A record whose length runs past the stream's end is cut off.
  if (r.length < kept || take(c, nullptr, stated - kept) < stated - kept) ssThrow(ERR_EOF);
}

void biff5UnreadRecord(Biff5ReaderContext* c) { c->input.pending = 1; }

void biff5SeekBook(Biff5ReaderContext* c, int32_t position) {
  c->input.pending = 0;
  c->input.position = position < 0 ? 0 : position;
  c->input.ended = 0;
  c->input.atEnd = 0;
}

int32_t biff5BookPosition(const Biff5ReaderContext* c) { return c->input.position; }

void biff5SkipToEof(Biff5ReaderContext* c) {
  int depth = 0;
  for (;;) {
    biff5ReadRecord(c);
    if (c->input.atEnd) return;
    if (c->record.number == BIFF5_BOF) ++depth;
    if (c->record.number == BIFF_EOF && depth-- == 0) return;
  }
}
