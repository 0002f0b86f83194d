// A fixture builder for Works for Macintosh 2.0 and 3.0 documents: the
// header, the header and footer sections, the main records and the note
// records, and the pieces of text the escape codes are made of.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct WksmRecordDef {
  uint8_t flag = 32;
  uint8_t head[3] = {0, 0, 0};
  Bytes data;
};

struct WksmFile {
  int32_t version = 8;  // 8 Works 2.0, 9 Works 3.0
  std::vector<WksmRecordDef> main, notes;
  std::vector<WksmRecordDef> header, footer;  // sections, when not empty
  Bytes build() const;
};

// A text record of the bytes (characters and escapes): one that ends its
// paragraph, or not; with the page-break bit.
WksmRecordDef wksmText(const std::string& text, bool endsParagraph = true, bool pageBreak = false);
// Escapes as text: code 2, a merge name of code 5 or 6, a note reference,
// a time (22) or date (23) field.
std::string wksmFormat(int16_t font, uint8_t points, uint8_t styleFlags, uint8_t color);
std::string wksmMerge(const std::string& name);
std::string wksmMergeLong(const std::string& name);
std::string wksmNoteRef(int16_t number);
std::string wksmField(uint8_t code, int16_t format);
// A paragraph format record: letter, spacing, right edge, left and
// first-line indents (points), tab words.
WksmRecordDef wksmParaFormat(char align, uint8_t spacing, int16_t right, int16_t left, int16_t first,
                             const std::vector<uint16_t>& tabs = {});
// The same cut to its first length bytes.
WksmRecordDef wksmParaFormatCut(const WksmRecordDef& format, size_t length);
// A document record of a page (dots at 72 per inch) and margins in 1/120
// inch; Works 2.0's carries header and footer texts.
struct WksmPageDef {
  int16_t height = 792, width = 612;
  int16_t left = 120, top = 120, right = 120, bottom = 120;
  std::string header, footer;
  int16_t font = 20, points = 10, quickDrawColor = 33;
};
WksmRecordDef wksmDocument(int32_t version, const WksmPageDef& page);
WksmRecordDef wksmPicture(size_t bytes);
