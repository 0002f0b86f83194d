// The record stream: start, end, hand out the next record, and the spool
// writes the record writer makes.
#include "framework/reader/stream.h"

#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/queries.h"
#include "framework/reader/stream_state.h"
#include "framework/reader/styles.h"
#include "framework/reader/writer.h"

namespace {

// One stream per library.
StreamState gStream;
// The library's dispatcher, set once by its entry point; not part of a
// conversion's state, so INIT keeps it.
RdrDispatchProc gDispatch = nullptr;

bool fileIsOpen(SizedHandle file) {
  if (file == 0) return false;
  const auto* fo = static_cast<const FileObject*>(memLock(file));
  bool open = fo->dosHandle != -1;
  memUnlock(file);
  return open;
}

// Bytes held in memory before they go to the file.
constexpr size_t SPOOL_TAIL_LIMIT = 32768;

int16_t seekFile(StreamState& s, int32_t position) {
  if (s.tail.filePos == position) return 0;
  s.tail.filePos = -1;
  if (int16_t r = fileSeek(s.spool, position, FILE_SEEK_START)) return r;
  s.tail.filePos = position;
  return 0;
}

int16_t writeFile(StreamState& s, int32_t position, const uint8_t* bytes, int32_t length) {
  if (length == 0) return 0;
  if (int16_t r = seekFile(s, position)) return r;
  int32_t n = fileWriteLong(s.spool, bytes, length);
  s.tail.filePos = n > 0 ? position + n : -1;
  if (n < 0) return static_cast<int16_t>(n);
  return n == length ? 0 : ERR_DISK_FULL;
}

// Reads exactly length bytes; a short read means the spool ends inside a
// record.
int16_t readFile(StreamState& s, int32_t position, uint8_t* bytes, int32_t length) {
  if (length == 0) return 0;
  if (int16_t r = seekFile(s, position)) return r;
  int32_t n = fileReadLong(s.spool, bytes, length);
  s.tail.filePos = n > 0 ? position + n : -1;
  if (n == ERR_EOF) return ERR_DAMAGED;
  if (n < 0) return static_cast<int16_t>(n);
  return n == length ? 0 : ERR_DAMAGED;
}

int16_t flushTail(StreamState& s) {
  SpoolTail& t = s.tail;
  if (t.bytes.empty()) return 0;
  if (int16_t r = writeFile(s, t.start, t.bytes.data(), static_cast<int32_t>(t.bytes.size()))) return r;
  t.start += static_cast<int32_t>(t.bytes.size());
  t.bytes.clear();
  return 0;
}

// The bytes at [position, position + length) of the spool, from the file
// for the part before the tail and from memory for the rest.
int16_t readSpool(StreamState& s, int32_t position, void* out, int32_t length) {
  if (position < 0 || length < 0 || position + length > s.writePos) return ERR_DAMAGED;
  auto* bytes = static_cast<uint8_t*>(out);
  int32_t fromFile = position < s.tail.start ? std::min(length, s.tail.start - position) : 0;
  if (int16_t r = readFile(s, position, bytes, fromFile)) return r;
  if (fromFile < length)
    std::memcpy(bytes + fromFile, s.tail.bytes.data() + (position + fromFile - s.tail.start),
                static_cast<size_t>(length - fromFile));
  return 0;
}

int16_t appendSpool(StreamState& s, const void* bytes, int32_t length) {
  if (length <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(bytes);
  s.tail.bytes.insert(s.tail.bytes.end(), p, p + length);
  return 0;
}

int16_t releaseSpool(StreamState& s) {
  int16_t r = 0;
  if (!s.ownSpool && s.spool != 0) r = flushTail(s);
  if (s.ownSpool && s.spool != 0) {
    fileClose(s.spool);
    fileDelete(s.spool);
    memFree(s.spool);
  }
  s.spool = 0;
  s.ownSpool = false;
  s.tail = SpoolTail{};
  return r;
}

void releaseTables(StreamState& s) {
  recFreeStyles();
  fontTableFree(&s.fontDefs);
  fontTableFree(&s.fontAliases);
  fontTableFree(&s.fontClasses);
  for (LevelState& level : s.levels) recDropChanges(&level);
}

void resetLevel(LevelState& level) {
  level = LevelState{};
  level.groupKind = GROUP_DOCUMENT;
  level.charInForce = level.charBase = level.charWritten = level.charParaStart =
      CHAR_PROPS_DEFAULT;
  level.paraInForce = level.paraBase = level.paraCarried = PARA_PROPS_DEFAULT;
  level.paraPos = -1;
}

int16_t openSpool(StreamState& s, SizedHandle given) {
  if (fileIsOpen(given)) {
    s.spool = given;
    s.ownSpool = false;
    if (int16_t r = fileSeek(given, 0, FILE_SEEK_END)) return r;
    s.writePos = fileTell(given);
    if (s.writePos < 0) return ERR_IO;
    s.tail.start = s.writePos;
    s.tail.filePos = s.writePos;
    return 0;
  }
  // A temporary file of its own, already created and open: its name is
  // never given up between making it and using it.
  SizedHandle temp = fileCreateTemp();
  if (temp == 0) return ERR_NO_MEMORY;
  if (int16_t r = fileLastError(temp)) {
    fileDelete(temp);
    memFree(temp);
    return r;
  }
  s.spool = temp;
  s.ownSpool = true;
  s.writePos = 0;
  s.tail.filePos = 0;
  return 0;
}

// Asks the format for output until a record is there to hand out.
int16_t fillSpool(StreamState& s) {
  int32_t idle = 0;
  while (s.readPos >= s.writePos) {
    if (gDispatch == nullptr) return ERR_EOF;
    int32_t before = s.writePos;
    int16_t r = gDispatch(RDR_CMD_CONVERT, nullptr, nullptr);
    if (r != 0) return r;
    // A writer failure during the step ends the stream now: the format may
    // be past its end, waiting for records that could not be written.
    if (s.stickyError != 0) return s.stickyError;
    if (s.writePos != before)
      idle = 0;
    else if (++idle >= STREAM_IDLE_CONVERT_LIMIT)
      return ERR_DAMAGED;
  }
  return 0;
}

}  // namespace

StreamState& recState() { return gStream; }

void recStreamSetDispatcher(RdrDispatchProc dispatch) { gDispatch = dispatch; }

int16_t recStreamError() { return gStream.stickyError; }

int16_t recStreamInit(SizedHandle spool, RecProgressProc progress, void* record) {
  StreamState& s = gStream;
  if (s.started) recStreamEnd();
  // Everything starts anew, the page setup included: a second conversion
  // in the same library must not inherit the first one's page.
  s = StreamState{};
  if (int16_t r = openSpool(s, spool)) {
    s.spool = 0;
    return r;
  }
  s.started = true;
  for (LevelState& level : s.levels) resetLevel(level);
  s.levels[0].changes = memAlloc(0);
  s.styleTable = memAlloc(0);
  s.fontDefs = fontTableMake();
  s.fontAliases = fontTableMake();
  s.fontClasses = fontTableMake();
  if (s.levels[0].changes == 0 || s.styleTable == 0 || s.fontDefs.block == 0 ||
      s.fontAliases.block == 0 || s.fontClasses.block == 0) {
    recStreamEnd();
    return ERR_NO_MEMORY;
  }
  if (int16_t r = fontBuildClassTable(&s.fontClasses)) {
    recStreamEnd();
    return r;
  }
  s.collect = progress != nullptr || record != nullptr;
  s.progress = progress;
  s.progressRecord = record;
  return 0;
}

int16_t recStreamEnd() {
  StreamState& s = gStream;
  int16_t r = releaseSpool(s);
  releaseTables(s);
  s.stickyError = 0;
  s.started = false;
  return r;
}

int16_t recStreamFlush() {
  StreamState& s = gStream;
  if (!s.started || s.spool == 0) return ERR_IO;
  return flushTail(s);
}

int16_t recStreamNext(void* buffer, int16_t* length, int16_t* code) {
  StreamState& s = gStream;
  if (!s.started) return ERR_IO;
  if (s.stickyError != 0) return s.stickyError;
  if (int16_t r = fillSpool(s)) return r;
  uint8_t header[REC_HEADER_SIZE];
  if (int16_t r = readSpool(s, s.readPos, header, REC_HEADER_SIZE)) return r;
  int16_t recCode;
  int16_t recLength;
  std::memcpy(&recCode, header, 2);
  std::memcpy(&recLength, header + 2, 2);
  // A negative length is no record of this format; it must not pass as
  // fitting the buffer.
  if (recLength < 0) return ERR_DAMAGED;
  if (recLength > 0) {
    if (recLength > *length) return ERR_RECORD_TOO_BIG;
    if (int16_t r = readSpool(s, s.readPos + REC_HEADER_SIZE, buffer, recLength)) return r;
  }
  *length = recLength;
  *code = recCode;
  s.readPos += REC_HEADER_SIZE + recLength;
  if (!s.collect) return 0;
  int16_t r = recCollectRecord(recCode, static_cast<const uint8_t*>(buffer), recLength);
  if (s.progress != nullptr) {
    int64_t percent = s.writePos > 0 ? int64_t(s.readPos) * 100 / s.writePos : 100;
    if (s.progress(static_cast<int16_t>(percent), "", s.progressRecord) != 0)
      r = ERR_CANCELLED;
  }
  return r;
}

int16_t recStreamCommand(int16_t command, void* a, void* b, void* c, void* d) {
  switch (command) {
    case STREAM_CMD_INIT:
      return recStreamInit(a ? *static_cast<SizedHandle*>(a) : 0,
                           reinterpret_cast<RecProgressProc>(b), c);
    case STREAM_CMD_END:
      return recStreamEnd();
    case STREAM_CMD_NEXT:
      return recStreamNext(a, static_cast<int16_t*>(b), static_cast<int16_t*>(c));
    case STREAM_CMD_PUT:
      if (a == nullptr) return ERR_BAD_EMIT_CODE;
      return recPut(*static_cast<int16_t*>(a), b, c);
    case STREAM_CMD_QUERY:
      if (a == nullptr) return 0;
      return recQuery(*static_cast<int16_t*>(a), b, c, d);
    default:
      return 0;
  }
}

int16_t recSpoolWrite(int16_t code, const void* part1, int32_t length1, const void* part2,
                      int32_t length2) {
  StreamState& s = gStream;
  if (!s.started || s.spool == 0) return ERR_IO;
  int32_t total = length1 + length2;
  if (length1 < 0 || length2 < 0 || total > REC_MAX_PAYLOAD) return ERR_IO;
  // Room first, so the record goes whole into memory or not at all.
  if (s.tail.bytes.size() + REC_HEADER_SIZE + static_cast<size_t>(total) > SPOOL_TAIL_LIMIT) {
    if (int16_t r = flushTail(s)) return r;
  }
  uint8_t header[REC_HEADER_SIZE];
  int16_t length = static_cast<int16_t>(total);
  std::memcpy(header, &code, 2);
  std::memcpy(header + 2, &length, 2);
  appendSpool(s, header, REC_HEADER_SIZE);
  appendSpool(s, part1, length1);
  appendSpool(s, part2, length2);
  s.writePos += REC_HEADER_SIZE + total;
  return 0;
}

int16_t recSpoolRewrite(int32_t position, const void* bytes, int32_t length) {
  StreamState& s = gStream;
  if (!s.started || s.spool == 0) return ERR_IO;
  if (position < 0 || length < 0 || position + length > s.writePos) return ERR_IO;
  const auto* p = static_cast<const uint8_t*>(bytes);
  int32_t inFile = position < s.tail.start ? std::min(length, s.tail.start - position) : 0;
  if (int16_t r = writeFile(s, position, p, inFile)) return r;
  if (inFile < length)
    std::memcpy(s.tail.bytes.data() + (position + inFile - s.tail.start), p + inFile,
                static_cast<size_t>(length - inFile));
  return 0;
}

void recDropChanges(LevelState* level) {
  if (level->changes != 0) memFree(level->changes);
  level->changes = 0;
}
