// The style sheet: records built along based-on chains, the order of the
// style groups, and the differences each group carries, which are the
// interpreter's and the difference emission's results as codes.
#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "w6_harness.h"

namespace {

// Tests fill a style sheet, convert a document that carries it and read the style groups out of
// the record lines. derived() adds a paragraph style and returns a reference to it, so a test can
// change its base or name on the spot. order() gives the ids in the order they were written, and
// changes() the recorded differences of one style against its base. The difference tests stack two
// styles, so that the second is compared with the first and not with Normal.
class W6StylesTest : public W6Test {
 protected:
  W6Result run(W6File& f) {
    // A document without text gets one minimal paragraph. This is why the file is taken by
    // non-const reference.
    if (f.text.empty()) f.text = "x\r";
    W6Result r = convert(f);
    EXPECT_EQ(r.result, 0);
    return r;
  }
  // The style definitions in the order of their groups.
  static std::vector<std::string> order(const W6Result& r) {
    std::vector<std::string> ids;
    // 17 is the length of "REC_STYLE_DEF id="; the id runs from there to the next space.
    for (const std::string& l : linesWith(r, "REC_STYLE_DEF id=")) ids.push_back(l.substr(17, l.find(' ', 17) - 17));
    return ids;
  }
  // A paragraph style based on Normal with these exceptions.
  static W6Style& derived(W6File& f, int16_t istd, const W6Bytes& papx, const W6Bytes& chpx = {}) {
    W6Style& s = f.style(istd);
    s.name = "Style " + std::to_string(istd);
    // 0 is Normal's index. Tests that need another base overwrite this after the call.
    s.basedOn = 0;
    s.papx = papx;
    s.chpx = chpx;
    return s;
  }
  // The changes a style group records, without its definition line.
  static std::vector<std::string> changes(const W6Result& r, int id) {
    std::vector<std::string> g = styleGroup(r, id);
    std::vector<std::string> out;
    for (const std::string& l : g)
      if (l.rfind("REC_STYLE_CHANGE ", 0) == 0) out.push_back(l.substr(17));
    return out;
  }
};

TEST_F(W6StylesTest, NormalAndTheDefaultFontGiveThreeGroupsInOrder) {
  W6File f;
  W6Result r = run(f);
  // 4095 comes first because Normal is written as based on it, and a base has to be known before a
  // style refers to it.
  EXPECT_EQ(order(r), (std::vector<std::string>{"4095", "0", "10"}));
  EXPECT_EQ(styleGroup(r, 4095)[0], "REC_STYLE_DEF id=4095 kind=2 based=0 flags=0x0000 name=\"Word4095Null\"");
  EXPECT_EQ(styleGroup(r, 0)[0], "REC_STYLE_DEF id=0 kind=2 based=4095 flags=0x4000 name=\"Normal\"");
  EXPECT_EQ(styleGroup(r, 10)[0], "REC_STYLE_DEF id=10 kind=1 based=0 flags=0x0000 name=\"Default Paragraph Font\"");
  // Normal's 12 points against the null style's 10.
  EXPECT_EQ(changes(r, 0), (std::vector<std::string>{"EMIT_TABS_CLEAR", "EMIT_SIZE 240"}));
}

TEST_F(W6StylesTest, AStyleComesAfterItsBaseWhateverTheirIndexes) {
  W6File f;
  // 12 names a base with a higher index, so writing the styles in index order would put it before
  // its base.
  derived(f, 12, sprm16(17, 100)).basedOn = 14;
  derived(f, 14, sprm16(16, 50));
  W6Result r = run(f);
  EXPECT_EQ(order(r), (std::vector<std::string>{"4095", "0", "10", "14", "12"}));
  // 12 holds 14's right indent and differs from it by its left indent only.
  EXPECT_EQ(changes(r, 12),
            (std::vector<std::string>{"EMIT_LEFT_INDENT 100", "EMIT_FIRST_INDENT 100", "EMIT_TABS_CLEAR"}));
}

TEST_F(W6StylesTest, ALeftIndentAloneSendsTheIndentsAndTheTabsClear) {
  W6File f;
  derived(f, 11, sprm16(17, 720));
  W6Result r = run(f);
  // The first line's indent is sent as a position of its own, the left indent plus the offset: 720
  // + 0. Changing the left indent therefore moves both.
  EXPECT_EQ(changes(r, 11),
            (std::vector<std::string>{"EMIT_LEFT_INDENT 720", "EMIT_FIRST_INDENT 720", "EMIT_TABS_CLEAR"}));
}

TEST_F(W6StylesTest, NamesOf63CharactersStayWholeAndLongerOnesAreCut) {
  W6File f;
  derived(f, 11, {}).name = std::string(63, 'a');
  derived(f, 12, {}).name = std::string(70, 'b');
  W6Result r = run(f);
  // The closing quote is part of the search, so a name that is longer or shorter by one character
  // does not match.
  EXPECT_NE(styleGroup(r, 11)[0].find("name=\"" + std::string(63, 'a') + "\""), std::string::npos);
  EXPECT_NE(styleGroup(r, 12)[0].find("name=\"" + std::string(63, 'b') + "\""), std::string::npos);
}

TEST_F(W6StylesTest, AnEmptyEntryGetsNoGroup) {
  W6File f;
  derived(f, 13, {});  // 11 and 12 are empty entries
  W6Result r = run(f);
  EXPECT_EQ(order(r), (std::vector<std::string>{"4095", "0", "10", "13"}));
}

TEST_F(W6StylesTest, BasedOnChainsThatLoopEndAndEveryStyleIsEmittedOnce) {
  W6File f;
  // 11 and 12 form a loop of two, 13 a loop of one.
  derived(f, 11, sprm16(17, 100)).basedOn = 12;
  derived(f, 12, sprm16(16, 200)).basedOn = 11;
  derived(f, 13, sprm(5, {1})).basedOn = 13;
  W6Result r = run(f);
  std::vector<std::string> ids = order(r);
  // The null style, Normal, the default font and the three looping ones. Which of 11 and 12 comes
  // first is left open, as neither can follow its base strictly.
  EXPECT_EQ(ids.size(), 6u);
  for (const char* id : {"11", "12", "13"}) EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
}

TEST_F(W6StylesTest, ABaseOutsideTheSheetIsTheFirstEntry) {
  W6File f;
  derived(f, 11, sprm16(17, 100)).basedOn = 900;
  W6Result r = run(f);
  // The definition line repeats the number from the sheet, 900, even though no such entry exists.
  EXPECT_EQ(styleGroup(r, 11)[0], "REC_STYLE_DEF id=11 kind=2 based=900 flags=0x4000 name=\"Style 11\"");
}

struct DiffCase {
  const char* name;
  W6Bytes basePapx, baseChpx;  // style 11, based on Normal
  W6Bytes papx, chpx;          // style 12, based on 11
  // In the order they are sent: indents, alignment and spacing, then the tabs clear, then new tab
  // stops and character changes.
  std::vector<std::string> changes;
};

class W6DiffTest : public W6StylesTest, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(W6DiffTest, SendsOnlyWhatChanged) {
  W6File f;
  derived(f, 11, GetParam().basePapx, GetParam().baseChpx);
  // 12 starts from what 11 ends up with, so a toggle such as 0x81 is resolved against 11's bold.
  derived(f, 12, GetParam().papx, GetParam().chpx).basedOn = 11;
  W6Result r = run(f);
  // The whole list is compared, order included. Order matters for underlines: the bits switched
  // off, 49180 = 0xC01C, include the 8 that is switched on afterwards, so the reverse order would
  // lose the underline.
  EXPECT_EQ(changes(r, 12), GetParam().changes);
}

// Stands in each expected list below, even where no tab changed.
const std::string CLEAR = "EMIT_TABS_CLEAR";

// Some values are converted on the way. Alignment goes up by one, 1 to 2 and 3 to 4. 0xFED4 is
// -300, and a negative spacing is an exact height of 300; 360 with the multiple flag is 360 / 240
// = 1.5 lines, sent as 1500. Sizes go from half points to twentieths of a point, 28 to 280. A tab
// descriptor has its kind in the low three bits and its leader above: 0x19 is kind 1, sent as 2,
// with leader 3, sent as 95, an underscore. The fourth stop, 2880 with kind 4, is not sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, W6DiffTest,
    ::testing::Values(
        DiffCase{"Centred", {}, {}, sprm(5, {1}), {}, {"EMIT_ALIGN 2", CLEAR}},
        DiffCase{"Justified", {}, {}, sprm(5, {3}), {}, {"EMIT_ALIGN 4", CLEAR}},
        DiffCase{"ExactLineHeight", {}, {}, sprm(20, {0xD4, 0xFE, 0, 0}), {}, {"EMIT_LINE_HEIGHT 300", CLEAR}},
        // clang-format off
        DiffCase{"OneAndAHalfLines", {}, {}, sprm(20, {0x68, 0x01, 1, 0}), {}, {"EMIT_LINE_HEIGHT 0", "EMIT_LINE_SPACING 1500", CLEAR}},
        DiffCase{"SpaceAround", {}, {}, sprm16(21, 120) + sprm16(22, 60), {}, {"EMIT_SPACE_BEFORE 120", "EMIT_SPACE_AFTER 60", CLEAR}},
        // clang-format on
        DiffCase{"FirstLineOnly", {}, {}, sprm16(19, -360), {}, {"EMIT_FIRST_INDENT -360", CLEAR}},
        DiffCase{"Borders",
                 {},
                 {},
                 sprm16(38, 0x08) + sprm16(39, 0x0B) + sprm16(40, 0x10) + sprm16(41, 0x18),
                 {},
                 {"EMIT_BORDERS 1/6/5/2 sides=0xF shading=0", CLEAR}},
        DiffCase{"TabsByKindAndLeader",
                 {},
                 {},
                 sprm(15, {14, 0, 4, 0xD0, 0x02, 0xA0, 0x05, 0x70, 0x08, 0x40, 0x0B, 0x08, 0x19, 0x3B, 0x04}),
                 {},
                 {CLEAR, "EMIT_TAB_SET 720/1/0/46", "EMIT_TAB_SET 1440/2/0/95", "EMIT_TAB_SET 2160/4/0/45"}},
        DiffCase{"BoldOn", {}, {}, {}, sprm(85, {1}), {CLEAR, "EMIT_ATTR_ON 1"}},
        DiffCase{"InverseOfABoldBaseClearsBold", {}, sprm(85, {1}), {}, sprm(85, {0x81}), {CLEAR, "EMIT_ATTR_OFF 1"}},
        DiffCase{"FontAndSize", {}, {}, {}, sprm16(93, 2) + sprm16(99, 28), {CLEAR, "EMIT_FONT 5", "EMIT_SIZE 280"}},
        DiffCase{"SubscriptToSuperscript",
                 {},
                 sprm(104, {2}),
                 {},
                 sprm(104, {1}),
                 {CLEAR, "EMIT_ATTR_OFF 512", "EMIT_ATTR_ON 256"}},
        DiffCase{"RaisedPosition", {}, {}, {}, sprm16(101, 6), {CLEAR, "EMIT_ATTR_ON 256", "EMIT_ATTR_OFF 512"}},
        DiffCase{"DoubleUnderline", {}, {}, {}, sprm(94, {3}), {CLEAR, "EMIT_ATTR_OFF 49180", "EMIT_ATTR_ON 8"}},
        DiffCase{"Condensed", {}, {}, {}, sprm16(96, -10), {CLEAR, "EMIT_ATTR_ON 131072"}},
        DiffCase{"Red", {}, {}, {}, sprm(98, {6}), {CLEAR, "EMIT_COLOR 16711680"}},
        DiffCase{"ColourPastTheTable", {}, {}, {}, sprm(98, {20}), {CLEAR}},
        DiffCase{"ShadowIsNotSent", {}, {}, {}, sprm(89, {1}), {CLEAR}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(W6StylesTest, AStyleSheetWithoutStylesStillNamesNormal) {
  W6File f;
  f.writeStyles = false;
  W6Result r = run(f);
  EXPECT_EQ(order(r), (std::vector<std::string>{"4095", "0"}));
  // No size change here, unlike Normal read from a sheet: without one it has the null style's
  // size.
  EXPECT_EQ(changes(r, 0), (std::vector<std::string>{CLEAR}));
}

// The style sheet's header, counts, names and exceptions are bounded by its
// own length.
struct SheetDamage {
  const char* name;
  size_t at;  // offset in the style sheet
  uint16_t value;
};

class W6SheetDamageTest : public W6StylesTest, public ::testing::WithParamInterface<SheetDamage> {};

TEST_P(W6SheetDamageTest, ConvertsWithoutReadingPastTheSheet) {
  W6File f;
  f.text = "x\r";
  derived(f, 11, sprm16(17, 720), sprm(85, {1})).name = "Eleven";
  W6Bytes s = f.stream();
  // The stream holds the style sheet's offset at 0x60. It is read back from the finished stream so
  // that the damage lands in the sheet wherever the sheet was placed.
  uint32_t fc = le32(s.data() + 0x60);
  putLe16(s.data() + fc + GetParam().at, GetParam().value);
  W6Result r = convertBytes(w6CompoundFile({{"WordDocument", s}}, {}, host("damaged.doc")));
  EXPECT_EQ(r.result, 0);
  // A result of 0 could still hide a conversion that stopped early; the closing document group
  // shows that it reached the end.
  EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
}

// The first entry begins at 16 with its own length word. Its name comes after that word and 8 more
// bytes, hence 16 + 2 + 8. The four cases enlarge a length or a count at each level, from the
// header down to the name, so each level's bound is tried by itself.
INSTANTIATE_TEST_SUITE_P(Cases, W6SheetDamageTest,
                         ::testing::Values(SheetDamage{"HeaderLongerThanTheSheet", 0, 0xFFFF},
                                           SheetDamage{"CountOfThousands", 2, 0x4000},
                                           SheetDamage{"EntryLongerThanTheSheet", 16, 0x7000},
                                           SheetDamage{"NameLongerThanItsEntry", 16 + 2 + 8, 0xFFFF}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
