// The Works for Macintosh 2.0 and 3.0 word-processing readers (WKSM2R,
// WKSM3R): one body of code, the versions' differences in a dialect each
// module defines. A document is the Works Mac header, an optional header
// and footer section, the main records, then the note records. Every
// number is big-endian.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/chrset.h"
#include "framework/common/memblock.h"
#include "framework/common/works_mac.h"

// ---- The header and the records ----

enum : int {
  WKSM_HDR_RECORDS = 18,       // int16: main records (3.0: with the notes)
  WKSM_HDR_NOTE_RECORDS = 22,  // int16
  WKSM_HDR_SECTIONS = 24,      // byte: the sections that follow the header
};
enum : uint8_t { WKSM_HEADER_SECTION = 0x01, WKSM_FOOTER_SECTION = 0x02 };
// A section: int32 length of the rest, int32 record count, two int32 and a
// byte not used, then its records.
inline constexpr int WKSM_SECTION_UNUSED = 9;

// A record: flag byte, three bytes, int16 length n, n bytes. Its kind is the
// flag's bits under WKSM_KIND_MASK.
inline constexpr uint8_t WKSM_KIND_MASK = 0xA3;
enum : uint8_t {
  WKSM_TEXT = 0,            // its paragraph goes on in the next text record
  WKSM_TEXT_PARA_END = 32,  // ends its paragraph
  WKSM_PICTURE = 1,
  WKSM_DOCUMENT = 2,
  WKSM_FORMAT = 128,
};
inline constexpr int WKSM_RECORD_HEAD = 3;            // the bytes between flag and length
inline constexpr uint8_t WKSM_PAGE_BREAK_BIT = 0x02;  // head byte 1 of a text record

// Escape codes inside text: below 32.
enum : uint8_t {
  WKSM_CODE_FORMAT = 2,
  WKSM_CODE_MERGE = 5,       // 33 bytes unused, a 33-byte name field
  WKSM_CODE_MERGE_LONG = 6,  // 32 bytes unused, a 64-byte name field
  WKSM_CODE_TAB = 9,
  WKSM_CODE_NOTE = 20,
  WKSM_CODE_TIME = 22,
  WKSM_CODE_DATE = 23,
  WKSM_CODE_PAGE = 24,
  WKSM_CODE_FIRST_CHAR = 32,
  WKSM_CODE_NOTHING = 127,
};
// The bytes after an escape code, in main text and notes alike.
int wksmEscapeLength(uint8_t code);
inline constexpr int WKSM_MERGE_FIELD = 33;  // code 5: 33 bytes unused, then the field
inline constexpr int WKSM_MERGE_LONG_UNUSED = 32;
inline constexpr int WKSM_MERGE_LONG_FIELD = 64;
// Where a merge code's name field lies after the code, and its size.
int wksmMergeFieldAt(uint8_t code);
int wksmMergeFieldSize(uint8_t code);

// Document record: a Macintosh print record and more.
enum : int {
  WKSM_DOC_VRES = 4,
  WKSM_DOC_HRES = 6,
  WKSM_DOC_PAPER = 16,     // top, left, bottom, right in dots
  WKSM_DOC_MARGINS = 120,  // left, top, right, bottom in 1/120 inch
  WKSM_DOC_HEADER = 130,   // 100 bytes: length byte and text
  WKSM_DOC_FOOTER = 230,
  WKSM_DOC_HF_FONT = 330,
  WKSM_DOC_HF_SIZE = 332,
  WKSM_DOC_HF_COLOR = 342,  // a QuickDraw colour number
};
inline constexpr int WKSM_DOC_TEXT_FIELD = 100;
inline constexpr int WKSM_DOC_SIZE_2 = 350;
inline constexpr int WKSM_DOC_SIZE_3 = 154;

// Paragraph format record.
enum : int {
  WKSM_FMT_ALIGN = 0,
  WKSM_FMT_SPACING = 1,
  WKSM_FMT_RIGHT = 10,
  WKSM_FMT_LEFT = 12,
  WKSM_FMT_FIRST = 14,
  WKSM_FMT_TABS = 16
};
inline constexpr int WKSM_MAX_TABS = 24;
inline constexpr int WKSM_NOTE_TABS = 16;

// ---- The dialects ----

struct WksmDialect {
  int32_t version;               // at the start of the header
  int16_t documentRecordSize;    // what a document record must hold to be read
  bool headerFooterTexts;        // document records carry header and footer texts
  bool completesParagraph;       // the record loop completes and closes an open paragraph
  bool notesCounted;             // the header's record count includes the notes
  bool fullPalette;              // code 2's colour is a palette number, not 0-8
  bool firstIndentWhenNegative;  // the first-line indent takes the left one when negative, not 0
  bool notesInSequence;          // each note is read where the previous one stopped
};
extern const WksmDialect wksmDialect;

// ---- The reading state ----

struct WksmChars {
  int16_t font = 4;    // Macintosh font number + 1
  int16_t size = 240;  // twips
  uint32_t attributes = 0;
  uint32_t color = 0;
};

struct WksmTab {
  int16_t position;  // twips
  int16_t kind;
};

struct WksmPara {
  int16_t align = 1;
  int32_t first = 0, left = 0, right = 0;
  int16_t lineHeight = 0;
  int16_t spacing = 1000;
  WksmTab tabs[WKSM_MAX_TABS] = {};
  int tabCount = 0;
};

// The paragraph format of a note, as its format records leave it.
struct WksmNoteFormat {
  uint8_t align = 'L';
  uint8_t spacing = 1;
  int16_t right = 0, left = 0, first = 0;
  uint16_t tabs[WKSM_NOTE_TABS] = {};
  int tabCount = 0;
};

struct WksmPage {
  int32_t height = 15840, width = 12240;
  int32_t marginLeft = 1440, marginRight = 1440, marginTop = 1440, marginBottom = 1440;
};

inline constexpr int WKSM_BUFFER_SIZE = 512;

struct WksmState {
  SizedHandle file = 0;
  int64_t fileLength = 0;
  int64_t fileSize = 0;  // where reading ends: the file's length, or a section's end
  // The byte source: the position counts every byte asked for, also past
  // the end; the buffer holds the bytes from bufferStart.
  int64_t position = 0;
  uint8_t buffer[WKSM_BUFFER_SIZE] = {};
  int16_t fill = 0, index = 0;

  int32_t recordsLeft = 0;
  int16_t noteRecords = 0;
  int64_t notesStart = 0;
  int64_t nextNote = 0;         // 3.0: where the next note's reading starts
  int32_t noteRecordsRead = 0;  // 3.0: the note records read before it
  int64_t noteBudget = 0;       // bytes the note searches may still read
  bool paraOpen = false;
  bool inHeaderFooter = false;
  bool ended = false;  // the document's end group is out
  int32_t pageBreaks = 0;
  WksmChars chars;
  WksmPara para;
  WksmPage page;
  uint8_t macToAnsi[CHRSET_TABLE_SIZE] = {};
};

extern WksmState wksm;

inline constexpr int64_t WKSM_NOTE_BUDGET_FACTOR = 16;
inline constexpr int64_t WKSM_NOTE_BUDGET_BASE = 1 << 20;

// ---- input.cpp: the byte source ----
int16_t wksmNextByte();
int64_t wksmTell();
void wksmSeek(int64_t position);
bool wksmAtEnd();
int16_t wksmReadWordBE();
int32_t wksmReadLongBE();
// Passes over count bytes without reading them.
void wksmSkipLong(int64_t count);
// Reads count bytes into out; bytes past the end read as 0xFF.
void wksmReadBytes(uint8_t* out, int32_t count);

// ---- open.cpp: open, close, the record loop ----
int16_t wksmIdentify(SizedHandle file);
int16_t wksmOpen(SizedHandle file, void* pointer, int16_t topLevel);
int16_t wksmClose(int16_t topLevel);
int16_t wksmReadNext(void* pointer);
// One paragraph's records; 0 or a result code.
int16_t wksmRecordLoop();
// Passes over the rest of a record whose flag byte has been read.
void wksmSkipRecord();

// ---- text.cpp: text records, escapes, properties ----
int16_t wksmTextRecord(bool endsParagraph);
void wksmOpenParagraph();
void wksmEmitParaProps();
void wksmEmitCharProps();
void wksmEmitChar(uint8_t c);
// A merge name field (length byte, name) as "<", the name, ">".
void wksmEmitMergeName(const uint8_t* field, int fieldSize);
// The colour of code 2's colour number, and of a QuickDraw colour number.
uint32_t wksmCodeColor(int number);
uint32_t wksmQuickDrawColor(int number);
// Code 2's style flags as attribute bits.
uint32_t wksmAttributes(uint8_t styleFlags);

// ---- records.cpp: format, document and picture records ----
int16_t wksmFormatRecord();
// The page setup from the record; with convertTexts, its header and footer
// texts too.
int16_t wksmDocumentRecord(bool convertTexts);
int16_t wksmPicture();
// Reads the record's head and length after its flag byte: its length.
int32_t wksmRecordLength();

// ---- notes.cpp ----
void wksmNote(int16_t number);
