// The record opcodes of the Lotus-family sheets that the WKS, WK1 and WQ1
// formats share, the versions their start record names, and the Works
// records of the Works for DOS and Windows sheets (0x5400 and up).
#pragma once
#include <cstdint>

enum LotusRecordCode : uint16_t {
  LOT_BOF = 0,      // version word
  LOT_EOF = 1,      // no body
  LOT_RANGE = 6,    // first column, first row, last column, last row
  LOT_WINDOW1 = 7,  // byte 4: the sheet's default format
  LOT_COLW1 = 8,    // column word, width byte
  LOT_WINDOW2 = 9,  // as WINDOW1, for the second window
  LOT_COLW2 = 10,   // as COLW1, for the second window
  LOT_NAME = 11,
  LOT_BLANK = 12,         // the cell head alone
  LOT_INTEGER = 13,       // + a signed word
  LOT_NUMBER = 14,        // + a double
  LOT_LABEL = 15,         // + prefix character, NUL-ended text
  LOT_FORMULA = 16,       // + the value, the formula's size word, its byte code
  LOT_MARGINS = 40,       // the print margins
  LOT_LABEL_FORMAT = 41,  // byte 0: the prefix of labels typed without one
  LOT_WINDOW_SETUP = 50,  // byte 20: the sheet's default format
  LOT_STRING = 51,        // + the NUL-ended text of a string formula's result
  LOT_PASSWORD = 75,      // the sheet is locked

  WORKS_CELL_STYLE = 0x5402,    // style word of the cell before it
  WORKS_CELL_BORDERS = 0x541C,  // borders and colour of that cell
  WORKS_VERSION = 0x5405,       // word: nonzero for Works for Windows 2.0
  WORKS_PAGE_LAYOUT = 0x5423,   // margins and page size, twips
  WORKS_HEADER_A = 0x5425,      // written by Works for Windows 2.0 after its version
  WORKS_HEADER_B = 0x5426,
};

// Versions of the start record.
inline constexpr uint16_t LOT_VERSION_WKS = 0x0404;       // also the Works sheets
inline constexpr uint16_t LOT_VERSION_SYMPHONY = 0x0405;  // read as a WK1 sheet
inline constexpr uint16_t LOT_VERSION_WK1 = 0x0406;
inline constexpr uint16_t LOT_VERSION_QPRO_EARLY = 0x1001;  // an early Quattro sheet
inline constexpr uint16_t LOT_VERSION_QPRO = 0x5120;        // Quattro Pro for DOS, WQ1
inline constexpr uint16_t LOT_BOF_LENGTH = 2;
// A record's opcode and length words, ahead of its body.
inline constexpr uint32_t LOT_RECORD_HEAD = 4;

// The fixed bodies: RANGE (four words), COLW1 (a word and a byte).
inline constexpr uint16_t LOT_RANGE_LENGTH = 8;
inline constexpr int LOT_RANGE_LAST_COLUMN = 4;  // after the first column and row
inline constexpr int LOT_RANGE_LAST_ROW = 6;
inline constexpr uint16_t LOT_COLW1_LENGTH = 3;
inline constexpr int LOT_COLW1_COLUMN = 0;
inline constexpr int LOT_COLW1_WIDTH = 2;
inline constexpr int LOT_WINDOW1_FORMAT = 4;
inline constexpr int LOT_WINDOW1_WIDTH = 6;  // word: the default column width
inline constexpr int LOT_WINDOW_SETUP_FORMAT = 20;
