#include "shell/formats/conversion_paths.h"

namespace {

constexpr uint16_t CONV_PATH_INITIAL[] = {
    // 1. Text: 4 sources, 4 destinations.
    4, 2, 3, 4, 5,
    4, 2, 3, 4, 5,
    CONV_TEXT,
    // 2. As is: 99 sources, 1 destination.
    99, 103, 115, 102, 108, 114, 118, 106, 107, 116, 105, 112, 117, 111, 257, 307, 201, 266,
        202, 203, 239, 205, 206, 207, 208, 209, 210, 258, 211, 212, 214, 215, 273, 2, 4, 3, 5,
        299, 113, 217, 238, 281, 264, 240, 222, 223, 224, 225, 226, 227, 228, 229, 272, 230,
        231, 247, 312, 248, 249, 250, 243, 262, 270, 274, 263, 246, 242, 244, 271, 245, 251,
        252, 253, 254, 275, 233, 269, 236, 237, 99, 256, 234, 235, 259, 260, 261, 277, 278, 279,
        276, 265, 300, 303, 305, 301, 304, 306, 309, 310, 311,
    1, 1,
    CONV_AS_IS,
    // 3. Word processing: 38 sources, 34 destinations.
    38, 103, 115, 102, 108, 114, 118, 106, 107, 116, 112, 105, 117, 111, 307, 257, 201, 266,
        202, 203, 239, 205, 206, 207, 208, 209, 210, 258, 211, 212, 214, 215, 273, 2, 4, 3, 5,
        311, 265,
    34, 103, 115, 102, 108, 118, 106, 107, 116, 105, 117, 111, 307, 257, 201, 266, 203, 239,
        205, 206, 207, 208, 209, 210, 258, 212, 214, 215, 273, 2, 3, 4, 5, 311, 265,
    CONV_WP,
    // 4. Spreadsheet: 18 sources, 22 destinations.
    18, 226, 272, 230, 231, 247, 248, 249, 242, 262, 270, 250, 243, 274, 276, 300, 303, 305,
        309,
    22, 226, 272, 230, 231, 247, 248, 249, 242, 262, 270, 280, 250, 243, 274, 259, 260, 276,
        300, 303, 305, 309, 302,
    CONV_SS,
    // 5. Database: 14 sources, 16 destinations.
    14, 244, 271, 245, 246, 255, 251, 252, 253, 254, 275, 301, 304, 306, 310,
    16, 244, 271, 245, 246, 255, 252, 253, 254, 275, 277, 278, 301, 304, 306, 310, 308,
    CONV_DB,
    // 6. Graphics: 7 sources, 6 destinations.
    7, 299, 217, 113, 238, 281, 240, 264,
    6, 217, 113, 238, 281, 240, 281,
    CONV_GRAPHICS,
    // 7. As is: 1 source, 1 destination.
    1, 1,
    1, 1,
    CONV_AS_IS,
    0,  // end of the table
};
static_assert(std::size(CONV_PATH_INITIAL) == CONV_PATH_WORDS);

// The groups must tile the table exactly and end in the closing 0.
constexpr bool wellFormed() {
  size_t at = 0, groups = 0;
  while (at < CONV_PATH_WORDS && CONV_PATH_INITIAL[at] != 0) {
    size_t n = CONV_PATH_INITIAL[at];
    if (at + 1 + n >= CONV_PATH_WORDS) return false;
    size_t m = CONV_PATH_INITIAL[at + 1 + n];
    if (m == 0 || at + 1 + n + 1 + m >= CONV_PATH_WORDS) return false;
    uint16_t kind = CONV_PATH_INITIAL[at + 1 + n + 1 + m];
    if (kind < CONV_AS_IS || kind > CONV_DB) return false;
    at += n + m + 3;
    ++groups;
  }
  return groups == 7 && at == CONV_PATH_WORDS - 1;
}
static_assert(wellFormed(), "the path table's groups must tile it");

constexpr ConversionPathTable makeInitial() {
  ConversionPathTable t{};
  for (size_t i = 0; i < CONV_PATH_WORDS; ++i) t.words[i] = CONV_PATH_INITIAL[i];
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

uint16_t convPathFindKind(const ConversionPathTable& table, const FormatEntry* source,
                          const FormatEntry* dest) {
  if (!source || !dest) return 0;
  return convPathFindKindById(table, source->id, dest->id);
}

uint16_t convPathFindKind(const FormatEntry* source, const FormatEntry* dest) {
  return convPathFindKind(convPathTable(), source, dest);
}

void convPathDropWpSource(ConversionPathTable& t, FormatId id) {
  drop(t, id, Side::SOURCES, CONV_WP, CONV_WP);
}
int convPathDropWpDest(ConversionPathTable& t, FormatId id) {
  return drop(t, id, Side::DESTS, CONV_WP, CONV_WP);
}
void convPathDropGrSource(ConversionPathTable& t, FormatId id) {
  drop(t, id, Side::SOURCES, CONV_GRAPHICS, CONV_GRAPHICS);
}
int convPathDropGrDest(ConversionPathTable& t, FormatId id) {
  return drop(t, id, Side::DESTS, CONV_GRAPHICS, CONV_GRAPHICS);
}
void convPathDropSsdbSource(ConversionPathTable& t, FormatId id) {
  drop(t, id, Side::SOURCES, CONV_SS, CONV_DB);
}
int convPathDropSsdbDest(ConversionPathTable& t, FormatId id) {
  return drop(t, id, Side::DESTS, CONV_SS, CONV_DB);
}
