// The emit interface: the payloads its builders make, and the property
// records its whole-record calls reproduce through the writer.
#include <cstring>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/common/result.h"
#include "framework/reader/emit.h"
#include "framework/reader/queries.h"
#include "reader_fixture.h"
#include "tests/support/records.h"

namespace {

template <typename T>
bool sameBytes(const T& a, const T& b) {
  // Compares the whole object, padding and unused array places included, so both sides must have
  // been filled in the same way.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The records of one code, in order.
std::vector<RecFileRecord> recordsOf(const RecFile& file, int16_t code) {
  std::vector<RecFileRecord> out;
  for (const RecFileRecord& r : file.records)
    if (r.code == code) out.push_back(r);
  return out;
}

}  // namespace

// Each test emits through the public calls, then has parsed() turn the written stream back into
// records. recordsOf picks those of one code, in file order, and payloadAs views a payload as its
// struct. The expectations are therefore about what reaches the file, not about the writer's inner
// state.
class EmitTest : public RecordTest {};

TEST_F(EmitTest, PictureFrameIsZeroFilledWhereNothingIsGiven) {
  Rect16 rect{10, 20, 300, 400};
  const uint8_t borders[8] = {1, 2, 5, 6, 0, 0, 0, 0};
  ASSERT_EQ(recEmitPictureFrame(PICTURE_METAFILE, &rect, nullptr), 0);
  ASSERT_EQ(recEmitPictureFrame(PICTURE_PICT, &rect, borders), 0);
  ASSERT_EQ(recEmitPictureFrame(PICTURE_NONE, nullptr, nullptr), 0);
  std::vector<RecFileRecord> frames = recordsOf(parsed(), REC_PICTURE_FRAME);
  ASSERT_EQ(frames.size(), 3u);
  // The payload is 26 bytes: the kind in 2, the rectangle in 8, then 16 from offset 10, of which
  // the caller's borders fill the first 8.
  const uint8_t zeros[26] = {};
  EXPECT_EQ(std::memcmp(frames[0].payload.data() + 10, zeros, 16), 0);
  EXPECT_EQ(payloadAs<PictureFrame>(frames[0]).kind, PICTURE_METAFILE);
  EXPECT_TRUE(sameBytes(payloadAs<PictureFrame>(frames[0]).rect, rect));
  EXPECT_EQ(std::memcmp(frames[1].payload.data() + 10, borders, 8), 0);
  EXPECT_EQ(std::memcmp(frames[1].payload.data() + 18, zeros, 8), 0);
  // No rectangle, no borders and a kind of zero leave the whole payload zero.
  EXPECT_EQ(std::memcmp(frames[2].payload.data(), zeros, 26), 0);
}

TEST_F(EmitTest, CharPropsReproduceTheWholeRecordExceptTheCharacterWord) {
  CharProps wanted{3, 300, ATTR_BOLD | ATTR_SMALL_CAPS, 0, 77, 0x00112233, 0x00445566, 9, -2};
  // Properties in force before must not survive: every attribute goes off.
  ASSERT_EQ(recEmit(EMIT_ATTR_ON, ATTR_UNDERLINE | ATTR_HIDDEN), 0);
  ASSERT_EQ(recEmitChar('a'), 0);
  ASSERT_EQ(recEmitCharProps(&wanted), 0);
  ASSERT_EQ(recEmitChar('b'), 0);
  ASSERT_EQ(recEmitCharProps(&CHAR_PROPS_DEFAULT), 0);
  ASSERT_EQ(recEmitChar('c'), 0);
  std::vector<RecFileRecord> props = recordsOf(parsed(), REC_CHAR_PROPS);
  // One record for each character, since the properties changed before each of them. The first
  // belongs to 'a' and is not compared.
  ASSERT_EQ(props.size(), 3u);
  CharProps expected = wanted;
  // recEmitCharProps does not send this field, so the file keeps the default whatever the caller's
  // record holds.
  expected.charWord = 0;
  EXPECT_TRUE(sameBytes(payloadAs<CharProps>(props[1]), expected));
  EXPECT_TRUE(sameBytes(payloadAs<CharProps>(props[2]), CHAR_PROPS_DEFAULT));
}

TEST_F(EmitTest, ParaPropsReproduceTheRecordAndReplaceTheTabs) {
  ParaProps wanted = PARA_PROPS_DEFAULT;
  wanted.alignment = 3;
  wanted.firstIndent = 360;
  wanted.leftIndent = 720;
  wanted.rightIndent = 144;
  wanted.lineHeight = 280;
  wanted.spaceBefore = 120;
  wanted.spaceAfter = 60;
  wanted.lineSpacing = 1500;
  wanted.borders = BorderBlock{{1, 0, 2, 0}, 5, 20};
  wanted.tabCount = 3;
  wanted.tabs[0] = {500, TAB_LEFT, 0, 0};
  wanted.tabs[1] = {1000, TAB_DECIMAL, '.', 0};
  wanted.tabs[2] = {2000, TAB_RIGHT, 0, '-'};
  ASSERT_EQ(recEmit(EMIT_PARA_BEGIN), 0);
  // A leftover stop at 700 would sort between 500 and 1000 and raise the count to 4, which the
  // comparison of the whole record would show.
  ASSERT_EQ(recEmitTab(700, TAB_CENTER, 0, 0), 0);  // cleared again below
  ASSERT_EQ(recEmitParaProps(&wanted), 0);
  ASSERT_EQ(recEmitChar('x'), 0);
  ASSERT_EQ(recEmit(EMIT_PARA_END), 0);
  ParaProps written = payloadAs<ParaProps>(recordsOf(parsed(), REC_PARA_PROPS).at(0));
  // Covers the tab places beyond the count as well, which must equal those of the default record.
  EXPECT_TRUE(sameBytes(written, wanted));
}

TEST_F(EmitTest, PageSetupGoesOutWithTheNextCharacter) {
  PageSetup page{11906, 16838, 1000, 1100, 1200, 1300, 250, PAGE_FLAG_LANDSCAPE};
  ASSERT_EQ(recEmitPageSetup(&page), 0);
  // The page setup only waits in the stream until a character follows; without this one the test
  // would have no record to read.
  ASSERT_EQ(recEmitChar('x'), 0);
  PageSetup written = payloadAs<PageSetup>(recordsOf(parsed(), REC_PAGE_SETUP).at(0));
  // The flags are not sent; the file always carries bit 15.
  PageSetup expected = page;
  expected.flags = PAGE_FLAG_DIRTY;
  EXPECT_TRUE(sameBytes(written, expected));
}

TEST_F(EmitTest, StyleNamesAreCutTo63Characters) {
  // Longer than the name field, so the copy must both stop in time and leave room for the
  // terminating zero.
  std::string longName(100, 'n');
  // The definition is sent inside a style group, the way a format does it, and the record is
  // looked up after the group has ended.
  ASSERT_EQ(recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE), 0);
  ASSERT_EQ(recEmitStyleDef(4, longName.c_str(), 2, STYLE_KIND_PARA, STYLEDEF_RELATIVE), 0);
  ASSERT_EQ(recEmit(EMIT_GROUP_END, GROUP_STYLE), 0);
  StyleDef def = payloadAs<StyleDef>(recordsOf(parsed(), REC_STYLE_DEF).at(0));
  EXPECT_EQ(def.id, 4);
  EXPECT_EQ(def.basedOn, 2);
  EXPECT_EQ(def.kind, STYLE_KIND_PARA);
  EXPECT_EQ(def.flags, STYLEDEF_RELATIVE);
  EXPECT_EQ(std::string(def.name), std::string(63, 'n'));
}

TEST_F(EmitTest, TableRowsHoldAtMost32Columns) {
  TableColumn columns[40];
  // Each column has a width of its own, 100 to 139, so a column that is shifted or repeated shows
  // up in the comparison.
  for (int i = 0; i < 40; ++i) columns[i] = TableColumn{int16_t(100 + i), 1, 2, {3, 4, 5, 6}};
  struct Case {
    int16_t count;
    uint8_t kept;
  };
  // An ordinary count, one above the limit and a negative one: 2 stays 2, 40 is cut to 32 and -1
  // becomes 0, all without an error.
  for (Case c : {Case{2, 2}, Case{40, 32}, Case{-1, 0}}) ASSERT_EQ(recEmitTableRow(1, c.count, columns), 0);
  std::vector<RecFileRecord> rows = recordsOf(parsed(), REC_TABLE_ROW);
  ASSERT_EQ(rows.size(), 3u);
  uint8_t kept[] = {2, 32, 0};
  for (size_t i = 0; i < rows.size(); ++i) {
    TableRowDef row = payloadAs<TableRowDef>(rows[i]);
    EXPECT_EQ(row.flags, 1);
    EXPECT_EQ(row.columnCount, kept[i]);
    EXPECT_EQ(std::memcmp(row.columns, columns, sizeof(TableColumn) * kept[i]), 0);
    // The record has a fixed size, so places past the kept columns must be zero and not hold
    // columns 33 to 40 or stray memory.
    TableColumn none{};
    for (int k = kept[i]; k < TABLE_MAX_COLUMNS; ++k) EXPECT_TRUE(sameBytes(row.columns[k], none));
  }
}

TEST_F(EmitTest, LongPictureDataIsSplitWithoutLosingAByte) {
  std::vector<uint8_t> picture(5000);
  // The bytes change from one place to the next, so a byte lost or doubled where two records meet
  // would shift the rest and be noticed.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7);
  ASSERT_EQ(recEmitPictureData(picture.data(), int32_t(picture.size())), 0);
  ASSERT_EQ(recEmitPictureData(picture.data(), 0), 0);
  std::vector<RecFileRecord> data = recordsOf(parsed(), REC_PICTURE_DATA);
  ASSERT_EQ(data.size(), 4u);
  std::vector<uint8_t> joined;
  for (const RecFileRecord& r : data) {
    // No piece may exceed what a reader of the records can take into its buffer.
    EXPECT_LE(r.payload.size(), size_t(REC_READER_BUFFER));
    joined.insert(joined.end(), r.payload.begin(), r.payload.end());
  }
  // Joined in file order the pieces must give the picture back exactly, whatever the sizes they
  // were cut to.
  EXPECT_EQ(joined, picture);
  // A missing pointer with a length and a negative length are refused, while the zero length above
  // is accepted.
  EXPECT_EQ(recEmitPictureData(nullptr, 10), ERR_IO);
  EXPECT_EQ(recEmitPictureData(picture.data(), -1), ERR_IO);
}

TEST_F(EmitTest, NamesAreReadOnlyToTheirEndAndZeroFilled) {
  std::string longName(300, 'q');
  // A name much shorter than its field: copying a fixed number of bytes would read past the end of
  // the literal.
  ASSERT_EQ(recEmitObjectName(9, "Obj1"), 0);
  ASSERT_EQ(recEmitObjectName(10, longName.c_str()), 0);
  SizedHandle file = fileFromPath("D:\\embedded.doc");
  ASSERT_NE(file, 0);
  ASSERT_EQ(recEmitEmbeddedFile(file, "ObjectPool"), 0);
  RecFile records = parsed();
  std::vector<RecFileRecord> names = recordsOf(records, REC_OBJECT_NAME);
  ASSERT_EQ(names.size(), 2u);
  ObjectName first = payloadAs<ObjectName>(names[0]);
  EXPECT_EQ(first.id, 9);
  EXPECT_STREQ(first.name, "Obj1");
  // Starts at 4, the place of the terminator, so the rest of the field must be zero as well.
  for (size_t i = 4; i < sizeof first.name; ++i) EXPECT_EQ(first.name[i], 0);
  ObjectName second = payloadAs<ObjectName>(names[1]);
  // 255 of the 300 characters are kept, with the terminating zero after them.
  EXPECT_EQ(std::string(second.name), std::string(255, 'q'));

  EmbeddedFile embedded = payloadAs<EmbeddedFile>(recordsOf(records, REC_EMBEDDED_FILE).at(0));
  {
    // The record must carry a copy of the file object's bytes. The lock ends with this block,
    // before the object is freed.
    MemLock lock(file);
    EXPECT_EQ(std::memcmp(embedded.fileObject, lock.get(), FILE_OBJECT_SIZE), 0);
  }
  EXPECT_STREQ(embedded.name, "ObjectPool");
  memFree(file);
}

TEST_F(EmitTest, ObjectFramePlacementSplitsIntoPositionKindAndPage) {
  Rect16 rect{1, 2, 3, 4};
  const uint8_t borders[8] = {1, 1, 1, 1, 0, 0, 0, 0};
  // The placement packs two values: the page in the high 16 bits and the position kind in the low
  // ones. Here 7 << 16 has to come back as page 7.
  ASSERT_EQ(recEmitObjectFrame(OBJECT_EMBEDDED, (7 << 16) | OBJECT_POS_PAGE, &rect, borders, 2), 0);
  ASSERT_EQ(recEmitObjectFrame(OBJECT_PICTURE_FRAME, OBJECT_POS_INLINE, nullptr, nullptr, 0), 0);
  std::vector<RecFileRecord> frames = recordsOf(parsed(), REC_OBJECT_FRAME);
  ASSERT_EQ(frames.size(), 2u);
  ObjectFrame a = payloadAs<ObjectFrame>(frames[0]);
  EXPECT_EQ(a.kind, OBJECT_EMBEDDED);
  EXPECT_EQ(a.positionKind, OBJECT_POS_PAGE);
  EXPECT_EQ(a.page, 7);
  EXPECT_TRUE(sameBytes(a.rect, rect));
  EXPECT_EQ(std::memcmp(&a.borders, borders, 8), 0);
  EXPECT_EQ(a.option, 2);
  ObjectFrame b = payloadAs<ObjectFrame>(frames[1]);
  EXPECT_EQ(b.positionKind, OBJECT_POS_INLINE);
  EXPECT_EQ(b.page, 0);
  // A rectangle that is not given is written as zeros, as in a picture frame.
  EXPECT_TRUE(sameBytes(b.rect, Rect16{}));
}

TEST_F(EmitTest, CharactersTabsAndStringsKeepTheirLowBytes) {
  // Characters are passed as 16-bit values but stored as bytes: 0x1C9 is written as 0xC9.
  ASSERT_EQ(recEmitChar(int16_t(0x1C9)), 0);
  ASSERT_EQ(recEmitString("ab"), 0);
  ASSERT_EQ(recEmit(EMIT_PARA_BEGIN), 0);
  // The align character and the leader are narrowed in the same way: 0x12C becomes 0x2C, a comma,
  // and 0x22E becomes 0x2E, a full stop.
  ASSERT_EQ(recEmitTab(900, TAB_DECIMAL, 0x12C, 0x22E), 0);
  ASSERT_EQ(recEmitChar('z'), 0);
  ASSERT_EQ(recEmit(EMIT_PARA_END), 0);
  RecFile records = parsed();
  std::vector<RecFileRecord> text = recordsOf(records, REC_TEXT);
  ASSERT_GE(text.size(), 1u);
  // The single character and the string end up together in one text record, in the order sent.
  EXPECT_EQ(text[0].payload, (std::vector<uint8_t>{0xC9, 'a', 'b'}));
  ParaProps para = payloadAs<ParaProps>(recordsOf(records, REC_PARA_PROPS).at(0));
  ASSERT_EQ(para.tabCount, 1);
  EXPECT_EQ(para.tabs[0].position, 900);
  EXPECT_EQ(para.tabs[0].kind, TAB_DECIMAL);
  EXPECT_EQ(para.tabs[0].alignChar, ',');
  EXPECT_EQ(para.tabs[0].leader, '.');
}

TEST_F(EmitTest, PreparedPayloadsPassUnchanged) {
  // The widths follow the header directly in memory. recEmitRowDef receives only a pointer, so the
  // length of the payload has to come from the data itself.
  struct {
    RowDefHeader header{2, 0, 2, 108, 0, 54, 0, 54};
    int16_t widths[2] = {1000, 1500};
  } row;
  CellDef cell{1, {1, 1, 0, 0}, 3, 10};
  FieldHeader field{FIELD_PAGE_RESTART, 0, 2};
  int16_t start = 5;
  int16_t pages[2] = {HF_LEFT, 1};
  ASSERT_EQ(recEmitRowDef(&row), 0);
  ASSERT_EQ(recEmitCellDef(&cell), 0);
  ASSERT_EQ(recEmitField(&field, &start), 0);
  ASSERT_EQ(recEmitWords(EMIT_HF_PAGES, pages), 0);
  RecFile records = parsed();
  // Exactly one record for each call, with nothing added in between, so the checks below can go by
  // index.
  ASSERT_EQ(records.records.size(), 4u);
  EXPECT_EQ(records.records[0].payload.size(), sizeof row);
  EXPECT_EQ(std::memcmp(records.records[0].payload.data(), &row, sizeof row), 0);
  EXPECT_TRUE(sameBytes(payloadAs<CellDef>(records.records[1]), cell));
  // Three header words, 3, 0 and 2, low byte first, then the start value 5. The header's last
  // word, 2, matches the two bytes that follow it.
  EXPECT_EQ(records.records[2].payload, (std::vector<uint8_t>{3, 0, 0, 0, 2, 0, 5, 0}));
  EXPECT_EQ(records.records[3].payload, (std::vector<uint8_t>{2, 0, 1, 0}));
}

TEST_F(EmitTest, TabListsOfTheFormatsOwnRecord) {
  ParaProps para = PARA_PROPS_DEFAULT;
  // Sent out of order and with 500 twice. The second 500 replaces the first, so three stops
  // remain: 500, 1000 and 2000.
  for (int16_t position : {2000, 500, 1000, 500}) {
    TabStop tab{position, TAB_LEFT, 0, 0};
    EXPECT_EQ(paraInsertTab(&tab, &para), 0);
  }
  ASSERT_EQ(para.tabCount, 3);
  EXPECT_EQ(para.tabs[0].position, 500);
  EXPECT_EQ(para.tabs[2].position, 2000);
  int16_t at = 1000, absent = 1234;
  EXPECT_EQ(paraDeleteTab(&at, &para), 0);
  // A position without a stop gives -1 and leaves the list as it is; the count below reflects only
  // the first removal.
  EXPECT_EQ(paraDeleteTab(&absent, &para), -1);
  ASSERT_EQ(para.tabCount, 2);
  EXPECT_EQ(para.tabs[1].position, 2000);
}

TEST_F(EmitTest, QueriesOnCollectedStyles) {
  ASSERT_EQ(recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE), 0);
  // A style that only holds changes: the indent below is recorded and replayed later, not kept as
  // part of a whole paragraph record.
  ASSERT_EQ(recEmitStyleDef(6, "Indented", 0, STYLE_KIND_PARA, STYLEDEF_CHANGES_ONLY), 0);
  ASSERT_EQ(recEmit(EMIT_LEFT_INDENT, 720), 0);
  ASSERT_EQ(recEmit(EMIT_GROUP_END, GROUP_STYLE), 0);
  // The paragraph query answers 1 for a style made only of a paragraph change; an unknown id gives
  // 0 and no error.
  EXPECT_EQ(recQueryStyleHasPara(6), 1);
  EXPECT_EQ(recQueryStyleHasChar(6), 0);
  EXPECT_EQ(recQueryStyleHasPara(99), 0);
  ParaProps para = PARA_PROPS_DEFAULT;
  CharProps chars = CHAR_PROPS_DEFAULT;
  EXPECT_EQ(recQueryApplyStyle(6, &para, &chars), 0);
  // The default record was passed in, so the 720 can only come from replaying the recorded change.
  EXPECT_EQ(para.leftIndent, 720);
  CharProps other = chars, difference{};
  other.size = 300;
  // Only the size differs, which is enough for a nonzero answer; comparing a record with itself
  // must give 0.
  EXPECT_NE(recQueryCharDiff(&chars, &other, &difference), 0);
  EXPECT_EQ(recQueryCharDiff(&chars, &chars, &difference), 0);
  ParaProps paraDifference{};
  EXPECT_EQ(recQueryParaDiff(&para, &para, &paraDifference), 0);
  const uint32_t palette[] = {0x000000, 0xFF0000, 0x00FF00, PALETTE_END};
  // The colour is not in the palette. It lies 15 from entry 1 in a single component and much
  // further from black and from 0x00FF00, so index 1 is expected, counting from 0.
  EXPECT_EQ(recQueryColorIndex(0xF00000, palette), 1);
}
