// RFTDR, the DCA/RFT reader: structured fields {int16 length, int16 type,
// one byte, payload}, all big-endian, with the text in EBCDIC inside text
// units and its formatting in control sequences after the byte 0x2B. The
// library's own state, shared by its files only; one conversion at a time.
#pragma once
#include <cstdint>

#include "framework/common/chrset.h"
#include "framework/common/memblock.h"
#include "framework/reader/records.h"

inline constexpr int RFTD_BLOCK_SIZE = 16384;      // the file is read a block at a time
inline constexpr int RFTD_TEXT_BUFFER_SIZE = 512;  // text-unit bytes held at a time
inline constexpr int16_t RFTD_NO_RUN_TABLE = -1;
inline constexpr int RFTD_FIELD_HEADER = 5;  // length, type, one byte
inline constexpr int RFTD_SUB_HEADER = 4;    // a sub-record's length and type
inline constexpr int RFTD_MAX_TABS = 48;     // tab stops a format keeps
inline constexpr int RFTD_NOTE_ID_SIZE = 6;
inline constexpr int RFTD_PAYLOAD_START = 512;  // the payload buffer's first size
// A note's text may hold a reference to a note, also to itself; deeper
// references are passed over.
inline constexpr int RFTD_MAX_NOTE_DEPTH = 4;
// Margins below an inch are taken as an inch; the page margins are always
// an inch and the document's own margins become paragraph indents.
inline constexpr int16_t RFTD_MIN_MARGIN = 1440;
inline constexpr int16_t RFTD_DEFAULT_LINE_HEIGHT = 240;

// Structured-field types: the class byte (0xE1 to 0xE9) high, the type low.
enum : uint16_t {
  RFT_FIELD_BEGIN = 0xE103,      // opens the document and each format unit
  RFT_FIELD_NOTE_TEXT = 0xE104,  // a note's text follows; its id in the payload
  RFT_FIELD_NOTE_END = 0xE106,
  RFT_FIELD_PRIMARY_FORMAT = 0xE201,    // format unit 0
  RFT_FIELD_ALTERNATE_FORMAT = 0xE202,  // format unit 1
  RFT_FIELD_PAGE_FORMAT = 0xE204,       // a new page's format
  RFT_FIELD_DOCUMENT_PARAMS = 0xE205,
  RFT_FIELD_USE_PRIMARY = 0xE301,
  RFT_FIELD_USE_ALTERNATE = 0xE302,
  RFT_FIELD_USE_PRIMARY_AGAIN = 0xE303,
  RFT_FIELD_PAGE_A = 0xE501,
  RFT_FIELD_PAGE_B = 0xE504,
  RFT_FIELD_HEADER_ALL = 0xE801,
  RFT_FIELD_HEADER_RIGHT = 0xE802,
  RFT_FIELD_HEADER_LEFT = 0xE803,
  RFT_FIELD_FOOTER_ALL = 0xE804,
  RFT_FIELD_FOOTER_RIGHT = 0xE805,
  RFT_FIELD_FOOTER_LEFT = 0xE806,
  RFT_FIELD_TEXT = 0xE807,
  RFT_FIELD_PROFILE_BEGIN = 0xE901,
  RFT_FIELD_PROFILE_END = 0xE902,
  RFT_FIELD_HEAD_LAST = 0xE905,  // fields above this are not of the head
};

// Sub-records of a format unit.
enum : uint16_t {
  RFT_SUB_PAGE = 0xE507,
  RFT_SUB_PARAGRAPH = 0xE601,
  RFT_SUB_TABS = 0xE602,
};

// One-byte controls and characters of the text.
enum : uint8_t {
  RFT_NUL = 0x00,
  RFT_TAB = 0x05,              // horizontal tab
  RFT_REQUIRED_RETURN = 0x06,  // ends the paragraph
  RFT_SUPERSCRIPT = 0x09,
  RFT_FORM_FEED = 0x0C,
  RFT_NEW_LINE = 0x15,
  RFT_WORD_UNDERSCORE = 0x23,
  RFT_CONTROL_PREFIX = 0x2B,  // a control sequence follows
  RFT_SUBSCRIPT = 0x38,
  RFT_INDENT_TAB = 0x39,
  RFT_PAGE_END = 0x3A,
  RFT_SPACE = 0x40,
  RFT_REQUIRED_SPACE = 0x41,
  RFT_SYLLABLE_HYPHEN = 0xCA,
  RFT_NUMERIC_SPACE = 0xE1,
};

// Control sequences: class byte high, function byte low.
enum : uint16_t {
  RFT_CS_CODE_PAGE = 0xD101,
  RFT_CS_FONT = 0xD105,
  RFT_CS_BOLD_ON = 0xD18A,
  RFT_CS_BOLD_OFF = 0xD18E,
  RFT_CS_TABS = 0xD201,
  RFT_CS_FORMAT_RESET = 0xD404,
  RFT_CS_PARAGRAPH = 0xD405,
  RFT_CS_UNDERLINE_ON = 0xD40A,
  RFT_CS_UNDERLINE_OFF = 0xD40E,
  RFT_CS_ALIGNMENT = 0xD40F,
  RFT_CS_OVERSTRIKE_ON = 0xD472,
  RFT_CS_OVERSTRIKE_OFF = 0xD476,
  RFT_CS_REFERENCE_END = 0xD86E,
  RFT_CS_NOTE_REFERENCE = 0xD985,
};

// Code pages a 0xD101 names.
inline constexpr uint16_t RFT_CODE_PAGE_340 = 340;
inline constexpr uint16_t RFT_CHARSET_259 = 259;  // a set with no translation here

enum : int16_t { RFT_ALIGN_LEFT = 1, RFT_ALIGN_CENTRE = 2, RFT_ALIGN_RIGHT = 3, RFT_ALIGN_JUSTIFY = 4 };

// One format unit as the reader keeps it; lengths in twips.
struct RftFormat {
  int16_t pageWidth;
  int16_t pageDepth;
  int16_t textTop;  // the first line's position from the page's top
  int16_t bottomMargin;
  int16_t leftMargin;  // at least RFTD_MIN_MARGIN
  int16_t rightMargin;
  int16_t lineHeight;
  int16_t lineSpacing;  // 1/1000 line
  int16_t alignment;
  int16_t fontId;  // an IBM font global id
  int16_t charWidth;
  uint8_t newLine;  // carried, never used
  TabStop tabs[RFTD_MAX_TABS];
  int16_t tabCount;
};

// The text unit in progress: what a note saves and restores around its
// own text units.
struct RftdTextState {
  int32_t bytesLeft;
  int32_t nextField;  // the field after the one last peeked
  bool inProgress;
  int16_t index;
  int16_t fill;
  uint8_t buffer[RFTD_TEXT_BUFFER_SIZE];
};

struct RftdState {
  SizedHandle source;
  int32_t fileSize;

  RftFormat current;
  PageSetup lastPage;  // the page setup last emitted
  RftFormat units[2];  // primary and alternate format units
  uint8_t unitInForce;

  bool overstrikeBold;  // bold set by an overstrike
  bool explicitBold;    // bold set by its own control
  int16_t tabIndex;     // tabs met on the current line
  int16_t attributes;   // CharProps bits in force
  int16_t pageCounter;
  int16_t headerFooterCounter;
  bool allPagesHeader;
  bool allPagesFooter;
  int16_t charTable;  // a CHRSET_ id, 0 for none
  // What each byte of a run of text shows as, for the character table
  // runTableOf (RFTD_NO_RUN_TABLE before the first run).
  uint8_t runTable[CHRSET_TABLE_SIZE];
  int16_t runTableOf;

  bool inNote;
  bool inHeaderFooter;
  int16_t paraOpen;
  int16_t noteDepth;

  int32_t mainEnd;     // where the first note text begins
  int32_t currentEnd;  // where reading stops now
  RftdTextState text;

  // The file-level block reader.
  int32_t blockPos;  // file position of block[0]
  int16_t blockIndex;
  int16_t blockFill;
  uint8_t block[RFTD_BLOCK_SIZE];

  SizedHandle noteIds;  // 6-byte ids, the last entry always free
  int16_t noteIdsAdded;
  SizedHandle payloadBlock;
  uint8_t* payload;  // locked while the conversion runs
  int32_t payloadSize;
  uint8_t lastNoteId[RFTD_NOTE_ID_SIZE];
};

extern RftdState rftd;

// Handlers.
int16_t rftdIdentify(SizedHandle file);
int16_t rftdOpen(SizedHandle file, void* pointer, int16_t topLevel);
int16_t rftdClose(int16_t topLevel);
int16_t rftdReadNext(void* pointer);

// The built-in font table.
void rftdEmitFonts();

// File input (input.cpp). Reading at or past the current end gives 0xFF.
void rftdReadBytes(int32_t n, uint8_t* buffer);
uint8_t rftdReadByte();
uint16_t rftdReadWordBE();
void rftdSeek(int32_t position);
int32_t rftdTell();
// Moves the current end position; the block is read again against it.
void rftdSetEnd(int32_t position);
// The next field's type without consuming it, 0 at the current end.
uint16_t rftdPeekField();
// Reads a whole field into the payload buffer: 0 when it has the expected
// type, 1 when not. The field is consumed either way.
int16_t rftdReadField(uint16_t expected, int32_t* payloadLength);
// What a field takes in the file: its length, and never less than its header.
int32_t rftdFieldSpan(uint16_t length);
bool rftdAtEnd();
// The file position of the next text byte.
int32_t rftdTextPosition();
// Text-unit bytes: taking one uses it up; past the unit's end, 0.
uint8_t rftdTextByte();
uint8_t rftdPeekTextByte();
// The text-unit bytes the buffer holds that rftdTextByte hands out next,
// and taking n of them.
int32_t rftdBufferedText(const uint8_t** at);
void rftdTakeText(int32_t n);
void rftdEmptyTextBuffer();
void rftdProgress();

// Format units and their properties (format.cpp).
void rftdParseFormatUnit(RftFormat* format, const uint8_t* payload, int32_t n);
// A paragraph-parameter sub-record of n bytes (its header included).
void rftdParseParagraphParams(RftFormat* format, const uint8_t* sub, int32_t n);
// Tab-parameter data: the unit flag byte, then 3-byte entries.
void rftdParseTabs(RftFormat* format, const uint8_t* data, int32_t n);
void rftdLoadFormat();
void rftdEmitFormat();
void rftdEmitPageSetup();
void rftdEmitParaProps();
void rftdEmitCharProps();

// The text (document.cpp).
int16_t rftdTextUnitLoop();
int16_t rftdTextUnit();
int16_t rftdTextChunk();

// Control sequences (controls.cpp): the answer ends the chunk when nonzero.
int16_t rftdControl();
// Reads a control sequence's class, length and function bytes and its
// parameters into the payload buffer (zero-filled past them); the code.
uint16_t rftdReadControl(int32_t* paramCount);

// Output (output.cpp): paragraphs, attributes and characters.
enum : int16_t { RFTD_ATTR_CLEAR = 0, RFTD_ATTR_SET = 1, RFTD_ATTR_STEP = 2, RFTD_ATTR_REEMIT = 3 };
void rftdBeginParagraph();
void rftdBeginBareParagraph();
void rftdEndParagraph();
void rftdAttr(int16_t bits, int16_t op);
int16_t rftdTranslateChar(uint8_t c, int16_t table);
void rftdPutChar(int16_t character);
// A run of text: each byte as the table shows it.
void rftdPutText(const uint8_t* bytes, int32_t count, const uint8_t* table);

// Headers, footers and notes (notes.cpp).
void rftdSkipPageFields();
void rftdHeaderFooter();
int16_t rftdNote(const uint8_t* params, int32_t n);
bool rftdNoteIdKnown(const uint8_t* id);
void rftdRemoveNoteId(const uint8_t* id);
void rftdAddNoteId(const uint8_t* id);

void rftdCheckFile();
