// The document loop: text classes, single-byte codes, fixed-length codes,
// attributes and when a convert command returns.
#include "wp6_harness.h"

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"

namespace {

// The tests write text and codes into a small document, convert it and compare the text, the order
// of the records and the properties in force at a given word. They also count the convert
// commands, since a command returns after a paragraph. The progress tests at the end run the whole
// conversion with a status callback, to check the percentages it gets and that its error code
// stops the run.
class DocumentTest : public Wp6Test {};

TEST_F(DocumentTest, OneParagraphIsOneConvertWithTheGroupEnd) {
  Wp6File f;
  f.doc.text("Hello world").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "Hello world\n");
  EXPECT_EQ(c.converts, 1);
  EXPECT_EQ(shape(c.records).substr(0, 2), "{0");
  // The group opened by the first record is closed in the same convert, because nothing follows
  // the only paragraph.
  EXPECT_EQ(c.records.records.back().code, REC_GROUP_END);
}

TEST_F(DocumentTest, TwoParagraphsNeedTwoConverts) {
  Wp6File f;
  f.doc.text("One").hardReturn().text("Two").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "One\nTwo\n");
  EXPECT_EQ(c.converts, 2);
}

TEST_F(DocumentTest, LeadingHardReturnMakesAnEmptyParagraph) {
  Wp6File f;
  f.doc.hardReturn().text("A").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Even an empty paragraph carries its paragraph and character properties and a carriage return.
  EXPECT_NE(shape(c.records).find("( P C T:\r )"), std::string::npos) << shape(c.records);
  EXPECT_EQ(c.text, "\nA\n");
}

TEST_F(DocumentTest, IgnoredTextProducesNothing) {
  Wp6File f;
  // The hard return between the two toggles is dropped along with the text, so "Kept " and "again"
  // join in one paragraph.
  f.doc.text("Kept ").ignore(0).text("dropped").hardReturn().ignore(1).text("again").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "Kept again\n");
}

TEST_F(DocumentTest, IgnoredTextAloneBeginsNoParagraph) {
  Wp6File f;
  f.doc.ignore(0).text("gone").hardReturn().ignore(1).text("X").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "X\n");
  // Dropped text and its hard return must not open a paragraph, so only the one holding "X" has
  // properties.
  EXPECT_EQ(recordsOf(c.records, REC_PARA_PROPS).size(), 1u);
}

struct CharCase {
  const char* name;
  Bytes codes;
  std::string expected;
};

class CharacterTest : public Wp6Test, public ::testing::WithParamInterface<CharCase> {};

TEST_P(CharacterTest, ComesOutAs) {
  Wp6File f;
  f.doc.raw(GetParam().codes).hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The carriage return comes from the hard return added after the case's codes, so the cases
  // leave it out of their expected text.
  EXPECT_EQ(allText(c.records), GetParam().expected + "\r");
}

// Where an expected string is split, as in "a\xDF" "b", the break ends the hex escape, which would
// otherwise take the "b" as a further digit. In the skipped group the size 10 counts all its
// bytes, from the first 0xEF to the last.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterTest,
    ::testing::Values(
        // 0x20 is the default international character at index 0x20, not a space.
        CharCase{"LowCharacter20",
                 {'a', 0x20, 'b'},
                 "a\xDF"
                 "b"},
        CharCase{"LowCharacter01", {0x01}, "\xE5"}, CharCase{"LowCharacter00Unmapped", {0x00}, "_"},
        CharCase{"SpaceCodes", {'a', 0x80, 'b', 0x81, 'c', 0xCE, 'd', 0xCF, 'e'}, "a b c d e"},
        CharCase{"HardHyphen", {'a', 0x84, 'b'}, "a-b"},
        CharCase{"NothingCodes", {'a', 0x82, 0x83, 0xBC, 0x88, 0x89, 'b'}, "ab"},
        // Set 0 is the number itself; set 1 and set 4 are indexed by number + 1.
        CharCase{"ExtendedSet0", {0xF0, 'Q', 0, 0xF0}, "Q"}, CharCase{"ExtendedSet1", {0xF0, 23, 1, 0xF0}, "\xDF"},
        CharCase{"ExtendedSet4Number0", {0xF0, 0, 4, 0xF0}, "\x95"}, CharCase{"ExtendedSet2", {0xF0, 5, 2, 0xF0}, "_"},
        CharCase{"FixedCodesSkipped", {'a', 0xF4, 1, 0xF4, 0xF9, 1, 2, 3, 0xF9, 0xFF, 'b'}, "ab"},
        CharCase{"UnhandledGroupSkippedBySize", {'a', 0xEF, 0, 10, 0, 0, 0, 0, 10, 0, 0xEF, 'b'}, "ab"},
        CharCase{"IgnoreToggleOfOtherTypeKeepsText", {'a', 0xF1, 2, 0, 0, 0xF1, 'b'}, "ab"}),
    [](const ::testing::TestParamInfo<CharCase>& p) { return std::string(p.param.name); });

TEST_F(DocumentTest, LastByteHardReturnEndsTheDocumentInTheSameConvert) {
  Wp6File f;
  f.doc.text("End").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.converts, 1);
}

TEST_F(DocumentTest, TextWithoutHardReturnStillEndsItsParagraph) {
  Wp6File f;
  f.doc.text("Tail");
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The end of the document closes the open paragraph, which supplies the carriage return that the
  // text lacks.
  EXPECT_EQ(allText(c.records), "Tail\r");
  EXPECT_EQ(c.text, "Tail\n");
}

TEST_F(DocumentTest, BoldAndItalicRuns) {
  Wp6File f;
  f.doc.text("plain ")
      .attributeOn(12)
      .text("bold ")
      .attributeOn(8)
      .text("both")
      .attributeOff(12)
      .text(" italic")
      .attributeOff(8)
      .text(" end")
      .hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(charPropsAt(c.records, "plain").attributes, 0u);
  EXPECT_EQ(charPropsAt(c.records, "bold").attributes, ATTR_BOLD);
  EXPECT_EQ(charPropsAt(c.records, "both").attributes, ATTR_BOLD | ATTR_ITALIC);
  // Bold is switched off inside the italic run, so this checks that an off code clears its own bit
  // and leaves the other.
  EXPECT_EQ(charPropsAt(c.records, "italic").attributes, ATTR_ITALIC);
  EXPECT_EQ(charPropsAt(c.records, "end").attributes, 0u);
}

TEST_F(DocumentTest, AttributeNumbersMapToTheirBits) {
  const struct {
    int number;
    uint32_t bit;
  } cases[] = {{5, ATTR_SUPERSCRIPT},    {6, ATTR_SUBSCRIPT},  {7, ATTR_OUTLINE},           {8, ATTR_ITALIC},
               {9, ATTR_SHADOW},         {10, ATTR_REDLINE},   {11, ATTR_DOUBLE_UNDERLINE}, {12, ATTR_BOLD},
               {13, ATTR_STRIKETHROUGH}, {14, ATTR_UNDERLINE}, {15, ATTR_SMALL_CAPS}};
  // A new file for each number keeps an attribute that failed to switch off from spoiling the
  // cases after it.
  for (const auto& k : cases) {
    Wp6File f;
    f.doc.attributeOn(k.number).text("x").attributeOff(k.number).text("y").hardReturn();
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(charPropsAt(c.records, "x").attributes, k.bit) << k.number;
    EXPECT_EQ(charPropsAt(c.records, "y").attributes, 0u) << k.number;
  }
}

TEST_F(DocumentTest, SizeAttributesScaleTheFontSize) {
  const struct {
    int number;
    // The sizes are multiples of the default 240: 2, 1.5, 1.2, 0.8 and 0.6 for numbers 0 to 4,
    // while number 16 leaves it as it is.
    int16_t size;
  } cases[] = {{0, 480}, {1, 360}, {2, 288}, {3, 192}, {4, 144}, {16, 240}};
  for (const auto& k : cases) {
    Wp6File f;
    f.doc.attributeOn(k.number).text("x").attributeOff(k.number).text("y").hardReturn();
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(charPropsAt(c.records, "x").size, k.size) << k.number;
    EXPECT_EQ(charPropsAt(c.records, "y").size, 240) << k.number;
  }
}

TEST_F(DocumentTest, LargeOffClearsTheBaseSizeForLaterParagraphs) {
  Wp6File f;
  // The off code stands after the hard return, between the paragraphs. If it reached only the
  // current size and not the base one, "small" could begin at 288.
  f.doc.attributeOn(2).text("big").hardReturn().attributeOff(2).text("small").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(charPropsAt(c.records, "big").size, 288);
  EXPECT_EQ(charPropsAt(c.records, "small").size, 240);
}

TEST_F(DocumentTest, PropertiesGoOutBeforeTheFirstCharacterNotAtTheCode) {
  Wp6File f;
  f.doc.text("a").attributeOn(12).attributeOff(12).text("b").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Bold switched on and off again between two characters changes nothing.
  EXPECT_EQ(recordsOf(c.records, REC_TEXT).size(), 1u) << shape(c.records);
}

}  // namespace

namespace {

// The callback is a plain function with no place for the test's own data, so the percentages and
// the cancel point are kept in globals.
std::vector<int16_t> gPercents;
int16_t gCancelAt = -1;

int16_t status(ConversionBlock*, int16_t percent) {
  gPercents.push_back(percent);
  // A negative cancel point means never; otherwise the first percentage at or above it returns the
  // error.
  return gCancelAt >= 0 && percent >= gCancelAt ? ERR_CANCELLED : 0;
}

class ProgressTest : public Wp6Test {
 protected:
  int16_t run(const Bytes& file) {
    writeHost("p.wpd", file);
    ConversionBlock block = {};
    block.statusProc = status;
    block.inputPath = "D:\\p.wpd";
    block.outputPath = "D:\\p.rec";
    // The list is shared between tests, so each run starts it afresh.
    gPercents.clear();
    return rdrConvert(fmtDispatch, &block);
  }
  static Bytes manyParagraphs() {
    Wp6File f;
    for (int i = 0; i < 40; ++i) f.doc.text("Paragraph number " + std::to_string(i)).hardReturn();
    return f.build();
  }
};

TEST_F(ProgressTest, HalfOfTheReadersPercentageRisingToTheEnd) {
  gCancelAt = -1;
  ASSERT_EQ(run(manyParagraphs()), 0);
  // With 40 paragraphs this asks for about one report per paragraph at the least.
  ASSERT_GE(gPercents.size(), 40u);
  EXPECT_EQ(gPercents.front(), 0);
  // Equal neighbours are allowed, since short paragraphs may not move a whole percent; a fall is
  // not.
  for (size_t i = 1; i < gPercents.size(); ++i) EXPECT_GE(gPercents[i], gPercents[i - 1]);
  // The reader's own 100 percent is reported as 50, so the last report must come close to that and
  // not pass it.
  EXPECT_GE(gPercents.back(), 45);
  EXPECT_LE(gPercents.back(), 50);
}

TEST_F(ProgressTest, ACancelEndsTheConversion) {
  gCancelAt = 20;
  EXPECT_EQ(run(manyParagraphs()), ERR_CANCELLED);
  // Put back so that a later test is not cancelled. The check above is an EXPECT, so this line is
  // reached even when it fails.
  gCancelAt = -1;
}

}  // namespace
