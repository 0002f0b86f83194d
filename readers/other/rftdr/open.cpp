// Open and close: the document's head up to its first text, the two format
// units, the fonts and the first properties.
#include <cstring>

#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/rftdr/rftdr.h"

RftdState rftd;

namespace {

void freeBlocks() {
  memFreeLocked(&rftd.payloadBlock);
  rftd.payload = nullptr;
  rftd.payloadSize = 0;
  memFree(rftd.noteIds);
  rftd.noteIds = 0;
}

void makeBlocks() {
  RftdState& s = rftd;
  s.noteIds = memAlloc(RFTD_NOTE_ID_SIZE);
  s.payloadBlock = memAlloc(RFTD_PAYLOAD_START);
  if (s.noteIds == 0 || s.payloadBlock == 0) rdrThrow(ERR_NO_MEMORY);
  {
    MemLock ids(s.noteIds);
    std::memset(ids.get(), 0, RFTD_NOTE_ID_SIZE);
  }
  s.payload = static_cast<uint8_t*>(memLock(s.payloadBlock));
  s.payloadSize = RFTD_PAYLOAD_START;
}

// The head: the document's parameters and its profile. 1 when it is not
// laid out as a document's head is.
int16_t readHead() {
  rftdReadField(RFT_FIELD_BEGIN, nullptr);
  int16_t r = rftdReadField(RFT_FIELD_DOCUMENT_PARAMS, nullptr);
  // Fields of no class the head knows: the head is not as expected.
  while (rftdPeekField() > RFT_FIELD_HEAD_LAST) r = rftdReadField(RFT_FIELD_DOCUMENT_PARAMS, nullptr);
  for (uint16_t t = rftdPeekField(); r == 0 && (t == RFT_FIELD_PROFILE_BEGIN || t == RFT_FIELD_PROFILE_END);
       t = rftdPeekField())
    rftdReadField(t, nullptr);
  return r;
}

// The answer of a step of the head, once its fields were found in the
// file: a head that runs past the end of the file (read as 0xFF bytes) is
// a file cut short, damaged, whatever the fields it gave.
int16_t headRead(int16_t answer) {
  if (rftdTell() > rftd.fileSize) rdrThrow(ERR_DAMAGED);
  return answer;
}

// A format unit's field after its 0xE103: 1 when it is not the expected one.
int16_t readFormatUnit(uint16_t expected, RftFormat* unit) {
  rftdReadField(RFT_FIELD_BEGIN, nullptr);
  int32_t n = 0;
  int16_t r = rftdReadField(expected, &n);
  rftdParseFormatUnit(unit, rftd.payload, n);
  return r;
}

}  // namespace

int16_t rftdOpen(SizedHandle file, [[maybe_unused]] void* pointer, [[maybe_unused]] int16_t topLevel) {
  RftdState& s = rftd;
  freeBlocks();
  s = RftdState{};
  // Opened here whatever the level: the reader reads by its own positions.
  if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  s.source = file;
  s.fileSize = fileSize(file);
  if (s.fileSize < 0) rdrThrow(ERR_IO);
  s.mainEnd = s.currentEnd = s.fileSize;
  s.charTable = CHRSET_EBCDIC_TO_ANSI;
  s.runTableOf = RFTD_NO_RUN_TABLE;
  makeBlocks();

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  rftdEmitFonts();
  if (int16_t r = headRead(readHead())) return r;

  int16_t r = readFormatUnit(RFT_FIELD_PRIMARY_FORMAT, &s.units[0]);
  s.units[1] = s.units[0];
  s.unitInForce = 0;
  rftdLoadFormat();
  rftdSkipPageFields();
  if (headRead(r) != 0) return r;
  if (rftdPeekField() == RFT_FIELD_BEGIN) {
    r = readFormatUnit(RFT_FIELD_ALTERNATE_FORMAT, &s.units[1]);
    rftdSkipPageFields();
    if (headRead(r) != 0) return r;
  }
  rftdEmitFormat();
  s.inNote = false;
  return 0;
}

int16_t rftdClose([[maybe_unused]] int16_t topLevel) {
  RftdState& s = rftd;
  if (s.source != 0) {
    ResultCode r = fileClose(s.source);
    s.source = 0;
    freeBlocks();
    if (r != 0) rdrThrow(r);
  }
  freeBlocks();
  return 0;
}
