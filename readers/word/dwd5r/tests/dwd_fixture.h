// Builds Word for DOS 5.5 documents and style sheets for the reader's
// tests: the text, its character and paragraph runs on formatted disk
// pages, sections with their properties, footnotes, and the header that
// names them. No open-source program writes these files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A run of the text up to character position end (exclusive), with the
// bytes of its FPROP (the leading bytes of a CHP or PAP); none for a run
// without one.
struct DwdRun {
  uint32_t end = 0;
  Bytes prop;
  bool none = false;
};

struct DwdSection {
  uint32_t end = 0;  // the position after its last character
  Bytes sep;         // the SEP image, the bytes after its count byte; empty: no SEP
};

struct DwdNote {
  uint32_t reference = 0;  // the position of the reference mark
  uint32_t text = 0;       // the position where the note's text begins
};

struct DwdFile {
  std::string text;  // the main text, then the footnote texts
  std::vector<DwdRun> chars, paras;
  std::vector<DwdSection> sections;
  std::vector<DwdNote> notes;  // the entry that ends the last one is added
  std::string sheetPath;       // as the header names it
  uint16_t codePage = 437;
  Bytes build() const;
};

// CHP bytes: font, half-points, and the attribute bits of bytes 1 and 3.
struct DwdChp {
  int font = 0;
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false, doubleUnderline = false;
  bool smallCaps = false, caps = false, hidden = false;
  int position = 0;  // byte 5
  int color = 0;     // byte 6
  int style = -1;    // a character style code, or none
  Bytes bytes(int length = 7) const;
};

// PAP bytes.
struct DwdPap {
  int align = 0;
  int16_t right = 0, left = 0, first = 0, spacing = 240, before = 0, after = 0;
  uint8_t flags = 0;  // byte 16: running-head flags, borders
  uint8_t sides = 0;  // byte 17
  uint8_t borderValue = 0;
  struct Tab {
    int16_t position;
    uint8_t kind;
  };
  std::vector<Tab> tabs;
  int style = -1;  // a paragraph style code, or none
  Bytes bytes(int length = 22) const;
};

// The 34 bytes of a SEP image for a page and margins.
Bytes dwdSep(int width, int height, int left, int right, int top, int bottom, int columns = 1, int gap = 0,
             uint8_t breakKind = 2);

struct DwdSheetEntry {
  uint8_t key = 0;
  std::string name;
  Bytes chp;  // empty: the entry has no character properties
  Bytes pap;  // empty: none
};
Bytes dwdBuildSheet(const std::vector<DwdSheetEntry>& entries);
