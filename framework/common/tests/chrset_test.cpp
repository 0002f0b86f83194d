/*
 * Checks the character set tables and the lookups over them. For the code-page sets the expected
 * table is built at run time: iconv decodes both sets to Unicode, the two are matched, then rules
 * for control codes and a list of exceptions are laid over the result. Other tables are compared
 * with entries written out here, or probed at telling positions. An entry of 0 means no
 * equivalent, which chrTranslate replaces by an underscore, so table checks look for 0 where
 * lookup checks look for 95, or 109 in EBCDIC. The last tests cover id lookup, input outside the
 * tables, spans and row order.
 */
#include "framework/common/chrset.h"
#include "framework/common/chrset_tables.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <cstring>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// pos is the byte looked up and value the entry expected there; a value of 0 states that the table
// is empty at that position.
struct Entry {
  int pos;
  int value;
};

// ---- The tables' exceptions, as listed for each set ----

constexpr Entry MAC_TO_ANSI_EXCEPTIONS[] = {
    {0xDA, 47},
    {0xF5, 105},
    {0xFA, 183},
};
// Characters the Macintosh set lacks mostly fall back to a plain look-alike: 0x8A, S with caron,
// gives 83, 'S'; 0xB2, superscript two, gives 50, '2'; 0xD7, the multiplication sign, gives 120,
// 'x'.
constexpr Entry ANSI_TO_MAC_EXCEPTIONS[] = {
    {0x8A, 83}, {0x9A, 115}, {0xA6, 124}, {0xAD, 208}, {0xB2, 50},  {0xB3, 51},  {0xB7, 250},
    {0xB9, 49}, {0xD0, 68},  {0xD7, 120}, {0xDD, 89},  {0xF0, 182}, {0xFD, 121},
};
// An exception can replace a match that iconv does find: 0xFF, the no-break space, would give 160
// and is listed as a plain space, 32. It can also fill a gap: 0xFE, a black square, gets the
// bullet, 149.
constexpr Entry PC850_TO_ANSI_EXCEPTIONS[] = {
    {0xA3, 0}, {0xAA, 0}, {0xC6, 236}, {0xC7, 204}, {0xDD, 0}, {0xE6, 0}, {0xE7, 222}, {0xE8, 254},
    {0xEE, 0}, {0xF0, 0}, {0xF1, 0},   {0xF6, 0},   {0xF7, 0}, {0xFA, 0}, {0xFE, 149}, {0xFF, 32},
};
// Curly quotes flatten to 39 and 34, and dashes to 45. 0xA7 and 0xB6, the section and paragraph
// signs, go to 21 and 20, the low positions where PC character generators draw them, not to the
// code page's 0xF5 and 0xF4.
constexpr Entry ANSI_TO_PC850_EXCEPTIONS[] = {
    {0x8A, 83}, {0x8B, 60}, {0x91, 39},  {0x92, 39}, {0x93, 34},  {0x94, 34},  {0x95, 249},
    {0x96, 45}, {0x97, 45}, {0x9A, 115}, {0xA0, 32}, {0xA4, 219}, {0xA6, 179}, {0xA7, 21},
    {0xAD, 45}, {0xAE, 82}, {0xAF, 0},   {0xB6, 20}, {0xB7, 0},   {0xB8, 0},   {0xDE, 231},
};
// 0xFA, the middle dot, would map to 183, but here 0xF9 gets that value and 0xFA gets the bullet,
// 149.
constexpr Entry PC437_TO_ANSI_EXCEPTIONS[] = {
    {0xC4, 151}, {0xED, 248}, {0xF9, 183}, {0xFA, 149}, {0xFF, 0},
};
// PC437 has few accented capitals, so many lose their accent: 0xC0 to 0xC3 give 65, 'A', and 0xCC
// to 0xCF give 73, 'I'.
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
// Bytes 0x80 to 0x9F are control codes in Latin-1, so the characters this set keeps at 0x80 to
// 0x94 have to be listed.
constexpr Entry WORKS_TO_ANSI_EXCEPTIONS[] = {
    {0x80, 96},  {0x81, 180}, {0x82, 94},  {0x83, 168}, {0x84, 126}, {0x90, 96},  {0x91, 180}, {0x92, 94},  {0x93, 168},
    {0x94, 126}, {0x9A, 32},  {0xA0, 131}, {0xA4, 0},   {0xA6, 0},   {0xA8, 164}, {0xAC, 0},   {0xAD, 0},   {0xAE, 0},
    {0xAF, 247}, {0xB4, 0},   {0xB8, 153}, {0xBE, 0},   {0xD7, 140}, {0xDD, 159}, {0xF7, 156}, {0xFD, 255}, {0xFF, 0},
};
// Several entries mirror the list above: ANSI 0x8C (140) goes to 215, and 0xD7 (215) comes back as
// 140. The mirror is not complete: 0xA8 gives 164 above, while 0xA4 (164) is empty here.
constexpr Entry ANSI_TO_WORKS_EXCEPTIONS[] = {
    {0x82, 44}, {0x83, 160}, {0x8C, 215}, {0x99, 184}, {0x9C, 247}, {0x9F, 221}, {0xA0, 0},
    {0xA4, 0},  {0xA6, 124}, {0xA8, 131}, {0xAC, 0},   {0xAD, 0},   {0xAE, 0},   {0xAF, 0},
    {0xB8, 0},  {0xBE, 0},   {0xD7, 0},   {0xF7, 0},   {0xFF, 253},
};
// 0x6A gives 124, '|', and the reverse list sends 0x7C (124) back to 106, which is 0x6A.
constexpr Entry EBCDIC_TO_ANSI_EXCEPTIONS[] = {
    {0x62, 0},   {0x6A, 124}, {0x70, 0}, {0x72, 0}, {0x73, 0}, {0x74, 0}, {0x75, 0}, {0x76, 0}, {0x77, 0},  {0x78, 0},
    {0x80, 47},  {0x8C, 0},   {0x8D, 0}, {0x8E, 0}, {0x9D, 0}, {0x9F, 0}, {0xAC, 0}, {0xAD, 0}, {0xAE, 0},  {0xB3, 0},
    {0xB4, 102}, {0xB6, 100}, {0xB7, 0}, {0xB8, 0}, {0xB9, 0}, {0xBB, 0}, {0xBC, 0}, {0xBD, 0}, {0xBF, 95}, {0xCA, 0},
    {0xDA, 0},   {0xE1, 32},  {0xEA, 0}, {0xEB, 0}, {0xED, 0}, {0xEE, 0}, {0xFA, 0}, {0xFB, 0}, {0xFD, 0},  {0xFE, 0},
};
// Set 1001: the translated controls, then the other exceptions (those of
// value 0 included).
constexpr Entry ANSI_TO_EBCDIC_CONTROLS[] = {
    {0x08, 22},
    {0x09, 5},
    {0x0C, 12},
    {0x0D, 6},
};
// The values are EBCDIC codes: 0x95, the bullet, gives 92 = 0x5C, the EBCDIC asterisk, and both
// dashes give 96 = 0x60, the EBCDIC hyphen.
constexpr Entry ANSI_TO_EBCDIC_EXCEPTIONS[] = {
    {0x7C, 106}, {0x83, 180}, {0x88, 95}, {0x8B, 76}, {0x91, 125}, {0x92, 125}, {0x93, 127}, {0x94, 127}, {0x95, 92},
    {0x96, 96},  {0x97, 96},  {0x9B, 76}, {0xB7, 92}, {0xA4, 0},   {0xA6, 0},   {0xA8, 0},   {0xA9, 0},   {0xAD, 0},
    {0xAF, 0},   {0xB2, 0},   {0xB3, 0},  {0xB4, 0},  {0xB8, 0},   {0xB9, 0},   {0xBC, 0},   {0xBD, 0},   {0xBE, 0},
    {0xC1, 0},   {0xC2, 0},   {0xC8, 0},  {0xCA, 0},  {0xCB, 0},   {0xCC, 0},   {0xCD, 0},   {0xCE, 0},   {0xCF, 0},
    {0xD0, 0},   {0xD2, 0},   {0xD3, 0},  {0xD4, 0},  {0xD7, 0},   {0xD8, 0},   {0xD9, 0},   {0xDA, 0},   {0xDB, 0},
    {0xDD, 0},   {0xDE, 0},   {0xF0, 0},  {0xF7, 0},  {0xF8, 0},   {0xFD, 0},   {0xFE, 0},
};

// ---- Tables given entry by entry: their nonzero entries ----

constexpr Entry SET_1340_ENTRIES[] = {
    {0, 95},    {64, 32},   {65, 160},  {74, 91},   {75, 134},  {76, 60},   {77, 40},   {78, 169},  {90, 93},
    {93, 41},   {94, 168},  {95, 94},   {96, 45},   {97, 179},  {109, 95},  {110, 62},  {121, 96},  {122, 247},
    {124, 176}, {125, 180}, {126, 34},  {127, 174}, {130, 223}, {148, 181}, {157, 153}, {161, 126}, {188, 149},
    {189, 163}, {191, 165}, {192, 123}, {200, 182}, {202, 45},  {208, 125}, {210, 167}, {212, 100}, {250, 216},
};
// Positions are WordPerfect character numbers plus one: entry 36 holds character 1,35, å (229).
// That leaves entry 0 free for the underscore.
constexpr Entry SET_701_ENTRIES[] = {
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
constexpr Entry SET_704_ENTRIES[] = {
    {0, 95},   {1, 149},  {2, 149},  {3, 149},  {4, 183},  {6, 182},  {7, 167},  {8, 161},  {9, 191},
    {10, 171}, {11, 187}, {12, 163}, {13, 165}, {15, 131}, {16, 170}, {17, 186}, {18, 189}, {19, 188},
    {20, 162}, {21, 178}, {22, 110}, {23, 174}, {24, 169}, {25, 164}, {26, 190}, {27, 179}, {28, 145},
    {29, 146}, {30, 145}, {31, 147}, {32, 148}, {33, 147}, {34, 150}, {35, 151}, {36, 139}, {37, 155},
    {40, 134}, {41, 135}, {42, 153}, {45, 149}, {57, 133}, {63, 130}, {64, 132}, {76, 137}, {79, 185},
};
// There is no entry 0 in this list: the table must hold 0 there, and the 95 that a lookup of 0
// gives comes from chrTranslate's fallback.
constexpr Entry SET_707_ENTRIES[] = {
    {2, 177}, {6, 47}, {9, 247}, {21, 172}, {33, 183}, {37, 48},
};
constexpr Entry SET_7600_ENTRIES[] = {
    {1, 229},  {2, 197},  {3, 230},  {4, 198},  {5, 228},  {6, 196},  {7, 225},  {8, 224},
    {9, 226},  {10, 227}, {11, 195}, {12, 231}, {13, 199}, {14, 235}, {15, 233}, {16, 201},
    {17, 232}, {18, 234}, {19, 237}, {20, 241}, {21, 209}, {22, 248}, {23, 216}, {24, 245},
    {25, 213}, {26, 246}, {27, 214}, {28, 252}, {29, 220}, {30, 250}, {31, 249}, {32, 223},
};

// ---- The published mappings, read from iconv ----

// A character set as iconv names it, with the two period rules: Windows ANSI
// before the euro (0x80, 0x8E and 0x9E undefined) and the Macintosh set
// before 1998 (0xDB the currency sign).
struct Charset {
  const char* iconvName;
};
constexpr Charset ANSI{"CP1252"};
constexpr Charset MAC{"MACINTOSH"};
constexpr Charset PC437{"CP437"};
constexpr Charset PC850{"CP850"};
constexpr Charset EBCDIC500{"IBM500"};
constexpr Charset LATIN1{"ISO-8859-1"};

using Decoded = std::array<std::optional<char32_t>, 256>;

// One byte goes in at a time, so a byte the set does not define leaves its own optional empty
// without disturbing the rest. Empty is distinct from U+0000, which byte 0 decodes to.
Decoded decodeAll(const Charset& cs) {
  Decoded out;
  // The explicit LE form writes no byte order mark, which would use up the four bytes of u.
  // Reading u back as a number supposes a little-endian host.
  iconv_t cd = iconv_open("UTF-32LE", cs.iconvName);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv has no " << cs.iconvName;
    return out;
  }
  for (int b = 0; b < 256; ++b) {
    // Puts the converter back into its initial state, so a byte that failed cannot affect the next
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(b);
    char* inp = &in;
    size_t inLeft = 1;
    char32_t u = 0;
    char* outp = reinterpret_cast<char*>(&u);
    size_t outLeft = sizeof u;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && outLeft == 0) out[b] = u;
  }
  iconv_close(cd);
  // This compares pointers, not text. It works because each PublishedSet holds a copy of one of
  // the constants above, with the same pointer; a Charset built from its own "CP1252" literal
  // might miss the adjustment.
  if (cs.iconvName == ANSI.iconvName)
    for (int b : {0x80, 0x8E, 0x9E}) out[b].reset();
  if (cs.iconvName == MAC.iconvName) out[0xDB] = U'\u00A4';
  return out;
}

// Byte b of from, through Unicode, as a byte of to; 0 when to lacks it.
std::array<int, 256> publishedMapping(const Charset& from, const Charset& to) {
  Decoded src = decodeAll(from);
  Decoded dst = decodeAll(to);
  std::array<int, 256> out{};
  for (int b = 0; b < 256; ++b) {
    if (!src[b]) continue;
    // Searches the target set for the character, lowest byte first. Macintosh 0x8E decodes to
    // U+00E9, which Windows ANSI holds at 0xE9, so out[0x8E] is 0xE9. Undefined source bytes were
    // skipped above; otherwise two empty optionals would compare equal and count as a match.
    for (int d = 0; d < 256; ++d) {
      if (dst[d] == src[b]) {
        out[b] = d;
        break;
      }
    }
  }
  return out;
}

// iconv carries control codes over like other characters, while the tables drop most of them.
// These variants say which low entries are overwritten after the published mapping and before the
// exceptions.
enum class Controls {
  CodePage,    // entry 0 '_'; 0x01-0x1F and 0x7F empty but tab, LF, FF and CR
  Works,       // entry 0 '_'; 0x01-0x1F and 0x7F all empty
  FromEbcdic,  // entry 0 '_'; 0x01-0x3F empty
  ToEbcdic,    // entry 0 the EBCDIC '_' (109); only the listed controls translate
};

struct PublishedSet {
  int setId;
  Charset from, to;
  Controls controls;
  std::span<const Entry> exceptions;
};

// Ids that share a table, such as 6 and 4001 or 1 and 8, have a row each, so the contents are
// checked under each id.
const PublishedSet PUBLISHED_SETS[] = {
    {6, MAC, ANSI, Controls::CodePage, MAC_TO_ANSI_EXCEPTIONS},
    {4001, MAC, ANSI, Controls::CodePage, MAC_TO_ANSI_EXCEPTIONS},
    {5, ANSI, MAC, Controls::CodePage, ANSI_TO_MAC_EXCEPTIONS},
    {4002, ANSI, MAC, Controls::CodePage, ANSI_TO_MAC_EXCEPTIONS},
    {1, PC850, ANSI, Controls::CodePage, PC850_TO_ANSI_EXCEPTIONS},
    {8, PC850, ANSI, Controls::CodePage, PC850_TO_ANSI_EXCEPTIONS},
    {7, ANSI, PC850, Controls::CodePage, ANSI_TO_PC850_EXCEPTIONS},
    {10, PC437, ANSI, Controls::CodePage, PC437_TO_ANSI_EXCEPTIONS},
    {2, ANSI, PC437, Controls::CodePage, ANSI_TO_PC437_EXCEPTIONS},
    {9, ANSI, PC437, Controls::CodePage, ANSI_TO_PC437_EXCEPTIONS},
    {5700, MAC, PC437, Controls::CodePage, MAC_TO_PC437_EXCEPTIONS},
    {3, LATIN1, ANSI, Controls::Works, WORKS_TO_ANSI_EXCEPTIONS},
    {4, ANSI, LATIN1, Controls::Works, ANSI_TO_WORKS_EXCEPTIONS},
    {1000, EBCDIC500, ANSI, Controls::FromEbcdic, EBCDIC_TO_ANSI_EXCEPTIONS},
    {1001, ANSI, EBCDIC500, Controls::ToEbcdic, ANSI_TO_EBCDIC_EXCEPTIONS},
};

std::string describe(const PublishedSet& s) { return std::to_string(s.setId); }
// gtest finds this overload by argument type and prints the id when a case fails; without it the
// parameter would show as raw bytes.
void PrintTo(const PublishedSet& s, std::ostream* os) { *os << "set " << s.setId; }

class PublishedTable : public ::testing::TestWithParam<PublishedSet> {};

// Three layers build the expectation, each overwriting the one before: mapping, controls,
// exceptions. why keeps the reason of the last write for the failure message. In set 1001, byte
// 0x0D maps to 13, is cleared to 0 as a control, then becomes 6 from the translated controls. Raw
// entries are compared rather than chrTranslate's answers, since the fallback would hide whether
// an entry is empty or really an underscore.
TEST_P(PublishedTable, IsTheCodePageWithItsConventionsAndExceptions) {
  const PublishedSet& s = GetParam();
  const uint16_t* table = chrTable(s.setId);
  ASSERT_NE(table, nullptr);

  std::array<int, 256> want = publishedMapping(s.from, s.to);
  std::array<const char*, 256> why;
  why.fill("the published mapping");
  auto set = [&](int pos, int value, const char* reason) {
    want[pos] = value;
    why[pos] = reason;
  };
  switch (s.controls) {
    case Controls::CodePage:
      set(0, 95, "entry 0");
      for (int c = 0x01; c <= 0x1F; ++c)
        set(c, (c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D) ? c : 0, "a control");
      set(0x7F, 0, "a control");
      break;
    case Controls::Works:
      set(0, 95, "entry 0");
      for (int c = 0x01; c <= 0x1F; ++c) set(c, 0, "a control");
      set(0x7F, 0, "a control");
      break;
    case Controls::FromEbcdic:
      set(0, 95, "entry 0");
      for (int c = 0x01; c <= 0x3F; ++c) set(c, 0, "an EBCDIC control");
      break;
    case Controls::ToEbcdic:
      set(0, 109, "entry 0");
      for (int c = 0x01; c <= 0x1F; ++c) set(c, 0, "a control");
      set(0x7F, 0, "a control");
      for (const Entry& e : ANSI_TO_EBCDIC_CONTROLS) set(e.pos, e.value, "a translated control");
      break;
  }
  // Runs last so that a listed value, 0 included, beats both the mapping and the control rules.
  for (const Entry& e : s.exceptions) set(e.pos, e.value, "an exception");

  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(table[c], want[c]) << "set " << s.setId << " entry 0x" << std::hex << c << " (" << why[c] << ")";
}

INSTANTIATE_TEST_SUITE_P(Sets, PublishedTable, ::testing::ValuesIn(PUBLISHED_SETS),
                         [](const auto& p) { return "Set" + describe(p.param); });

// The published mappings are not empty shells: a few entries any reader
// would recognise.
TEST(PublishedTable, KnownCharacters) {
  EXPECT_EQ(chrTranslate(0x8E, CHRSET_MAC_TO_ANSI), 0xE9);  // é
  EXPECT_EQ(chrTranslate(0xE9, CHRSET_ANSI_TO_MAC), 0x8E);
  EXPECT_EQ(chrTranslate(0x82, CHRSET_PC437_TO_ANSI), 0xE9);
  EXPECT_EQ(chrTranslate(0xE9, CHRSET_ANSI_TO_PC437), 0x82);
  EXPECT_EQ(chrTranslate(0x82, CHRSET_PC850_TO_ANSI), 0xE9);
  EXPECT_EQ(chrTranslate(0xC1, CHRSET_EBCDIC_TO_ANSI), 'A');
  EXPECT_EQ(chrTranslate('A', CHRSET_ANSI_TO_EBCDIC), 0xC1);
  EXPECT_EQ(chrTranslate(0xA5, CHRSET_MAC_TO_ANSI), 0x95);   // •
  EXPECT_EQ(chrTranslate(0xB0, CHRSET_PC437_TO_ANSI), '_');  // ░ has no equivalent
}

// ---- Tables given entry by entry ----

struct LiteralSet {
  int setId;
  std::span<const Entry> entries;
};

void PrintTo(const LiteralSet& s, std::ostream* os) { *os << "set " << s.setId; }

// Set 706 has an empty list, which is an expectation in itself: each of its 256 entries must be 0.
const LiteralSet LITERAL_SETS[] = {
    {1340, SET_1340_ENTRIES}, {701, SET_701_ENTRIES},   {704, SET_704_ENTRIES},
    {707, SET_707_ENTRIES},   {7600, SET_7600_ENTRIES}, {706, {}},
};

class LiteralTable : public ::testing::TestWithParam<LiteralSet> {};

TEST_P(LiteralTable, HoldsExactlyTheListedEntries) {
  const uint16_t* table = chrTable(GetParam().setId);
  ASSERT_NE(table, nullptr);
  // Starts at all zeros, so an entry that the table fills and the list lacks fails as well.
  std::array<int, 256> want{};
  for (const Entry& e : GetParam().entries) want[e.pos] = e.value;
  for (int c = 0; c < 256; ++c) EXPECT_EQ(table[c], want[c]) << "set " << GetParam().setId << " entry " << c;
}

INSTANTIATE_TEST_SUITE_P(Sets, LiteralTable, ::testing::ValuesIn(LITERAL_SETS),
                         [](const auto& p) { return "Set" + std::to_string(p.param.setId); });

TEST(WordPerfectSets, IndexedByCharacterPlusOne) {
  // WordPerfect 1,35 is å; set 4 character 0 a bullet; set 6 character 8 ÷.
  EXPECT_EQ(chrTranslate(35 + 1, CHRSET_WP_SET1), 229);
  EXPECT_EQ(chrTranslate(0 + 1, CHRSET_WP_SET4), 149);
  EXPECT_EQ(chrTranslate(8 + 1, CHRSET_WP_SET7), 247);
  EXPECT_EQ(chrTranslate(0, CHRSET_WP_SET7), 95);  // entry 0 is 0: still '_'
  for (int c = 0; c < 256; ++c) EXPECT_EQ(chrTranslate(c, CHRSET_WP_SET6), 95);
  EXPECT_EQ(chrTranslate(1, CHRSET_WP6_LOW), 229);
  // This line and the next pin where the table's characters end: entry 32 is filled, entry 33
  // falls back to 95.
  EXPECT_EQ(chrTranslate(32, CHRSET_WP6_LOW), 223);
  EXPECT_EQ(chrTranslate(33, CHRSET_WP6_LOW), 95);
}

// The set goes in the high byte and the number in the low: wp(4, 62) is 4 * 256 + 62 = 1086. A
// number must stay below 256 or it would run into the set.
constexpr int wp(int set, int number) { return set << 8 | number; }

TEST(WordPerfectSets, AnsiToWordPerfectTellingRows) {
  for (int id : {CHRSET_WP_SET5, CHRSET_WP6_SET_A}) {
    SCOPED_TRACE(id);
    const uint16_t* t = chrTable(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[130], wp(4, 62));
    EXPECT_EQ(t[133], wp(4, 56));
    EXPECT_EQ(t[149], wp(4, 0));
    EXPECT_EQ(t[150], wp(4, 33));
    EXPECT_EQ(t[151], wp(4, 34));
    EXPECT_EQ(t[169], wp(4, 23));
    EXPECT_EQ(t[174], wp(4, 22));
    EXPECT_EQ(t[136], wp(1, 3));
    EXPECT_EQ(t[0], 95);
    EXPECT_EQ(t[6], 160);
  }
  // From here on the two tables differ. Entries 147 and 148, for example, hold the same two
  // WordPerfect characters in opposite order.
  const uint16_t* a = chrTable(CHRSET_WP_SET5);
  const uint16_t* b = chrTable(CHRSET_WP6_SET_A);
  EXPECT_EQ(a[32], 128);
  EXPECT_EQ(b[32], 0);
  EXPECT_EQ(a[147], wp(4, 30));
  EXPECT_EQ(b[147], wp(4, 31));
  EXPECT_EQ(a[148], wp(4, 31));
  EXPECT_EQ(b[148], wp(4, 30));
  EXPECT_EQ(a[247], wp(6, 8));
  EXPECT_EQ(b[247], 1);
  EXPECT_EQ(a[255], wp(1, 139));
  EXPECT_EQ(b[255], wp(1, 75));
  EXPECT_EQ(a[47], 0);
  EXPECT_EQ(b[47], wp(1, 5));
  // The six are the positions checked above: 32, 47, 147, 148, 247 and 255. The count shows that
  // the tables agree everywhere else.
  int differing = 0;
  for (int c = 0; c < 256; ++c) differing += a[c] != b[c];
  EXPECT_EQ(differing, 6);
}

TEST(WordPerfectSets, AnsiToWordPerfectTranslatesBack) {
  // Every WordPerfect character the reverse table gives for an upper
  // character turns back into that character through the forward tables.
  const uint16_t* t = chrTable(CHRSET_WP_SET5);
  int mapped = 0;
  for (int c = 0x80; c < 256; ++c) {
    // Undoes the packing of wp. Entry 149 holds 0x0400, so set is 4 and number 0; the forward
    // table for set 4 is then asked for entry 0 + 1, which gives 149 again.
    int set = t[c] >> 8, number = t[c] & 0xFF;
    if (c == 255) continue;  // 1,139 lies beyond the multinational table
    int forward = set == 1 ? CHRSET_WP_SET1 : set == 4 ? CHRSET_WP_SET4 : set == 6 ? CHRSET_WP_SET7 : 0;
    if (t[c] == 0) continue;
    ASSERT_NE(forward, 0) << c;
    EXPECT_EQ(chrTranslate(number + 1, forward), c) << "ANSI " << c;
    ++mapped;
  }
  // Guards against a table so empty that the loop above skips nearly everything and still passes.
  EXPECT_GT(mapped, 100);
}

TEST(WordPerfectSets, SymbolFont) {
  const uint16_t* greek = chrTable(CHRSET_WP_SET8);
  ASSERT_NE(greek, nullptr);
  // A capital and its small letter sit side by side: 'A' gives 8,0 and 'a' gives 8,1, stored as
  // 2048 and 2049.
  EXPECT_EQ(greek[uint8_t{'A'}], wp(8, 0));
  EXPECT_EQ(greek[uint8_t{'B'}], wp(8, 2));
  EXPECT_EQ(greek[uint8_t{'C'}], wp(8, 46));
  EXPECT_EQ(greek[uint8_t{'D'}], wp(8, 8));
  EXPECT_EQ(greek[uint8_t{'a'}], wp(8, 1));
  for (int c : {'0', '9', '(', ')', '+', ',', '.', '['}) EXPECT_EQ(greek[c], c);
  EXPECT_EQ(greek[0xB0], 176);  // degree, a Windows ANSI symbol

  const uint16_t* symbol = chrTable(CHRSET_WP6_SET_B);
  ASSERT_NE(symbol, nullptr);
  // Unlike the table above, this one leaves printable ASCII as it is: 'A' is 65 here and 2048
  // there.
  for (int c = 32; c <= 126; ++c) EXPECT_EQ(symbol[c], c);
  EXPECT_EQ(symbol[161], wp(8, 76));
  EXPECT_EQ(symbol[163], wp(6, 2));
  EXPECT_EQ(symbol[165], wp(6, 19));
  EXPECT_EQ(symbol[0xB8], wp(6, 8));  // division
  EXPECT_EQ(symbol[0xB7], wp(4, 0));  // bullet
}

// ---- Set ids and lookup rules ----

constexpr int TABLE_SETS[] = {1,   2,   3,   4,    5,    6,    7,    8,    9,    10,   701,  704, 705,
                              706, 707, 708, 1000, 1001, 1340, 4001, 4002, 5700, 7600, 7601, 7602};

TEST(ChrTranslate, EverySetIdResolves) {
  // TABLE_SETS has 25 ids, of which 8, 9, 4001 and 4002 reuse another id's table, so 25 - 4 = 21
  // different pointers remain.
  std::vector<const uint16_t*> distinct;
  for (int id : TABLE_SETS) {
    const uint16_t* t = chrTable(id);
    ASSERT_NE(t, nullptr) << id;
    if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
  }
  EXPECT_EQ(distinct.size(), 21u);  // 23 tables, 4001 and 4002 sharing those of 6 and 5
  EXPECT_EQ(chrTable(8), chrTable(1));
  EXPECT_EQ(chrTable(9), chrTable(2));
  EXPECT_EQ(chrTable(4001), chrTable(6));
  EXPECT_EQ(chrTable(4002), chrTable(5));
  for (int id : {0, 702, 703, 709, 710, 11, 700, 4003, -1, 65535}) EXPECT_EQ(chrTable(id), nullptr) << id;
}

TEST(ChrTranslate, EntryZero) {
  // This holds also where the table's own entry 0 is 0, as in 706 and 707, because the fallback
  // supplies the 95.
  for (int id : TABLE_SETS) EXPECT_EQ(chrTranslate(0, id), id == 1001 ? 109 : 95) << id;
  for (int id : {0, 702, 703, 709, 710, 4003}) EXPECT_EQ(chrTranslate(0, id), 95) << id;
}

TEST(ChrTranslate, Rules) {
  EXPECT_EQ(chrTranslate(0xDB, CHRSET_MAC_TO_ANSI), 164);
  EXPECT_EQ(chrTranslate(0x80, CHRSET_ANSI_TO_MAC), 95);
  EXPECT_EQ(chrTranslate(65, CHRSET_WP_SET9), 95);
  // Id 710 has no table, so the character comes back unchanged. The same rule lets 300 through
  // below, though it could not index a table of 256 entries; 0 is the exception and still becomes
  // 95.
  EXPECT_EQ(chrTranslate(65, 710), 65);
  EXPECT_EQ(chrTranslate(0, CHRSET_ANSI), 95);
  EXPECT_EQ(chrTranslate(0xE9, CHRSET_ANSI), 0xE9);
  EXPECT_EQ(chrTranslate(300, CHRSET_ANSI), 300);  // no table, no index
  EXPECT_EQ(chrTranslate(0x1234, 702), 0x1234);
}

TEST(ChrTranslate, FallbackOfSets6And1001) {
  // 0x01 is empty in both; set 1001 falls back to the EBCDIC underscore.
  EXPECT_EQ(chrTable(CHRSET_ANSI_TO_EBCDIC)[0xA4], 0);
  // The fallback is an underscore in the target set: 109 is 0x6D, the EBCDIC underscore, where the
  // other sets give 95. 0x0A on the next line is not among the translated controls, so it falls
  // back too.
  EXPECT_EQ(chrTranslate(0xA4, CHRSET_ANSI_TO_EBCDIC), 109);
  EXPECT_EQ(chrTranslate(0x0A, CHRSET_ANSI_TO_EBCDIC), 109);
  EXPECT_EQ(chrTranslate(0x01, CHRSET_MAC_TO_ANSI), 95);
  EXPECT_EQ(chrTranslate(0x01, CHRSET_MAC_TO_ANSI_2), 95);
  EXPECT_EQ(chrTranslate(0xB0, CHRSET_MAC_TO_ANSI), 95);  // ∞
}

TEST(ChrTranslate, CharactersOutsideTheTableAreRefused) {
  // Values on both sides of 0 to 255, up to the ends of the int range, catch a range test that
  // checks one end only. A refused value gets the same fallback as an empty entry.
  for (int ch : {-1, -128, 256, 1000, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(chrTranslate(ch, CHRSET_MAC_TO_ANSI), 95) << ch;
    EXPECT_EQ(chrTranslate(ch, CHRSET_WP_SET1), 95) << ch;
    EXPECT_EQ(chrTranslate(ch, CHRSET_ANSI_TO_EBCDIC), 109) << ch;
  }
}

TEST(ChrTranslate, CharIsAByte) {
  const char text[] = "\xDB\x8E";
  // Where char is signed, this element is -37, and as an int it would be refused like the -1
  // above. The expected 164 requires a char argument to be taken as byte 0xDB, 219.
  EXPECT_EQ(chrTranslate(text[0], CHRSET_MAC_TO_ANSI), 164);
  EXPECT_EQ(chrTranslate(text[1], CHRSET_MAC_TO_ANSI), 0xE9);
}

}  // namespace

// Over a span each byte comes out as chrTranslate gives it, in place too,
// for every set id, with or without a table.
TEST(ChrTranslateSpan, EveryByteAsOneAtATime) {
  uint8_t all[256];
  for (int c = 0; c < 256; ++c) all[c] = static_cast<uint8_t>(c);
  const int sets[] = {CHRSET_ANSI,
                      CHRSET_PC850_TO_ANSI,
                      8,
                      CHRSET_ANSI_TO_PC437,
                      9,
                      CHRSET_WORKS_TO_ANSI,
                      CHRSET_ANSI_TO_WORKS,
                      CHRSET_ANSI_TO_MAC,
                      CHRSET_MAC_TO_ANSI,
                      CHRSET_ANSI_TO_PC850,
                      CHRSET_PC437_TO_ANSI,
                      CHRSET_WP_SET9,
                      CHRSET_EBCDIC_TO_ANSI,
                      CHRSET_ANSI_TO_EBCDIC,
                      CHRSET_EBCDIC_340_TO_ANSI,
                      CHRSET_MAC_TO_ANSI_2,
                      CHRSET_ANSI_TO_MAC_2,
                      CHRSET_MAC_TO_PC,
                      12345};
  for (int id : sets) {
    SCOPED_TRACE(id);
    uint8_t out[256];
    chrTranslateSpan(all, sizeof all, id, out);
    uint8_t inPlace[256];
    std::memcpy(inPlace, all, sizeof all);
    // Source and destination are one array here, so each byte must be read before it is
    // overwritten. Comparing the result with out below ties both runs to chrTranslate.
    chrTranslateSpan(inPlace, sizeof inPlace, id, inPlace);
    for (int c = 0; c < 256; ++c) {
      EXPECT_EQ(out[c], static_cast<uint8_t>(chrTranslate(c, id))) << c;
      EXPECT_EQ(inPlace[c], out[c]) << c;
    }
  }
}

// The rows are looked up by a binary search over their set ids.
TEST(CharSetRows, AreInSetIdOrder) {
  // Strictly less, so a duplicate id fails too: with two equal ids a binary search could land on
  // either row.
  for (int i = 1; i < CHARSET_ROW_COUNT; ++i) EXPECT_LT(CHARSET_ROWS[i - 1].setId, CHARSET_ROWS[i].setId) << i;
}
