// What the Word readers share in turning their property records into EMIT_
// codes: the justification map, attribute and underline changes, and the
// default tab stops.
#pragma once
#include <cstddef>
#include <cstdint>

// Word's justification (0 left, 1 centre, 2 right, 3 both) as EMIT_ALIGN's.
int32_t wordAlignment(int32_t justification);

// The tab width used when the document's is not positive.
inline constexpr int16_t WORD_DEFAULT_TAB_WIDTH = 720;
// The most default stops one paragraph gets: all a paragraph's tab list
// holds. A tiny width would otherwise make thousands.
inline constexpr int WORD_MAX_DEFAULT_TABS = 24;

// Sends EMIT_TAB_SET (left) at each multiple of width above start and below
// limit that lies right of firstLine. A width that is not positive counts
// as WORD_DEFAULT_TAB_WIDTH. At most WORD_MAX_DEFAULT_TABS stops.
void wordEmitDefaultTabs(int32_t start, int32_t width, int32_t limit, int32_t firstLine);

// A character attribute of a version's CHP and the CharProps bit it is sent as.
struct WordAttribute {
  uint32_t chp;
  uint32_t emit;
};
// EMIT_ATTR_ON or EMIT_ATTR_OFF for each attribute of the table whose bit
// differs between the two attribute words, in the table's order.
void wordEmitAttributeChanges(uint32_t now, uint32_t before, const WordAttribute* table, size_t count);
// The CharProps bit of an underline kind: 2 words, 3 double, 4 dotted, any
// other single.
uint32_t wordUnderlineAttribute(int kind);
