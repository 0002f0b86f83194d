/*
 * Gives the reader tests a record stream over a real spool file and ways to look at what was
 * written. SetUp starts the stream, the put calls feed it, and the reading calls flush it and
 * parse the whole file again, so checks see the bytes on disk and not the writer's state. TearDown
 * ends the stream and checks that its memory was returned.
 */
#include "reader_fixture.h"

#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/recfile_print.h"
#include "framework/reader/stream.h"
#include "framework/reader/writer.h"
#include "platform/kernel/memory.h"

// Creates the file if it is not there yet. The caller must close and free the handle; after a
// failure the object is already freed and 0 is returned.
SizedHandle ReaderDrive::openFile(const std::string& rel) const {
  SizedHandle f = fileFromPath(dos(rel).c_str());
  if (f == 0) return 0;
  if (!existsHost(rel)) fileCreate(f, FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR);
  if (fileOpen(f, FILE_OPEN_READWRITE) != 0) {
    memFree(f);
    return 0;
  }
  return f;
}

// Puts the position back afterwards, because the stream goes on using the same handle. Reading
// stops at the end or at an error, with the bytes read so far.
std::vector<uint8_t> readAllOf(SizedHandle file) {
  std::vector<uint8_t> bytes;
  int32_t position = fileTell(file);
  fileSeek(file, 0, FILE_SEEK_START);
  uint8_t chunk[4096];
  for (;;) {
    int16_t n = fileRead(file, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  fileSeek(file, position, FILE_SEEK_START);
  return bytes;
}

std::string summarize(const RecFile& file) {
  std::string s;
  for (const RecFileRecord& r : file.records) {
    if (!s.empty()) s += ' ';
    // Only a group record with a two-byte payload shows its kind, as in "1:0". With another size
    // just the code is printed, so the copy cannot read past the payload.
    if ((r.code == REC_GROUP_BEGIN || r.code == REC_GROUP_END) && r.payload.size() == 2) {
      int16_t kind;
      std::memcpy(&kind, r.payload.data(), 2);
      s += std::to_string(r.code) + ":" + std::to_string(kind);
    } else if (r.code == REC_TEXT) {
      s += "100/" + std::to_string(r.payload.size());
    } else {
      s += std::to_string(r.code);
    }
  }
  return s;
}

void RecordTest::SetUp() {
  ReaderDrive::SetUp();
  // Counted before the spool file object and the stream exist, so both must be gone again when
  // TearDown compares.
  blocksBefore_ = kern::globalBlockCount();
  recStreamSetDispatcher(nullptr);
  spool_ = openFile("spool.rec");
  ASSERT_NE(spool_, 0);
  ASSERT_EQ(recStreamInit(spool_, nullptr, nullptr), 0);
}

void RecordTest::TearDown() {
  // The stream ends while its file is still open, since records may be waiting in memory. The file
  // object is freed before the blocks are counted.
  recStreamEnd();
  recStreamSetDispatcher(nullptr);
  fileClose(spool_);
  memFree(spool_);
  // Every block the stream made is gone again.
  EXPECT_EQ(kern::globalBlockCount(), blocksBefore_);
  ReaderDrive::TearDown();
}

// Closes the spool, creates it anew and records from the start. The file object itself is kept, so
// the count from SetUp still holds.
void RecordTest::restart() {
  recStreamEnd();
  fileClose(spool_);
  ASSERT_EQ(fileCreate(spool_, FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR), 0);
  ASSERT_EQ(fileOpen(spool_, FILE_OPEN_READWRITE), 0);
  ASSERT_EQ(recStreamInit(spool_, nullptr, nullptr), 0);
}

int16_t RecordTest::put(int16_t code) { return recPut(code, nullptr, nullptr); }
int16_t RecordTest::put(int16_t code, int32_t value) { return recPut(code, &value, nullptr); }
int16_t RecordTest::putData(int16_t code, const void* data, const void* extra) { return recPut(code, data, extra); }
int16_t RecordTest::chars(const std::string& text) {
  // Unsigned, so that a byte such as 0xE9 becomes 0x00E9 and is not sign-extended to 0xFFE9.
  for (unsigned char c : text) {
    uint16_t ch = c;
    if (int16_t r = recPut(EMIT_CHAR, &ch, nullptr)) return r;
  }
  return 0;
}

std::vector<uint8_t> RecordTest::spoolBytes() const {
  recStreamFlush();  // the newest records may still be in memory
  return readAllOf(spool_);
}

RecFile RecordTest::parsed() const {
  std::vector<uint8_t> bytes = spoolBytes();
  RecFile file;
  recFileParse(bytes.data(), bytes.size(), &file);
  EXPECT_EQ(file.result, 0) << file.error;
  return file;
}

std::vector<std::string> RecordTest::described() const {
  std::vector<std::string> lines;
  // The loop's reference to the records keeps the temporary RecFile alive until the loop ends.
  for (const RecFileRecord& r : parsed().records) lines.push_back(recDescribe(r));
  return lines;
}

std::string RecordTest::summary() const { return summarize(parsed()); }
