// A fixture builder for Ami Pro documents and style sheets: the header
// sections (version, style sheet, tags, page layouts with their header and
// footer frames, frames of text, pictures and tables), the body after
// "[edoc]", and the trailing index of embedded pictures with its chain of
// decimal pointers. Lines end CR LF, or CR CR LF when asked.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct SamTab {
  int32_t flags = 1;  // left
  int16_t position = 0;
};

struct SamColumn {
  int16_t left = 1440;
  int16_t right = 10800;
  std::vector<SamTab> tabs;
};

struct SamPage {
  int16_t height = 15840;
  int16_t width = 12240;
  int16_t left = 1440;
  int16_t bottom = 1440;
  int16_t top = 1440;
  int16_t right = 1440;
  std::vector<SamColumn> columns = {SamColumn{}};
  // The column count as written; -1: the number of columns.
  int16_t statedColumns = -1;
};

struct SamTag {
  std::string name = "Body Text";
  std::string font = "Times New Roman";
  int16_t size = 240;
  int32_t colour = 0;  // 0x00BBGGRR
  int32_t attributes = 0;
  int16_t align = 1;
  int16_t base = 0, first = 0, other = 0;
  int16_t spacing = 1, custom = 273, before = 0, after = 0;
  int16_t breaks = 4;
  int16_t lines = 0, above = 0, below = 0;
  // The part after "[nfmt]": the next style, tabs and right indent, left
  // out when the tag ends there.
  bool withRuler = false;
  std::string nextStyle = "Body Text";
  std::vector<SamTab> tabs;
  int16_t statedTabs = -1;  // -1: the number of tabs
  int16_t rightIndent = 0;
};

struct SamCell {
  int16_t row = 0;
  int16_t column = 0;
  int32_t flags = 0;
  std::array<int16_t, 9> numbers = {};  // [4] nonzero: text, [7] picture, [8] frame index
  std::string text;                     // written after the entry, with its ">", when [4] is set
};

struct SamTable {
  std::array<int16_t, 9> header = {0, 0, 300, 100, 2000,
                                   0, 0, 0,   0};  // rows, columns, row height, margin, width, gutter, flags
  std::vector<std::array<int16_t, 7>> rows;        // "[h]": row, height, margin, ...
  std::vector<std::array<int16_t, 5>> widths;      // "[w]": column, width, ...
  std::vector<SamCell> cells;                      // "[data]"
};

struct SamFrame {
  int32_t flags = 0x200;  // a text frame
  int16_t left = 1440, top = 1440, right = 4320, bottom = 2880;
  int16_t sides = 0, lineStyle = 0;
  std::array<int16_t, 4> borderFlags = {};
  int16_t id = 1;
  SamPage inner;
  std::string text;   // of a text frame, without its closing ">"
  SamTable table;     // of a table frame (flag 4)
  bool lyfrm = true;  // a layout's frame: with its "[lyfrm]" head
};

// Frame flags.
enum : int32_t {
  SAM_TABLE = 0x4,
  SAM_KEPT_OFF_PAGE = 0x20,
  SAM_TEXT = 0x200,
  SAM_BORDERS = 0x10000,
  SAM_ANCHORED = 0x80000,
  SAM_PICTURE = 0x20000000,
};

// A text frame, a picture frame of an id, a table frame of rows and
// columns, and a cell holding text.
SamFrame samTextFrame(const std::string& text, int32_t flags = SAM_TEXT);
SamFrame samPictureFrame(int16_t id, int32_t flags = SAM_PICTURE);
SamFrame samTableFrame(int16_t rows, int16_t columns, std::vector<SamCell> cells,
                       int32_t flags = SAM_TABLE | SAM_ANCHORED);
SamCell samTextCell(int16_t row, int16_t column, const std::string& text, int32_t flags = 0);

struct SamLayout {
  std::string name = "Standard";
  int16_t flags = 0;
  std::optional<SamPage> right = SamPage{};
  std::optional<SamPage> left;
  std::optional<SamFrame> headerRight, headerLeft, footerRight, footerLeft;
};

struct SamPicture {
  int16_t frameId = 1;
  std::string type = ".wmf";
  Bytes data;
  // The index line as written: -1 for where the data lies and how long it is.
  int32_t statedPosition = -1;
  int32_t statedLength = -1;
};

struct SamFile {
  std::string styleSheet;  // the "[sty]" line
  std::vector<SamTag> tags = {SamTag{}};
  std::vector<SamLayout> layouts = {SamLayout{}};
  std::vector<SamFrame> frames;
  std::string body;  // after "[edoc]", before the closing ">"
  std::vector<SamPicture> pictures;
  bool crcrlf = false;
  // A second trailing section after "[Embedded]", so the chain has two links.
  bool secondTrailer = false;
  std::string extraHeader;  // sections written before the tags
  Bytes build() const;
};

// A style sheet: the same header with tags, no body.
Bytes samStyleSheet(const std::vector<SamTag>& tags);
// The bytes of a string.
Bytes samBytes(const std::string& s);
// A document whose body is the text, with the default tag and layout.
Bytes samDocument(const std::string& body);
