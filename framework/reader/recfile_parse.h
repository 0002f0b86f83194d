// Reading an intermediate record file, for the developer tools, the tests and
// consumers: whole into memory (a list of records), or a record at a time
// from the file in the same small memory whatever its size. The file is
// outside input: a record that does not fit the file ends the reading.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/common/fileobj.h"

struct RecFileRecord {
  uint32_t offset = 0;  // of the record's header in the file
  int16_t code = 0;
  std::vector<uint8_t> payload;
};

// A record as RecFileReader hands it out: the payload stays the reader's,
// good until it reads the next record.
struct RecFileView {
  uint32_t offset = 0;
  int16_t code = 0;
  int16_t length = 0;
  const uint8_t* payload = nullptr;
};

struct RecFile {
  std::vector<RecFileRecord> records;  // the whole records before any damage
  int16_t result = 0;                  // 0, or ERR_DAMAGED
  uint32_t errorOffset = 0;            // where the damage begins
  std::string error;                   // what it is, for people
};

// Splits bytes into records. A negative length or a record running past the
// end gives ERR_DAMAGED with the records before it kept.
int16_t recFileParse(const void* data, size_t size, RecFile* out);
// Reads a file (a DOS path) whole and parses it; a file error is returned
// as it comes, with nothing parsed.
int16_t recFileRead(const char* dosPath, RecFile* out);
// The bytes of a file, through the file layer.
int16_t recFileLoad(const char* dosPath, std::vector<uint8_t>* bytes);

// A record file read a record at a time: it holds one block of the file and
// the record handed out, never the whole file.
class RecFileReader {
 public:
  // Opens the file (a DOS path) for reading; a failure is in result().
  explicit RecFileReader(const char* dosPath);
  RecFileReader(const RecFileReader&) = delete;
  RecFileReader& operator=(const RecFileReader&) = delete;

  // The next record: true; false at the end of the file, at damage and
  // after a file error. A view is the cheaper; a record holds its payload
  // in its own vector (whose room is used again).
  bool next(RecFileView* view);
  bool next(RecFileRecord* record);
  // 0 (the end was reached or not yet), the file's error, or ERR_DAMAGED.
  int16_t result() const { return result_; }
  uint32_t errorOffset() const { return errorOffset_; }
  const std::string& error() const { return error_; }

 private:
  bool fill(size_t wanted);

  OwnedFile file_;
  std::unique_ptr<uint8_t[]> buffer_;  // left unfilled: a small file touches few pages
  size_t begin_ = 0;  // the unread bytes of the buffer
  size_t end_ = 0;
  uint32_t offset_ = 0;  // file offset of buffer_[begin_]
  bool fileEnded_ = false;
  int16_t result_ = 0;
  uint32_t errorOffset_ = 0;
  std::string error_;
};
