// Builds Word for Windows 2.0 documents for the tests: the FIB, the text
// (paragraph marks are CR LF), formatted disk pages and bin tables, the
// style sheet, fonts, document properties, sections and their exceptions,
// fields, footnotes, headers, pictures and, for a complex file, a piece
// table that stores the text out of order.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readers/word/common/tests/word_fixture.h"

using W2Bytes = WordBytes;

// A style, by its code; what is not given is absent from the sheet.
struct W2Style {
  uint8_t code = 0;
  std::optional<std::string> name = "";  // empty: the standard name
  std::optional<W2Bytes> chpx;           // a CHP image, its length the exception's
  std::optional<W2Bytes> papx;           // sprms, after the style code and six bytes
  uint8_t basedOn = 222;
  uint8_t next = 0;
  bool links = true;  // in the fourth table
};

// A run of character properties (a CHP image) or a paragraph, by
// character positions of the whole text (all stories one after another).
struct W2CharRun {
  int32_t first, lim;
  W2Bytes chpx;
};
struct W2Para {
  int32_t first, lim;  // lim is just past the paragraph mark
  uint8_t istd = 0;
  W2Bytes grpprl;
};
struct W2Section {
  int32_t lim;  // just past the section's last character
  W2Bytes sepx;
  bool hasSepx = false;
};
using W2Field = WordFixtureField;
using W2Piece = WordFixturePiece;

// A CHP image that sets bits of the style's attributes (toggled) and, with
// the selector bits, the fields after them.
W2Bytes chpImage(uint32_t flags, int16_t font = 0, int16_t size = 0, uint16_t packed = 0, int8_t raised = 0);

class W2File {
 public:
  W2File();

  // The stories, each ended by its own paragraph marks as the caller
  // writes them; positions run through main, footnotes and headers.
  std::string text, footnotes, headers;

  std::vector<W2CharRun> chars;
  std::vector<W2Para> paras;  // empty: one paragraph per mark (CR LF, 13 7 or 12), style 0
  std::vector<W2Style> styles;
  uint16_t bias = 34;
  bool writeStyles = true;
  std::vector<std::string> fonts = {"Times New Roman", "Symbol", "Arial"};
  std::vector<W2Section> sections;  // empty: one section over the main text, no SEPX
  bool writeSections = true;
  std::vector<W2Field> mainFields, headerFields, footnoteFields;
  // Footnote references (main text positions) and the notes' start positions
  // in their story (two more than the references: the story's end and one after).
  std::vector<int32_t> footnoteRefs, footnoteStarts;
  std::vector<int32_t> headerStarts;  // positions in the header story, count + 1
  std::vector<W2Piece> pieces;        // non-empty: a complex file
  std::vector<W2Bytes> clxGrpprls;    // for PRMs with bit 0 set
  // Raw bytes put into the file after the text; a picture location is an offset.
  std::vector<W2Bytes> blobs;

  uint16_t flags = 0;
  uint16_t ident = 0xA5DB;
  uint8_t dopFlags = 0x20;  // footnotes at the foot of the page
  uint8_t dopSeparators = 0;
  int16_t tabWidth = 720;
  int papxPages = -1;  // FIB word 324: -1 the pages written

  W2Style& style(uint8_t code);
  // The file offset of blob i (known once built).
  int32_t blobOffset(size_t i) const;
  W2Bytes bytes() const;

 private:
  mutable std::vector<int32_t> blobOffsets_;
};

// The offsets of the FIB's fields the tests touch.
enum : int {
  W2_FIB_FLAGS = 10,
  W2_FIB_CCP_TEXT = 52,
  W2_FIB_STSH = 94,
  W2_FIB_FONTS = 178,
  W2_FIB_CLX = 286,
  W2_FIB_PAPX_PAGES = 324,
  W2_FIB_BIN_PAPX = 166,
  W2_FIB_SECTIONS = 124,
  W2_FIB_HEADERS = 154
};
