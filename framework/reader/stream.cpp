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
#include "platform/bytes/bytes.h"

namespace {

// One stream per library.
StreamState gStream;
// The library's dispatcher, set once by its entry point; not part of a
// conversion's state, so INIT keeps it.
RdrDispatchProc gDispatch = nullptr;

// The text buffer starts empty, its room shut.
void resetTextRoom(StreamState& s) {
  gRecTextRoom.next = s.text;
  recShutTextRoom(s);
}

bool fileIsOpen(SizedHandle file) {
  if (file == 0) return false;
  const auto* fo = static_cast<const FileObject*>(memLock(file));
  bool open = fo->dosHandle != -1;
  memUnlock(file);
  return open;
}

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

// Writes the window's bytes before `keep` to the file; the rest move to the
// window's front.
int16_t writeOut(StreamState& s, int32_t keep) {
  SpoolTail& t = s.tail;
  int32_t out = keep - t.start;
  if (out <= 0) return 0;
  if (int16_t r = writeFile(s, t.start, t.bytes.data(), out)) return r;
  std::memmove(t.bytes.data(), t.bytes.data() + out, size_t(t.used - out));
  t.used -= out;
  t.start = keep;
  return 0;
}

int16_t flushTail(StreamState& s) { return writeOut(s, s.tail.start + s.tail.used); }

// Where the bytes still wanted in memory begin: the first record not yet
// handed out, or the placeholders of the oldest open paragraph.
int32_t stillWanted(const StreamState& s) {
  int32_t from = s.readPos;
  for (int i = 0; i <= s.level && i < REC_LEVELS; ++i)
    if (s.levels[i].paraOpen && s.levels[i].paraPos >= 0) from = std::min(from, s.levels[i].paraPos);
  return std::clamp(from, s.tail.start, s.writePos);
}

// The window's memory grows with the spool, by doubling: a small
// document never clears the whole window.
void growWindow(SpoolTail& t, int32_t needed) {
  constexpr size_t FIRST_WINDOW = 16384;
  size_t size = t.bytes.size();
  if (size >= static_cast<size_t>(needed)) return;
  size = std::max(size * 2, FIRST_WINDOW);
  while (size < static_cast<size_t>(needed)) size *= 2;
  t.bytes.resize(std::min(size, static_cast<size_t>(SPOOL_WINDOW)));
}

// Room in the window for length more bytes. What is still wanted stays
// unless it fills the window itself; a paragraph that large is then
// rewritten in the file, and records are read from there.
int16_t makeRoom(StreamState& s, int32_t length) {
  SpoolTail& t = s.tail;
  if (t.used + length > SPOOL_WINDOW) {
    int32_t keep = stillWanted(s);
    if (s.writePos - keep + length > SPOOL_WINDOW) keep = s.writePos;
    if (int16_t r = writeOut(s, keep)) return r;
  }
  growWindow(t, t.used + length);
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
  level.charInForce = level.charBase = level.charWritten = level.charParaStart = CHAR_PROPS_DEFAULT;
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

// The record that ends the document group.
bool isDocumentEnd(int16_t code, int16_t length, const uint8_t* payload) {
  return code == REC_GROUP_END && length >= 2 && int16_t(le16(payload)) == GROUP_DOCUMENT;
}

}  // namespace

RecTextRoom gRecTextRoom = {gStream.text, gStream.text};

StreamState& recState() { return gStream; }

void recStreamSetDispatcher(RdrDispatchProc dispatch) { gDispatch = dispatch; }

int16_t recStreamError() { return gStream.stickyError; }

int16_t recStreamInit(SizedHandle spool, RecProgressProc progress, void* record) {
  StreamState& s = gStream;
  if (s.started) recStreamEnd();
  // Everything starts anew, the page setup included: a second conversion
  // in the same library must not inherit the first one's page.
  s = StreamState{};
  resetTextRoom(s);
  if (int16_t r = openSpool(s, spool)) {
    s.spool = 0;
    return r;
  }
  s.started = true;
  for (LevelState& level : s.levels) resetLevel(level);
  int16_t listMade = recNewChangeList(&s.levels[0]);
  s.styleTable = memAlloc(0);
  s.fontDefs = fontTableMake();
  s.fontAliases = fontTableMake();
  s.fontClasses = fontTableMake();
  if (listMade != 0 || s.styleTable == 0 || s.fontDefs.block == 0 || s.fontAliases.block == 0 ||
      s.fontClasses.block == 0) {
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
  resetTextRoom(s);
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
  // A record the window holds is whole there; one before it is read from
  // the file.
  const uint8_t* held = s.readPos >= s.tail.start ? s.tail.bytes.data() + (s.readPos - s.tail.start) : nullptr;
  uint8_t header[REC_HEADER_SIZE];
  if (held == nullptr) {
    if (int16_t r = readSpool(s, s.readPos, header, REC_HEADER_SIZE)) return r;
  } else if (s.writePos - s.readPos < REC_HEADER_SIZE) {
    return ERR_DAMAGED;
  } else {
    std::memcpy(header, held, REC_HEADER_SIZE);
  }
  int16_t recCode = static_cast<int16_t>(le16(header));
  int16_t recLength = static_cast<int16_t>(le16(header + 2));
  // A negative length is no record of this format; it must not pass as
  // fitting the buffer.
  if (recLength < 0) return ERR_DAMAGED;
  if (recLength > 0) {
    if (recLength > *length) return ERR_RECORD_TOO_BIG;
    if (held == nullptr) {
      if (int16_t r = readSpool(s, s.readPos + REC_HEADER_SIZE, buffer, recLength)) return r;
    } else if (s.writePos - s.readPos - REC_HEADER_SIZE < recLength) {
      return ERR_DAMAGED;
    } else {
      std::memcpy(buffer, held + REC_HEADER_SIZE, size_t(recLength));
    }
  }
  *length = recLength;
  *code = recCode;
  s.readPos += REC_HEADER_SIZE + recLength;
  if (!s.collect) return 0;
  // Reading back moves the writer's levels.
  recShutTextRoom(s);
  int16_t r = recCollectRecord(recCode, static_cast<const uint8_t*>(buffer), recLength);
  if (s.progress != nullptr) {
    int64_t percent = s.writePos > 0 ? int64_t(s.readPos) * 100 / s.writePos : 100;
    if (s.progress(static_cast<int16_t>(percent), "", s.progressRecord) != 0) r = ERR_CANCELLED;
  }
  return r;
}

int16_t recStreamPass(void* buffer, int16_t capacity) {
  StreamState& s = gStream;
  if (!s.started) return ERR_IO;
  for (;;) {
    if (s.collect) {
      // Each record goes through the tables, as recStreamNext hands it out.
      int16_t length = capacity;
      int16_t code = 0;
      if (int16_t r = recStreamNext(buffer, &length, &code)) return r;
      if (isDocumentEnd(code, length, static_cast<const uint8_t*>(buffer))) return 0;
      continue;
    }
    if (s.stickyError != 0) return s.stickyError;
    if (int16_t r = fillSpool(s)) return r;
    // The records written so far: their headers, and the first word of the
    // payload, which tells the document's end.
    while (s.readPos < s.writePos) {
      int32_t left = s.writePos - s.readPos;
      if (left < REC_HEADER_SIZE) return ERR_DAMAGED;
      uint8_t fromFile[REC_HEADER_SIZE + 2];
      const uint8_t* head = fromFile;
      if (s.readPos >= s.tail.start) {
        head = s.tail.bytes.data() + (s.readPos - s.tail.start);
      } else if (int16_t r = readSpool(s, s.readPos, fromFile, std::min<int32_t>(left, sizeof fromFile))) {
        return r;
      }
      int16_t code = static_cast<int16_t>(le16(head));
      int16_t length = static_cast<int16_t>(le16(head + 2));
      if (length < 0) return ERR_DAMAGED;
      if (length > capacity) return ERR_RECORD_TOO_BIG;
      if (left - REC_HEADER_SIZE < length) return ERR_DAMAGED;
      s.readPos += REC_HEADER_SIZE + length;
      if (isDocumentEnd(code, length, head + REC_HEADER_SIZE)) return 0;
    }
  }
}

int16_t recStreamCommand(int16_t command, void* a, void* b, void* c, void* d) {
  switch (command) {
    case STREAM_CMD_INIT:
      return recStreamInit(a ? *static_cast<SizedHandle*>(a) : 0, reinterpret_cast<RecProgressProc>(b), c);
    case STREAM_CMD_END: return recStreamEnd();
    case STREAM_CMD_NEXT: return recStreamNext(a, static_cast<int16_t*>(b), static_cast<int16_t*>(c));
    case STREAM_CMD_PUT:
      if (a == nullptr) return ERR_BAD_EMIT_CODE;
      return recPut(*static_cast<int16_t*>(a), b, c);
    case STREAM_CMD_QUERY:
      if (a == nullptr) return 0;
      return recQuery(*static_cast<int16_t*>(a), b, c, d);
    default: return 0;
  }
}

int16_t recSpoolWrite(int16_t code, const void* part1, int32_t length1, const void* part2, int32_t length2) {
  StreamState& s = gStream;
  if (!s.started || s.spool == 0) return ERR_IO;
  int32_t total = length1 + length2;
  if (length1 < 0 || length2 < 0 || total > REC_MAX_PAYLOAD) return ERR_IO;
  // Spool positions are signed 32-bit numbers: the file ends short of 2 GiB.
  if (s.writePos > REC_FILE_MAX - (REC_HEADER_SIZE + total)) return ERR_DOCUMENT_TOO_LARGE;
  // Room first, so the record goes whole into memory or not at all.
  if (int16_t r = makeRoom(s, REC_HEADER_SIZE + total)) return r;
  uint8_t* at = s.tail.bytes.data() + s.tail.used;
  putLe16(at, static_cast<uint16_t>(code));
  putLe16(at + 2, static_cast<uint16_t>(total));
  if (length1 > 0) std::memcpy(at + REC_HEADER_SIZE, part1, size_t(length1));
  if (length2 > 0) std::memcpy(at + REC_HEADER_SIZE + length1, part2, size_t(length2));
  s.tail.used += REC_HEADER_SIZE + total;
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
