/*
 * Plays a document format whose handlers share one set of globals: the script, the log, the
 * current file and two counters. An open stores the file, restarts the counters and begins the
 * document; each convert then adds a paragraph until the count is used up and the document is
 * ended; close forgets the file. Handlers that log do so before they act, so a call that throws
 * still appears in the log.
 */
#include "fake_format.h"

#include <new>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"

namespace {

FakeScript gScript;
std::vector<std::string> gLog;
// Borrowed from the caller: close closes the file but does not free the object. 0 means that no
// open is in effect.
SizedHandle gFile = 0;
int gConverts = 0;
size_t gByte = 0;

std::string str(int v) { return std::to_string(v); }

// The error is provoked in the file layer and thrown from there, so the test covers the real path
// from a short file to a result code.
void readPastEnd() {
  uint8_t byte = 0;
  fileSeek(gFile, 0, FILE_SEEK_END);
  fileRead(gFile, &byte, 1);
  errThrowFileError(gFile, rdrCatchPoint());
}

int16_t identify(SizedHandle file) {
  gLog.push_back("identify file=" + str(file));
  if (gScript.identifyThrow) rdrThrow(gScript.identifyThrow);
  if (gScript.identifyLeavesOpen) fileOpen(file, FILE_OPEN_READ);
  return gScript.identifyVerdict;
}

// The globals are set before anything can throw. After a failed open, close therefore still finds
// the file and can close it.
void start(SizedHandle file, int16_t topLevel) {
  gFile = file;
  gConverts = 0;
  gByte = 0;
  if (gScript.openThrow) rdrThrow(gScript.openThrow);
  if (topLevel && gScript.openReadsFile) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  if (gScript.readPastEndAt == 1) readPastEnd();
  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  recEmitFontDef(1, "Times");
}

int16_t openA(SizedHandle file, void* pointer, int16_t topLevel) {
  gLog.push_back("open A file=" + str(file) + " pointer=" + (pointer ? "set" : "null") + " top=" + str(topLevel));
  start(file, topLevel);
  return 0;
}

int16_t openB(SizedHandle file, int16_t zero1, int16_t zero2, int16_t topLevel) {
  gLog.push_back("open B file=" + str(file) + " words=" + str(zero1) + "," + str(zero2) + " top=" + str(topLevel));
  start(file, topLevel);
  return 0;
}

int16_t close(int16_t topLevel) {
  gLog.push_back("close top=" + str(topLevel));
  // Only the top-level close touches the file, matching start, which opens it only at top level.
  // Without a stored file there is nothing to close.
  if (topLevel && gFile != 0) fileClose(gFile);
  gFile = 0;
  return 0;
}

// With three paragraphs, calls 1 to 3 report 0, 33 and 66 and write "p1" to "p3". Call 4 reports
// 100 and ends the document. The scripted failures come first, so a failing call writes no record.
int16_t convert(void* pointer) {
  ++gConverts;
  gLog.push_back(std::string("convert pointer=") + (pointer ? "set" : "null"));
  if (gScript.convertBadAlloc) throw std::bad_alloc();
  if (gScript.convertThrowAt == gConverts) rdrThrow(gScript.convertThrowCode);
  if (gScript.readPastEndAt == gConverts + 1) readPastEnd();
  if (gScript.convertIdle) return 0;
  // The test for paragraphs also guards the division: a script with none goes straight to the
  // document's end.
  if (gScript.reportProgress && gScript.paragraphs > 0)
    rdrReportProgress(static_cast<int16_t>((gConverts - 1) * 100 / gScript.paragraphs));
  if (gConverts > gScript.paragraphs) {
    recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
    return 0;
  }
  recEmit(EMIT_PARA_BEGIN);
  recEmitString(("p" + str(gConverts)).c_str());
  recEmit(EMIT_PARA_END);
  return 0;
}

int16_t setVariant(const int32_t* selector, const int32_t* variant) {
  gLog.push_back("variant selector=" + str(*selector) + " variant=" + str(*variant));
  return 0;
}

int16_t nextByte() { return gByte < gScript.bytes.size() ? gScript.bytes[gByte++] : int16_t(-1); }

}  // namespace

// Both open forms, so that either dispatcher can be tried.
const RdrHandlers rdrHandlers = {
    .identify = identify,
    .open = openA,
    .openB = openB,
    .close = close,
    .convert = convert,
    .setVariant = setVariant,
    .nextByte = nextByte,
};

FakeScript& fakeScript() { return gScript; }
std::vector<std::string>& fakeLog() { return gLog; }
SizedHandle fakeOpenedFile() { return gFile; }

// Assigning a fresh FakeScript brings back the defaults from the header, so a test sets only the
// fields it cares about.
void fakeReset() {
  gScript = FakeScript{};
  gLog.clear();
  gFile = 0;
  gConverts = 0;
  gByte = 0;
}
