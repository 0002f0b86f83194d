// A scriptable format behind the library's handler table, for the tests of
// the dispatcher and the entries: it logs every handler call and does what
// the test's script says.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/memblock.h"

struct FakeScript {
  int16_t identifyVerdict = 2;
  int16_t identifyThrow = 0;        // nonzero: identify throws this
  bool identifyLeavesOpen = false;  // identify opens the file and keeps it open
  bool openReadsFile = true;        // the top-level open opens the file (a failure is thrown)
  int16_t openThrow = 0;
  int paragraphs = 3;          // convert emits this many, then the document's end
  int16_t convertThrowAt = 0;  // 1-based convert call that throws convertThrowCode
  int16_t convertThrowCode = 0;
  bool convertBadAlloc = false;  // the first convert throws std::bad_alloc
  bool convertIdle = false;      // convert emits nothing, ever
  // 0: never; 1: the open, n > 1: convert call n - 1 reads a byte past the
  // end of the source through the file layer and throws its error.
  int readPastEndAt = 0;
  bool reportProgress = true;  // convert reports (call - 1) * 100 / paragraphs
  std::vector<int16_t> bytes;  // what nextByte gives, then -1
};

FakeScript& fakeScript();
// One line per handler call, as "open A file=1 pointer=null top=1".
std::vector<std::string>& fakeLog();
// The handle the last open got (0 again after close).
SizedHandle fakeOpenedFile();
void fakeReset();
