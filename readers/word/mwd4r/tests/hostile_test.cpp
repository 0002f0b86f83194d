// Damaged and hostile files: counts, indexes and lengths from the file that
// point past what they index, every cut of a document, and structures made
// to multiply the work.
#include <chrono>

#include "framework/reader/records.h"
#include "mwd_harness.h"
#include "readers/word/mwd4r/mwd4r.h"
#include "tests/support/records.h"

namespace {

class MwdHostileTest : public MwdTest {};

// Zero and any negative code pass, and so do the two codes named here. Any other positive result
// fails the test, so a new positive error that damaged input can raise has to be added to this
// list.
bool acceptable(int16_t result) {
  return result == 0 || result < 0 || result == ERR_PIECE_TABLE || result == ERR_TEXT_OFFSET;
}

// A document with most of what the format has: styles, runs, a note, a
// header, a table, a picture and two sections.
MwdFile everything(bool complex) {
  MwdFile f;
  f.style(1).name = "Body";
  f.style(1).hasChpx = true;
  f.style(1).chpx = chpxFont(20, 24);
  f.style(255).name = "";
  // The literal is split because a hex escape takes as many hex digits as follow it: "\x07B" would
  // be the single character 0x7B, not a cell mark and a B. Offsets used below: the note reference
  // 1 is at 9, the cell and row marks at 18, 20 and 21, the picture at 23 and the \x0c at 26. The
  // body is 32 characters long, so the notes start at 32 and the headers at 40.
  f.text =
      "Title\rSee1 here.\rA\x07"
      "B\x07\x07"
      "x\x01y\r\x0cLast\r";
  f.footnotes = "1 Note.\r";
  f.headers = "Head\r\r";
  f.headerStarts = {0, 6};
  f.noteRefs = {9};
  f.noteStarts = {0};
  // The reference mark raised in the text and at the start of the note.
  f.chars = {
      {0, 5, true, chpxBold()}, {9, 10, true, {0x0002, 0, 0, 6, 0, 0, 6}}, {32, 33, true, {0x0002, 0, 0, 6, 0, 0, 6}}};
  // The second length, 40, counts its own 16-byte header and the 24 bytes of data after it.
  Bytes pic = Bytes{0, 0, 0, 60} + Bytes(10, 0) + Bytes{0, 0, 0, 40} + Bytes(4, 0) + Bytes{0, 0, 0, 0, 0, 10, 0, 10} +
              Bytes(24, 0x55);
  f.blobs = {pic};
  f.chars.push_back({23, 24, true, {0x0040, 0, 0, 0, 0, static_cast<uint32_t>(f.blobOffset(0)), 12}});
  // The row's definition for two cells. Its length word is 28: one byte for the cell count, three
  // boundaries of 2 bytes, two cell descriptors of 10 bytes, and one more. Changing the number of
  // cells means changing the length, the boundaries and the zero bytes together.
  Bytes row = sprm(24, {1}) + sprm(25, {1}) +
              sprm(152, be16Bytes(28) + Bytes{2} + be16Bytes(0) + be16Bytes(1000) + be16Bytes(2000) + Bytes(20, 0));
  f.paras = {{0, 6, 255, {}},
             {6, 17, 1, {}},
             {17, 19, 0, sprm(24, {1})},
             {19, 21, 0, sprm(24, {1})},
             {21, 22, 0, row},
             {22, 26, 0, {}},
             {26, 27, 0, {}},
             {27, 32, 0, {}}};
  // A section's limit lies just past its last character: 27 follows the \x0c at 26, and 32 is the
  // end of the body.
  f.sections = {{27, true, sprm(128, {0x02})}, {32, true, sprm(117, {2}) + sprm16(119, 1)}};
  // The pieces must cover all three stories, 32 + 8 + 6 = 46 characters. They show both forms of
  // modifier: 0x8000 picks the first entry of clxGrpprls, while 61 << 8 | 1 carries a code and its
  // operand in the word itself.
  if (complex) f.pieces = {{0, 12, 0}, {12, 30, 0x8000}, {30, 46, static_cast<uint16_t>(61 << 8 | 1)}};
  if (complex) f.clxGrpprls = {sprm(60, {1})};
  return f;
}

TEST_F(MwdHostileTest, TheSamplesConvert) {
  for (bool complex : {false, true}) {
    MwdResult r = convertWhole(everything(complex));
    EXPECT_TRUE(recordsNest(r.records)) << complex;
    EXPECT_NE(r.text.find("Note."), std::string::npos) << complex << r.text;
    EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PICTURE").size(), 1u) << complex;
    EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_TABLE_CELL").size(), 2u) << complex;
  }
}

TEST_F(MwdHostileTest, EveryCutOfADocumentEndsWithAResult) {
  for (bool complex : {false, true}) {
    Bytes whole = everything(complex).build();
    // Cuts at every length below 300, where the header fields are, then at every seventh to keep
    // the number of conversions down. It starts with an empty file and stops short of the whole
    // one.
    for (size_t n = 0; n < whole.size(); n += (n < 300 ? 1 : 7)) {
      Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
      MwdResult r = convertBytes(cut);
      EXPECT_TRUE(acceptable(r.result)) << n << " " << r.result;
      if (r.result == 0) {
        EXPECT_TRUE(recordsNest(r.records)) << n;
      }
    }
  }
}

TEST_F(MwdHostileTest, EveryByteSetToExtremesEndsWithAResult) {
  Bytes whole = everything(true).build();
  // Every third offset with three values each comes to about one conversion per byte of the file.
  for (size_t at = 0; at < whole.size(); at += 3)
    for (uint8_t v : {0x00, 0x7F, 0xFF}) {
      Bytes bad = whole;
      bad[at] = v;
      EXPECT_TRUE(acceptable(convertBytes(bad).result)) << at << " " << int(v);
    }
}

TEST_F(MwdHostileTest, NegativeTextLengthsAreDamage) {
  MwdFile f;
  f.text = "x\r";
  Bytes file = f.build();
  // Numbers in the file are big-endian, so the first byte holds the sign: 0xFF makes the length
  // negative whatever the other bytes are.
  file[MWDF_CCP_TEXT] = 0xFF;
  EXPECT_EQ(convertBytes(file).result, ERR_DAMAGED);
}

TEST_F(MwdHostileTest, ATableNamedPastTheFileIsDamage) {
  MwdFile f;
  f.text = "x\r";
  Bytes file = f.build();
  // 0x7F in the top byte gives an offset of at least 0x7F000000, which is still positive but far
  // past this small file.
  file[MWDF_STSH] = 0x7F;
  EXPECT_EQ(convertBytes(file).result, ERR_DAMAGED);
}

TEST_F(MwdHostileTest, ASectionExceptionPastTheFileIsDamage) {
  MwdFile f;
  f.text = "x\r";
  f.sections = {{2, true, sprm(117, {0})}};
  Bytes file = f.build();
  int32_t plc = mwdTableFc(file, MWDF_SECTIONS);
  // One section has two 4-byte positions, so its entry begins at byte 8, and the exception offset
  // comes 2 bytes into that entry.
  file[static_cast<size_t>(plc) + 8 + 2] = 0x7F;  // the SED's exception offset
  EXPECT_EQ(convertBytes(file).result, ERR_DAMAGED);
}

// ---- The bounds the issue names.

class MwdBoundsTest : public ::testing::Test {
 protected:
  // mwd4 is global, so it is reset on both sides of a test; otherwise the state of one test would
  // reach the next.
  void SetUp() override { mwd4 = Mwd4State{}; }
  void TearDown() override { mwd4 = Mwd4State{}; }
  // Applies the sprms to the fixture's own tap and returns a copy. The changes stay in tap, so a
  // second call in the same test goes on from the first one's result.
  Mwd4Tap row(const Bytes& g) {
    mwd4ApplySprms(g.data(), static_cast<int32_t>(g.size()), nullptr, nullptr, &tap, nullptr);
    return tap;
  }
  Mwd4Tap tap;
};

TEST_F(MwdBoundsTest, ARowOfMoreCellsThanATapHoldsHas32) {
  // 200 cells claimed, the operand holding far fewer.
  Mwd4Tap t = row(sprm(152, be16Bytes(12) + Bytes{200} + Bytes(10, 0x11)));
  // The ten operand bytes after the count hold five boundaries. Cell 32 ends at boundary index 32,
  // far beyond them.
  EXPECT_EQ(t.cellCount, MWD4_MAX_CELLS);
  EXPECT_EQ(t.boundaries[MWD4_MAX_CELLS], 0);  // past the operand: zeros
}

TEST_F(MwdBoundsTest, InsertionsStopAt32Cells) {
  tap.cellCount = 30;
  // Inserts 200 cells at index 5 of a row of 30, which leaves room for just two more.
  Mwd4Tap t = row(sprm(158, {5, 200, 0, 10}));
  EXPECT_EQ(t.cellCount, MWD4_MAX_CELLS);
  tap.cellCount = 2;
  t = row(sprm(158, {250, 9, 0, 10}));  // far past the count
  EXPECT_EQ(t.cellCount, MWD4_MAX_CELLS);
  // The row is already full from the call before, so this insertion is at the very end of a full
  // row.
  t = row(sprm(158, {32, 1, 0, 10}));
  EXPECT_EQ(t.cellCount, MWD4_MAX_CELLS);
}

TEST_F(MwdBoundsTest, RangesPastTheCellsChangeOnlyCellsThatExist) {
  tap.cellCount = 3;
  for (int i = 0; i <= 3; ++i) tap.boundaries[i] = static_cast<int16_t>(100 * i);
  Mwd4Tap before = tap;
  // The cells are 0 to 2, so each range here starts at an index without a cell; 3 is the nearest
  // such index. The second byte, 255, pushes the end of each range past the 32 slots too.
  Mwd4Tap t = row(sprm(159, {5, 255}) + sprm(160, {9, 255, 0, 50}) + sprm(161, {40, 255}) + sprm(162, {200, 255}) +
                  sprm(163, {3, 255, 0xF, 0, 0x40}));
  EXPECT_EQ(t.cellCount, 3);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(t.boundaries[i], before.boundaries[i]);
  for (int i = 0; i < MWD4_MAX_CELLS; ++i) EXPECT_EQ(t.cells[i].borders[BORDER_TOP], 0) << i;
  // The range is cut at the count: cells 1 and 2 go and cell 0 stays.
  t = row(sprm(159, {1, 255}));  // deletes up to the count
  EXPECT_EQ(t.cellCount, 1);
}

class MwdHostileFileTest : public MwdTest {};

// A style sheet of 300 name entries, named at 0 (Normal), 5, 260 and 290: the
// last two lie past the 256 style slots and would take codes 4 and 34.
TEST_F(MwdHostileFileTest, ANameTableOfMoreThan256EntriesIsCut) {
  MwdFile f;
  f.text = "x\r";
  Bytes file = f.build();
  Bytes names;
  for (int i = 0; i < 300; ++i)
    names = names + (i == 0 || i == 5 || i == 260 || i == 290 ? Bytes{1, 'n'} : Bytes{0xFF});
  // The name table's length word counts itself, hence the + 2. The two tables after it are empty,
  // just a length of 2, and the last one has 300 entries of 2 bytes.
  Bytes stsh = be16Bytes(0) + be16Bytes(static_cast<int32_t>(names.size()) + 2) + names + be16Bytes(2) + be16Bytes(2) +
               be16Bytes(300) + Bytes(600, 0);
  int32_t at = static_cast<int32_t>(file.size());
  file = file + stsh;
  // Points the header at the sheet appended to the file, writing its offset as four big-endian
  // bytes and its size as two.
  for (int i = 0; i < 4; ++i) file[MWDF_STSH + i] = static_cast<uint8_t>(at >> (24 - 8 * i));
  file[MWDF_STSH + 4] = static_cast<uint8_t>(stsh.size() >> 8);
  file[MWDF_STSH + 5] = static_cast<uint8_t>(stsh.size());
  MwdResult r = convertBytes(file);
  ASSERT_EQ(r.result, 0);
  std::vector<std::string> defs = linesWith(r, "REC_STYLE_DEF");
  ASSERT_EQ(defs.size(), 3u) << ::testing::PrintToString(defs);
  EXPECT_EQ(defs[2], "REC_STYLE_DEF id=5 kind=2 based=0 flags=0x4000 name=\"n\"");
}

TEST_F(MwdHostileFileTest, SectionsAskingForMoreHeadersThanTheStoryHolds) {
  MwdFile f;
  f.text = "Body\r";
  f.headers = "Head\r\r";
  f.headerStarts = {0, 6};                      // one entry
  f.sections = {{5, true, sprm(128, {0x3E})}};  // five asked for, the odd header first
  MwdResult r = convertWhole(f);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_HEADER").size(), 1u);
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_FOOTER").empty());
  EXPECT_TRUE(recordsNest(r.records));
}

// A 14-byte header, then a 16-byte one with lengthB and the frame, then the data. lengthB is
// written as given, whatever the size of data, so that a test can make the two disagree.
Bytes pictureOf(int32_t lengthB, int16_t bottom, int16_t right, size_t data) {
  return Bytes{0, 0, 0, 100} + Bytes(10, 0) + be16Bytes(lengthB >> 16) + be16Bytes(lengthB) + Bytes(4, 0) +
         be16Bytes(0) + be16Bytes(0) + be16Bytes(bottom) + be16Bytes(right) + Bytes(data, 0x33);
}

MwdFile onePicture(const Bytes& pic, std::vector<MwdPiece> pieces = {}) {
  MwdFile f;
  f.text =
      "a\x01"
      "b\r";
  f.pieces = pieces;  // before the picture's offset, which they move
  f.blobs = {pic};
  f.chars = {{1, 2, true, {0x0040, 0, 0, 0, 0, static_cast<uint32_t>(f.blobOffset(0)), 12}}};
  return f;
}

TEST_F(MwdHostileFileTest, APictureHeaderShorterThanItselfHasNoData) {
  // The length of 3 is less than the 16 bytes of the header it counts, so taking the header off
  // would leave -13 bytes of data.
  MwdResult r = convertWhole(onePicture(pictureOf(3, 10, 10, 64)));
  EXPECT_EQ(linesWith(r, "REC_PICTURE_FRAME").size(), 1u);
  EXPECT_TRUE(linesWith(r, "REC_PICTURE_DATA").empty());
}

TEST_F(MwdHostileFileTest, APictureLongerThanTheFileSendsWhatIsThere) {
  MwdResult r = convertWhole(onePicture(pictureOf(0x7FFFFFFF, 10, 10, 64)));
  std::vector<const RecFileRecord*> data = recordsWithCode(r.records, REC_PICTURE_DATA);
  ASSERT_FALSE(data.empty());
  EXPECT_LT(data.size(), 10u);
}

TEST_F(MwdHostileFileTest, AScalingDenominatorOfZeroLeavesItsSide) {
  MwdFile f = onePicture(pictureOf(16, 100, 200, 0), {{0, 4, 0x8000}});
  // The operand's length is 8, for four 16-bit values: 3 over 0 and 1 over 0. Neither ratio can be
  // used, so the frame keeps its plain size at 20 units a point: 200 becomes 4000 and 100 becomes
  // 2000.
  f.clxGrpprls = {sprm(94, {1}) + sprm(95, {8, 0, 3, 0, 0, 0, 1, 0, 0})};
  MwdResult r = convertWhole(f);
  std::vector<const RecFileRecord*> frames = recordsWithCode(r.records, REC_PICTURE_FRAME);
  ASSERT_EQ(frames.size(), 1u);
  PictureFrame frame = payloadAs<PictureFrame>(*frames[0]);
  EXPECT_EQ(frame.rect.right, 4000);
  EXPECT_EQ(frame.rect.bottom, 2000);
}

TEST_F(MwdHostileFileTest, ManyCharactersOfOnePictureAreDamage) {
  MwdFile f;
  Bytes pic = pictureOf(16 + 4000, 10, 10, 4000);
  f.blobs = {pic};
  // Every character points at the same 4000 bytes of picture data, so sending them all would turn
  // a small file into 1.6 million bytes of output.
  f.text = std::string(400, '\x01') + "\r";
  f.chars = {{0, 400, true, {0x0040, 0, 0, 0, 0, static_cast<uint32_t>(f.blobOffset(0)), 12}}};
  EXPECT_EQ(convert(f).result, ERR_DAMAGED);
}

TEST_F(MwdHostileFileTest, InTableParagraphsWithoutARowEndTakeLinearTime) {
  MwdFile f;
  // Every paragraph is in a table, but none ends a row. If each one searched to the end of the
  // story, that would be about 8 million paragraph lookups (4000 * 4001 / 2). rowTap remembers
  // that a search found nothing, so the first search answers for all later paragraphs.
  for (int i = 0; i < 4000; ++i) {
    int32_t first = static_cast<int32_t>(f.text.size());
    f.text += "c\x07";
    f.paras.push_back({first, first + 2, 0, sprm(24, {1})});
  }
  auto start = std::chrono::steady_clock::now();
  MwdResult r = convertWhole(f);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 10.0);
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_TABLE").empty());
}

TEST_F(MwdHostileFileTest, NoteReferencesAtOnePositionGiveOneNote) {
  MwdFile f;
  f.text = "See* it.\r";
  f.footnotes = "One.\rTwo.\r";
  // Both references name the asterisk at 3, though the note story has two texts, at 0 and 5.
  f.noteRefs = {3, 3};
  f.noteRefEntries = {1, 1};
  f.noteStarts = {0, 5};
  MwdResult r = convertWhole(f);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_ENDNOTE").size(), 1u);
}

TEST_F(MwdHostileFileTest, NoteTextsPastTheirStoryEndWithIt) {
  MwdFile f;
  f.text = "See* it.\r";
  f.footnotes = "One.\r";
  f.noteRefs = {3};
  f.noteRefEntries = {1};
  f.noteStarts = {0};
  Bytes file = f.build();
  int32_t texts = mwdTableFc(file, 82);
  // The end is the second 4-byte position, bytes 4 to 7. 0x7F in its third byte puts it at 32512
  // or more, while the story has 5 characters.
  file[static_cast<size_t>(texts) + 6] = 0x7F;  // the note's end far past the story
  MwdResult r = convertBytes(file);
  ASSERT_EQ(r.result, 0);
  EXPECT_TRUE(recordsNest(r.records));
  EXPECT_NE(r.text.find("One."), std::string::npos);
}

}  // namespace
