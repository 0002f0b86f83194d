// Identification, open and close, the header and footer sections, the page
// setup, progress and the record loop.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/clamp16.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/common/wp5_skip.h"
#include "readers/works/worksmac/worksmac.h"

WksmState wksm;

namespace {

WksmState& st() { return wksm; }

// A length read from the file, which must lie in what is left of it.
int64_t boundedLength(int32_t length) {
  if (length < 0 || length > st().fileSize - std::min(st().position, st().fileSize)) rdrThrow(ERR_DAMAGED);
  return length;
}

void emitPageSetup() {
  const WksmPage& p = st().page;
  PageSetup page = {};
  page.width = clamp16(p.width);
  page.height = clamp16(p.height);
  page.marginTop = clamp16(p.marginTop);
  page.marginLeft = clamp16(p.marginLeft);
  page.marginBottom = clamp16(p.marginBottom);
  page.marginRight = clamp16(p.marginRight);
  recEmitPageSetup(&page);
}

void skipSection() { wksmSkipLong(boundedLength(wksmReadLongBE())); }

// Past the header and footer sections the header names, to the main records.
void skipSections(uint8_t sections) {
  if (sections & WKSM_HEADER_SECTION) skipSection();
  if (sections & WKSM_FOOTER_SECTION) skipSection();
}

// The first document record among the main records sets the page; its
// texts are converted where the record loop meets it.
void findPageSetup(uint8_t sections, int32_t records) {
  int64_t back = wksmTell();
  skipSections(sections);
  for (int32_t i = 0; i < records && !wksmAtEnd();) {
    uint8_t kind = static_cast<uint8_t>(wksmNextByte() & WKSM_KIND_MASK);
    if (kind == WKSM_DOCUMENT) {
      wksmDocumentRecord(false);
      break;
    }
    if (kind != WKSM_PICTURE) ++i;
    wksmSkipRecord();
  }
  wksmSeek(back);
}

// A header or footer section: its records as a group of their own, read
// up to the section's end whatever its count says.
void convertSection(int32_t groupKind) {
  WksmState& s = st();
  int64_t end = wksmTell() + 4;
  end += boundedLength(wksmReadLongBE());
  int32_t records = wksmReadLongBE();
  wpf5SkipBytes(WKSM_SECTION_UNUSED);
  int64_t fileSize = s.fileSize;
  int32_t recordsLeft = s.recordsLeft;
  WksmChars chars = s.chars;
  WksmPara para = s.para;
  s.fileSize = end;
  s.recordsLeft = records;
  s.inHeaderFooter = true;
  recEmit(EMIT_GROUP_BEGIN, groupKind);
  int16_t pages[2] = {1, static_cast<int16_t>(std::min<int32_t>(s.pageBreaks, INT16_MAX))};
  recEmitWords(EMIT_HF_PAGES, pages);
  while (s.recordsLeft > 0 && !wksmAtEnd())
    if (ResultCode r = wksmRecordLoop()) rdrThrow(r);
  if (s.paraOpen) {
    recEmit(EMIT_PARA_END);
    s.paraOpen = false;
  }
  recEmit(EMIT_GROUP_END, groupKind);
  s.inHeaderFooter = false;
  s.fileSize = fileSize;
  s.recordsLeft = recordsLeft;
  s.chars = chars;
  s.para = para;
  wksmSeek(end);
}

// Passes over as many records as the record loop counts (pictures not);
// the header's counts are the file's, so a file that ends before them is
// damaged, not a shorter document.
void skipCountedRecords(int32_t records) {
  for (int32_t i = 0; i < records;) {
    if (wksmAtEnd()) rdrThrow(ERR_DAMAGED);
    if ((wksmNextByte() & WKSM_KIND_MASK) != WKSM_PICTURE) ++i;
    wksmSkipRecord();
  }
  if (wksmTell() > st().fileSize) rdrThrow(ERR_DAMAGED);
}

// Where the note records begin: past the header and footer sections and
// the main records. Every record the header counts, the notes' too, must
// be in the file.
int64_t findNotes(uint8_t sections, int32_t records, int32_t notes) {
  int64_t back = wksmTell();
  skipSections(sections);
  skipCountedRecords(records);
  int64_t at = wksmTell();
  skipCountedRecords(notes);
  wksmSeek(back);
  return at;
}

void endDocument() {
  WksmState& s = st();
  if (s.paraOpen) {
    recEmit(EMIT_PARA_END);
    s.paraOpen = false;
  }
  recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  s.ended = true;
}

}  // namespace

// 2 for a word-processing document of the module's version: the version,
// no document block, the kind 1.
int16_t wksmIdentify(SizedHandle file) {
  uint8_t head[WORKS_MAC_HEADER_SIZE];
  if (fileReadHead(file, head, sizeof head) != static_cast<int32_t>(sizeof head)) return 0;
  bool ours = static_cast<int32_t>(be32(head + WORKS_MAC_HDR_VERSION)) == wksmDialect.version &&
              be32(head + WORKS_MAC_HDR_BLOCK_LENGTH) == 0 && be16(head + WORKS_MAC_HDR_KIND) == WORKS_MAC_KIND_TEXT;
  return ours ? 2 : 0;
}

int16_t wksmOpen(SizedHandle file, [[maybe_unused]] void* pointer, int16_t topLevel) {
  wksm = WksmState{};
  WksmState& s = st();
  if (topLevel != 0) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  s.file = file;
  int32_t size = fileSize(file);
  if (size < 0) rdrThrow(ERR_IO);
  s.fileSize = s.fileLength = size;
  s.noteBudget = WKSM_NOTE_BUDGET_FACTOR * size + WKSM_NOTE_BUDGET_BASE;
  chrByteTable(CHRSET_MAC_TO_ANSI, s.macToAnsi);

  uint8_t head[WORKS_MAC_HEADER_SIZE];
  wksmReadBytes(head, sizeof head);
  if (wksmAtEnd() && s.position > s.fileSize) rdrThrow(ERR_DAMAGED);
  uint8_t sections = head[WKSM_HDR_SECTIONS];
  int32_t records = static_cast<int16_t>(be16(head + WKSM_HDR_RECORDS));
  int32_t notes = static_cast<int16_t>(be16(head + WKSM_HDR_NOTE_RECORDS));
  records = std::max(records, 0);
  notes = std::max(notes, 0);
  int32_t mainRecords = std::max(records - notes, 0);
  int32_t counted = wksmDialect.notesCounted ? mainRecords : records;
  // Before anything is written: a damaged file leaves no records.
  int64_t notesStart = findNotes(sections, counted, notes);

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  macFontEmitAll();
  findPageSetup(sections, mainRecords);
  emitPageSetup();
  if (sections & WKSM_HEADER_SECTION) convertSection(GROUP_HEADER);
  if (sections & WKSM_FOOTER_SECTION) convertSection(GROUP_FOOTER);

  s.recordsLeft = counted;
  s.noteRecords = static_cast<int16_t>(notes);
  s.notesStart = s.nextNote = notesStart;
  return 0;
}

int16_t wksmClose(int16_t topLevel) {
  SizedHandle file = st().file;
  wksm = WksmState{};
  if (topLevel != 0 && file != 0) return fileClose(file);
  return 0;
}

int16_t wksmReadNext([[maybe_unused]] void* pointer) {
  WksmState& s = st();
  if (s.ended) return 0;
  int64_t percent = s.fileSize > 0 ? std::min<int64_t>(s.position, s.fileSize) * 100 / s.fileSize : 100;
  rdrReportProgress(static_cast<int16_t>(percent));
  // A file that ends before its counts ends the document at once.
  if (s.recordsLeft > 0 && !wksmAtEnd()) {
    if (ResultCode r = wksmRecordLoop()) return r;
    if (s.recordsLeft > 0 && !wksmAtEnd()) return 0;
  }
  endDocument();
  return 0;
}

int16_t wksmRecordLoop() {
  WksmState& s = st();
  bool extra = false;
  while (!wksmAtEnd()) {
    if (s.recordsLeft <= 0) {
      // 2.0: one more record so that the last paragraph is completed.
      if (!wksmDialect.completesParagraph || extra || !s.paraOpen) break;
      extra = true;
    }
    int16_t flag = wksmNextByte();
    int16_t done = 0;
    bool counted = true;
    switch (flag & WKSM_KIND_MASK) {
      case WKSM_TEXT: done = wksmTextRecord(false); break;
      case WKSM_TEXT_PARA_END: done = wksmTextRecord(true); break;
      case WKSM_PICTURE:
        done = wksmPicture();
        counted = false;
        break;
      case WKSM_DOCUMENT: done = wksmDocumentRecord(wksmDialect.headerFooterTexts); break;
      case WKSM_FORMAT: done = wksmFormatRecord(); break;
      default: wksmSkipRecord(); break;
    }
    if (counted && s.recordsLeft > 0) --s.recordsLeft;
    if (done != 0) break;
  }
  if (wksmDialect.completesParagraph && s.paraOpen) {
    recEmit(EMIT_PARA_END);
    s.paraOpen = false;
  }
  return 0;
}

int32_t wksmRecordLength() {
  wpf5SkipBytes(WKSM_RECORD_HEAD);
  return static_cast<uint16_t>(wksmReadWordBE());
}

void wksmSkipRecord() { wksmSkipLong(wksmRecordLength()); }
