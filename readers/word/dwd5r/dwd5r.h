// DWD5R: Word for DOS 5.5 documents into the intermediate record file. The
// text is read byte by byte through a 512-byte buffer from offset 128 on;
// the properties come run by run from 128-byte formatted disk pages as the
// reading position passes their ends; the styles from the style-sheet file
// beside the document. One conversion's state, cleared at open and close.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"
#include "platform/bytes/cursor.h"

inline constexpr int32_t DWD5_PAGE_SIZE = 128;
inline constexpr int32_t DWD5_TEXT_START = 128;  // the FC of character position 0
inline constexpr int32_t DWD5_BUFFER_SIZE = 512;
inline constexpr int DWD5_SEP_SIZE = 34;
inline constexpr int DWD5_PAP_SIZE = 108;
inline constexpr int DWD5_CHP_SIZE = 8;
inline constexpr int DWD5_MAX_COLUMNS = 32;  // what a TableRowDef holds
inline constexpr uint16_t DWD5_NO_FPROP = 0xFFFF;
inline constexpr uint8_t DWD5_IDENT[] = {0x31, 0xBE, 0x00, 0x00, 0x00, 0xAB};

// Header offsets.
enum : int {
  DWD5_H_FC_MAC = 14,
  DWD5_H_PARA_PAGE = 18,
  DWD5_H_NOTE_PAGE = 20,
  DWD5_H_NOTE_END = 22,
  DWD5_H_SETB_PAGE = 24,
  DWD5_H_SETB_END = 26,
  DWD5_H_SHEET_PATH = 30,
  DWD5_H_CODE_PAGE = 126,
};
inline constexpr int DWD5_SHEET_PATH_SIZE = 66;

// The text bytes with a meaning of their own.
enum : int16_t {
  DWD5_CH_PAGE_NUMBER = 1,
  DWD5_CH_DATE = 2,
  DWD5_CH_TIME = 3,
  DWD5_CH_NOTE_A = 4,
  DWD5_CH_NOTE_B = 5,
  DWD5_CH_TAB = 9,
  DWD5_CH_PARA_END = 10,
  DWD5_CH_LINE_BREAK = 11,
  DWD5_CH_DIVISION = 12,
  DWD5_CH_COLUMN_BREAK = 14,
};

// The built-in style codes.
enum : int16_t {
  DWD5_STYLE_NOTE_REF = 13,
  DWD5_STYLE_PAGE_NUMBER = 19,
  DWD5_STYLE_SUMMARY = 28,
  DWD5_STYLE_LINE_NUMBERS = 29,
  DWD5_STYLE_NORMAL = 30,
  DWD5_STYLE_NOTE_TEXT = 39,
};
inline constexpr int DWD5_FIRST_PARA_KEY = 30;  // keys below are character styles

// One kind of formatted disk page being walked: the page, its number, the
// next FOD and the FC where the current run ends.
struct Dwd5Fkp {
  uint8_t page[DWD5_PAGE_SIZE] = {};
  int32_t pageNumber = 0;
  int32_t index = 0;
  int32_t runEnd = 0;
};

// A FOD of a page: its run's end and its FPROP's bytes (null, 0 for none),
// cut to the page.
struct Dwd5Fod {
  int32_t fcLim = 0;
  const uint8_t* prop = nullptr;
  int32_t length = 0;
};

// The values of the page in force.
struct Dwd5Page {
  int16_t width = 0, height = 0, top = 0, bottom = 0, left = 0, right = 0, word7 = 0;
  bool landscape = false;
  bool dirty = false;
};

// The footnote table's reading position.
struct Dwd5Notes {
  std::vector<uint8_t> piece;  // n entries of 8 bytes
  int32_t n = 0;
  int32_t m = 0;     // entries the search may pass in all
  int32_t page = 0;  // the page of the next piece
  int32_t index = 0;
  int32_t passed = 0;
  int32_t nextReference = 0;  // the FC of the next reference
};

// Everything a footnote's reading changes, saved and restored around it.
struct Dwd5Reading {
  int32_t textEnd = 0;
  int32_t fc = 0;
  uint8_t buffer[DWD5_BUFFER_SIZE] = {};
  int32_t count = 0;
  int32_t index = 0;
  Dwd5Fkp chp, pap;
  int32_t sectionEnd = 0;
  uint8_t setb[DWD5_PAGE_SIZE] = {};
  int32_t nextSetbPage = 0;
  int32_t sedIndex = 0;
  uint8_t sep[DWD5_SEP_SIZE] = {};
  Dwd5Page page;
  TableColumn columns[DWD5_MAX_COLUMNS] = {};
  int16_t columnCount = 0;
  int16_t columnState = 0;  // 0 no column layout, else its column count
  CharProps chars = CHAR_PROPS_DEFAULT;
  ParaProps para = {};
  int16_t paraStyle = 0;
  int16_t charStyle = 0;
  uint8_t headFlags = 0;
  int32_t pageBreaks = 0;
  Dwd5Notes notes;
  bool insideHead = false;
  bool insideNote = false;
};

// The style sheet's three tables, and the first record of each key.
struct Dwd5NameRecord {
  uint8_t key = 0;
  uint8_t name[28] = {};
};
struct Dwd5ParaRecord {
  uint8_t key = 0;
  uint8_t pap[DWD5_PAP_SIZE] = {};
};
struct Dwd5CharRecord {
  uint8_t key = 0;
  uint8_t chp[DWD5_CHP_SIZE] = {};
};
struct Dwd5Styles {
  std::vector<Dwd5NameRecord> names;
  std::vector<Dwd5ParaRecord> paras;
  std::vector<Dwd5CharRecord> chars;
  int32_t firstPara[256];
  int32_t firstChar[256];
  Dwd5Styles() {
    for (int32_t& i : firstPara) i = -1;
    for (int32_t& i : firstChar) i = -1;
  }
};

struct Dwd5State {
  SizedHandle source = 0;
  SizedHandle sheet = 0;  // the style-sheet file, open until the close
  int32_t fileSize = 0;
  uint8_t header[DWD5_PAGE_SIZE] = {};
  int32_t fcMac = 0;
  int charSet = 0;
  uint8_t charTable[256] = {};
  Dwd5Reading r;
  Dwd5Styles styles;
};
extern Dwd5State dwd5;

// --- entry.cpp
int16_t dwd5Identify(SizedHandle file);

// --- open.cpp
int16_t dwd5Open(SizedHandle file, int16_t zero1, int16_t zero2, int16_t topLevel);
int16_t dwd5Close(int16_t topLevel);
int16_t dwd5ReadNext(void* pointer);
void dwd5SetDefaults();
// The paragraph and character properties of dwd5SetDefaults alone.
void dwd5DefaultProps();
void dwd5EmitPageSetup();
void dwd5Progress();

// --- input.cpp
int16_t dwd5NextByte();
void dwd5PushBack(int16_t c);
bool dwd5AtEnd();
// Reads up to count bytes at offset of a file, its position kept; the number
// read. A failing seek or read is thrown.
int32_t dwd5ReadAt(SizedHandle file, int32_t offset, void* out, int32_t count);
// Page number of a file, whole: a page that does not lie wholly in the
// file throws ERR_EOF.
void dwd5ReadPage(SizedHandle file, int32_t number, uint8_t* out);
uint16_t dwd5HeaderWord(int offset);

// --- sections.cpp
void dwd5ReadSetbPage();
void dwd5NextSection();
void dwd5DivisionMark();

// --- runs.cpp
int32_t dwd5FodCount(const uint8_t* page);
Dwd5Fod dwd5FodAt(const uint8_t* page, int32_t index);
void dwd5NextChp();
void dwd5NextPap();
void dwd5DecodeChp(const uint8_t* chp);
void dwd5DecodePap(const uint8_t* pap, int32_t count);

// --- output.cpp
void dwd5EmitCharProps();
void dwd5EmitParaProps();

// --- paragraph.cpp
int16_t dwd5Paragraph();

// --- notes.cpp
void dwd5FootnoteTable();
// Reads the footnote whose reference is the byte just read; false when no
// entry puts a reference there (nothing changes then).
bool dwd5Footnote();
// Passes over the reference looked for next, which the text missed.
void dwd5SkipReference();
void dwd5RunningHead();

// --- stylesheet.cpp
void dwd5OpenStyleSheet();
// The entries of a whole style sheet into the three tables; false, with
// the tables left as they were, when the sheet is damaged.
bool dwd5ReadStyleSheet(const ByteCursor& sheet, Dwd5Styles* styles);
int16_t dwd5StyleChp(int16_t code, uint8_t* chp);
int16_t dwd5StylePap(int16_t code, uint8_t* pap);
bool dwd5SheetHasChar(int16_t code);
void dwd5EmitStyles();
// The plain file name of the header's style-sheet path, or empty when the
// path names none this reader will open (a drive, another separator, "..").
std::string dwd5SheetName(const uint8_t* path, int32_t size);
