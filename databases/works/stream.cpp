// The record stream in 512-byte blocks over a FileObject or a stream of a
// compound file.
#include <cstring>
#include <initializer_list>

#include "databases/works/works.h"
#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"

namespace {

// A stream the compound-file layer cannot read or write is damaged (or the
// disk failed): its status becomes a result code of the system.
[[noreturn]] void throwOle(const WorksStream* s, ResultCode fallback) {
  ResultCode status = oleLastError(s->storage);
  // Only a negative status is a result code; a short write that left the status at 0 gives the
  // fallback.
  ssThrow(status < 0 ? status : fallback);
}

// Moves the source only. The buffer and s->position stay as they are, so a caller that jumps must
// also empty the buffer.
void seekSource(WorksStream* s, int32_t position) {
  if (s->storage) {
    if (oleSeekStream(s->storage, s->slot, position) != 0) throwOle(s, ERR_IO);
  } else if (fileSeek(s->file, position, FILE_SEEK_START) != 0) {
    ssThrow(ERR_IO);
  }
}

// Loads the block at s->position, seeking first each time; that is why worksSkip can pass over
// data by changing the position alone. Near the end it asks only for what is left.
void refill(WorksStream* s) {
  int32_t left = s->size - s->position;
  int32_t n = left < WKS_BUFFER_SIZE ? left : WKS_BUFFER_SIZE;
  seekSource(s, s->position);
  int32_t got;
  if (s->storage) {
    got = oleReadStream(s->storage, s->slot, s->buffer, n);
    if (oleLastError(s->storage) != 0) throwOle(s, ERR_DAMAGED);
  } else {
    got = fileRead(s->file, s->buffer, static_cast<int16_t>(n));
    if (got < 0) ssThrow(static_cast<ResultCode>(got));
  }
  // A source shorter than it said it was: what is missing reads as the end.
  if (got <= 0) {
    // Shrinking the size makes worksAtEnd true from here on and lets worksReadRecord see that its
    // record was cut.
    s->size = s->position;
    got = 0;
  }
  s->bufferFill = static_cast<int16_t>(got);
  s->bufferPosition = 0;
}

// When writing, bufferPosition is the number of bytes waiting. It is cleared before the write, so
// a block that fails is not sent again by a later flush.
void writeOut(WorksStream* s) {
  int32_t n = s->bufferPosition;
  s->bufferPosition = 0;
  if (n == 0) return;
  if (s->storage) {
    int32_t written = oleWriteStream(s->storage, s->slot, s->buffer, n);
    if (oleLastError(s->storage) != 0 || written != n) throwOle(s, ERR_IO);
  } else {
    int16_t written = fileWrite(s->file, s->buffer, static_cast<int16_t>(n));
    if (written < 0) ssThrow(written);
    if (written != n) ssThrow(ERR_DISK_FULL);
  }
}

}  // namespace

void worksReadStart(WorksStream* s, int32_t size) {
  s->size = size < 0 ? 0 : size;
  s->position = 0;
  s->bufferPosition = s->bufferFill = 0;
  seekSource(s, 0);
}

bool worksAtEnd(const WorksStream* s) { return s->position >= s->size; }

// The product is taken in double, so a large position can't overflow. The cap covers a position
// that worksSeek has put past the end.
int16_t worksProgress(const WorksStream* s) {
  if (s->size <= 0) return 0;
  double percent = s->position * 100.0 / s->size;
  return percent >= 100 ? int16_t{100} : static_cast<int16_t>(percent);
}

// The end reads as 0xFF, which may also be a real byte; callers tell the two apart with worksAtEnd
// or a record's cut flag.
uint8_t worksReadByte(WorksStream* s) {
  if (worksAtEnd(s)) return 0xFF;
  if (s->bufferPosition >= s->bufferFill) {
    refill(s);
    if (s->bufferFill == 0) return 0xFF;
  }
  ++s->position;
  return s->buffer[s->bufferPosition++];
}

uint16_t worksReadWord(WorksStream* s) {
  // The low byte is read in a statement of its own because C++ doesn't fix the order of two calls
  // within one expression. Bytes 5B 54 give 0x545B.
  uint8_t low = worksReadByte(s);
  return static_cast<uint16_t>(low | worksReadByte(s) << 8);
}

void worksReadBytes(WorksStream* s, uint8_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = worksReadByte(s);
}

void worksSkip(WorksStream* s, int32_t n) {
  if (n <= 0 || worksAtEnd(s)) return;
  int32_t left = s->size - s->position;
  // Clipping keeps the position from passing the size, and the additions below from overflowing.
  if (n > left) n = left;
  int32_t inBuffer = s->bufferFill - s->bufferPosition;
  if (n <= inBuffer) {
    s->bufferPosition = static_cast<int16_t>(s->bufferPosition + n);
    s->position += n;
    return;
  }
  // Beyond the block: the next byte refills at the new position.
  s->position += n;
  s->bufferPosition = s->bufferFill = 0;
}

// Unlike worksSkip, this takes the position unchecked; one at or past the size simply reads as the
// end.
void worksSeek(WorksStream* s, int32_t position) {
  s->position = position;
  s->bufferPosition = s->bufferFill = 0;
  seekSource(s, position);
}

// Reads one record and leaves the stream at the next header. Data beyond WKS_RECORD_KEEP is
// skipped while length keeps the full count, so length may exceed what data holds. Bytes after a
// short record's data are zero.
void worksReadRecord(WorksStream* s, WorksRecord* r) {
  r->start = s->position;
  r->type = worksReadWord(s);
  r->length = worksReadWord(s);
  std::memset(r->data, 0, sizeof r->data);
  // 64 bits, since a long record's count can reach 4 GB and would wrap a 32-bit end.
  int64_t end = int64_t{r->start} + WKS_HEADER_SIZE + r->length;
  if (r->type == WKS_REC_LONG) {
    // Its count says how long it is, whatever the length word says.
    uint8_t count[4];
    worksReadBytes(s, count, 4);
    uint32_t c = le32(count);
    // A count such as 0x80000000 turns negative here and skips nothing, but end below uses it
    // unsigned, so the record is still marked as cut.
    worksSkip(s, static_cast<int32_t>(c));
    r->length = 0;
    end = int64_t{r->start} + WKS_HEADER_SIZE + int64_t{sizeof count} + c;
  } else {
    int32_t kept = r->length < WKS_RECORD_KEEP ? r->length : WKS_RECORD_KEEP;
    worksReadBytes(s, r->data, kept);
    worksSkip(s, r->length - kept);
  }
  // After the reads: a source shorter than it said has a smaller size now.
  r->cut = end > s->size ? 1 : 0;
}

// Returns false at the end record. Running out of bytes before that record counts as damage, so a
// loop on this ends either way.
bool worksNextHeaderRecord(WorksStream* s, WorksRecord* r) {
  if (worksAtEnd(s)) ssThrow(ERR_DAMAGED);
  worksReadRecord(s, r);
  if (r->cut) ssThrow(ERR_DAMAGED);
  return r->type != WKS_REC_END;
}

// The source isn't moved. It must stand at its start, because the patches later seek to positions
// counted from 0.
void worksWriteStart(WorksStream* s) {
  s->position = 0;
  s->bufferPosition = 0;
  s->patchCount = 0;
}

void worksWriteByte(WorksStream* s, uint8_t byte) {
  s->buffer[s->bufferPosition++] = byte;
  ++s->position;
  // A full block goes out at once, so there is room for a byte on every entry. A partly filled
  // last block stays until worksFlush.
  if (s->bufferPosition == WKS_BUFFER_SIZE) writeOut(s);
}

void worksWriteWord(WorksStream* s, uint16_t value) {
  worksWriteByte(s, static_cast<uint8_t>(value & 0xFF));
  worksWriteByte(s, static_cast<uint8_t>(value >> 8));
}

void worksWriteLong(WorksStream* s, uint32_t value) {
  worksWriteWord(s, static_cast<uint16_t>(value & 0xFFFF));
  worksWriteWord(s, static_cast<uint16_t>(value >> 16));
}

void worksWriteDouble(WorksStream* s, double value) {
  uint8_t bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);  // the host is little-endian, as the file is
  dbWriteBytes(s, bytes, sizeof bytes);
}

void dbWriteBytes(WorksStream* s, const void* bytes, int32_t n) {
  for (int32_t i = 0; i < n; ++i) worksWriteByte(s, static_cast<const uint8_t*>(bytes)[i]);
}

// The length is final once written; the caller must follow with exactly that many bytes.
void worksWriteHeader(WorksStream* s, uint16_t type, uint16_t length) {
  worksWriteWord(s, type);
  worksWriteWord(s, length);
}

void worksWriteRecord(WorksStream* s, uint16_t type, const void* data, uint16_t length) {
  worksWriteHeader(s, type, length);
  dbWriteBytes(s, data, length);
}

void worksWriteWords(WorksStream* s, uint16_t type, const uint16_t* words, int count) {
  worksWriteHeader(s, type, static_cast<uint16_t>(2 * count));
  for (int i = 0; i < count; ++i) worksWriteWord(s, words[i]);
}

void worksFlush(WorksStream* s) { writeOut(s); }

// Too many fields are refused rather than cut off; a negative count is taken as 0.
int16_t worksFieldsToWrite(const InterchangeRecord* record, const char* format) {
  int fields = record->fieldCount;
  if (fields > WKS_MAX_COLUMNS) ssRefuseResult({format, WKS_MAX_COLUMNS, SS_LIMIT_FIELDS});
  return static_cast<int16_t>(fields < 0 ? 0 : fields);
}

void worksWriteDimensions(WorksStream* s, uint16_t lastColumn, int32_t rows) {
  worksWriteHeader(s, WKS_REC_DIMENSIONS, 8);
  worksWriteWord(s, 0);
  worksWriteWord(s, 0);
  worksWriteWord(s, lastColumn);
  // Noted directly before the last-row word, since a patch remembers the current position. The
  // delta of -1 turns a count of rows into the last row's index: 20 rows give 19.
  worksNotePatch(s, -1);
  worksWriteWord(s, static_cast<uint16_t>(rows - 1));
  // Each pair is a record type and its single data byte.
  const uint8_t flags[][2] = {{WKS_REC_FLAG_2, 0xFF}, {WKS_REC_FLAG_3, 0}, {WKS_REC_FLAG_4, 0}, {WKS_REC_FLAG_5, 0xFF}};
  for (const auto& flag : flags) worksWriteRecord(s, flag[0], &flag[1], 1);
  worksWriteWords(s, WKS_REC_0x5401, WKS_5401_WORDS, 6);
}

void worksWriteFieldName(WorksStream* s, const char* name, uint16_t field, int charset, uint8_t fill) {
  uint8_t area[WKS_NAME_BYTES];
  worksNameOut(name, charset, fill, area);
  // The fixed length has to equal the name area plus the four words written after it.
  worksWriteHeader(s, WKS_REC_FIELD_NAME, WKS_FIELD_NAME_LENGTH);
  dbWriteBytes(s, area, sizeof area);
  for (uint16_t word : {field, uint16_t{0}, field, WKS_FIELD_NAME_FLAGS}) worksWriteWord(s, word);
}

void worksWriteFieldCount(WorksStream* s, int16_t fields) {
  const uint16_t words[12] = {2, 0, 0, 0, 0, static_cast<uint16_t>(fields), 0, 256, 1, 1, 0, 0};
  worksWriteWords(s, WKS_REC_0x5408, words, 12);
  const uint16_t zeros[2] = {0, 0};
  worksWriteWords(s, WKS_REC_0x5432, zeros, 2);
}

void worksCheckRow(int32_t row, const char* format) {
  // Rows count from 0, so WKS_MAX_ROWS - 1 is the last one accepted.
  if (row >= WKS_MAX_ROWS) ssRefuseResult({format, WKS_MAX_ROWS, SS_LIMIT_RECORDS});
}

void worksNotePatch(WorksStream* s, int16_t delta) {
  if (s->patchCount >= WKS_MAX_PATCHES) ssThrow(ERR_NO_MEMORY);
  s->patchAt[s->patchCount] = s->position;
  s->patchDelta[s->patchCount] = delta;
  ++s->patchCount;
}

// Writes the final count into every noted word. It borrows the start of the buffer, so worksFlush
// must come first or waiting bytes would be overwritten. s->position stays at the end throughout.
void worksApplyPatches(WorksStream* s, int32_t count) {
  int32_t end = s->position;
  for (int i = 0; i < s->patchCount; ++i) {
    seekSource(s, s->patchAt[i]);
    // The sum wraps to 16 bits: a count of 0 with a delta of -1 is stored as 0xFFFF.
    auto word = static_cast<uint16_t>(count + s->patchDelta[i]);
    uint8_t bytes[2] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
    std::memcpy(s->buffer, bytes, sizeof bytes);
    s->bufferPosition = 2;
    writeOut(s);
  }
  s->patchCount = 0;
  // Back to the end, so that later writes append instead of landing after the last patch.
  seekSource(s, end);
}
