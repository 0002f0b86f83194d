// Font tables: mapping document fonts onto a consumer's, and the Macintosh
// font numbers.
#include <cstring>

#include "framework/common/result.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/fonttable.h"
#include "framework/reader/stream.h"
#include "framework/reader/writer.h"
#include "reader_fixture.h"

namespace {

// Builds the payload of a font record: the id in two bytes, then the name with its terminating
// zero. Id 1 with "Arial" takes 2 + 5 + 1 = 8 bytes.
std::vector<uint8_t> idName(int16_t id, const char* name) {
  std::vector<uint8_t> d(2 + std::strlen(name) + 1);
  std::memcpy(d.data(), &id, 2);
  std::memcpy(d.data() + 2, name, std::strlen(name) + 1);
  return d;
}

// The answer is the consumer's font number, or 0 when no alias fits.
int16_t resolve(int16_t id) { return recPut(EMIT_FONT_CLASS, &id, nullptr); }
int16_t alias(int16_t id, const char* name) { return recPut(EMIT_FONT_ALIAS, idName(id, name).data(), nullptr); }

}  // namespace

class FontTest : public RecordTest {
 protected:
  // Reads font definitions back in collect mode, as a consumer does.
  void readBack(std::initializer_list<std::pair<int16_t, const char*>> fonts) {
    for (auto [id, name] : fonts) ASSERT_EQ(recPut(EMIT_FONT_DEF, idName(id, name).data(), nullptr), 0);
    recStreamEnd();
    int16_t record = 0;
    // The same spool is opened again, now with a place for the record. The writing stream has to
    // be ended first.
    ASSERT_EQ(recStreamInit(spool_, nullptr, &record), 0);
    std::vector<uint8_t> buffer(REC_READER_BUFFER);
    // Each call delivers one record. Reading a definition is what enters it into the font table;
    // writing it is not enough.
    for (size_t i = 0; i < fonts.size(); ++i) {
      // The length is passed by pointer, so it is set to the full buffer size again for each
      // record.
      int16_t length = REC_READER_BUFFER, code = 0;
      ASSERT_EQ(recStreamNext(buffer.data(), &length, &code), 0);
    }
  }
};

// Fonts 1 to 4 and 6 find an alias of their own kind. Font 5 has an unknown name and 99 was never
// defined, so both get the answer of font 1, which is 21. Font 1 is asked again at the end to show
// that the lookups between did not disturb it.
TEST_F(FontTest, DocumentFontsResolveToTheConsumersFonts) {
  readBack({{1, "Arial"},
            {2, "Tms Rmn"},
            {3, "Courier New"},
            {4, "Zapf Chancery"},
            {5, "Nothing Known"},
            {6, "times new roman"}});
  ASSERT_EQ(alias(21, "Helvetica"), 0);
  ASSERT_EQ(alias(20, "Times"), 0);
  ASSERT_EQ(alias(22, "Courier"), 0);
  struct Case {
    int16_t font;
    int16_t mapped;
  };
  for (Case c :
       {Case{1, 21}, Case{2, 20}, Case{3, 22}, Case{4, 20}, Case{5, 21}, Case{6, 20}, Case{99, 21}, Case{1, 21}}) {
    SCOPED_TRACE(c.font);
    EXPECT_EQ(resolve(c.font), c.mapped);
  }
  EXPECT_EQ(recStreamError(), 0);
}

// The definition is only written here, so the table is empty and even an alias of the same name
// gives 0.
TEST_F(FontTest, WithoutFontDefinitionsReadBackThereIsNothingToMap) {
  ASSERT_EQ(recPut(EMIT_FONT_DEF, idName(1, "Times").data(), nullptr), 0);
  ASSERT_EQ(alias(20, "Times"), 0);
  EXPECT_EQ(resolve(1), 0);
}

// Chicago has number 0 and Times 20, so they become ids 1 and 21. The shift keeps Chicago apart
// from the 0 that stands for no match.
TEST_F(FontTest, MacintoshFontsAreDefinedByNumberPlusOne) {
  ASSERT_EQ(macFontEmitAll(), 0);
  std::vector<std::string> lines = described();
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "REC_FONT_DEF id=1 name=\"Chicago\"");
  EXPECT_EQ(lines[9], "REC_FONT_DEF id=21 name=\"Times\"");
  EXPECT_EQ(lines[14], "REC_FONT_DEF id=35 name=\"New Century Schlbk\"");
}

// An unknown number gives an empty name. An unknown name gives -1, since 0 is a real font. Unlike
// the alias matching, this lookup depends on case, so "times" is not found.
TEST(MacFonts, NamesAndNumbers) {
  char name[32];
  macFontName(20, name);
  EXPECT_STREQ(name, "Times");
  macFontName(1, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(macFontId("Times"), 20);
  EXPECT_EQ(macFontId("times"), -1);
  EXPECT_EQ(macFontId("N Helvetica Narrow"), 15);
}

// The third argument is the answer for a first string that is a proper prefix of the second: "Tim"
// against "Times" gives 7, the reverse gives 0. Equal strings give 1 whatever was passed.
TEST(FontNames, CaseBlindComparisons) {
  struct Equal {
    const char* a;
    const char* b;
    int16_t prefix;
    int16_t result;
  };
  for (Equal c : {Equal{"Times", "tIMES", 0, 1}, Equal{"Tim", "Times", 7, 7}, Equal{"Times", "Tim", 7, 0},
                  Equal{"", "", 0, 1}, Equal{"", "x", 5, 5}, Equal{"Timez", "Times", 1, 0}}) {
    SCOPED_TRACE(std::string(c.a) + "/" + c.b);
    EXPECT_EQ(utilStrEqualNoCase(c.a, c.b, c.prefix), c.result);
  }
  struct Contains {
    const char* s;
    const char* t;
    int16_t result;
  };
  // "aab" with "ab" needs the search to start again at the second letter after the first attempt
  // fails halfway. An empty search string is found in any text.
  for (Contains c : {Contains{"Times New Roman", "new", 1}, Contains{"abc", "", 1}, Contains{"ab", "abc", 0},
                     Contains{"xAbC", "abc", 1}, Contains{"aab", "ab", 1}, Contains{"", "a", 0}}) {
    SCOPED_TRACE(std::string(c.s) + "/" + c.t);
    EXPECT_EQ(utilStrContainsNoCase(c.s, c.t), c.result);
  }
}

// A font that no alias names goes by its class, then by the class that one is similar to, until an
// alias fits or the chain ends in 0. WingDings goes from 17 to 8, so it finds an alias for Zapf
// Dingbats but none for Courier.
TEST_F(FontTest, SimilarClassesLeadToTheNearestAliasTheConsumerHas) {
  using Aliases = std::vector<std::pair<int16_t, const char*>>;
  struct Case {
    Aliases aliases;
    const char* font;
    int16_t mapped;
  };
  const Aliases helvetica{{21, "Helvetica"}};
  const Aliases times{{20, "Times"}};
  const Aliases courier{{22, "Courier"}};
  const Case cases[] = {
      {helvetica, "Helvetica Narrow", 21},    // a fragment of class 14, similar to 3
      {helvetica, "Geneva", 21},              // 4 -> 3
      {helvetica, "Avant Garde", 21},         // 11 -> 3
      {helvetica, "Script", 21},              // 15 -> 3
      {times, "Zapf Chancery", 20},           // 9 -> 1
      {times, "New Century Schoolbook", 20},  // 13 -> 1
      {times, "Schoolbook", 20},              // a fragment of 13
      {times, "New York", 0},                 // 2 is similar to nothing
      {courier, "Monaco", 22},                // 6 -> 5
      {courier, "Symbol", 22},                // 7 -> 5
      {courier, "Modern", 22},                // 5 itself
      {courier, "WingDings", 0},              // 17 -> 8 -> nothing
      {Aliases{{14, "Zapf Dingbats"}}, "WingDings", 14},
      // An alias that names the font itself wins over any class.
      {Aliases{{21, "Helvetica"}, {30, "Arial"}}, "Arial", 30},
      {Aliases{{21, "Helvetica"}, {30, "Arial"}}, "Arial Narrow", 30},
      // Mapping a class goes by the alias's own class, found when it was added.
      {Aliases{{40, "Swiss"}}, "Arial", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    // Aliases and answers last as long as the stream, so each case needs a new one.
    restart();
    // Font 1 matches nothing, so that no fallback onto it can pass for a match.
    readBack({{1, "Unknown Face"}, {2, c.font}});
    for (auto [id, name] : c.aliases) ASSERT_EQ(alias(id, name), 0);
    EXPECT_EQ(resolve(2), c.mapped);
  }
}

// The first lookup settles the answer, so a consumer has to register all its aliases before it
// asks for a font.
TEST_F(FontTest, AResolvedFontKeepsItsAnswer) {
  readBack({{1, "Arial"}});
  ASSERT_EQ(alias(21, "Helvetica"), 0);
  EXPECT_EQ(resolve(1), 21);
  // A better alias registered later does not change an answer given.
  ASSERT_EQ(alias(30, "Arial"), 0);
  EXPECT_EQ(resolve(1), 21);
}

// Aliases use the same number plus one as the definitions do, which is why the answers are one
// above the Macintosh numbers.
TEST_F(FontTest, MacintoshAliasesServeTheDocumentsFonts) {
  readBack({{1, "Helvetica"}, {2, "Arial"}, {3, "Courier New"}});
  ASSERT_EQ(macFontEmitAliases("Times"), 0);
  EXPECT_EQ(resolve(1), 22);  // Helvetica is Macintosh font 21
  EXPECT_EQ(resolve(2), 22);  // Arial is like Helvetica
  EXPECT_EQ(resolve(3), 23);  // Courier is Macintosh font 22
  // Aliases write nothing into the file.
  EXPECT_EQ(recStreamError(), 0);
}

// The mapping follows these links until it reaches 0, so a cycle in the table would keep it from
// ending.
TEST(FontClasses, EverySimilarClassChainEndsWithoutACycle) {
  constexpr int classes = 17;
  for (const FontClassEntry& start : FONT_CLASS_TABLE) {
    SCOPED_TRACE(start.name);
    // An entry with id 0 is a name fragment without a class of its own. Its value names the class
    // it belongs to, and the walk begins there.
    int16_t cls = start.id != 0 ? start.id : start.value;
    int steps = 0;
    while (cls != 0) {
      ASSERT_LE(cls, classes);
      // A chain without repeats visits each of the 17 classes at most once, so an eighteenth step
      // proves a cycle.
      ASSERT_LE(++steps, classes) << "cycle";
      const FontClassEntry* entry = nullptr;
      for (const FontClassEntry& e : FONT_CLASS_TABLE)
        if (e.id == cls) {
          // The first entry with the id supplies the link; further names of the same class are
          // passed over.
          entry = &e;
          break;
        }
      ASSERT_NE(entry, nullptr) << "class " << cls << " has no entry";
      cls = entry->value;
    }
  }
}
