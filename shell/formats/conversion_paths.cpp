#include "shell/formats/conversion_paths.h"

#include <span>

namespace {

// The path groups in stored order. A bare number is an id the paths hold
// for a format the table does not list: it never matches an entry.
constexpr uint16_t TEXT_SOURCES[] = {
    FMT_ID_TEXT,
    FMT_ID_TEXT_MAC,
    FMT_ID_TEXT_PC,
    FMT_ID_TEXT_ANSI,
};

constexpr uint16_t TEXT_DESTS[] = {
    FMT_ID_TEXT,
    FMT_ID_TEXT_MAC,
    FMT_ID_TEXT_PC,
    FMT_ID_TEXT_ANSI,
};

constexpr uint16_t AS_IS_SOURCES[] = {
    // clang-format off
    FMT_ID_MACWRITE_2, FMT_ID_MACWRITE_PRO, FMT_ID_WORD_MAC_4, FMT_ID_WORD_MAC_5,
    FMT_ID_WORD_MAC_51, FMT_ID_WORD_MAC_6, FMT_ID_WORDPERFECT_MAC_2, FMT_ID_WORDPERFECT_MAC_21,
    FMT_ID_WORDPERFECT_MAC_3, FMT_ID_WORKS_MAC_3, FMT_ID_WORKS_MAC_2, 117, FMT_ID_CLARIS_MAC_1,
    FMT_ID_CLARIS_MAC_2, FMT_ID_CLARIS_WIN_1, FMT_ID_WORD_WIN_2, FMT_ID_WORD_WIN_6,
    FMT_ID_WORDPERFECT_5, FMT_ID_WORDPERFECT_51, FMT_ID_WORDPERFECT_6, FMT_ID_WORDSTAR_6,
    FMT_ID_DCA_RFT, FMT_ID_RTF, FMT_ID_WORD_DOS_55, FMT_ID_WORKS_DOS, FMT_ID_WORKS_WIN_2,
    FMT_ID_WORKS_WIN_3, FMT_ID_MULTIMATE_32, FMT_ID_MULTIMATE_4, FMT_ID_AMI_PRO_2, FMT_ID_AMI_PRO_3,
    273, FMT_ID_TEXT, FMT_ID_TEXT_PC, FMT_ID_TEXT_MAC, FMT_ID_TEXT_ANSI, FMT_ID_PCX, FMT_ID_PICT,
    FMT_ID_WMF, FMT_ID_WPG, 281, FMT_ID_BMP, FMT_ID_WPG_2, FMT_ID_EXCEL_3, FMT_ID_EXCEL_3_CHART,
    FMT_ID_EXCEL_3_MACRO, FMT_ID_EXCEL_3_WORKSPACE, FMT_ID_EXCEL_4, FMT_ID_EXCEL_4_CHART,
    FMT_ID_EXCEL_4_MACRO, FMT_ID_EXCEL_4_WORKSPACE, FMT_ID_EXCEL_5, FMT_ID_LOTUS_WKS,
    FMT_ID_LOTUS_WK1, FMT_ID_LOTUS_WK3, 312, FMT_ID_QUATTRO_PRO_4, 249, FMT_ID_WORKS_WIN_2_SS,
    FMT_ID_WORKS_WIN_3_SS, FMT_ID_WORKS_MAC_2_SS, 270, 274, FMT_ID_WORKS_MAC_2_DB,
    FMT_ID_WORKS_WIN_3_DB, FMT_ID_WORKS_MAC_3_SS, FMT_ID_WORKS_MAC_3_DB, 271, FMT_ID_WORKS_WIN_2_DB,
    FMT_ID_DBASE_2, FMT_ID_DBASE_3, FMT_ID_DBASE_4, FMT_ID_FOXBASE, 275, FMT_ID_PAGEMAKER_4,
    FMT_ID_PAGEMAKER_5, FMT_ID_FRAMEMAKER, FMT_ID_POWERPOINT, FMT_ID_QUORBEL_APP,
    FMT_ID_QUARK_XPRESS, FMT_ID_TIFF, FMT_ID_EPS, FMT_ID_CSV_SS, FMT_ID_TAB_SS, 261, FMT_ID_CSV_DB,
    FMT_ID_TAB_DB, 279, 276, 265, 300, 303, 305, 301, 304, 306, 309, 310, 311,
    // clang-format on
};

constexpr uint16_t AS_IS_DESTS[] = {
    FMT_ID_AS_IS,
};

constexpr uint16_t WP_SOURCES[] = {
    // clang-format off
    FMT_ID_MACWRITE_2, FMT_ID_MACWRITE_PRO, FMT_ID_WORD_MAC_4, FMT_ID_WORD_MAC_5,
    FMT_ID_WORD_MAC_51, FMT_ID_WORD_MAC_6, FMT_ID_WORDPERFECT_MAC_2, FMT_ID_WORDPERFECT_MAC_21,
    FMT_ID_WORDPERFECT_MAC_3, FMT_ID_WORKS_MAC_2, FMT_ID_WORKS_MAC_3, 117, FMT_ID_CLARIS_MAC_1,
    FMT_ID_CLARIS_WIN_1, FMT_ID_CLARIS_MAC_2, FMT_ID_WORD_WIN_2, FMT_ID_WORD_WIN_6,
    FMT_ID_WORDPERFECT_5, FMT_ID_WORDPERFECT_51, FMT_ID_WORDPERFECT_6, FMT_ID_WORDSTAR_6,
    FMT_ID_DCA_RFT, FMT_ID_RTF, FMT_ID_WORD_DOS_55, FMT_ID_WORKS_DOS, FMT_ID_WORKS_WIN_2,
    FMT_ID_WORKS_WIN_3, FMT_ID_MULTIMATE_32, FMT_ID_MULTIMATE_4, FMT_ID_AMI_PRO_2, FMT_ID_AMI_PRO_3,
    273, FMT_ID_TEXT, FMT_ID_TEXT_PC, FMT_ID_TEXT_MAC, FMT_ID_TEXT_ANSI, 311, 265,
};

constexpr uint16_t WP_DESTS[] = {
    FMT_ID_MACWRITE_2, FMT_ID_MACWRITE_PRO, FMT_ID_WORD_MAC_4, FMT_ID_WORD_MAC_5, FMT_ID_WORD_MAC_6,
    FMT_ID_WORDPERFECT_MAC_2, FMT_ID_WORDPERFECT_MAC_21, FMT_ID_WORDPERFECT_MAC_3,
    FMT_ID_WORKS_MAC_3, 117, FMT_ID_CLARIS_MAC_1, FMT_ID_CLARIS_WIN_1, FMT_ID_CLARIS_MAC_2,
    FMT_ID_WORD_WIN_2, FMT_ID_WORD_WIN_6, FMT_ID_WORDPERFECT_51, FMT_ID_WORDPERFECT_6,
    FMT_ID_WORDSTAR_6, FMT_ID_DCA_RFT, FMT_ID_RTF, FMT_ID_WORD_DOS_55, FMT_ID_WORKS_DOS,
    FMT_ID_WORKS_WIN_2, FMT_ID_WORKS_WIN_3, FMT_ID_MULTIMATE_4, FMT_ID_AMI_PRO_2, FMT_ID_AMI_PRO_3,
    273, FMT_ID_TEXT, FMT_ID_TEXT_MAC, FMT_ID_TEXT_PC, FMT_ID_TEXT_ANSI, 311, 265,
};

constexpr uint16_t SS_SOURCES[] = {
    FMT_ID_EXCEL_4, FMT_ID_EXCEL_5, FMT_ID_LOTUS_WKS, FMT_ID_LOTUS_WK1, FMT_ID_LOTUS_WK3,
    FMT_ID_QUATTRO_PRO_4, 249, FMT_ID_WORKS_MAC_3_SS, FMT_ID_WORKS_MAC_2_SS, 270,
    FMT_ID_WORKS_WIN_2_SS, FMT_ID_WORKS_WIN_3_SS, 274, 276, 300, 303, 305, 309,
};

constexpr uint16_t SS_DESTS[] = {
    FMT_ID_EXCEL_4, FMT_ID_EXCEL_5, FMT_ID_LOTUS_WKS, FMT_ID_LOTUS_WK1, FMT_ID_LOTUS_WK3,
    FMT_ID_QUATTRO_PRO_4, 249, FMT_ID_WORKS_MAC_3_SS, FMT_ID_WORKS_MAC_2_SS, 270,
    FMT_ID_WORKS_DOS_SS, FMT_ID_WORKS_WIN_2_SS, FMT_ID_WORKS_WIN_3_SS, 274, FMT_ID_CSV_SS,
    FMT_ID_TAB_SS, 276, 300, 303, 305, 309, 302,
};

constexpr uint16_t DB_SOURCES[] = {
    FMT_ID_WORKS_MAC_3_DB, 271, FMT_ID_WORKS_WIN_2_DB, FMT_ID_WORKS_WIN_3_DB, FMT_ID_DBASE_MAC,
    FMT_ID_DBASE_2, FMT_ID_DBASE_3, FMT_ID_DBASE_4, FMT_ID_FOXBASE, 275, 301, 304, 306, 310,
};

constexpr uint16_t DB_DESTS[] = {
    FMT_ID_WORKS_MAC_3_DB, 271, FMT_ID_WORKS_WIN_2_DB, FMT_ID_WORKS_WIN_3_DB, FMT_ID_DBASE_MAC,
    FMT_ID_DBASE_3, FMT_ID_DBASE_4, FMT_ID_FOXBASE, 275, FMT_ID_CSV_DB, FMT_ID_TAB_DB, 301, 304,
    306, 310, 308,
    // clang-format on
};

constexpr uint16_t GRAPHICS_SOURCES[] = {
    FMT_ID_PCX, FMT_ID_WMF, FMT_ID_PICT, FMT_ID_WPG, 281, FMT_ID_WPG_2, FMT_ID_BMP,
};

constexpr uint16_t GRAPHICS_DESTS[] = {
    FMT_ID_WMF, FMT_ID_PICT, FMT_ID_WPG, 281, FMT_ID_WPG_2, 281,
};

constexpr uint16_t AS_IS_ONLY_SOURCES[] = {
    FMT_ID_AS_IS,
};

constexpr uint16_t AS_IS_ONLY_DESTS[] = {
    FMT_ID_AS_IS,
};

struct PathGroupIds {
  std::span<const uint16_t> sources, dests;
  ConversionKind kind;
};

// A text pair is found in the text group first, so it is a text copy, never
// a conversion; every format reaches As Is through the second group, and As
// Is itself reaches only As Is, through the last.
constexpr PathGroupIds PATH_GROUPS[] = {
    {TEXT_SOURCES, TEXT_DESTS, CONV_TEXT},
    {AS_IS_SOURCES, AS_IS_DESTS, CONV_AS_IS},
    {WP_SOURCES, WP_DESTS, CONV_WP},
    {SS_SOURCES, SS_DESTS, CONV_SS},
    {DB_SOURCES, DB_DESTS, CONV_DB},
    {GRAPHICS_SOURCES, GRAPHICS_DESTS, CONV_GRAPHICS},
    {AS_IS_ONLY_SOURCES, AS_IS_ONLY_DESTS, CONV_AS_IS},
};

// Each group is its source count, the sources, its destination count, the
// destinations and its kind; a 0 closes the table.
constexpr size_t wordsOfGroups() {
  size_t words = 1;
  for (const PathGroupIds& g : PATH_GROUPS) words += 3 + g.sources.size() + g.dests.size();
  return words;
}
static_assert(wordsOfGroups() == CONV_PATH_WORDS, "the path groups fill the table exactly");

constexpr ConversionPathTable makeInitial() {
  ConversionPathTable t{};
  size_t at = 0;
  for (const PathGroupIds& g : PATH_GROUPS) {
    t.words[at++] = static_cast<uint16_t>(g.sources.size());
    for (uint16_t id : g.sources) t.words[at++] = id;
    t.words[at++] = static_cast<uint16_t>(g.dests.size());
    for (uint16_t id : g.dests) t.words[at++] = id;
    t.words[at++] = g.kind;
  }
  t.words[at] = 0;
  return t;
}
constexpr ConversionPathTable INITIAL = makeInitial();

// One path group: where its sources and destinations lie and its kind.
struct PathGroup {
  size_t sources, sourceCount, dests, destCount;
  uint16_t kind;
};

// Walks the groups in stored order; the shape never changes, but the walk
// stays inside the array whatever the words say.
template <typename F>
void forEachGroup(const ConversionPathTable& t, F&& f) {
  size_t at = 0;
  while (at < CONV_PATH_WORDS && t.words[at] != 0) {
    PathGroup g;
    g.sourceCount = t.words[at];
    g.sources = at + 1;
    size_t mAt = g.sources + g.sourceCount;
    if (mAt >= CONV_PATH_WORDS) return;
    g.destCount = t.words[mAt];
    g.dests = mAt + 1;
    size_t kindAt = g.dests + g.destCount;
    if (kindAt >= CONV_PATH_WORDS) return;
    g.kind = t.words[kindAt];
    if (!f(g)) return;
    at = kindAt + 1;
  }
}

enum class Side { SOURCES, DESTS };

int drop(ConversionPathTable& t, FormatId id, Side side, uint16_t kindA, uint16_t kindB) {
  int dropped = 0;
  if (id == 0) return 0;
  forEachGroup(t, [&](const PathGroup& g) {
    if (g.kind != kindA && g.kind != kindB) return true;
    size_t from = side == Side::SOURCES ? g.sources : g.dests;
    size_t count = side == Side::SOURCES ? g.sourceCount : g.destCount;
    for (size_t i = from; i < from + count; ++i) {
      if (t.words[i] == static_cast<uint16_t>(id)) {
        t.words[i] = 0;
        dropped = 1;
      }
    }
    return true;
  });
  return dropped;
}

}  // namespace

const ConversionPathTable& convPathInitial() { return INITIAL; }

ConversionPathTable& convPathTable() {
  static ConversionPathTable table = INITIAL;
  return table;
}

void convPathReset(ConversionPathTable& table) { table = INITIAL; }

uint16_t convPathFindKindById(const ConversionPathTable& t, FormatId source, FormatId dest) {
  uint16_t found = 0;
  if (source == 0 || dest == 0) return 0;
  forEachGroup(t, [&](const PathGroup& g) {
    for (size_t i = g.sources; i < g.sources + g.sourceCount; ++i) {
      if (t.words[i] != static_cast<uint16_t>(source)) continue;
      for (size_t j = g.dests; j < g.dests + g.destCount; ++j) {
        if (t.words[j] == static_cast<uint16_t>(dest)) {
          found = g.kind;
          return false;
        }
      }
    }
    return true;
  });
  return found;
}

uint16_t convPathFindKind(const ConversionPathTable& table, const FormatEntry* source, const FormatEntry* dest) {
  if (!source || !dest) return 0;
  return convPathFindKindById(table, source->id, dest->id);
}

uint16_t convPathFindKind(const FormatEntry* source, const FormatEntry* dest) {
  return convPathFindKind(convPathTable(), source, dest);
}

void convPathDropWpSource(ConversionPathTable& t, FormatId id) { drop(t, id, Side::SOURCES, CONV_WP, CONV_WP); }
int convPathDropWpDest(ConversionPathTable& t, FormatId id) { return drop(t, id, Side::DESTS, CONV_WP, CONV_WP); }
void convPathDropGrSource(ConversionPathTable& t, FormatId id) {
  drop(t, id, Side::SOURCES, CONV_GRAPHICS, CONV_GRAPHICS);
}
int convPathDropGrDest(ConversionPathTable& t, FormatId id) {
  return drop(t, id, Side::DESTS, CONV_GRAPHICS, CONV_GRAPHICS);
}
void convPathDropSsdbSource(ConversionPathTable& t, FormatId id) { drop(t, id, Side::SOURCES, CONV_SS, CONV_DB); }
int convPathDropSsdbDest(ConversionPathTable& t, FormatId id) { return drop(t, id, Side::DESTS, CONV_SS, CONV_DB); }
