// The content test: a known version byte and a file at least as long as its
// header says.
#include "databases/xdbf/xdbf.h"
#include "framework/common/fileobj.h"
#include "framework/common/util.h"

namespace {

// Reads exactly n bytes; false for a file that ends first.
bool readExactly(SizedHandle file, uint8_t* buffer, int16_t n) { return fileRead(file, buffer, n) == n; }

}  // namespace

int16_t dbfTestDbase2(SizedHandle file) {
  uint8_t head[DBF2_HEAD_SIZE - 1];
  if (!readExactly(file, head, sizeof head)) return 1;
  int64_t count = utilGetWord(head + 0);   // file offset 1
  int64_t length = utilGetWord(head + 5);  // file offset 6
  return fileSize(file) >= count * length + DBF2_TEST_SLACK ? 0 : 1;
}

int16_t dbfTestDbase3(SizedHandle file) {
  uint8_t head[DBF3_HEADER_SIZE];
  if (!readExactly(file, head, sizeof head)) return 1;
  // head[k] is file offset k + 1.
  int64_t count = utilGetLong(head + DBF3_COUNT - 1);
  int64_t headerLength = utilGetWord(head + DBF3_HEADER_LENGTH - 1);
  int64_t recordLength = utilGetWord(head + DBF3_RECORD_LENGTH - 1);
  return fileSize(file) >= count * recordLength + headerLength ? 0 : 1;
}

int16_t dbfTest(SizedHandle file) {
  if (fileSeek(file, 0, FILE_SEEK_START) != 0) return 1;
  uint8_t version = 0;
  int16_t answer = 1;
  if (fileRead(file, &version, 1) == 1) {
    switch (version & DBF_VERSION_MASK) {
      case DBF_DBASE2: answer = dbfTestDbase2(file); break;
      case DBF_DBASE3:
      case DBF_DBASE4:
      case DBF_FOXBASE: answer = dbfTestDbase3(file); break;
      default: break;
    }
  }
  fileSeek(file, 0, FILE_SEEK_START);
  return answer;
}
