// A fixture builder for MacWrite II documents: the header, the table chain
// (fonts, styles, rulers, zone tables), each zone's chain of lists and its
// text blocks, notes, headers, footers and pictures. Chains are written as
// linked blocks, or as runs of consecutive blocks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct MwrFont {
  int16_t number;
  std::string name;
};

struct MwrStyle {
  int16_t font = 3;
  int16_t size = 48;  // quarter points
  uint16_t flags = 0;
  uint8_t color = 1;
};

struct MwrTab {
  uint8_t kind = 0;
  int16_t position = 0;  // points
  uint8_t alignChar = 0;
  uint8_t leader = 0;
};

struct MwrRuler {
  int16_t align = 0;
  double left = 0, first = 0, right = 0;  // points
  double spacing = 0, before = 0, after = 0;
  int16_t spacingUnit = -1, beforeUnit = 0, afterUnit = 0;
  std::vector<MwrTab> tabs;
};

struct MwrRun {
  int16_t index;
  int32_t count;
};

// A zone's text, with its style runs and paragraphs; empty paragraph runs
// are made from the returns of the text (ruler 0), empty style runs give
// the whole text style 0.
struct MwrText {
  std::string text;
  std::vector<MwrRun> styleRuns;
  std::vector<MwrRun> paragraphs;
};

struct MwrPictureDef {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
  Bytes data;
};

struct MwrFile {
  std::vector<MwrFont> fonts = {{3, "Geneva"}, {20, "Times"}};
  std::vector<MwrStyle> styles = {MwrStyle{}};
  std::vector<MwrRuler> rulers = {MwrRuler{}};
  MwrText main;
  // Headers and footers: table 1's (all pages, or right-hand pages when
  // rightPages) and table 2's (left-hand pages); empty texts are absent.
  MwrText header1, footer1, header2, footer2;
  bool rightPages = false;
  std::vector<MwrText> notes;  // in the order of the note codes
  bool endnotes = false;
  std::vector<MwrPictureDef> pictures;      // in the order of the picture codes
  bool picturesShareTheFirstChain = false;  // every record names the first picture's data
  bool runs = false;                        // chains as runs of blocks
  int16_t extraZoneTables = 0;              // more tables after the main text's

  Bytes build() const;
};

// Big-endian helpers the tests also use to damage files.
void mwrPutBe16(Bytes& b, size_t at, int32_t v);
void mwrPutBe32(Bytes& b, size_t at, int64_t v);
// The text as one style over all of it and a paragraph for each return.
MwrText mwrText(const std::string& text);
// The Macintosh PICT bytes of a tiny picture (any bytes do for the reader).
Bytes mwrPictBytes(size_t n);
