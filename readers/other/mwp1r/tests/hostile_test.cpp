// Truncated, corrupt and hostile files: every bound the reader keeps against
// what a file claims ends in a result code with well-formed records, never
// a crash or a hang.
#include "framework/common/result.h"
#include "mwp_documents.h"
#include "mwp_harness.h"
#include "readers/other/mwp1r/mwp1r.h"

namespace {

// Most tests here build a sound file, overwrite a few bytes at a place worked out from the block
// layout, and check how the conversion ends. Working on a copy of the built bytes keeps the cases
// of one loop apart.
class MwpHostileTest : public MwpTest {
 protected:
  // Writes big-endian, the order the reader's s32be expects: 5000 goes out as 00 00 13 88. The
  // cast to unsigned lets negative values be shifted as plain bit patterns.
  static void put32(Bytes* file, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) (*file)[at + size_t(i)] = uint8_t(uint32_t(v) >> (24 - 8 * i));
  }
  // Block numbers count from 1 and a block is 256 bytes, so block 3, where the table stream
  // starts, lies at offset 512.
  static size_t offsetOf(int32_t block) { return size_t(block - 1) * 256; }
};

TEST_F(MwpHostileTest, EveryCutOfEverySampleEndsSoundly) {
  for (const MwpSample& s : mwpSamples()) {
    Bytes whole = s.file.build();
    // The first 1200 bytes, which take in the start of the table stream at 512, are cut every 13
    // bytes and the rest every 97. Neither step divides the block size, so cuts fall at changing
    // places within blocks. Cut 0 is the empty file.
    for (size_t cut = 0; cut < whole.size(); cut += cut < 1200 ? 13 : 97) {
      Bytes part(whole.begin(), whole.begin() + long(cut));
      expectEndedSoundly(convert(part), s.name + " cut at " + std::to_string(cut));
    }
  }
}

TEST_F(MwpHostileTest, AChainThatLinksBackOnItselfIsDamaged) {
  MwpFile f;
  for (int i = 0; i < 40; ++i) f.formats.push_back({.size = int16_t(40 + i)});  // a table stream of several blocks
  f.mainText(MwpText("text\r"));
  MwpLayout layout;
  Bytes whole = f.build(&layout);
  // The damaged link is the one that leads out of block 4, so the stream has to go on into a third
  // block for the reader to follow it.
  ASSERT_GT(layout.tableStreamBlocks, 2);
  for (int32_t target : {3, 4}) {
    Bytes file = whole;
    // The last four bytes of a block, at 252, name the next block of its chain.
    put32(&file, offsetOf(4) + 252, target);  // block 4 goes back to 3, or to itself
    EXPECT_EQ(convert(file).result, ERR_DAMAGED) << target;
  }
}

TEST_F(MwpHostileTest, LinksAndRunsOutsideTheFileFindItsEnd) {
  MwpFile f;
  for (int i = 0; i < 40; ++i) f.formats.push_back({});
  f.mainText(MwpText("text\r"));
  Bytes whole = f.build();
  // Both signs and both ends of the 32-bit range are tried, because a block number becomes a byte
  // offset: 100000 would lie at 99999 * 256 = 25599744, far past this file.
  for (int32_t link : {100000, INT32_MAX, -100000, INT32_MIN}) {
    Bytes file = whole;
    put32(&file, offsetOf(3) + 252, link);
    EXPECT_EQ(convert(file).result, ERR_DAMAGED) << link;
  }
}

TEST_F(MwpHostileTest, RunCountsBelowTwoActAsTwoAndHugeOnesStopAtTheEnd) {
  MwpFile f;
  f.useRuns = true;
  for (int i = 0; i < 40; ++i) f.formats.push_back({});
  f.mainText(MwpText("text\r"));
  Bytes whole = f.build();
  for (int32_t count : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
    Bytes file = whole;
    put32(&file, offsetOf(4), count);  // the run after block 3
    // Only a sound end is asked for, not one particular result code.
    expectEndedSoundly(convert(file), "run count " + std::to_string(count));
  }
}

TEST_F(MwpHostileTest, LengthsLongerThanTheFileAreDamage) {
  MwpFile f;
  f.mainText(MwpText("text\r"));
  MwpLayout layout;
  Bytes whole = f.build(&layout);
  size_t text = offsetOf(layout.mainTextBlock);
  struct Case {
    const char* what;
    size_t at;
  };
  // These offsets hold only because the file defines no styles. The two empty sets are then just
  // their 32-bit lengths at 0 and 4, a 16-bit word follows at 8, and the first skipped item's
  // length stands at 10. Adding a style to the file would move the later ones.
  const Case cases[] = {
      {"paragraph styles' length", offsetOf(3)},
      {"character styles' length", offsetOf(3) + 4},
      {"a skipped item's length", offsetOf(3) + 10},
      {"the piece table's length", text + 4},
  };
  for (const Case& c : cases)
    for (int32_t length : {int32_t(whole.size()) + 1, INT32_MAX, -1}) {
      Bytes file = whole;
      put32(&file, c.at, length);
      EXPECT_EQ(convert(file).result, ERR_DAMAGED) << c.what << " " << length;
    }
}

TEST_F(MwpHostileTest, AFileCutBeforeAStreamTheObjectListPlacesIsDamaged) {
  MwpFile f;
  f.mainText(MwpText("text\r"));
  MwpLayout layout;
  Bytes whole = f.build(&layout);
  // The tables and the object list are whole; the main text is not there.
  size_t text = offsetOf(layout.mainTextBlock);
  ASSERT_LT(text, whole.size());
  // The cut falls on the first byte of the main text's block, so everything before it reads
  // normally and the failure can come only from the text stream.
  MwpConversion c = convert(Bytes(whole.begin(), whole.begin() + long(text)));
  EXPECT_EQ(c.result, ERR_DAMAGED);
  EXPECT_EQ(c.text, "");
}

TEST_F(MwpHostileTest, PiecesOutsideTheFileOrHoldingMoreThanItAreRefused) {
  MwpFile f;
  // Eleven characters in pieces of two make six pieces, the last with one character. Each piece
  // entry is six bytes: a 32-bit block, then a 16-bit character count.
  f.mainText(MwpText("abcdefghij\r").pieceSize(2));
  MwpLayout layout;
  Bytes whole = f.build(&layout);
  size_t pieces = offsetOf(layout.mainTextBlock) + 8;
  Bytes outside = whole;
  put32(&outside, pieces + 6, 5000);  // the second piece's block
  EXPECT_EQ(convert(outside).result, ERR_DAMAGED);
  // Six pieces each claiming 65535 characters of a small file.
  Bytes greedy = whole;
  // Together the six counts come to 6 * 65535 = 393210 characters.
  for (int i = 0; i < 6; ++i) {
    greedy[pieces + 6 * size_t(i) + 4] = 0xFF;
    greedy[pieces + 6 * size_t(i) + 5] = 0xFF;
  }
  EXPECT_EQ(convert(greedy).result, ERR_DAMAGED);
  // One piece running past the end is cut there.
  MwpFile last;
  last.mainText(MwpText("tail"));
  Bytes cut = last.build(&layout);
  size_t piece = offsetOf(layout.mainTextBlock) + 8;
  // Setting the high byte turns the count of 4 into 0x7F04, or 32516. Only the first four
  // characters are compared below, since bytes after the text may come out with it.
  cut[piece + 4] = 0x7F;
  MwpConversion c = convert(cut);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text.substr(0, 4), "tail");
}

TEST_F(MwpHostileTest, FormatAndRulerIndexesPastTheirSetsKeepWhatIsInForce) {
  MwpFile f;
  // The set has one format, so 99 and -5 both miss it, one on each side. The ruler's align value 1
  // is the centre bit, which alignmentOf maps to ALIGN_CENTER.
  f.formats = {{.style = 1}};
  f.rulers = {{.align = 1}};
  MwpConversion c = convert(f.mainText(MwpText()
                                           .text("bold ")
                                           .format(99)
                                           .text("still bold ")
                                           .format(-5)
                                           .text("and still\r")
                                           .ruler(77)
                                           .text("centred\r")));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(mwpPropsAt(c.records, "still bold").chars.attributes, ATTR_BOLD);
  EXPECT_EQ(mwpPropsAt(c.records, "and still").chars.attributes, ATTR_BOLD);
  // The ruler index is checked: ruler 0 stands in.
  EXPECT_EQ(mwpPropsAt(c.records, "centred").para.alignment, 2);
  // Runs that end before the text: the last format stays.
  MwpFile g;
  // Format 0 is plain, so italic at the end of the text can only come from format 1.
  g.formats = {{}, {.style = 2}};
  MwpText t;
  t.format(1).text("italic to the end\r");
  c = convert(g.mainText(t));
  EXPECT_EQ(mwpPropsAt(c.records, "italic to the end").chars.attributes, ATTR_ITALIC);
}

TEST_F(MwpHostileTest, PictureLengthsPastTheFileArePassedOver) {
  MwpFile f;
  f.picture({9, mwpPict(10, 10), {0, 0, 10, 10}, 0, 0, 1});
  f.mainText(MwpText("text ").object(MWPF_ANCHOR, 9).text(" more\r"));
  MwpLayout layout;
  Bytes whole = f.build(&layout);
  for (int32_t length : {int32_t(whole.size()) + 1, INT32_MAX, -7, 0}) {
    Bytes file = whole;
    put32(&file, offsetOf(layout.pictureBlocks[0]), length);
    MwpConversion c = convert(file);
    ASSERT_EQ(c.result, 0) << length;
    EXPECT_TRUE(mwpRecords(c.records, REC_PICTURE_FRAME).empty()) << length;
    // The two spaces are those on either side of the anchor: the picture is dropped and the text
    // around it stays whole.
    EXPECT_EQ(c.text, "text  more\n") << length;
  }
  // A length the file can hold but the picture's chain cannot: its end.
  Bytes file = whole;
  // This length passes a comparison with the file size, so the shortage shows only when the
  // picture's chain runs out, and that ends the conversion instead of skipping the picture.
  put32(&file, offsetOf(layout.pictureBlocks[0]), int32_t(whole.size()) - 10);
  EXPECT_EQ(convert(file).result, ERR_DAMAGED);
}

TEST_F(MwpHostileTest, TextsThatAnchorThemselvesStopAtTheDepthLimit) {
  MwpFile f;
  f.note(1, MwpText("note").object(MWPF_FOOTNOTE, 1));
  f.frame(2, MwpText("frame").object(MWPF_ANCHOR, 2));
  MwpTableDef t = mwpGrid(3, 1, 1, {});
  t.cells[0].text = MwpText("cell").object(MWPF_ANCHOR, 3);
  f.table(t);
  f.mainText(MwpText("main").object(MWPF_FOOTNOTE, 1).object(MWPF_ANCHOR, 2).object(MWPF_ANCHOR, 3).text("\r"));
  MwpConversion c = convert(f);
  expectEndedSoundly(c, "self-anchoring");
  ASSERT_EQ(c.result, 0);
  // The main text and three levels below it.
  std::string shape = mwpShape(c.records);
  // Each note text anchors only itself, so the footnote in the main text yields one group per
  // level. The frame and the table nest the same way but are not counted here.
  size_t notes = 0;
  for (size_t at = shape.find("{4"); at != std::string::npos; at = shape.find("{4", at + 1)) ++notes;
  EXPECT_EQ(notes, size_t(MWP1_MAX_NESTED_STREAMS));
}

TEST_F(MwpHostileTest, AFrameAnchoredOverAndOverIsCutShort) {
  MwpFile f;
  f.frame(2, MwpText("frame"));
  MwpText t;
  // These anchors stand side by side, so the depth limit never applies; the repeated output has to
  // be stopped by other means.
  for (int i = 0; i < 12000; ++i) t.object(MWPF_ANCHOR, 2);
  MwpConversion c = convert(f.mainText(t.text("\r")));
  EXPECT_EQ(c.result, ERR_DAMAGED);
}

TEST_F(MwpHostileTest, GridsAndColumnsBeyondTheirLimitsAreCut) {
  // A table claiming 32767 rows and columns has no more rows than cells and
  // 32 columns; a section of 255 columns has as many as its record holds.
  MwpTableDef t = mwpGrid(3, 1, 3, {"a", "b", "c"});
  t.rows = INT16_MAX;
  t.columns = INT16_MAX;
  // Cell a now covers the whole clamped grid, rows 0 to 2 and columns 0 to 31. Only the first slot
  // is left for placeCells, which gives it to a, so b and c go out as paragraphs after the table.
  t.cells[0].lastRow = INT16_MAX;
  t.cells[0].lastColumn = INT16_MAX;
  MwpFile f;
  f.table(t);
  f.sections = {{.columns = 255, .gap = 1000}};
  MwpConversion c = convert(f.mainText(MwpText("x").object(MWPF_ANCHOR, 3).text("\r")));
  expectEndedSoundly(c, "big grid");
  ASSERT_EQ(c.result, 0);
  auto rows = mwpRecords(c.records, REC_ROW_DEF);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(payloadWordAt(rows[0]), TABLE_MAX_COLUMNS);
  // A section's columns go out through recEmitTableRow, a table's rows through recEmitRowDef. The
  // section starts before its text, so the first record of this kind is the section's.
  EXPECT_EQ(payloadAs<TableRowDef>(mwpRecords(c.records, REC_TABLE_ROW)[0]).columnCount, MWP1_MAX_SECTION_COLUMNS);
  EXPECT_NE(c.text.find("a\n"), std::string::npos);
}

TEST_F(MwpHostileTest, ATableAnchoredOverAndOverIsLaidOutOnce) {
  // Its cells go with the first anchor; later ones find none left.
  MwpFile f;
  MwpTableDef t = mwpGrid(3, 10, 10, {});
  f.table(t);
  MwpText text;
  for (int i = 0; i < 12000; ++i) text.object(MWPF_ANCHOR, 3);
  MwpConversion c = convert(f.mainText(text.text("\r")));
  // After the first anchor mwp1EmitTable meets a processed cell at once, so its range is empty,
  // the rows clamp to 0 and no table group is emitted. Such a call also spends one entry of the
  // budget, where the first spent 101.
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(mwpRecords(c.records, REC_ROW_DEF).size(), 10u);
  EXPECT_EQ(mwpRecords(c.records, REC_CELL_DEF).size(), 100u);
}

TEST_F(MwpHostileTest, AShortFileEndsWithoutAStream) {
  // The first two sizes end inside block 1, 512 ends just before block 3, and 600 leaves 88 bytes
  // of it.
  for (size_t size : {size_t(5), size_t(250), size_t(512), size_t(600)}) {
    Bytes file(size, 0);
    file[1] = file[3] = 4;
    MwpConversion c = convert(file);
    EXPECT_EQ(c.result, ERR_DAMAGED) << size;
  }
}

}  // namespace
