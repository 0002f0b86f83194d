// What the Word readers share in turning their property records into EMIT_
// codes: the justification map, border kinds, attribute changes by a
// version's table, raised text and underlines, the built-in fonts, the
// page setup, evenly spaced columns, a table row's definition and the
// default tab stops.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/reader/records.h"

// What a paragraph starts from, and the null style's group holds: left
// aligned, automatic single lines, every attribute off, the size (twips)
// and the font.
void wordEmitStartingProperties(int32_t size, int32_t font);

// Word's justification (0 left, 1 centre, 2 right, 3 both) as EMIT_ALIGN's.
int32_t wordAlignment(int32_t justification);

// A border code (line width in bits 0-2, line style in bits 3-4) as a
// border kind of the record file: none, single, thick, double, and a
// single line wider than two as wide single.
int16_t wordBorderKind(int16_t brc);

// A character attribute of a version's CHP and the CharProps bit it is sent as.
struct WordAttribute {
  uint32_t chp;
  uint32_t emit;
};
// EMIT_ATTR_ON or EMIT_ATTR_OFF for each attribute of the table whose bit
// differs between the two attribute words, in the table's order.
void wordEmitAttributeChanges(uint32_t now, uint32_t before, const WordAttribute* table, size_t count);
// What a change of the raised or lowered position sent.
enum class WordRaised { Unchanged, SuperscriptBegins, SubscriptEnds, SuperscriptEnds, SubscriptBegins };
// A raised or lowered position (half-points, positive raised) changing
// from before to now: superscript and subscript as the sign changes.
WordRaised wordEmitRaised(int32_t now, int32_t before);
// A new underline kind (Word's code: 0 none, 2 words, 3 double, 4 dotted,
// any other single): the kinds off, then this one on.
void wordEmitUnderline(int kind);

// Every document has three fonts before its own: font code c is font id c + 3.
inline constexpr int16_t WORD_FONT_BASE = 3;
// EMIT_FONT_DEF of the three, ids 0 to 2; the first id after them.
int16_t wordEmitBuiltInFonts();

// A section's page, in twips.
struct WordPage {
  int16_t height, width;
  int16_t top, bottom, left, right;
  int16_t word7;
  bool landscape;
};
void wordEmitPageSetup(const WordPage& page);
// A section's page before its properties say otherwise: US letter, 1.25
// inch side and 1 inch top and bottom margins.
inline constexpr WordPage WORD_DEFAULT_PAGE = {15840, 12240, 1440, 1440, 1800, 1800, 0, false};
// A Word for Windows section's properties before its exception (either
// version's record): all zero but a page break and the default page.
inline constexpr uint8_t WORD_BREAK_PAGE = 2;
template <class Sep>
void wordSepDefaults(Sep* sep) {
  *sep = Sep{};
  sep->breakCode = WORD_BREAK_PAGE;
  sep->pageWidth = WORD_DEFAULT_PAGE.width;
  sep->pageHeight = WORD_DEFAULT_PAGE.height;
  sep->marginLeft = WORD_DEFAULT_PAGE.left;
  sep->marginRight = WORD_DEFAULT_PAGE.right;
  sep->marginTop = WORD_DEFAULT_PAGE.top;
  sep->marginBottom = WORD_DEFAULT_PAGE.bottom;
}

// The column gap used when a section's is 0.
inline constexpr int16_t WORD_DEFAULT_COLUMN_GAP = 720;
// count (1 to 32) columns of one width over the text width, gap apart: half
// the gap on each side between two columns, none at the outer edges.
void wordEvenColumns(int count, int32_t textWidth, int32_t gap, TableColumn* columns);

// EMIT_ROW_DEF of a row of cells (at most 32) between the boundaries
// (cells + 1 of them), half a gap inside each cell's edges.
void wordEmitRowDef(int cells, int16_t justification, const int16_t* boundaries, int16_t halfGap);

// The tab width used when the document's is not positive.
inline constexpr int16_t WORD_DEFAULT_TAB_WIDTH = 720;
// The most default stops one paragraph gets: all a paragraph's tab list
// holds. A tiny width would otherwise make thousands.
inline constexpr int WORD_MAX_DEFAULT_TABS = 24;

// Sends EMIT_TAB_SET (left) at each multiple of width above start and below
// limit that lies right of firstLine. A width that is not positive counts
// as WORD_DEFAULT_TAB_WIDTH. At most WORD_MAX_DEFAULT_TABS stops.
void wordEmitDefaultTabs(int32_t start, int32_t width, int32_t limit, int32_t firstLine);
