// Builds Macintosh Word 4.0 and 5.x documents for the tests: the FIB, the
// text of the stories, the formatted disk pages of character and paragraph
// runs with their bin tables, the style sheet, the document properties,
// sections with their exceptions, headers, footnotes and, for a complex
// file, a piece table that stores the text out of order. Every number is
// big-endian, as the format has it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Sprm bytes in a readable form: sprm(5, {1}) is {5, 1}.
Bytes sprm(uint8_t opcode, Bytes operand = {});
Bytes sprm16(uint8_t opcode, int16_t value);
Bytes operator+(Bytes a, const Bytes& b);
Bytes be16Bytes(int32_t value);

// A CHPX image: the attribute word (toggles and presence bits) and the
// fields it carries; cut after the last field given.
struct MwdChpx {
  uint16_t attributes = 0;
  uint16_t font = 0;
  uint8_t size = 0;
  int8_t position = 0;
  uint16_t style = 0;
  uint32_t extension = 0;
  int length = 6;  // bytes of the image kept: 2 (toggles), 4 (font), 6 (size, position), 8, 12
  Bytes bytes() const;
};
MwdChpx chpxBold();
MwdChpx chpxFont(uint16_t font, uint8_t size);

struct MwdStyle {
  uint8_t code = 0;
  std::string name;    // an empty name: the built-in one (codes 223 and up)
  bool exists = true;  // false: the name entry is 0xFF
  bool hasChpx = false;
  MwdChpx chpx;
  bool hasPapx = false;
  Bytes papx;  // the sprms
  uint8_t basedOn = 222;
};

// Runs by character positions of the whole text (the stories one after
// another).
struct MwdCharRun {
  int32_t first, lim;
  bool hasChpx = true;  // false: the run has no exception
  MwdChpx chpx;
};
struct MwdPara {
  int32_t first, lim;  // lim is just past the paragraph mark
  uint8_t style = 0;
  Bytes sprms;
};
struct MwdSection {
  int32_t lim;  // just past the section's last character
  bool hasSepx = false;
  Bytes sepx;
};
// A piece of a complex file: positions [first, lim), with its PRM.
struct MwdPiece {
  int32_t first, lim;
  uint16_t prm = 0;
};

class MwdFile {
 public:
  MwdFile();

  // The stories, each ended by its own marks as the caller writes them.
  std::string text, footnotes, headers;
  uint16_t version = 35;  // 28: Word 4.0
  std::vector<MwdCharRun> chars;
  std::vector<MwdPara> paras;    // empty: one paragraph per mark (13, or 7 in a table), style 0
  std::vector<MwdStyle> styles;  // style 0 ("Normal", New York 12) is there unless replaced
  uint16_t standardStyles = 0;
  bool writeStyles = true;
  std::vector<MwdSection> sections;  // empty: no section table
  // Note references (main text positions), their entries (0: numbered
  // automatically) and the notes' starts in the footnote story.
  std::vector<int32_t> noteRefs, noteStarts;
  std::vector<uint16_t> noteRefEntries;
  std::vector<int32_t> headerStarts;  // positions in the header story, count + 1
  std::vector<MwdPiece> pieces;       // non-empty: a complex file
  std::vector<Bytes> clxGrpprls;      // for PRMs with bit 15 set
  std::vector<Bytes> blobs;           // raw bytes after the text (pictures)

  // The document properties.
  int16_t pageHeight = 15840, pageWidth = 12240;
  int16_t marginTop = 1440, marginLeft = 1800, marginBottom = 1440, marginRight = 1800;
  int16_t gutter = 0, tabWidth = 720, firstPage = 1;
  uint8_t dopFlags = 0, dopSeparators = 0;

  uint16_t ident = 0xFE37;
  int32_t fcMinOverride = -1;      // 0 and up: the FIB's fcMin
  int32_t papxPagesOverride = -1;  // 0 and up: the FIB's count of paragraph pages

  MwdStyle& style(uint8_t code);
  // The file offset of blob i, known from the stories and pieces alone.
  int32_t blobOffset(size_t i) const;
  int32_t fcOf(int32_t pos) const;  // where a character is stored

  Bytes build() const;

 private:
  int32_t textEnd() const;
};

// The offsets of the FIB's fields, for tests that damage a built file.
enum : int {
  MWDF_FLAGS = 10,
  MWDF_FC_MIN = 20,
  MWDF_CCP_TEXT = 36,
  MWDF_STSH = 70,
  MWDF_SECTIONS = 88,
  MWDF_HEADERS = 112,
  MWDF_BIN_CHPX = 118,
  MWDF_BIN_PAPX = 124,
  MWDF_DOP = 154,
  MWDF_CLX = 172,
};
// A table's offset and length in a built file.
int32_t mwdTableFc(const Bytes& file, int fibOffset);
int32_t mwdTableLength(const Bytes& file, int fibOffset);
