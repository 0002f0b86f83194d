/*
 * Splits a run of bytes into records, either all at once from memory or one by one out of a
 * refilled buffer. Both ways judge a record with splitRecord and word its fault with faultText, so
 * they stop at the same place with the same message. The one-at-a-time reader moves its unread
 * bytes to the front of the buffer before it reads more, which is why a view's payload lasts only
 * until the following call. Its first failure stays in result_, and later calls return false at
 * once.
 */
#include "framework/reader/recfile_parse.h"

#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/records.h"
#include "platform/bytes/bytes.h"

namespace {

// A block of the file read at once by RecFileReader.
constexpr size_t READ_BLOCK = 1048576;
// Its buffer: room for a block and the longest record that may straddle it.
constexpr size_t READER_BUFFER = READ_BLOCK + REC_HEADER_SIZE + REC_MAX_PAYLOAD;

// What can be wrong with the bytes where a record should start.
enum class Fault { None, Header, NegativeLength, PastTheEnd };

// The record at the start of size bytes: its code and payload length, or
// why it is no whole record there.
Fault splitRecord(const uint8_t* at, size_t size, int16_t* code, int16_t* length) {
  // The order of the tests matters: with four bytes present, size - 4 cannot wrap, and a length
  // known not to be negative can be widened to size_t. With 8 bytes left and the header 64 00 05
  // 00, the code is 100 and the length 5, but only 4 payload bytes remain, so the answer is
  // PastTheEnd.
  if (size < REC_HEADER_SIZE) return Fault::Header;
  *code = static_cast<int16_t>(le16(at));
  *length = static_cast<int16_t>(le16(at + 2));
  if (*length < 0) return Fault::NegativeLength;
  if (size - REC_HEADER_SIZE < size_t(*length)) return Fault::PastTheEnd;
  return Fault::None;
}

std::string faultText(Fault fault, int16_t length) {
  switch (fault) {
    case Fault::Header: return "truncated record header";
    case Fault::NegativeLength: return "negative payload length " + std::to_string(length);
    case Fault::PastTheEnd: return "payload of " + std::to_string(length) + " bytes runs past the end";
    default: return "";
  }
}

}  // namespace

int16_t recFileParse(const void* data, size_t size, RecFile* out) {
  *out = RecFile{};
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t at = 0;
  while (at < size) {
    int16_t code = 0;
    int16_t length = 0;
    if (Fault fault = splitRecord(bytes + at, size - at, &code, &length); fault != Fault::None) {
      out->error = faultText(fault, length);
      out->errorOffset = static_cast<uint32_t>(at);
      return out->result = ERR_DAMAGED;
    }
    RecFileRecord record;
    record.offset = static_cast<uint32_t>(at);
    record.code = code;
    const uint8_t* payload = bytes + at + REC_HEADER_SIZE;
    record.payload.assign(payload, payload + length);
    at += REC_HEADER_SIZE + size_t(length);
    out->records.push_back(std::move(record));
  }
  return 0;
}

int16_t recFileLoad(const char* dosPath, std::vector<uint8_t>* bytes) {
  bytes->clear();
  SizedHandle file = fileFromPath(dosPath);
  if (file == 0) return ERR_NO_MEMORY;
  int16_t r = fileOpen(file, FILE_OPEN_READ);
  if (r == 0) {
    uint8_t chunk[16384];
    for (;;) {
      int16_t n = fileRead(file, chunk, sizeof chunk);
      // The end of the file is tested before the errors, so it leaves r at 0.
      if (n == ERR_EOF) break;
      if (n < 0) {
        r = n;
        break;
      }
      bytes->insert(bytes->end(), chunk, chunk + n);
    }
    fileClose(file);
  }
  // The handle exists before the open, so it is freed whether or not the open worked; only an
  // opened file is closed.
  memFree(file);
  return r;
}

int16_t recFileRead(const char* dosPath, RecFile* out) {
  *out = RecFile{};
  std::vector<uint8_t> bytes;
  if (int16_t r = recFileLoad(dosPath, &bytes)) {
    out->result = r;
    out->error = "cannot read the file";
    return r;
  }
  return recFileParse(bytes.data(), bytes.size(), out);
}

RecFileReader::RecFileReader(const char* dosPath) : file_(fileFromPath(dosPath)) {
  if (!file_) {
    result_ = ERR_NO_MEMORY;
  } else if (int16_t r = fileOpen(file_.get(), FILE_OPEN_READ)) {
    result_ = r;
  }
  if (result_ != 0) {
    error_ = "cannot read the file";
    return;
  }
  buffer_ = std::make_unique_for_overwrite<uint8_t[]>(READER_BUFFER);
}

// Makes the buffer hold at least wanted unread bytes, or all the file has
// left; false after a file error.
bool RecFileReader::fill(size_t wanted) {
  if (end_ - begin_ >= wanted || fileEnded_) return true;
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  // A read may bring less than it was asked for, so the loop goes on until wanted is reached or
  // the file ends.
  while (end_ < wanted && !fileEnded_) {
    size_t room = READER_BUFFER - end_;
    int32_t n = fileReadLong(file_.get(), buffer_.get() + end_, static_cast<int32_t>(room));
    if (n == ERR_EOF || n == 0) {
      fileEnded_ = true;
    } else if (n < 0) {
      result_ = static_cast<int16_t>(n);
      // begin_ is 0 here, so the sum is the file position of the first byte that could not be
      // read.
      errorOffset_ = offset_ + static_cast<uint32_t>(end_);
      error_ = "cannot read the file";
      return false;
    } else {
      end_ += static_cast<size_t>(n);
    }
  }
  return true;
}

bool RecFileReader::next(RecFileView* view) {
  if (result_ != 0) return false;
  // The longest record fits what the buffer holds once filled.
  constexpr size_t longest = REC_HEADER_SIZE + REC_MAX_PAYLOAD;
  // After this, fewer than 32771 unread bytes can only mean that the file ends there. A record
  // that splitRecord then finds too short is cut off in the file, not merely split by the edge of
  // the buffer.
  if (end_ - begin_ < longest && !fill(longest)) return false;
  if (begin_ == end_) return false;
  int16_t code = 0;
  int16_t length = 0;
  if (Fault fault = splitRecord(buffer_.get() + begin_, end_ - begin_, &code, &length); fault != Fault::None) {
    error_ = faultText(fault, length);
    errorOffset_ = offset_;
    result_ = ERR_DAMAGED;
    return false;
  }
  view->offset = offset_;
  view->code = code;
  view->length = length;
  view->payload = buffer_.get() + begin_ + REC_HEADER_SIZE;
  begin_ += REC_HEADER_SIZE + size_t(length);
  offset_ += static_cast<uint32_t>(REC_HEADER_SIZE + length);
  return true;
}

bool RecFileReader::next(RecFileRecord* record) {
  RecFileView view;
  if (!next(&view)) return false;
  record->offset = view.offset;
  record->code = view.code;
  record->payload.assign(view.payload, view.payload + view.length);
  return true;
}
