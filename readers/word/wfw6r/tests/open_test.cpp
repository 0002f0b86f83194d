// Identification, open and close: the compound file, the FIB's variants,
// refused files, fonts and the tables the FIB names.
#include <cstring>

#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "tests/support/host_files.h"
#include "w6_harness.h"

namespace {

// Most tests here build a W6File, turn it into a compound file or a bare document stream,
// sometimes patch bytes in it, and convert the result. They then check the result code against the
// records written. A refused file must leave no records, while an accepted one must end with the
// closing line of its document group. Identification is checked apart from conversion, since a
// locked document is identified and then refused.
class W6OpenTest : public W6Test {};

TEST_F(W6OpenTest, AWord6DocumentIsIdentifiedAndOpens) {
  W6File f;
  f.text = "Hello\r";
  EXPECT_EQ(identify(f), 2);
  W6Result r = convert(f);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.lines.front(), "REC_GROUP_BEGIN GROUP_DOCUMENT");
  EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
  // The document holds no objects, yet one embedded-file record naming the ObjectPool is still
  // expected.
  EXPECT_EQ(linesWith(r, "REC_EMBEDDED_FILE").size(), 1u);
  EXPECT_NE(linesWith(r, "REC_EMBEDDED_FILE")[0].find("name=\"ObjectPool\""), std::string::npos);
}

TEST_F(W6OpenTest, ACompoundFileWithoutTheDocumentStreamIsNotClaimedAndGivesMinusOne) {
  W6File f;
  f.noWordDocument = true;
  // The object storage gives the file some content, so only the missing WordDocument stream can
  // explain the result of -1.
  f.objects.push_back({"_1", {{"x", {1, 2, 3}}}});
  EXPECT_EQ(identify(f), 0);
  W6Result r = convert(f);
  EXPECT_EQ(r.result, -1);
  EXPECT_TRUE(r.records.records.empty());
}

TEST_F(W6OpenTest, ADocumentStreamTheFileCannotGiveWholeIsDamage) {
  W6File f;
  // The long text spreads the stream over several sectors, so that cutting the file in half takes
  // part of it away.
  f.text = std::string(3000, 'x') + "\r";
  f.write(host("whole.doc"));
  std::vector<uint8_t> whole = readWholeFileBytes(host("whole.doc"));
  // Cut inside the stream's sectors: the directory still names it.
  W6Result r = convertBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
  EXPECT_EQ(r.result, ERR_DAMAGED);
  EXPECT_TRUE(r.records.records.empty());
}

TEST_F(W6OpenTest, AnotherWordVersionIsNotClaimedNorRead) {
  W6File f;
  f.text = "Hello\r";
  f.ident = 0xA5EC;  // Word 97 and later
  EXPECT_EQ(identify(f), 0);
  W6Result r = convert(f);
  // Conversion does not rely on identify having been asked first: it checks the ident itself and
  // answers ERR_DAMAGED, not the -1 of a missing stream.
  EXPECT_EQ(r.result, ERR_DAMAGED);
  EXPECT_TRUE(r.records.records.empty());
}

TEST_F(W6OpenTest, AFileThatIsNoCompoundFileIsNotClaimed) {
  W6Bytes bytes(2048, 0);
  // These are the ident bytes that a real document stream starts with, so the refusal rests on the
  // missing compound file around them.
  putLe16(bytes.data(), 0xA5DC);
  EXPECT_EQ(identifyBytes(bytes), 0);
  EXPECT_EQ(convertBytes(bytes).result, ERR_DAMAGED);
}

// The parameter is the FIB's flags word. The last value, 0x0D04, sets all three locking bits
// together with 0x0004, the bit that the FIB cases below use for a complex file.
class W6LockedTest : public W6Test, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(W6LockedTest, IsRefusedBeforeAnyRecord) {
  W6File f;
  f.text = "Secret\r";
  f.flags = GetParam();
  EXPECT_EQ(identify(f), 2);
  W6Result r = convert(f);
  EXPECT_EQ(r.result, ERR_FILE_LOCKED);
  EXPECT_TRUE(r.records.records.empty());
}

// Encrypted, read-only recommended, write reservation.
INSTANTIATE_TEST_SUITE_P(Flags, W6LockedTest, ::testing::Values(0x0100, 0x0400, 0x0800, 0x0D04));

TEST_F(W6OpenTest, FontsFollowTheThreeBuiltInOnesInTableOrder) {
  W6File f;
  f.text = "x\r";
  f.fonts = {"Courier New", "Wingdings"};
  W6Result r = convert(f);
  ASSERT_EQ(r.result, 0);
  // The font table's own entries are numbered from 3, so entry 0 becomes id 3 and entry 1 becomes
  // id 4.
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF"),
            (std::vector<std::string>{"REC_FONT_DEF id=0 name=\"Tms Rmn\"", "REC_FONT_DEF id=1 name=\"Symbol\"",
                                      "REC_FONT_DEF id=2 name=\"Helv\"", "REC_FONT_DEF id=3 name=\"Courier New\"",
                                      "REC_FONT_DEF id=4 name=\"Wingdings\""}));
}

// An entry may hold an alternate name after its own: its length byte, not
// its first name, says where the next entry begins.
TEST_F(W6OpenTest, AFontWithAnAlternateNameKeepsTheFollowingFontsInPlace) {
  W6File f;
  f.text = "x\r";
  // The explicit length keeps the NUL inside the string: 16 letters, the NUL and 15 letters make
  // 32. Without it the string would end at the first name.
  f.fonts = {std::string("Liberation Serif\0Times New Roman", 32), "Arial"};
  W6Result r = convert(f);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF id=3")[0], "REC_FONT_DEF id=3 name=\"Liberation Serif\"");
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF id=4")[0], "REC_FONT_DEF id=4 name=\"Arial\"");
  EXPECT_TRUE(linesWith(r, "REC_FONT_DEF id=5").empty());
}

TEST_F(W6OpenTest, TheFontTableIsWalkedOnlyInsideItself) {
  W6File f;
  f.text = "x\r";
  f.fonts = {"Courier New"};
  W6Bytes s = f.stream();
  // The FIB holds the font table's offset at 0xD0 and its length at 0xD4.
  uint32_t fc = le32(s.data() + 0xD0), lcb = le32(s.data() + 0xD4);
  putLe16(s.data() + fc, 0xFFFF);  // a total past the table
  // With its NUL gone, the name can end only at the table's end, which is why the added x shows up
  // in the expected name.
  s[fc + lcb - 1] = 'x';           // and a name without its NUL
  W6Result r = convertBytes(w6CompoundFile({{"WordDocument", s}}, {}, host("fonts.doc")));
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF id=3")[0], "REC_FONT_DEF id=3 name=\"Courier Newx\"");
  EXPECT_TRUE(linesWith(r, "REC_FONT_DEF id=4").empty());
}

// Damage in the FIB: what it names must lie in the stream.
struct FibCase {
  const char* name;
  int offset;
  // Written as four little-endian bytes, so a case aimed at a 16-bit field also sets the two bytes
  // after it.
  uint32_t value;
  int16_t result;
};

class W6FibTest : public W6Test, public ::testing::WithParamInterface<FibCase> {};

TEST_P(W6FibTest, GivesItsResult) {
  W6File f;
  f.text = "Some text\r";
  W6Bytes s = f.stream();
  // The patch goes into the finished stream, after the builder has written its own values.
  putLe32(s.data() + GetParam().offset, GetParam().value);
  std::map<std::string, W6Bytes> streams = {{"WordDocument", s}};
  W6Result r = convertBytes(w6CompoundFile(streams, {}, host("fib.doc")));
  EXPECT_EQ(r.result, GetParam().result);
  // A failure must come before the document group is opened, or records would be left behind.
  if (r.result == 0)
    EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
  else
    EXPECT_TRUE(r.records.records.empty());
}

// 0xFFFFFFF0 is -16 as a signed length. 0x7FFFFFFF added to the ten characters of main text passes
// the largest signed 32-bit position. Bad document properties and a three-byte bin table are
// tolerated and give 0.
INSTANTIATE_TEST_SUITE_P(Cases, W6FibTest,
                         ::testing::Values(FibCase{"StyleSheetPastTheStream", 0x60, 0x7FFFFF00, ERR_DAMAGED},
                                           FibCase{"StyleSheetLengthPastTheStream", 0x64, 0x10000000, ERR_DAMAGED},
                                           FibCase{"FontTableLengthHuge", 0xD4, 0xFFFFFFFF, ERR_DAMAGED},
                                           FibCase{"NegativeTextLength", 0x34, 0xFFFFFFF0, ERR_DAMAGED},
                                           FibCase{"TextLengthsPastThePositions", 0x38, 0x7FFFFFFF, ERR_DAMAGED},
                                           FibCase{"DocumentPropertiesPastTheStream", 0x150, 0x7FFFFFF0, 0},
                                           FibCase{"BinTableOfThreeBytes", 0xBC, 3, 0},
                                           FibCase{"ComplexWithoutPieceTable", 0x0A, 0x0004, ERR_DAMAGED}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(W6OpenTest, AStreamHoldingOnlyPartOfTheFibStillEndsCleanly) {
  // 300 bytes end at 0x12C, before the place of the document properties at 0x150.
  W6Bytes s(300, 0);
  putLe16(s.data(), 0xA5DC);
  std::map<std::string, W6Bytes> streams = {{"WordDocument", s}};
  W6Result r = convertBytes(w6CompoundFile(streams, {}, host("short.doc")));
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
}

}  // namespace
