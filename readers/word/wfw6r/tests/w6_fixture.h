// Builds Word 6 documents for the tests: the "WordDocument" stream (FIB,
// text, formatted disk pages, bin tables, style sheet, fonts, document
// properties, sections, fields, notes, headers and, for a complex file, a
// piece table that stores the text out of order), inside a compound file
// written by the storage engine, with embedded objects beside it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "readers/word/common/tests/word_fixture.h"

using W6Bytes = WordBytes;

struct W6Style {
  int16_t istd = 0;
  int16_t sti = 0;
  int16_t kind = 1;  // 1 paragraph, 2 character
  int16_t basedOn = 4095;
  int16_t next = 0;
  std::string name;
  W6Bytes papx;  // sprms; the istd goes before them
  W6Bytes chpx;
};

// A run of character properties or a paragraph, by character positions of
// the whole text (all stories one after another).
struct W6CharRun {
  int32_t first, lim;
  W6Bytes grpprl;
};
struct W6Para {
  int32_t first, lim;  // lim is just past the paragraph mark
  int16_t istd = 0;
  W6Bytes grpprl;
};
struct W6Section {
  int32_t lim;   // just past the section's last character
  W6Bytes sepx;  // none: no SEPX
  bool hasSepx = false;
};
using W6Field = WordFixtureField;
// A piece of a complex file: positions [first, lim), with its PRM.
using W6Piece = WordFixturePiece;
// An object in "ObjectPool": streams by name ("\3PIC", "\2OlePres000").
struct W6Object {
  std::string name;  // "_1234"
  std::map<std::string, W6Bytes> streams;
};

class W6File {
 public:
  W6File();

  // The stories, each ended by its own paragraph marks as the caller
  // writes them; positions run through main, footnotes, headers, endnotes.
  std::string text, footnotes, headers, endnotes;

  std::vector<W6CharRun> chars;
  std::vector<W6Para> paras;  // empty: one paragraph per mark, style 0
  std::vector<W6Style> styles;
  bool writeStyles = true;
  std::vector<std::string> fonts = {"Times New Roman", "Symbol", "Arial"};
  std::vector<W6Section> sections;  // empty: one section over the main text, no SEPX
  bool writeSections = true;
  std::vector<W6Field> mainFields, headerFields, footnoteFields, endnoteFields;
  // Note references (main text positions) and the notes' start positions
  // in their story (one more than the references: the story's end).
  std::vector<int32_t> footnoteRefs, footnoteStarts, endnoteRefs, endnoteStarts;
  std::vector<int32_t> headerStarts;  // positions in the header story, count + 1
  std::vector<W6Piece> pieces;        // non-empty: a complex file
  std::vector<W6Bytes> clxGrpprls;    // for PRMs with bit 0 set
  std::vector<W6Object> objects;
  // Raw bytes put into the stream; an object's picture location is its offset.
  std::vector<W6Bytes> blobs;

  uint16_t flags = 0;
  uint16_t ident = 0xA5DC;
  uint8_t environment = 0;
  uint16_t charset = 0;
  uint8_t dopFlags = 0;
  uint8_t dopHeaderFlags = 0;
  int16_t tabWidth = 720;
  bool noWordDocument = false;

  // The main text's paragraphs and runs given whole: one paragraph per mark
  // (13 or 7) with style 0, no character runs.
  W6Style& style(int16_t istd);
  // The stream's offset of blob i (known once built).
  int32_t blobOffset(size_t i) const;

  W6Bytes stream() const;
  // The compound file written to a host path.
  void write(const std::string& hostPath) const;

 private:
  mutable std::vector<int32_t> blobOffsets_;
};

// The compound file as bytes (written through a scratch path).
W6Bytes w6CompoundFile(const std::map<std::string, W6Bytes>& streams, const std::vector<W6Object>& objects,
                       const std::string& scratchPath);
