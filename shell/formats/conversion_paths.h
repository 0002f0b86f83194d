// The conversion-path table: which source format turns into which
// destination format, and by which road.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "shell/formats/format_entry.h"

enum ConversionKind : uint16_t {
  CONV_AS_IS = 1,     // binary copy
  CONV_WP = 2,        // reader, intermediate record file, writer
  CONV_GRAPHICS = 3,  // graphics converter libraries
  CONV_TEXT = 4,      // text copy with line-end and character translation
  CONV_SS = 5,        // spreadsheet converters
  CONV_DB = 6,        // database converters
};

// Path groups one after the other (n, n source ids, m, m destination ids,
// kind), ended by a 0 in place of a count. A blanked id is 0 and matches
// nothing.
inline constexpr size_t CONV_PATH_WORDS = 287;
struct ConversionPathTable {
  std::array<uint16_t, CONV_PATH_WORDS> words;
};

// The table as every program start has it.
const ConversionPathTable& convPathInitial();
// The program's one table: the initial values, blanked by the format
// table's presence checks at start-up, read only afterwards.
ConversionPathTable& convPathTable();
void convPathReset(ConversionPathTable& table);

// The ConversionKind of the first group that holds the pair, or 0 when no
// path joins them (also when either entry is absent). Only ids are compared.
uint16_t convPathFindKind(const ConversionPathTable& table, const FormatEntry* source, const FormatEntry* dest);
uint16_t convPathFindKind(const FormatEntry* source, const FormatEntry* dest);
uint16_t convPathFindKindById(const ConversionPathTable& table, FormatId source, FormatId dest);

// Blank every occurrence of the id on one side of the groups of one road.
// The destination forms answer 1 when they blanked at least one id.
void convPathDropWpSource(ConversionPathTable& table, FormatId id);
int convPathDropWpDest(ConversionPathTable& table, FormatId id);
void convPathDropGrSource(ConversionPathTable& table, FormatId id);
int convPathDropGrDest(ConversionPathTable& table, FormatId id);
void convPathDropSsdbSource(ConversionPathTable& table, FormatId id);
int convPathDropSsdbDest(ConversionPathTable& table, FormatId id);
