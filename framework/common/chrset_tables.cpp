// The translation tables. A code-page table is its published mapping
// (chrset_published.inc, generated) with the conventions below and a list of
// exceptions; the others are written out entry by entry, or built from the
// tables they reverse.
#include "framework/common/chrset_tables.h"

#include <cstddef>

#include "platform/bytes/ascii.h"

#include "framework/common/chrset_published.inc"

namespace {

constexpr uint16_t UNDERSCORE = 95;  // '_'
constexpr uint16_t EBCDIC_UNDERSCORE = 109;
constexpr int EBCDIC_LAST_CONTROL = 0x3F;  // EBCDIC's controls are 0x00 to 0x3F

// One table entry: position (the input character) and value.
struct Entry {
  uint8_t pos;
  uint16_t value;
};

// A WordPerfect character: its character set in the high byte, its number in
// that set in the low byte.
constexpr uint16_t wp(int set, int number) { return static_cast<uint16_t>(set << 8 | number); }

template <size_t N>
constexpr void put(CharTable& t, const Entry (&entries)[N]) {
  for (const Entry& e : entries) t[e.pos] = e.value;
}

template <size_t N>
constexpr void clear(CharTable& t, const uint8_t (&positions)[N]) {
  for (uint8_t pos : positions) t[pos] = 0;
}

constexpr CharTable published(const uint8_t (&mapping)[CHRSET_TABLE_SIZE]) {
  CharTable t{};
  for (int i = 0; i < CHRSET_TABLE_SIZE; ++i) t[i] = mapping[i];
  return t;
}

// Only the listed entries are nonzero.
template <size_t N>
constexpr CharTable literal(const Entry (&entries)[N]) {
  CharTable t{};
  put(t, entries);
  return t;
}

// The code-page conventions: entry 0 is '_'; the control positions 0x01 to
// 0x1F and 0x7F have no equivalent, except tab, line feed, form feed and
// carriage return, which stay themselves.
template <size_t N>
constexpr CharTable codePage(const uint8_t (&mapping)[CHRSET_TABLE_SIZE], const Entry (&exceptions)[N]) {
  CharTable t = published(mapping);
  t[0] = UNDERSCORE;
  for (unsigned c = 0x01; c < ASCII_SPACE; ++c) t[c] = (c == '\t' || c == '\n' || c == '\f' || c == '\r') ? c : 0;
  t[ASCII_DELETE] = 0;
  put(t, exceptions);
  return t;
}

// ---- Code-page tables: exceptions to the published mapping ----

constexpr Entry MAC_TO_ANSI_EXCEPTIONS[] = {{0xDA, 47}, {0xF5, 105}, {0xFA, 183}};

constexpr Entry ANSI_TO_MAC_EXCEPTIONS[] = {
    {0x8A, 83}, {0x9A, 115}, {0xA6, 124}, {0xAD, 208}, {0xB2, 50},  {0xB3, 51},  {0xB7, 250},
    {0xB9, 49}, {0xD0, 68},  {0xD7, 120}, {0xDD, 89},  {0xF0, 182}, {0xFD, 121},
};

constexpr Entry PC850_TO_ANSI_EXCEPTIONS[] = {
    {0xA3, 0}, {0xAA, 0}, {0xC6, 236}, {0xC7, 204}, {0xDD, 0}, {0xE6, 0}, {0xE7, 222}, {0xE8, 254},
    {0xEE, 0}, {0xF0, 0}, {0xF1, 0},   {0xF6, 0},   {0xF7, 0}, {0xFA, 0}, {0xFE, 149}, {0xFF, 32},
};

constexpr Entry ANSI_TO_PC850_EXCEPTIONS[] = {
    {0x8A, 83}, {0x8B, 60}, {0x91, 39},  {0x92, 39}, {0x93, 34},  {0x94, 34},  {0x95, 249},
    {0x96, 45}, {0x97, 45}, {0x9A, 115}, {0xA0, 32}, {0xA4, 219}, {0xA6, 179}, {0xA7, 21},
    {0xAD, 45}, {0xAE, 82}, {0xAF, 0},   {0xB6, 20}, {0xB7, 0},   {0xB8, 0},   {0xDE, 231},
};

// The line-drawing characters have no equivalent.
constexpr Entry PC437_TO_ANSI_EXCEPTIONS[] = {
    {0xC4, 151}, {0xED, 248}, {0xF9, 183}, {0xFA, 149}, {0xFF, 0},
};

// Letters that code page 437 lacks become their plain letters.
constexpr Entry ANSI_TO_PC437_EXCEPTIONS[] = {
    {0x8A, 83},  {0x8B, 60},  {0x91, 39},  {0x92, 39},  {0x93, 34},  {0x94, 34}, {0x95, 249}, {0x96, 45}, {0x97, 196},
    {0x9A, 115}, {0x9B, 62},  {0x9F, 89},  {0xA0, 32},  {0xA6, 179}, {0xA7, 21}, {0xAD, 45},  {0xAE, 82}, {0xAF, 45},
    {0xB3, 51},  {0xB6, 20},  {0xB7, 254}, {0xB9, 49},  {0xC0, 65},  {0xC1, 65}, {0xC2, 65},  {0xC3, 65}, {0xC8, 69},
    {0xCA, 69},  {0xCB, 69},  {0xCC, 73},  {0xCD, 73},  {0xCE, 73},  {0xCF, 73}, {0xD0, 68},  {0xD2, 79}, {0xD3, 79},
    {0xD4, 79},  {0xD5, 79},  {0xD7, 158}, {0xD8, 79},  {0xD9, 85},  {0xDA, 85}, {0xDB, 85},  {0xDD, 89}, {0xE3, 97},
    {0xF0, 100}, {0xF5, 111}, {0xF8, 237}, {0xFD, 121},
};

constexpr Entry MAC_TO_PC437_EXCEPTIONS[] = {
    {0x8B, 226}, {0x9B, 229}, {0xA4, 207}, {0xA5, 249}, {0xA6, 227}, {0xA8, 232}, {0xA9, 233}, {0xAB, 208}, {0xAC, 254},
    {0xAF, 231}, {0xB0, 0},   {0xB2, 0},   {0xB3, 0},   {0xB9, 0},   {0xBD, 0},   {0xBF, 234}, {0xC3, 0},   {0xC5, 126},
    {0xCA, 32},  {0xCB, 222}, {0xCC, 223}, {0xCD, 224}, {0xD0, 235}, {0xD1, 236}, {0xD2, 239}, {0xD3, 240}, {0xD4, 237},
    {0xD5, 238}, {0xD6, 206}, {0xDB, 242}, {0xE1, 243}, {0xE5, 246}, {0xE6, 210}, {0xE7, 245}, {0xE8, 211}, {0xE9, 212},
    {0xEA, 213}, {0xEB, 214}, {0xEC, 215}, {0xED, 218}, {0xEE, 216}, {0xEF, 217}, {0xF1, 219}, {0xF2, 220}, {0xF3, 221},
    {0xF4, 209}, {0xF5, 124}, {0xFA, 243}, {0xFB, 248}, {0xFC, 244},
};

constexpr CharTable MAC_TO_ANSI = codePage(PUB_MAC_TO_ANSI, MAC_TO_ANSI_EXCEPTIONS);
constexpr CharTable ANSI_TO_MAC = codePage(PUB_ANSI_TO_MAC, ANSI_TO_MAC_EXCEPTIONS);
constexpr CharTable PC850_TO_ANSI = codePage(PUB_PC850_TO_ANSI, PC850_TO_ANSI_EXCEPTIONS);
constexpr CharTable ANSI_TO_PC850 = codePage(PUB_ANSI_TO_PC850, ANSI_TO_PC850_EXCEPTIONS);
constexpr CharTable PC437_TO_ANSI = codePage(PUB_PC437_TO_ANSI, PC437_TO_ANSI_EXCEPTIONS);
constexpr CharTable ANSI_TO_PC437 = codePage(PUB_ANSI_TO_PC437, ANSI_TO_PC437_EXCEPTIONS);
constexpr CharTable MAC_TO_PC437 = codePage(PUB_MAC_TO_PC437, MAC_TO_PC437_EXCEPTIONS);

// ---- The Works database set: Latin-1 positions ----

// No control is translated, tab and line ends included.
template <size_t N>
constexpr CharTable worksSet(const uint8_t (&mapping)[CHRSET_TABLE_SIZE], const Entry (&exceptions)[N]) {
  CharTable t = published(mapping);
  t[0] = UNDERSCORE;
  for (unsigned c = 0x01; c < ASCII_SPACE; ++c) t[c] = 0;
  t[ASCII_DELETE] = 0;
  put(t, exceptions);
  return t;
}

constexpr Entry WORKS_TO_ANSI_EXCEPTIONS[] = {
    {0x80, 96},  {0x81, 180}, {0x82, 94},  {0x83, 168}, {0x84, 126}, {0x90, 96},  {0x91, 180}, {0x92, 94},  {0x93, 168},
    {0x94, 126}, {0x9A, 32},  {0xA0, 131}, {0xA4, 0},   {0xA6, 0},   {0xA8, 164}, {0xAC, 0},   {0xAD, 0},   {0xAE, 0},
    {0xAF, 247}, {0xB4, 0},   {0xB8, 153}, {0xBE, 0},   {0xD7, 140}, {0xDD, 159}, {0xF7, 156}, {0xFD, 255}, {0xFF, 0},
};

constexpr Entry ANSI_TO_WORKS_EXCEPTIONS[] = {
    {0x82, 44}, {0x83, 160}, {0x8C, 215}, {0x99, 184}, {0x9C, 247}, {0x9F, 221}, {0xA0, 0},
    {0xA4, 0},  {0xA6, 124}, {0xA8, 131}, {0xAC, 0},   {0xAD, 0},   {0xAE, 0},   {0xAF, 0},
    {0xB8, 0},  {0xBE, 0},   {0xD7, 0},   {0xF7, 0},   {0xFF, 253},
};

constexpr CharTable WORKS_TO_ANSI = worksSet(PUB_LATIN1_TO_ANSI, WORKS_TO_ANSI_EXCEPTIONS);
constexpr CharTable ANSI_TO_WORKS = worksSet(PUB_ANSI_TO_LATIN1, ANSI_TO_WORKS_EXCEPTIONS);

// ---- EBCDIC, code page 500 ----

// No EBCDIC control (0x01 to 0x3F) is translated.
constexpr Entry EBCDIC_TO_ANSI_EXCEPTIONS[] = {
    {0x62, 0},  {0x6A, 124}, {0x70, 0},   {0x72, 0},   {0x73, 0}, {0x74, 0},  {0x75, 0}, {0x76, 0},
    {0x77, 0},  {0x78, 0},  // 0x72 to 0x78
    {0x80, 47}, {0x8C, 0},   {0x8D, 0},   {0x8E, 0},   {0x9D, 0}, {0x9F, 0},  {0xAC, 0}, {0xAD, 0},
    {0xAE, 0},  {0xB3, 0},   {0xB4, 102}, {0xB6, 100}, {0xB7, 0}, {0xB8, 0},  {0xB9, 0}, {0xBB, 0},
    {0xBC, 0},  {0xBD, 0},   {0xBF, 95},  {0xCA, 0},   {0xDA, 0}, {0xE1, 32}, {0xEA, 0}, {0xEB, 0},
    {0xED, 0},  {0xEE, 0},   {0xFA, 0},   {0xFB, 0},   {0xFD, 0}, {0xFE, 0},
};

constexpr CharTable ebcdicToAnsi() {
  CharTable t = published(PUB_EBCDIC500_TO_ANSI);
  t[0] = UNDERSCORE;
  for (int c = 0x01; c <= EBCDIC_LAST_CONTROL; ++c) t[c] = 0;
  put(t, EBCDIC_TO_ANSI_EXCEPTIONS);
  return t;
}

// Of the controls only backspace, tab, form feed and carriage return are
// translated; line feed and 0x7F are not.
constexpr Entry ANSI_TO_EBCDIC_CONTROLS[] = {{0x08, 22}, {0x09, 5}, {0x0C, 12}, {0x0D, 6}};

constexpr Entry ANSI_TO_EBCDIC_EXCEPTIONS[] = {
    {0x7C, 106}, {0x83, 180}, {0x88, 95}, {0x8B, 76}, {0x91, 125}, {0x92, 125}, {0x93, 127},
    {0x94, 127}, {0x95, 92},  {0x96, 96}, {0x97, 96}, {0x9B, 76},  {0xB7, 92},
};

constexpr uint8_t ANSI_TO_EBCDIC_EMPTY[] = {
    0xA4, 0xA6, 0xA8, 0xA9, 0xAD, 0xAF, 0xB2, 0xB3, 0xB4, 0xB8, 0xB9, 0xBC,
    0xBD, 0xBE, 0xC1, 0xC2, 0xC8, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,  // 0xCA to 0xCF
    0xD0, 0xD2, 0xD3, 0xD4, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB,              // 0xD7 to 0xDB
    0xDD, 0xDE, 0xF0, 0xF7, 0xF8, 0xFD, 0xFE,
};

constexpr CharTable ansiToEbcdic() {
  CharTable t = published(PUB_ANSI_TO_EBCDIC500);
  t[0] = EBCDIC_UNDERSCORE;
  for (unsigned c = 0x01; c < ASCII_SPACE; ++c) t[c] = 0;
  t[ASCII_DELETE] = 0;
  put(t, ANSI_TO_EBCDIC_CONTROLS);
  put(t, ANSI_TO_EBCDIC_EXCEPTIONS);
  clear(t, ANSI_TO_EBCDIC_EMPTY);
  return t;
}

constexpr CharTable EBCDIC_TO_ANSI = ebcdicToAnsi();
constexpr CharTable ANSI_TO_EBCDIC = ansiToEbcdic();

// A partial EBCDIC table: only these entries translate.
constexpr Entry EBCDIC_340_TO_ANSI_ENTRIES[] = {
    {0, 95},    {64, 32},   {65, 160},  {74, 91},   {75, 134},  {76, 60},   {77, 40},   {78, 169},  {90, 93},
    {93, 41},   {94, 168},  {95, 94},   {96, 45},   {97, 179},  {109, 95},  {110, 62},  {121, 96},  {122, 247},
    {124, 176}, {125, 180}, {126, 34},  {127, 174}, {130, 223}, {148, 181}, {157, 153}, {161, 126}, {188, 149},
    {189, 163}, {191, 165}, {192, 123}, {200, 182}, {202, 45},  {208, 125}, {210, 167}, {212, 100}, {250, 216},
};
constexpr CharTable EBCDIC_340_TO_ANSI = literal(EBCDIC_340_TO_ANSI_ENTRIES);

// ---- WordPerfect tables ----
// Sets 701, 704, 706 and 707 are indexed by the WordPerfect character
// number + 1, so entry 0 is never a real character there.

// Set 1, multinational.
constexpr Entry WP_SET1_ENTRIES[] = {
    {0, 95},    {1, 96},    {2, 183},   {3, 152},  {4, 136},  {5, 173},  {6, 47},   {7, 180},  {8, 168},  {9, 173},
    {15, 176},  {16, 39},   {18, 184},  {22, 175}, {24, 223}, {27, 193}, {28, 225}, {29, 194}, {30, 226}, {31, 196},
    {32, 228},  {33, 192},  {34, 224},  {35, 197}, {36, 229}, {37, 198}, {38, 230}, {39, 199}, {40, 231}, {41, 201},
    {42, 233},  {43, 202},  {44, 234},  {45, 203}, {46, 235}, {47, 200}, {48, 232}, {49, 205}, {50, 237}, {51, 206},
    {52, 238},  {53, 207},  {54, 239},  {55, 204}, {56, 236}, {57, 209}, {58, 241}, {59, 211}, {60, 243}, {61, 212},
    {62, 244},  {63, 214},  {64, 246},  {65, 210}, {66, 242}, {67, 218}, {68, 250}, {69, 219}, {70, 251}, {71, 220},
    {72, 252},  {73, 217},  {74, 249},  {75, 159}, {76, 255}, {77, 195}, {78, 227}, {79, 208}, {80, 240}, {81, 216},
    {82, 248},  {83, 213},  {84, 245},  {85, 221}, {86, 253}, {87, 208}, {88, 240}, {89, 222}, {90, 254}, {167, 140},
    {168, 156}, {177, 138}, {178, 154},
};
constexpr CharTable WP_SET1 = literal(WP_SET1_ENTRIES);

// Set 4, typographic symbols.
constexpr Entry WP_SET4_ENTRIES[] = {
    {0, 95},   {1, 149},  {2, 149},  {3, 149},  {4, 183},  {6, 182},  {7, 167},  {8, 161},  {9, 191},
    {10, 171}, {11, 187}, {12, 163}, {13, 165}, {15, 131}, {16, 170}, {17, 186}, {18, 189}, {19, 188},
    {20, 162}, {21, 178}, {22, 110}, {23, 174}, {24, 169}, {25, 164}, {26, 190}, {27, 179}, {28, 145},
    {29, 146}, {30, 145}, {31, 147}, {32, 148}, {33, 147}, {34, 150}, {35, 151}, {36, 139}, {37, 155},
    {40, 134}, {41, 135}, {42, 153}, {45, 149}, {57, 133}, {63, 130}, {64, 132}, {76, 137}, {79, 185},
};
constexpr CharTable WP_SET4 = literal(WP_SET4_ENTRIES);

// Every entry 0: every character becomes '_'.
constexpr CharTable WP_SET6{};

// The mathematical set, six entries; entry 0 is 0 as well.
constexpr Entry WP_SET7_ENTRIES[] = {
    {2, 177}, {6, 47}, {9, 247}, {21, 172}, {33, 183}, {37, 48},
};
constexpr CharTable WP_SET7 = literal(WP_SET7_ENTRIES);

// WordPerfect 6's default international characters 1 to 32, by the byte:
// å Å æ Æ ä Ä á à â ã Ã ç Ç ë é É è ê í ñ Ñ ø Ø õ Õ ö Ö ü Ü ú ù ß.
constexpr Entry WP6_LOW_ENTRIES[] = {
    {1, 229},  {2, 197},  {3, 230},  {4, 198},  {5, 228},  {6, 196},  {7, 225},  {8, 224},
    {9, 226},  {10, 227}, {11, 195}, {12, 231}, {13, 199}, {14, 235}, {15, 233}, {16, 201},
    {17, 232}, {18, 234}, {19, 237}, {20, 241}, {21, 209}, {22, 248}, {23, 216}, {24, 245},
    {25, 213}, {26, 246}, {27, 214}, {28, 252}, {29, 220}, {30, 250}, {31, 249}, {32, 223},
};
constexpr CharTable WP6_LOW = literal(WP6_LOW_ENTRIES);

// The WordPerfect character that one of the WordPerfect tables (multinational
// first, then typographic, then mathematical) turns into c; 0 when none does.
constexpr uint16_t wordPerfectOf(uint16_t c) {
  struct Source {
    int set;
    const CharTable* table;
  };
  constexpr Source SOURCES[] = {{1, &WP_SET1}, {4, &WP_SET4}, {6, &WP_SET7}};
  for (const Source& s : SOURCES)
    for (int index = 1; index < CHRSET_TABLE_SIZE; ++index)
      if ((*s.table)[index] == c) return wp(s.set, index - 1);
  return 0;
}

// The one control both ANSI -> WordPerfect sets translate.
constexpr Entry ANSI_TO_WORDPERFECT_LOW[] = {{6, 160}};

// Windows ANSI -> WordPerfect: the characters 0x80 to 0xFF become the
// WordPerfect characters that translate back to them; below 0x80 only the
// listed entries are set.
template <size_t N>
constexpr CharTable ansiToWordPerfect(const Entry (&variant)[N]) {
  CharTable t{};
  for (int c = 0x80; c < CHRSET_TABLE_SIZE; ++c) t[c] = wordPerfectOf(static_cast<uint16_t>(c));
  t[0] = UNDERSCORE;
  put(t, ANSI_TO_WORDPERFECT_LOW);
  put(t, variant);
  return t;
}

constexpr Entry WP_SET5_VARIANT[] = {
    {32, 128}, {147, wp(4, 30)}, {148, wp(4, 31)}, {247, wp(6, 8)}, {255, wp(1, 139)},
};
constexpr Entry WP6_SET_A_VARIANT[] = {
    {32, 0}, {147, wp(4, 31)}, {148, wp(4, 30)}, {247, 1}, {255, wp(1, 75)}, {47, wp(1, 5)},
};

constexpr CharTable WP_SET5 = ansiToWordPerfect(WP_SET5_VARIANT);
constexpr CharTable WP6_SET_A = ansiToWordPerfect(WP6_SET_A_VARIANT);

// The Symbol font's upper half: the characters Windows ANSI also has.
constexpr Entry SYMBOL_TO_ANSI[] = {
    {0xA6, 131},  // florin
    {0xB0, 176},  // degree
    {0xB1, 177},  // plus-minus
    {0xB4, 215},  // multiplication
    {0xB7, 149},  // bullet
    {0xB8, 247},  // division
    {0xBC, 133},  // ellipsis
    {0xD2, 174},  // registered (serif)
    {0xD3, 169},  // copyright (serif)
    {0xD4, 153},  // trade mark (serif)
    {0xD7, 183},  // dot operator
    {0xD8, 172},  // logical not
    {0xE2, 174},  // registered (sans serif)
    {0xE3, 169},  // copyright (sans serif)
    {0xE4, 153},  // trade mark (sans serif)
};

// The Symbol font's Latin letters are Greek letters; their numbers in
// WordPerfect set 8 (capital, then small, letter by letter of the Greek
// alphabet). The symbol variants (J, V, j, v) take the nearest letter.
constexpr Entry SYMBOL_GREEK[] = {
    {'A', wp(8, 0)},  {'B', wp(8, 2)},  {'C', wp(8, 46)}, {'D', wp(8, 8)},  {'E', wp(8, 10)}, {'F', wp(8, 44)},
    {'G', wp(8, 6)},  {'H', wp(8, 14)}, {'I', wp(8, 18)}, {'J', wp(8, 17)}, {'K', wp(8, 20)}, {'L', wp(8, 22)},
    {'M', wp(8, 24)}, {'N', wp(8, 26)}, {'O', wp(8, 30)}, {'P', wp(8, 32)}, {'Q', wp(8, 16)}, {'R', wp(8, 34)},
    {'S', wp(8, 36)}, {'T', wp(8, 40)}, {'U', wp(8, 42)}, {'V', wp(8, 39)}, {'W', wp(8, 50)}, {'X', wp(8, 28)},
    {'Y', wp(8, 48)}, {'Z', wp(8, 12)}, {'a', wp(8, 1)},  {'b', wp(8, 3)},  {'c', wp(8, 47)}, {'d', wp(8, 9)},
    {'e', wp(8, 11)}, {'f', wp(8, 45)}, {'g', wp(8, 7)},  {'h', wp(8, 15)}, {'i', wp(8, 19)}, {'j', wp(8, 45)},
    {'k', wp(8, 21)}, {'l', wp(8, 23)}, {'m', wp(8, 25)}, {'n', wp(8, 27)}, {'o', wp(8, 31)}, {'p', wp(8, 33)},
    {'q', wp(8, 17)}, {'r', wp(8, 35)}, {'s', wp(8, 37)}, {'t', wp(8, 41)}, {'u', wp(8, 43)}, {'v', wp(8, 33)},
    {'w', wp(8, 51)}, {'x', wp(8, 29)}, {'y', wp(8, 49)}, {'z', wp(8, 13)},
};

// Symbol font -> WordPerfect, Greek: punctuation and digits stay, the letters
// become Greek letters, the upper half Windows ANSI symbols.
constexpr CharTable symbolToGreek() {
  CharTable t{};
  t[0] = UNDERSCORE;
  for (unsigned c = ASCII_SPACE; c <= ASCII_LAST_PRINTABLE; ++c) t[c] = static_cast<uint16_t>(c);
  put(t, SYMBOL_GREEK);
  put(t, SYMBOL_TO_ANSI);
  return t;
}

// Symbol characters whose WordPerfect numbers no other table gives.
constexpr Entry SYMBOL_TO_WORDPERFECT[] = {
    {161, wp(8, 76)},  // upsilon with hook
    {163, wp(6, 2)},   // less than or equal
    {165, wp(6, 19)},  // infinity
};

// Symbol font -> WordPerfect: 32 to 126 stay, the upper half becomes the
// WordPerfect characters of its Windows ANSI symbols, and the listed ones.
constexpr CharTable symbolToWordPerfect() {
  CharTable t{};
  t[0] = UNDERSCORE;
  for (unsigned c = ASCII_SPACE; c <= ASCII_LAST_PRINTABLE; ++c) t[c] = static_cast<uint16_t>(c);
  for (const Entry& e : SYMBOL_TO_ANSI) t[e.pos] = wordPerfectOf(e.value);
  put(t, SYMBOL_TO_WORDPERFECT);
  return t;
}

constexpr CharTable WP_SET8 = symbolToGreek();
constexpr CharTable WP6_SET_B = symbolToWordPerfect();

}  // namespace

// Sets 6 and 1001 fall back to their entry 0 for an empty entry; 4001 is
// set 6 without it, 4002 set 5 again, 8 and 9 the tables of 1 and 2.
const CharSetRow CHARSET_ROWS[] = {
    {CHRSET_PC850_TO_ANSI, &PC850_TO_ANSI, false},
    {CHRSET_ANSI_TO_PC437, &ANSI_TO_PC437, false},
    {CHRSET_WORKS_TO_ANSI, &WORKS_TO_ANSI, false},
    {CHRSET_ANSI_TO_WORKS, &ANSI_TO_WORKS, false},
    {CHRSET_ANSI_TO_MAC, &ANSI_TO_MAC, false},
    {CHRSET_MAC_TO_ANSI, &MAC_TO_ANSI, true},
    {CHRSET_ANSI_TO_PC850, &ANSI_TO_PC850, false},
    {8, &PC850_TO_ANSI, false},
    {9, &ANSI_TO_PC437, false},
    {CHRSET_PC437_TO_ANSI, &PC437_TO_ANSI, false},
    {CHRSET_WP_SET1, &WP_SET1, false},
    {CHRSET_WP_SET4, &WP_SET4, false},
    {CHRSET_WP_SET5, &WP_SET5, false},
    {CHRSET_WP_SET6, &WP_SET6, false},
    {CHRSET_WP_SET7, &WP_SET7, false},
    {CHRSET_WP_SET8, &WP_SET8, false},
    {CHRSET_EBCDIC_TO_ANSI, &EBCDIC_TO_ANSI, false},
    {CHRSET_ANSI_TO_EBCDIC, &ANSI_TO_EBCDIC, true},
    {CHRSET_EBCDIC_340_TO_ANSI, &EBCDIC_340_TO_ANSI, false},
    {CHRSET_MAC_TO_ANSI_2, &MAC_TO_ANSI, false},
    {CHRSET_ANSI_TO_MAC_2, &ANSI_TO_MAC, false},
    {CHRSET_MAC_TO_PC, &MAC_TO_PC437, false},
    {CHRSET_WP6_LOW, &WP6_LOW, false},
    {CHRSET_WP6_SET_A, &WP6_SET_A, false},
    {CHRSET_WP6_SET_B, &WP6_SET_B, false},
};
const int CHARSET_ROW_COUNT = static_cast<int>(sizeof CHARSET_ROWS / sizeof CHARSET_ROWS[0]);
