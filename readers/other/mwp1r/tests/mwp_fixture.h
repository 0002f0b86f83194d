// Builds minimal valid MacWrite Pro 1.0 and 1.5 files for the tests, the
// fuzz seeds and the benchmark: the header, the table stream at block 3
// (styles, formats, rulers, sections, the object list) and a chained text
// stream per text, with its pieces, format, ruler and object runs.
//
// The files are also laid out as libmwaw (the independent reader the tests
// judge us by) wants them: the "MP" mark in the header, explicit links,
// pieces of at most one block, ruler runs with their character counts,
// object runs with the distance from the object before, and the record
// type word after the kind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Lengths are in points; they go into the file as 16.16 fixed values.
struct MwpFormatDef {
  int16_t font = 20;   // Macintosh font number (20 Times)
  int16_t size = 48;   // quarter points
  uint32_t style = 0;  // style bits
  uint8_t color = 1;   // palette index (1 black)
  int16_t charStyle = -1;
};

struct MwpTabDef {
  uint8_t kind = 0;  // 0 left, 1 centre, 2 right, 3 decimal
  double position = 0;
  uint8_t alignChar = 0;
  uint8_t leader = 0;
};

struct MwpRulerDef {
  double left = 0, first = 0, right = 0;  // first relative to left
  double spacing = 0;                     // beyond one line (unit 255) or one point
  uint8_t spacingUnit = 255;
  double before = 0;
  uint8_t beforeUnit = 0;
  double after = 0;
  uint8_t afterUnit = 0;
  uint8_t align = 0;  // bit 0 centre, bit 1 right, both justified
  std::vector<MwpTabDef> tabs = {};
  int16_t paraStyle = -1;
};

struct MwpParaStyleDef {
  std::string name;
  int16_t number = 0;
  MwpRulerDef ruler;
  bool hasChars = false;
  MwpFormatDef chars;
};

struct MwpCharStyleDef {
  std::string name;
  int16_t number = 0;
  MwpFormatDef chars;
};

struct MwpSectionDef {
  int16_t start = 1;  // 1 new line, 2 new page
  int16_t pageNumberOption = 0;
  uint8_t pageNumberFlag = 0;
  uint8_t columns = 1;
  double gap = 0;
  std::vector<std::pair<double, double>> edges = {};  // left and right of each column
  int32_t firstHeader = 0, secondHeader = 0, firstFooter = 0, secondFooter = 0;
};

// Object characters.
enum : uint8_t {
  MWPF_PAGE_NUMBER = 1,
  MWPF_FOOTNOTE = 2,
  MWPF_ANCHOR = 4,
  MWPF_DATE = 6,
  MWPF_TIME = 7,
  MWPF_FILE_NAME = 8,
};

// A text stream: Macintosh characters with their runs.
class MwpText {
 public:
  MwpText() = default;
  explicit MwpText(const std::string& s) { text(s); }
  // Characters as they stand in the file (13 ends a paragraph).
  MwpText& text(const std::string& s);
  // The characters that follow take this format.
  MwpText& format(int16_t index);
  // The paragraph the next character belongs to takes this ruler.
  MwpText& ruler(int16_t index);
  // An object character (0) and its object run.
  MwpText& object(uint8_t kind, int32_t id);
  // The piece ends here, whatever its size.
  MwpText& pieceBreak();
  // Pieces of at most this many characters (256: one block each).
  MwpText& pieceSize(int n);

  const std::string& chars() const { return chars_; }

 private:
  friend struct MwpBuilder;
  struct Run {
    int16_t index;
    size_t at;
  };
  std::string chars_;
  std::vector<Run> formats_;
  std::vector<Run> rulers_;
  struct Object {
    uint8_t kind;
    int32_t id;
    size_t at;
  };
  std::vector<Object> objects_;
  std::vector<size_t> breaks_;
  int pieceSize_ = 256;
};

struct MwpBox {
  double top = 0, left = 0, bottom = 0, right = 0;
};

struct MwpCellDef {
  int16_t firstRow = 1, lastRow = 1, firstColumn = 1, lastColumn = 1;
  MwpBox box;
  MwpText text;
  int16_t borders[8] = {};  // four (p, q) pairs
  int16_t id = 0;           // 0: one is made up
};

struct MwpTableDef {
  int16_t id = 0;
  int16_t rows = 0, columns = 0;
  MwpBox box;
  std::vector<MwpCellDef> cells;
};

// A picture as MacWrite Pro keeps one: its PICT and its frame.
struct MwpPictureDef {
  int16_t id = 0;
  Bytes pict;
  MwpBox rect;
  int16_t borderStyle = 0;
  int16_t borderFlag = 0;
  uint8_t rectFlag = 1;
};

// Where a build put things, for tests that damage a file on purpose.
struct MwpLayout {
  int32_t tableStreamBlocks = 0;       // blocks of the chain at block 3
  std::vector<int32_t> textBlocks;     // first block of each text stream, in build order
  std::vector<int32_t> pictureBlocks;  // first block of each picture's stream
  int32_t mainTextBlock = 0;
};

class MwpFile {
 public:
  enum class Version { V1_0, V1_5 };
  Version version = Version::V1_0;
  double pageHeight = 792, pageWidth = 612;
  double marginTop = 72, marginBottom = 72, marginLeft = 72, marginRight = 72;
  int16_t pageCount = 1;
  bool useRuns = false;    // a chain longer than a block continues as one run of blocks
  bool zeroLinks = false;  // links of 0 ("the next block") instead of block numbers
  int textEntrySize = 0;   // the main text's entry: 84, 86 or 98 bytes; 0 by the version

  std::vector<MwpParaStyleDef> paraStyles;
  std::vector<MwpCharStyleDef> charStyles;
  std::vector<MwpFormatDef> formats = {MwpFormatDef{}};
  std::vector<MwpRulerDef> rulers = {MwpRulerDef{}};
  std::vector<MwpSectionDef> sections = {MwpSectionDef{}};

  // Objects, each kind kept in the order given.
  MwpFile& mainText(const MwpText& text);
  MwpFile& headerFooter(int16_t id, const MwpText& text);
  MwpFile& note(int16_t id, const MwpText& text);
  MwpFile& frame(int16_t id, const MwpText& text, const MwpBox& box = {100, 100, 200, 300});
  MwpFile& picture(const MwpPictureDef& picture);
  MwpFile& table(const MwpTableDef& table);
  // An object record of any kind with this body, its length word given.
  MwpFile& rawObject(uint16_t kind, const Bytes& body, int32_t length);

  Bytes build(MwpLayout* layout = nullptr) const;

 private:
  struct Object {
    uint16_t kind;
    int16_t id;
    MwpText text;
    MwpBox box;
    MwpPictureDef picture;
    MwpTableDef table;
    Bytes raw;
    int32_t rawLength = 0;
  };
  std::vector<Object> objects_;
  friend struct MwpBuilder;
};

// A PICT (version 1) of the given size in points: a frame and an end.
Bytes mwpPict(int16_t width, int16_t height);

// The table cells of a plain rows x columns grid, each holding its text,
// 100 points wide and 20 high from the table's corner.
MwpTableDef mwpGrid(int16_t id, int16_t rows, int16_t columns, const std::vector<std::string>& texts);
