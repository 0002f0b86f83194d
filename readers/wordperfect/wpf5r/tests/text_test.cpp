// The document loop and the text run, the property state and character
// output: what each code puts out, and when.
#include "framework/common/chrset.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"
#include "wp5_harness.h"

namespace {

class Wp5TextTest : public Wp5Test {};

TEST_F(Wp5TextTest, EachParagraphIsOneConvertCommandTheLastWithTheEnd) {
  Wp5Conversion c = convertCodes(Wp5Codes().text("AB").hardReturn().text("C").hardReturn());
  ASSERT_EQ(c.result, 0);
  // In this notation parentheses enclose a paragraph, quotes a run of text, and the bar is the
  // paragraph's closing return.
  EXPECT_EQ(wp5Body(c.records), "( 'AB|' ) ( 'C|' )");
  // Two paragraphs take two commands and not three: the command that reads the last paragraph also
  // reports the end of the document.
  EXPECT_EQ(c.converts, 2);
  EXPECT_EQ(convertCodes(Wp5Codes().text("one").hardReturn()).converts, 1);
}

TEST_F(Wp5TextTest, AnEmptyDocumentAreaEndsAtTheFirstCommand) {
  // No codes at all: the one command has no paragraph to put out, yet it must still succeed and
  // report the end.
  Wp5Conversion c = convertCodes(Wp5Codes());
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(wp5Body(c.records), "");
  EXPECT_EQ(c.converts, 1);
  // The progress has no area to measure: it is done, not a division by 0.
  ASSERT_FALSE(c.progress.empty());
  EXPECT_EQ(c.progress.back(), 100);
}

TEST_F(Wp5TextTest, SingleByteCodes) {
  const struct {
    const char* what;
    Wp5Codes codes;
    // A body without a bar has no hard return at its end; the end of the document closes that
    // paragraph without adding one.
    const char* body;
  } cases[] = {
      {"soft return", Wp5Codes().text("a").softReturn().text("b").hardReturn(), "( 'a b|' )"},
      {"soft page", Wp5Codes().text("a").raw({0x0B}).text("b").hardReturn(), "( 'a b|' )"},
      {"hard page", Wp5Codes().text("a").raw({0x0C}).text("b").hardReturn(), "( 'a' PAGE_BREAK ) ( 'b|' )"},
      {"hard return and soft page", Wp5Codes().text("a").raw({0x8C}).text("b"), "( 'a|' ) ( 'b' )"},
      {"hard return in a column", Wp5Codes().text("a").raw({0x90}).text("b"), "( 'a|' ) ( 'b' )"},
      {"tab", Wp5Codes().text("a").raw({0x09}).text("b"), "( 'a\tb' )"},
      {"hyphens", Wp5Codes().text("a").raw({0xA9, 0xAA, 0xAB}).text("b"), "( 'a---b' )"},
      {"soft hyphens", Wp5Codes().text("a").raw({0xAC, 0xAD, 0xAE}).text("b"), "( 'ab' )"},
      {"ignored", Wp5Codes().text("a").raw({0x7F, 0x01, 0xC8, 0xCF, 0x8A, 0x9A}).text("b"), "( 'ab' )"},
      {"page number", Wp5Codes().raw({0x02}).text("b"), "FIELD ( 'b' )"},
  };
  for (const auto& k : cases) {
    // Each case is a conversion of its own, so no state is carried from one code to the next. The
    // label in the message tells which case failed.
    Wp5Conversion c = convertCodes(k.codes);
    ASSERT_EQ(c.result, 0) << k.what;
    EXPECT_EQ(wp5Body(c.records), k.body) << k.what;
  }
}

TEST_F(Wp5TextTest, AHardSpaceIsTheWindowsNoBreakSpace) {
  Wp5Conversion c = convertCodes(Wp5Codes().text("a").raw({0xA0}).text("b"));
  // The literal is in two pieces because a hex escape takes as many hex digits as follow, and the
  // b would be read as part of it.
  EXPECT_EQ(wp5AllText(c.records),
            "a\xA0"
            "b");
}

TEST_F(Wp5TextTest, ExtendedCharactersByTheirSet) {
  Wp5Conversion c =
      convertCodes(Wp5Codes().extended('Q', 0).extended(0x29, 1).extended(0x2B, 4).extended(5, 10).hardReturn());
  std::string expected = "Q";
  // Character numbers count from 0 in the file but from 1 in the translation table, hence the + 1.
  expected += static_cast<char>(chrTranslate(0x29 + 1, CHRSET_WP_SET1));
  uint16_t typographic = chrTranslate(0x2B + 1, CHRSET_WP_SET4);
  // The output has one byte per character. A character with no translation (0), or one above 0xFF,
  // is expected as an underscore, as is the character of set 10 below.
  expected += typographic == 0 || typographic > 0xFF ? '_' : static_cast<char>(typographic);
  expected += "_\r";
  EXPECT_EQ(wp5AllText(c.records), expected);
  // The expected text comes from the same table the reader may use, so a wrong table could agree
  // with itself. This fixed value guards against that.
  EXPECT_EQ(static_cast<uint8_t>(expected[1]), 0xE9);  // e acute
}

TEST_F(Wp5TextTest, BoldOnGoesOutAtOnceAndBeforeTheNextCharacter) {
  Wp5Conversion c = convertCodes(Wp5Codes().text("a").attributeOn(12).text("b").attributeOff(12).text("c"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "b", REC_CHAR_PROPS).attributes, ATTR_BOLD);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "c", REC_CHAR_PROPS).attributes, 0u);
  // An attribute change splits the text into runs but does not end the paragraph, so all three
  // runs stay within one pair of parentheses.
  EXPECT_EQ(wp5Body(c.records), "( 'a' 'b' 'c' )");
}

TEST_F(Wp5TextTest, SizeAttributesScaleTheFontAndEndInBothSets) {
  // clang-format off
  Wp5Conversion c = convertCodes(Wp5Codes().attributeOn(2).text("large").attributeOff(2).text("plain")
                                     .attributeOn(0).attributeOn(4).text("extra").hardReturn());
  // clang-format on
  EXPECT_EQ(inForceAt<CharProps>(c.records, "large", REC_CHAR_PROPS).size, 288);
  // Switching the attribute off brings back the base size exactly, so the scaled size must not
  // replace the base.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "plain", REC_CHAR_PROPS).size, 240);
  // With attributes 0 and 4 both on, the size is 480, twice the base.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "extra", REC_CHAR_PROPS).size, 480);
}

TEST_F(Wp5TextTest, UnderlineTakesTheKindOfTheSetGroup) {
  // clang-format off
  Wp5Conversion c = convertCodes(Wp5Codes().underlineKind(false).attributeOn(14).text("words")
                                     .attributeOff(14).underlineKind(true).attributeOn(14).text("line"));
  // clang-format on
  EXPECT_EQ(inForceAt<CharProps>(c.records, "words", REC_CHAR_PROPS).attributes, ATTR_WORD_UNDERLINE);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "line", REC_CHAR_PROPS).attributes, ATTR_UNDERLINE);
}

TEST_F(Wp5TextTest, AParagraphOfOnlyAHardReturnLeavesItsChangesToTheNext) {
  Wp5Conversion c = convertCodes(Wp5Codes().justification(2).hardReturn().text("centred").hardReturn());
  auto paras = recordsWithCode(c.records, REC_PARA_PROPS);
  // The centring code stands before the first hard return, yet the empty paragraph keeps the
  // default full justification. The change takes effect from the paragraph that has text.
  ASSERT_EQ(paras.size(), 2u);
  EXPECT_EQ(payloadAs<ParaProps>(*paras[0]).alignment, ALIGN_JUSTIFY);
  EXPECT_EQ(payloadAs<ParaProps>(*paras[1]).alignment, ALIGN_CENTER);
}

TEST_F(Wp5TextTest, FormatGroups) {
  const struct {
    const char* what;
    Wp5Codes codes;
    // Each case changes one property and expects the default for the other: full justification, or
    // a line spacing of 1000, which is single.
    int16_t alignment, lineSpacing;
  } cases[] = {
      {"justification 0 is left", Wp5Codes().justification(0), ALIGN_LEFT, 1000},
      {"justification 1 is full", Wp5Codes().justification(1), ALIGN_JUSTIFY, 1000},
      {"justification 3 is right", Wp5Codes().justification(3), ALIGN_RIGHT, 1000},
      {"a line and a half", Wp5Codes().lineSpacing(384), ALIGN_JUSTIFY, 1500},
      {"double", Wp5Codes().lineSpacing(512), ALIGN_JUSTIFY, 2000},
      {"0x82 is left", Wp5Codes().raw({0x82}), ALIGN_LEFT, 1000},
  };
  for (const auto& k : cases) {
    // The builder's calls add to the object itself and the table of cases is const, so the text
    // goes onto a copy.
    Wp5Codes doc = k.codes;
    Wp5Conversion c = convertCodes(doc.text("x").hardReturn());
    ParaProps p = inForceAt<ParaProps>(c.records, "x", REC_PARA_PROPS);
    EXPECT_EQ(p.alignment, k.alignment) << k.what;
    // The file counts 256 to a line and the record 1000: 384 / 256 = 1.5 gives 1500, and 512 gives
    // 2000.
    EXPECT_EQ(p.lineSpacing, k.lineSpacing) << k.what;
  }
}

TEST_F(Wp5TextTest, ColoursNearAPureOneBecomeIt) {
  const struct {
    uint8_t r, g, b;
    // The record holds the colour as 0x00RRGGBB. A red of 0xC0 alone is raised to full 0xFF, but
    // with a green of 0x10 beside it the colour stays as it was.
    int32_t color;
  } cases[] = {{0xC0, 0, 0, 0x00FF0000},
               {0xC0, 0x10, 0, 0x00C01000},
               {0, 0xAA, 0, 0x0000FF00},
               {0, 0, 0xFF, 0x000000FF},
               {0x12, 0x34, 0x56, 0x00123456}};
  for (const auto& k : cases) {
    Wp5Conversion c = convertCodes(Wp5Codes().color(k.r, k.g, k.b).text("x"));
    EXPECT_EQ(inForceAt<CharProps>(c.records, "x", REC_CHAR_PROPS).color, k.color) << k.color;
  }
}

TEST_F(Wp5TextTest, AFontChangeFindsItsFontByTheNamesHash) {
  Wp5File f;
  // Times Roman stands in the pool twice, as ids 1 and 3, to show which one a hash takes when two
  // names match.
  f.fontPool({"Times Roman", "Helvetica", "Times Roman"});
  f.doc.fontChange(wp5NameHash("Times Roman"), 3600)
      .text("inch")
      .fontChange(0x5555, 600, 3)
      .text("fourth")
      .fontChange(0x5555, 600, 0)
      .text("default");
  Wp5Conversion c = convert(f);
  CharProps inch = inForceAt<CharProps>(c.records, "inch", REC_CHAR_PROPS);
  EXPECT_EQ(inch.font, 3);  // the highest id with the name
  // Font sizes are in 3600ths of an inch, a finer unit than the 1200ths used for positions. One
  // inch, 3600, becomes 1440 twentieths of a point.
  EXPECT_EQ(inch.size, 1440);
  // When the hash finds no name, the font's number decides, and the id is one more than it: 3
  // gives 4, even though the pool has only three names, and 0 gives 1.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "fourth", REC_CHAR_PROPS).font, 4);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "default", REC_CHAR_PROPS).font, 1);
}

TEST_F(Wp5TextTest, ATabSetReplacesTheStopsByType) {
  // Type 4 is a left stop with a dot leader. Type 7 comes out as a plain decimal stop like type 3,
  // without a leader.
  Wp5Conversion c = convertCodes(Wp5Codes().tabSet({{0, 720}, {3, 1440}, {4, 2160}, {7, 2880}}).text("x"));
  ParaProps p = inForceAt<ParaProps>(c.records, "x", REC_PARA_PROPS);
  ASSERT_EQ(p.tabCount, 4);
  // Positions go from 1200ths to 1440ths of an inch, a factor of 1.2: 720 becomes 864 and 2880
  // becomes 3456. The third member of each stop is not compared.
  const TabStop expected[] = {
      {864, TAB_LEFT, 0, 0}, {1728, TAB_DECIMAL, 0, 0}, {2592, TAB_LEFT, 0, '.'}, {3456, TAB_DECIMAL, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.tabs[i].position, expected[i].position) << i;
    EXPECT_EQ(p.tabs[i].kind, expected[i].kind) << i;
    EXPECT_EQ(p.tabs[i].leader, expected[i].leader) << i;
  }
}

TEST_F(Wp5TextTest, ATabSetWhoseFirstPositionEndsTheListOnlyClears) {
  // The empty list still counts as a tab set: the default stops go, and none take their place.
  Wp5Conversion c = convertCodes(Wp5Codes().tabSet({}).text("x"));
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "x", REC_PARA_PROPS).tabCount, 0);
}

TEST_F(Wp5TextTest, FlushRightAtTheStartRightAlignsAfterTextItIsARightTab) {
  // With no text before it, the code aligns the whole paragraph. The second paragraph checks that
  // the alignment goes back to full justification after the hard return.
  Wp5Conversion start = convertCodes(Wp5Codes().tab(0x60).text("right").hardReturn().text("next").hardReturn());
  EXPECT_EQ(inForceAt<ParaProps>(start.records, "right", REC_PARA_PROPS).alignment, ALIGN_RIGHT);
  EXPECT_EQ(inForceAt<ParaProps>(start.records, "next", REC_PARA_PROPS).alignment, ALIGN_JUSTIFY);

  // Text already stands on the line, so the paragraph keeps its alignment and the code becomes a
  // tab character with a stop at the right margin. Code 0x83 ends the flush right part, and the
  // text after it needs a new line.
  Wp5Conversion after =
      convertCodes(Wp5Codes().text("left").tab(0x70).text("right").raw({0x83}).text("more").hardReturn());
  EXPECT_EQ(wp5Body(after.records), "( 'left\tright' LINE_BREAK 'more|' )");
  ParaProps p = inForceAt<ParaProps>(after.records, "more", REC_PARA_PROPS);
  // The checks below index the last stop, so a count of 0 has to stop the test here.
  ASSERT_GE(p.tabCount, 1);
  // Stops are measured from the left margin: a page of 12240 less two margins of 1440 puts the
  // right margin at 9360.
  EXPECT_EQ(p.tabs[p.tabCount - 1].position, 12240 - 1440 - 1440);
  EXPECT_EQ(p.tabs[p.tabCount - 1].kind, TAB_RIGHT);
  EXPECT_EQ(p.tabs[p.tabCount - 1].leader, '.');
  // No line break where a hard return follows.
  Wp5Conversion last = convertCodes(Wp5Codes().text("l").tab(0x60).text("r").raw({0x83}).hardReturn());
  EXPECT_EQ(wp5Body(last.records), "( 'l\tr|' )");
}

TEST_F(Wp5TextTest, CentreAndIndentCodes) {
  Wp5Conversion centre = convertCodes(Wp5Codes().tab(0xC0).text("middle").hardReturn());
  EXPECT_EQ(inForceAt<ParaProps>(centre.records, "middle", REC_PARA_PROPS).alignment, ALIGN_CENTER);
  // An indent to 1.5 inches from the page's edge is half an inch from the
  // margin, for the whole paragraph; a left-right one also from the right.
  Wp5Conversion indent = convertCodes(Wp5Codes().indent(0x01, 600, 1800).text("indented").hardReturn());
  ParaProps p = inForceAt<ParaProps>(indent.records, "indented", REC_PARA_PROPS);
  // The file gives 1800 from the page's edge; less the margin of 1200 that leaves 600, which is
  // 720 in the record's unit.
  EXPECT_EQ(p.leftIndent, 720);
  EXPECT_EQ(p.firstIndent, 720);
  EXPECT_EQ(p.rightIndent, 720);
}

TEST_F(Wp5TextTest, TextColumnsGiveATableRowAColumnBreakAndASectionBreak) {
  // clang-format off
  Wp5Conversion c = convertCodes(Wp5Codes().columnDefinition(0x40, {{1200, 4800}, {5400, 9000}}).columnsOn()
                                     .text("one").raw({0x0C}).text("two").columnsOff().hardReturn());
  // clang-format on
  ASSERT_EQ(c.result, 0);
  // Between columns on and off, the hard page code 0x0C moves to the next column and does not
  // break the page. Neither break ends the paragraph, so it stays open up to the hard return.
  EXPECT_EQ(wp5Body(c.records), "TABLE_ROW ( 'one' COLUMN_BREAK 'two' SECTION_BREAK '|' )");
  TableRowDef row = payloadAs<TableRowDef>(*recordsWithCode(c.records, REC_TABLE_ROW)[0]);
  EXPECT_EQ(row.flags, 2);
  ASSERT_EQ(row.columnCount, 2);
  // The columns are given by their edges: 4800 - 1200 = 3600, times 1.2, is 4320.
  EXPECT_EQ(row.columns[0].width, 4320);
  EXPECT_EQ(row.columns[0].spaceBefore, 0);
  // The gap from 4800 to 5400 is 600, or 720 in the record. It is shared evenly, 360 after the
  // first column and 360 before the second.
  EXPECT_EQ(row.columns[0].spaceAfter, 360);
  EXPECT_EQ(row.columns[1].spaceBefore, 360);
  // The last column ends at 9000, or 10800 in the record, which is just the right margin, so the
  // expression comes to 0.
  EXPECT_EQ(row.columns[1].spaceAfter, 12240 - 1440 - 10800);
}

TEST_F(Wp5TextTest, FieldGroups) {
  Wp5Conversion c =
      convertCodes(Wp5Codes().field(3).field(0, {'1', '/', '2', ' ', '7', 0}).field(1, Bytes(17, 0)).hardReturn());
  auto fields = recordsWithCode(c.records, REC_FIELD);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(*fields[0]).kind, FIELD_PAGE_NUMBER);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(*fields[1]).kind, FIELD_DATE);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(*fields[1]).option, 1);
  // The same group with 17 zero bytes and nothing behind them is a time field. With characters
  // behind them, as below, it gives plain text.
  EXPECT_EQ(payloadHeadAs<FieldHeader>(*fields[2]).kind, FIELD_TIME);
  // A text field's characters lie from 17 to its fifth-last byte.
  Bytes data(17, 0);
  for (char ch : std::string("merged")) data.push_back(static_cast<uint8_t>(ch));
  Wp5Conversion text = convertCodes(Wp5Codes().field(1, data).hardReturn());
  EXPECT_EQ(wp5AllText(text.records), "merged\r");
}

TEST_F(Wp5TextTest, ANewPageNumberIsAField) {
  Wp5Conversion c = convertCodes(Wp5Codes().group(0xD3, 4, {0, 0, 0x05, 0x80}).text("x"));
  auto fields = recordsWithCode(c.records, REC_FIELD);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(*fields[0]).kind, FIELD_PAGE_RESTART);
  ASSERT_EQ(fields[0]->payload.size(), sizeof(FieldHeader) + 2);
  // The header takes 6 bytes and the new number follows as a little-endian word. The file's word
  // is 0x8005; its top bit must be dropped, which leaves 5.
  EXPECT_EQ(fields[0]->payload[6], 5);
  EXPECT_EQ(fields[0]->payload[7], 0);
}

TEST_F(Wp5TextTest, CharacterStylesOnAndOffInsideAParagraph) {
  Wp5File f;
  Wp5Codes italic;
  italic.attributeOn(8);
  // This style has the same third argument as the paragraph style in the next test, so that
  // argument alone does not tell the two uses apart. Here the style begins after text has been put
  // out.
  f.style(3, "Emphasis", 1, italic);
  f.doc.text("a ").styleOn(3).text("styled").styleOff(3).text(" b").hardReturn();
  Wp5Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(wp5Body(c.records), "( 'a ' CHAR_STYLE_ON 'styled' CHAR_STYLE_OFF ' b|' )");
}

TEST_F(Wp5TextTest, AParagraphStyleNamesTheParagraphsItCovers) {
  Wp5File f;
  Wp5Codes heading;
  heading.justification(2);
  f.style(1, "Heading", 1, heading);
  // The style opens before any text of the paragraph, so it belongs to the paragraph's properties.
  // The hard return comes after the style's end and still closes the styled paragraph.
  f.doc.styleOn(1).text("Title").styleOff(1).styleEnd().hardReturn().text("body").hardReturn();
  Wp5Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "Title", REC_PARA_PROPS).styleId, 1);
  // The next paragraph must not inherit the style.
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "body", REC_PARA_PROPS).stylePresent, 0);
}

TEST_F(Wp5TextTest, ATableCodeInsideAParagraphEndsItFirst) {
  Wp5Conversion c =
      convertCodes(Wp5Codes().tableDefinition({1200}).text("before").tableRow().tableCell().text("in").tableEnd());
  ASSERT_EQ(c.result, 0);
  // The table definition alone puts out nothing, so the text after it is still an ordinary
  // paragraph. The row code opens the table, and the paragraph has to be closed before that for
  // the records to nest.
  EXPECT_EQ(wp5Body(c.records),
            "( 'before' ) TABLE{ TABLE_ROW{ ROW_DEF TABLE_CELL{ CELL_DEF ( 'in' ) }TABLE_CELL "
            "}TABLE_ROW }TABLE");
}

TEST_F(Wp5TextTest, ProgressRisesThroughTheDocument) {
  Wp5Codes doc;
  for (int i = 0; i < 200; ++i) doc.text("A paragraph of some words.").hardReturn();
  Wp5Conversion c = convertCodes(doc);
  // This stops the test before front() and back() could be called on an empty list.
  ASSERT_GE(c.progress.size(), 100u);
  EXPECT_TRUE(std::is_sorted(c.progress.begin(), c.progress.end()));
  EXPECT_EQ(c.progress.front(), 0);
  EXPECT_GE(c.progress.back(), 98);
  Wp5File f;
  f.doc = doc;
  // The same document again, with a second argument that makes the harness cancel. The reader has
  // to pass the cancellation on as its result and not finish normally.
  EXPECT_EQ(convert(f.build(), 30).result, ERR_CANCELLED);
}

}  // namespace
