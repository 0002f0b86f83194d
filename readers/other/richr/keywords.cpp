// The control-word table, laid out by token, and its look-up: the words are
// sorted once at compile time and found by their first letter, then by name.
#include <algorithm>
#include <array>
#include <string_view>

#include "readers/other/richr/keywords.h"

namespace {

constexpr RichKeyword KEYWORDS[] = {
    {"chpgn", RICH_TOK_CHPGN},
    {"chdate", RICH_TOK_CHDATE},
    {"chtime", RICH_TOK_CHTIME},
    {"chdpa", RICH_TOK_CHDPA},
    {"chdpl", RICH_TOK_CHDPL},
    {"hh", RICH_TOK_HH},
    {"page", RICH_TOK_PAGE},
    {"line", RICH_TOK_LINE},
    {"sect", RICH_TOK_SECT},
    {"sbkpage", RICH_TOK_SBKPAGE},
    {"sbknone", RICH_TOK_SBKNONE},
    {"sectd", RICH_TOK_SECTD},
    {"cols", RICH_TOK_COLS},
    {"colsx", RICH_TOK_COLSX},
    {"column", RICH_TOK_COLUMN},
    {"rtf", RICH_TOK_RTF},
    {"ansi", RICH_TOK_ANSI},
    {"mac", RICH_TOK_MAC},
    {"pc", RICH_TOK_PC},
    {"deff", RICH_TOK_DEFF},
    {"colortbl", RICH_TOK_COLORTBL},
    {"red", RICH_TOK_RED},
    {"green", RICH_TOK_GREEN},
    {"blue", RICH_TOK_BLUE},
    {"cf", RICH_TOK_CF},
    {"cb", RICH_TOK_CB},
    {"info", RICH_TOK_INFO},
    {"facingp", RICH_TOK_FACINGP},
    {"paperw", RICH_TOK_PAPERW},
    {"paperh", RICH_TOK_PAPERH},
    {"margl", RICH_TOK_MARGL},
    {"margr", RICH_TOK_MARGR},
    {"margt", RICH_TOK_MARGT},
    {"margb", RICH_TOK_MARGB},
    {"pgwsxn", RICH_TOK_PGWSXN},
    {"pghsxn", RICH_TOK_PGHSXN},
    {"marglsxn", RICH_TOK_MARGLSXN},
    {"margrsxn", RICH_TOK_MARGRSXN},
    {"margtsxn", RICH_TOK_MARGTSXN},
    {"margbsxn", RICH_TOK_MARGBSXN},
    {"fonttbl", RICH_TOK_FONTTBL},
    {"f", RICH_TOK_F},
    {"fs", RICH_TOK_FS},
    {"stylesheet", RICH_TOK_STYLESHEET},
    {"sbasedon", RICH_TOK_SBASEDON},
    {"tab", RICH_TOK_TAB},
    {"plain", RICH_TOK_PLAIN},
    {"b", RICH_TOK_B},
    {"i", RICH_TOK_I},
    {"ul", RICH_TOK_UL},
    {"uld", RICH_TOK_ULD},
    {"uldb", RICH_TOK_ULDB},
    {"up", RICH_TOK_UP},
    {"dn", RICH_TOK_DN},
    {"outl", RICH_TOK_OUTL},
    {"shad", RICH_TOK_SHAD},
    {"scaps", RICH_TOK_SCAPS},
    {"caps", RICH_TOK_CAPS},
    {"strike", RICH_TOK_STRIKE},
    {"v", RICH_TOK_V},
    {"expnd", RICH_TOK_EXPND},
    {"ulw", RICH_TOK_ULW},
    {"ulnone", RICH_TOK_ULNONE},
    {"revised", RICH_TOK_REVISED},
    {"par", RICH_TOK_PAR},
    {"pard", RICH_TOK_PARD},
    {"s", RICH_TOK_S},
    {"cs", RICH_TOK_CS},
    {"ql", RICH_TOK_QL},
    {"qr", RICH_TOK_QR},
    {"qj", RICH_TOK_QJ},
    {"qc", RICH_TOK_QC},
    {"fi", RICH_TOK_FI},
    {"ri", RICH_TOK_RI},
    {"sl", RICH_TOK_SL},
    {"sb", RICH_TOK_SB},
    {"sa", RICH_TOK_SA},
    {"li", RICH_TOK_LI},
    {"tx", RICH_TOK_TX},
    {"tqc", RICH_TOK_TQC},
    {"tqdec", RICH_TOK_TQDEC},
    {"tql", RICH_TOK_TQL},
    {"tqr", RICH_TOK_TQR},
    {"tlhyph", RICH_TOK_TLHYPH},
    {"tldot", RICH_TOK_TLDOT},
    {"tlul", RICH_TOK_TLUL},
    {"tlth", RICH_TOK_TLTH},
    {"tleq", RICH_TOK_TLEQ},
    {"footer", RICH_TOK_FOOTER},
    {"footerf", RICH_TOK_FOOTERF},
    {"footerl", RICH_TOK_FOOTERL},
    {"footerr", RICH_TOK_FOOTERR},
    {"header", RICH_TOK_HEADER},
    {"headerf", RICH_TOK_HEADERF},
    {"headerl", RICH_TOK_HEADERL},
    {"headerr", RICH_TOK_HEADERR},
    {"footnote", RICH_TOK_FOOTNOTE},
    {"trowd", RICH_TOK_TROWD},
    {"clbrdrt", RICH_TOK_CLBRDRT},
    {"clbrdrl", RICH_TOK_CLBRDRL},
    {"clbrdrb", RICH_TOK_CLBRDRB},
    {"clbrdrr", RICH_TOK_CLBRDRR},
    {"trql", RICH_TOK_TRQL},
    {"trqr", RICH_TOK_TRQR},
    {"trqc", RICH_TOK_TRQC},
    {"trleft", RICH_TOK_TRLEFT},
    {"clmgf", RICH_TOK_CLMGF},
    {"clmrg", RICH_TOK_CLMRG},
    {"cellx", RICH_TOK_CELLX},
    {"cell", RICH_TOK_CELL},
    {"row", RICH_TOK_ROW},
    {"intbl", RICH_TOK_INTBL},
    {"trgaph", RICH_TOK_TRGAPH},
    {"brdrs", RICH_TOK_BRDRS},
    {"brdrth", RICH_TOK_BRDRTH},
    {"brdrsh", RICH_TOK_BRDRSH},
    {"brdrdb", RICH_TOK_BRDRDB},
    {"brdrdot", RICH_TOK_BRDRDOT},
    {"brdrhair", RICH_TOK_BRDRHAIR},
    {"box", RICH_TOK_BOX},
    {"shading", RICH_TOK_SHADING},
    {"brdrl", RICH_TOK_BRDRL},
    {"brdrt", RICH_TOK_BRDRT},
    {"brdrr", RICH_TOK_BRDRR},
    {"brdrb", RICH_TOK_BRDRB},
    {"pict", RICH_TOK_PICT},
    {"macpict", RICH_TOK_MACPICT},
    {"wmetafile", RICH_TOK_WMETAFILE},
    {"wbitmap", RICH_TOK_WBITMAP},
    {"bin", RICH_TOK_BIN},
    {"picw", RICH_TOK_PICW},
    {"pich", RICH_TOK_PICH},
    {"picscaled", RICH_TOK_PICSCALED},
    {"pichgoal", RICH_TOK_PICHGOAL},
    {"picwgoal", RICH_TOK_PICWGOAL},
    {"field", RICH_TOK_FIELD},
    {"fldinst", RICH_TOK_FLDINST},
    {"date", RICH_TOK_DATE},
    {"time", RICH_TOK_TIME},
    {"object", RICH_TOK_OBJECT},
    {"brdrdash", RICH_TOK_BRDRDASH},
    {"additive", RICH_TOK_ADDITIVE},
    {"slmult", RICH_TOK_SLMULT},
    {"ftnalt", RICH_TOK_FTNALT},
    {"endnotes", RICH_TOK_ENDNOTES},
    {"colno", RICH_TOK_COLNO},
    {"colsr", RICH_TOK_COLSR},
    {"colw", RICH_TOK_COLW},
    {"super", RICH_TOK_SUPER},
    {"sub", RICH_TOK_SUB},
    {"nosupersub", RICH_TOK_NOSUPERSUB},
    {"absw", RICH_TOK_ABSW},
    {"absh", RICH_TOK_ABSH},
    {"phmrg", RICH_TOK_PHMRG},
    {"phpg", RICH_TOK_PHPG},
    {"phcol", RICH_TOK_PHCOL},
    {"pvmrg", RICH_TOK_PVMRG},
    {"pvpg", RICH_TOK_PVPG},
    {"pvpara", RICH_TOK_PVPARA},
    {"posx", RICH_TOK_POSX},
    {"posy", RICH_TOK_POSY},
    {"posnegx", RICH_TOK_POSNEGX},
    {"posnegy", RICH_TOK_POSNEGY},
    {"nowrap", RICH_TOK_NOWRAP},
    {"objw", RICH_TOK_OBJW},
    {"objh", RICH_TOK_OBJH},
    {"objemb", RICH_TOK_OBJEMB},
    {"objlink", RICH_TOK_OBJLINK},
    {"objautlink", RICH_TOK_OBJAUTLINK},
    {"objsub", RICH_TOK_OBJSUB},
    {"objpub", RICH_TOK_OBJPUB},
    {"objicemb", RICH_TOK_OBJICEMB},
    {"linkself", RICH_TOK_LINKSELF},
    {"objlock", RICH_TOK_OBJLOCK},
    {"objclass", RICH_TOK_OBJCLASS},
    {"objname", RICH_TOK_OBJNAME},
    {"objtime", RICH_TOK_OBJTIME},
    {"rsltpict", RICH_TOK_RSLTPICT},
    {"result", RICH_TOK_RESULT},
    {"fldrslt", RICH_TOK_FLDRSLT},
    {"pagebb", RICH_TOK_PAGEBB},
    // The character words: their tokens are the characters.
    {"lquote", RICH_CHAR_LQUOTE},
    {"rquote", RICH_CHAR_RQUOTE},
    {"ldblquote", RICH_CHAR_LDBLQUOTE},
    {"rdblquote", RICH_CHAR_RDBLQUOTE},
    {"bullet", RICH_CHAR_BULLET},
    {"endash", RICH_CHAR_ENDASH},
    {"emdash", RICH_CHAR_EMDASH},
    // Table of contents and index entries.
    {"tc", RICH_TOK_HIDDEN},
    {"tcn", RICH_TOK_HIDDEN},
    {"xe", RICH_TOK_HIDDEN},
};
constexpr int KEYWORD_COUNT = int(std::size(KEYWORDS));
static_assert(KEYWORD_COUNT == 188 + 3, "the reader knows 188 words and the three hidden destinations");

// A word with its length known, so that most comparisons stop there.
struct SortedKeyword {
  std::string_view name;
  int16_t token;
};

constexpr std::array<SortedKeyword, KEYWORD_COUNT> sortedKeywords() {
  std::array<SortedKeyword, KEYWORD_COUNT> sorted{};
  for (int i = 0; i < KEYWORD_COUNT; ++i) sorted[i] = {KEYWORDS[i].name, KEYWORDS[i].token};
  std::sort(sorted.begin(), sorted.end(),
            [](const SortedKeyword& a, const SortedKeyword& b) { return a.name < b.name; });
  return sorted;
}
constexpr std::array<SortedKeyword, KEYWORD_COUNT> SORTED = sortedKeywords();

constexpr bool namesDistinct() {
  for (int i = 1; i < KEYWORD_COUNT; ++i)
    if (SORTED[i - 1].name == SORTED[i].name) return false;
  return true;
}
static_assert(namesDistinct(), "a control word appears twice");

// Where the words of each first letter start in the sorted table; entry 26
// is the end.
constexpr std::array<int16_t, 27> letterStarts() {
  std::array<int16_t, 27> starts{};
  int at = 0;
  for (int letter = 0; letter < 26; ++letter) {
    starts[letter] = int16_t(at);
    while (at < KEYWORD_COUNT && SORTED[at].name[0] == 'a' + letter) ++at;
  }
  starts[26] = int16_t(at);
  return starts;
}
constexpr std::array<int16_t, 27> LETTER_STARTS = letterStarts();
static_assert(LETTER_STARTS[26] == KEYWORD_COUNT, "every word starts with a lower-case letter");

}  // namespace

int16_t richKeywordToken(const char* name, int length) {
  if (length <= 0 || name[0] < 'a' || name[0] > 'z') return RICH_TOK_UNKNOWN;
  int letter = name[0] - 'a';
  std::string_view word(name, size_t(length));
  for (int i = LETTER_STARTS[letter]; i < LETTER_STARTS[letter + 1]; ++i)
    if (word == SORTED[i].name) return SORTED[i].token;
  return RICH_TOK_UNKNOWN;
}
