// Builds small ClarisWorks 1.0 and 2.0 files for the tests, the fuzz seeds
// and the benchmark: the front part (document header, rulers, styles, the
// document record) and the zones, each opened by DSET: text zones with
// their ruler, style and special-item runs and the text in chunks, sheet
// zones with their cell blocks, and drawing zones holding a picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct ClwTabDef {
  int16_t position = 0;  // points
  uint8_t kind = 0;      // 0 left, 1 centre, 2 right, 3 decimal
};

struct ClwRulerDef {
  uint8_t align = 0;                       // 0 left, 1 centre, 2 right, 3 justified
  int16_t first = 0, left = 0, right = 0;  // points; first relative to left
  int16_t spacing = 0;                     // version 1: lines - 2 in halves; exact points with exactSpacing
  bool exactSpacing = false;
  std::vector<ClwTabDef> tabs = {};
};

struct ClwStyleRunDef {
  int32_t position = 0;  // character index in the zone's text
  int16_t font = 20;     // Macintosh font number
  uint16_t style = 0;    // style word
  uint8_t size = 12;     // points
  uint8_t color = 1;     // palette index (1 black)
};

struct ClwRulerRunDef {
  int32_t position = 0;
  int16_t ruler = 0;
};

struct ClwSpecialDef {
  int16_t kind = 0;               // 0 footnote, 1 frame
  int32_t zone = 0;               // 1-based zone id
  int16_t width = 0, height = 0;  // points
};

struct ClwCellDef {
  int row = 0, column = 0;
  int16_t type = 3;  // 0 short, 1 long, 2 extended real, 3 text, 5 bool, 6 error
  double number = 0;
  std::string text = {};
  uint8_t byte = 0;
  uint8_t formatCode = 0, decimals = 0;
  bool thousands = false, parentheses = false;
  bool formula = false;  // stored behind a few formula bytes
  bool ownStyle = false;
  uint16_t styleFont = 0xFFFF;
  uint8_t styleSize = 0, styleBits = 0, styleColor = 1, styleFormat = 0;
};

enum class ClwZoneKind : uint8_t { Drawing = 0, Text = 1, Sheet = 2, Other = 3 };

struct ClwZoneDef {
  ClwZoneKind kind = ClwZoneKind::Text;
  // Text zones.
  std::string text = {};  // Macintosh characters; 13 ends a paragraph
  size_t chunkSize = 0;   // 0: one chunk
  std::vector<ClwRulerRunDef> rulerRuns = {};
  std::vector<ClwStyleRunDef> styleRuns = {};
  std::vector<ClwSpecialDef> specials = {};
  int32_t paragraphs = -1;  // -1: the returns of the text
  // Drawing zones: a picture when not empty.
  Bytes picture = {};
  // Sheet zones.
  std::vector<ClwCellDef> cells = {};
  int columns = 0, rows = 0;         // 0: from the cells
  std::vector<uint8_t> widths = {};  // units of 2 points, 36 by default
  int32_t link = 0;                  // sheet: the 1-based id of the zone its frame shows
};

struct ClwFile {
  uint8_t version = 2;
  bool wordProcessing = true;
  int16_t pageWidth = 612, pageHeight = 792;
  int16_t marginTop = 36, marginLeft = 36, marginBottom = 36, marginRight = 36;
  int32_t mainZone = 1;
  uint8_t fieldFormat = 0;
  int32_t headerZone = 0, footerZone = 0;
  int16_t columns = 1, columnGap = 0;  // version 2: equal widths over the text width
  std::vector<ClwRulerDef> rulers = {ClwRulerDef{}};
  struct Style {
    std::string name;
    int16_t font = 20;
    uint16_t style = 0;
    uint8_t size = 12, color = 1;
  };
  std::vector<Style> styles = {};
  std::vector<ClwZoneDef> zones = {};
  int32_t zoneCountExtra = 1;  // the count in the file is zones + this

  Bytes build() const;
};

// A text zone of plain paragraphs in one style and the first ruler.
ClwZoneDef clwTextZone(const std::string& text);
