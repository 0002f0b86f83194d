// The record writer: EMIT_ sequences in, records out, read back from the
// spool with the record-file parser.
#include <cstring>

#include "framework/common/result.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/stream.h"
#include "framework/reader/styles.h"
#include "framework/reader/writer.h"
#include "platform/kernel/faults.h"
#include "reader_fixture.h"
#include "tests/support/records.h"

namespace {

std::vector<uint8_t> fontDefData(int16_t id, const char* name) {
  std::vector<uint8_t> d(2 + std::strlen(name) + 1);
  // The id is copied bytewise in front of the name, and the name's copy includes its zero. No
  // length goes to the writer with this data, so that zero is what ends the name.
  std::memcpy(d.data(), &id, 2);
  std::memcpy(d.data() + 2, name, std::strlen(name) + 1);
  return d;
}

template <typename T>
std::vector<uint8_t> bytesOf(const T& v) {
  std::vector<uint8_t> b(sizeof v);
  // Copies the object as it lies in memory, padding included, so it suits only plain structures
  // without pointers to follow.
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

// One record as it lies in a file.
std::vector<uint8_t> rec(int16_t code, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> r(4 + payload.size());
  // The length counts the payload alone, not the 4 header bytes, and as a signed word it holds at
  // most 32767.
  int16_t length = static_cast<int16_t>(payload.size());
  std::memcpy(r.data(), &code, 2);
  std::memcpy(r.data() + 2, &length, 2);
  // An empty vector may give a null pointer, which memcpy must not be passed even for zero bytes.
  if (!payload.empty()) std::memcpy(r.data() + 4, payload.data(), payload.size());
  return r;
}

std::vector<uint8_t> word(int16_t w) { return bytesOf(w); }

}  // namespace

// Tests that use styles call defineStyles() first and then read their own records with
// afterStyles(), whose indexes start at 0 with the first record after the styles. Tests without
// styles read the whole stream instead.
class WriterTest : public RecordTest {
 protected:
  // A paragraph style with whole properties (alignment 2), and a
  // character style that makes text bold.
  void defineStyles() {
    StyleDef para{5, STYLE_KIND_PARA, 0, 0, "Centred"};
    ASSERT_EQ(put(EMIT_GROUP_BEGIN, GROUP_STYLE), 0);
    ASSERT_EQ(putData(EMIT_STYLE_DEF, &para), 0);
    ASSERT_EQ(put(EMIT_ALIGN, 2), 0);
    ASSERT_EQ(put(EMIT_GROUP_END, GROUP_STYLE), 0);
    StyleDef bold{3, STYLE_KIND_CHAR, 0, 0, "Strong"};
    ASSERT_EQ(put(EMIT_GROUP_BEGIN, GROUP_STYLE), 0);
    ASSERT_EQ(putData(EMIT_STYLE_DEF, &bold), 0);
    ASSERT_EQ(put(EMIT_ATTR_ON, ATTR_BOLD), 0);
    ASSERT_EQ(put(EMIT_GROUP_END, GROUP_STYLE), 0);
    // A style given as changes only: alignment 4.
    StyleDef changes{6, STYLE_KIND_PARA, 0, STYLEDEF_CHANGES_ONLY, "Justified"};
    ASSERT_EQ(put(EMIT_GROUP_BEGIN, GROUP_STYLE), 0);
    ASSERT_EQ(putData(EMIT_STYLE_DEF, &changes), 0);
    ASSERT_EQ(put(EMIT_ALIGN, 4), 0);
    ASSERT_EQ(put(EMIT_GROUP_END, GROUP_STYLE), 0);
  }
  // The character properties the last text was written with (the text and
  // the paragraph's end follow them).
  CharProps lastTextProps() {
    auto r = afterStyles();
    // The last three records are expected to be character properties, text and paragraph end. This
    // holds only when the last text fits in one record and nothing else stands between it and the
    // end.
    return payloadAs<CharProps>(r[r.size() - 3]);
  }
  // The records after the style groups.
  std::vector<RecFileRecord> afterStyles() {
    RecFile f = parsed();
    size_t i = 0;
    int groups = 0;
    // Skips up to the third group end of whatever kind, so defineStyles() must have run once,
    // before any other group. With fewer than three ends the result is empty.
    while (i < f.records.size() && groups < 3)
      if (f.records[i++].code == REC_GROUP_END) groups++;
    return std::vector<RecFileRecord>(f.records.begin() + long(i), f.records.end());
  }
};

TEST_F(WriterTest, DocumentWithFontsOnlyWritesNoPendingPageSetup) {
  auto times = fontDefData(1, "Times");
  auto helv = fontDefData(2, "Helvetica");
  EXPECT_EQ(put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT), 0);
  EXPECT_EQ(putData(EMIT_FONT_DEF, times.data()), 0);
  EXPECT_EQ(putData(EMIT_FONT_DEF, helv.data()), 0);
  // The page values are held back until something is written that needs them. No text or break
  // follows, so the group end drops them and no page setup record (300) appears.
  EXPECT_EQ(put(EMIT_PAGE_WIDTH, 12240), 0);
  EXPECT_EQ(put(EMIT_MARGIN_TOP, 1440), 0);
  EXPECT_EQ(put(EMIT_GROUP_END, GROUP_DOCUMENT), 0);
  EXPECT_EQ(described(), (std::vector<std::string>{
                             "REC_GROUP_BEGIN GROUP_DOCUMENT",
                             "REC_FONT_DEF id=1 name=\"Times\"",
                             "REC_FONT_DEF id=2 name=\"Helvetica\"",
                             "REC_GROUP_END GROUP_DOCUMENT",
                         }));
}

TEST_F(WriterTest, TextRunsSplitAt256Bytes) {
  struct Case {
    size_t length;
    const char* summary;
  };
  // 300 bytes split into 256 and 44, and 600 into 256, 256 and 88. Exactly 256 bytes must not
  // leave an empty text record behind.
  for (Case c :
       {Case{300, "1:1 203 200 104 101 100/256 100/44 2:1"},
        Case{600, "1:1 203 200 104 101 100/256 100/256 100/88 2:1"}, Case{256, "1:1 203 200 104 101 100/256 2:1"}}) {
    SCOPED_TRACE(c.length);
    restart();
    EXPECT_EQ(put(EMIT_PARA_BEGIN), 0);
    EXPECT_EQ(chars(std::string(c.length, 'x')), 0);
    EXPECT_EQ(put(EMIT_PARA_END), 0);
    EXPECT_EQ(summary(), c.summary);
  }
}

TEST_F(WriterTest, PropertyChangeBetweenCharactersWritesPropertiesBeforeTheNext) {
  put(EMIT_PARA_BEGIN);
  chars("a");
  put(EMIT_ATTR_ON, ATTR_BOLD);
  chars("b");
  put(EMIT_PARA_END);
  // The change forces out the buffered "a" first, as otherwise both letters would share one text
  // record and one set of properties. Only the character pair (104 and 101) is written again, not
  // the paragraph pair (203 and 200).
  EXPECT_EQ(summary(), "1:1 203 200 104 101 100/1 104 101 100/1 2:1");
  RecFile f = parsed();
  EXPECT_EQ(payloadAs<CharProps>(f.records[3]).attributes, 0u);
  EXPECT_EQ(payloadAs<CharProps>(f.records[7]).attributes, uint32_t(ATTR_BOLD));
  EXPECT_EQ(payloadAs<CharProps>(f.records[6]).attributes, uint32_t(ATTR_BOLD));  // base too
}

TEST_F(WriterTest, ParagraphPropertiesAreRewrittenInPlaceByteForByte) {
  put(EMIT_PARA_BEGIN);
  chars("x");
  // Everything from here on comes after the text, yet must show up in the paragraph records that
  // precede it. They are written as placeholders at the paragraph's start and filled in at its
  // end.
  put(EMIT_ALIGN, 3);
  put(EMIT_LEFT_INDENT, 720);
  TabStop tab{1440, TAB_DECIMAL, '.', 0};
  putData(EMIT_TAB_SET, &tab);
  put(EMIT_PARA_END);

  ParaProps final = PARA_PROPS_DEFAULT;
  final.alignment = 3;
  final.leftIndent = 720;
  final.tabCount = 1;
  final.tabs[0] = tab;
  std::vector<uint8_t> expected;
  for (auto part : {rec(REC_GROUP_BEGIN, word(GROUP_PARAGRAPH)), rec(REC_PARA_BASE_PROPS, bytesOf(final)),
                    rec(REC_PARA_PROPS, bytesOf(final)), rec(REC_CHAR_BASE_PROPS, bytesOf(CHAR_PROPS_DEFAULT)),
                    rec(REC_CHAR_PROPS, bytesOf(CHAR_PROPS_DEFAULT)), rec(REC_TEXT, {'x'}),
                    rec(REC_GROUP_END, word(GROUP_PARAGRAPH))})
    expected.insert(expected.end(), part.begin(), part.end());
  // Comparing whole bytes also proves that the rewriting left the neighbouring records and the
  // length of the file as they were.
  EXPECT_EQ(spoolBytes(), expected);
}

TEST_F(WriterTest, ParagraphInsideANoteKeepsItsOwnPlaceholders) {
  put(EMIT_PARA_BEGIN);
  chars("a");
  // Set before the note begins, so the note inherits it. The indent put inside the note must not
  // come back out to the outer paragraph.
  put(EMIT_ALIGN, 3);
  put(EMIT_GROUP_BEGIN, GROUP_FOOTNOTE);
  put(EMIT_PARA_BEGIN);
  chars("n");
  put(EMIT_LEFT_INDENT, 100);
  put(EMIT_PARA_END);
  put(EMIT_GROUP_END, GROUP_FOOTNOTE);
  // This end must rewrite the outer placeholders at records 1 and 2, not the note's at 8 and 9, so
  // the writer has to keep the positions for each open paragraph.
  put(EMIT_PARA_END);
  RecFile f = parsed();
  ASSERT_EQ(summarize(f), "1:1 203 200 104 101 100/1 1:4 1:1 203 200 104 101 100/1 2:1 2:4 2:1");
  ParaProps outer = payloadAs<ParaProps>(f.records[2]);
  ParaProps note = payloadAs<ParaProps>(f.records[9]);
  EXPECT_EQ(outer.alignment, 3);
  EXPECT_EQ(outer.leftIndent, 0);
  EXPECT_EQ(note.alignment, 3);  // a note starts from its paragraph's properties
  EXPECT_EQ(note.leftIndent, 100);
}

TEST_F(WriterTest, IndentAfterAParagraphStyleReachesOnlyTheInForceRecord) {
  defineStyles();
  put(EMIT_PARA_BEGIN);
  put(EMIT_PARA_STYLE, 5);
  put(EMIT_LEFT_INDENT, 720);
  put(EMIT_PARA_END);
  auto r = afterStyles();
  // A paragraph without text has four records: begin, base properties, properties in force and
  // end. The base record shows the paragraph without its style, so it has neither the style's
  // alignment nor the indent put after the style.
  ASSERT_EQ(r.size(), 4u);
  ParaProps base = payloadAs<ParaProps>(r[1]);
  ParaProps inForce = payloadAs<ParaProps>(r[2]);
  EXPECT_EQ(base.stylePresent, 0);
  EXPECT_EQ(base.leftIndent, 0);
  EXPECT_EQ(base.alignment, 0);
  EXPECT_EQ(inForce.stylePresent, 1);
  EXPECT_EQ(inForce.styleId, 5);
  EXPECT_EQ(inForce.alignment, 2);
  EXPECT_EQ(inForce.leftIndent, 720);
}

TEST_F(WriterTest, IndentBeforeAParagraphStyleReachesBothRecords) {
  defineStyles();
  put(EMIT_PARA_BEGIN);
  put(EMIT_LEFT_INDENT, 720);
  put(EMIT_PARA_STYLE, 6);
  put(EMIT_PARA_END);
  auto r = afterStyles();
  ASSERT_EQ(r.size(), 4u);
  ParaProps base = payloadAs<ParaProps>(r[1]);
  ParaProps inForce = payloadAs<ParaProps>(r[2]);
  // Put before the style, the indent belongs to the base as well. Style 6 holds changes only, so
  // applying it sets alignment 4 and leaves the 720 in place.
  EXPECT_EQ(base.leftIndent, 720);
  EXPECT_EQ(base.alignment, 0);
  EXPECT_EQ(inForce.leftIndent, 720);
  EXPECT_EQ(inForce.alignment, 4);
  EXPECT_EQ(inForce.stylePresent, 1);
  EXPECT_EQ(inForce.styleId, 6);
}

TEST_F(WriterTest, NextParagraphStartsFromCarriedValuesWithoutTheStyle) {
  defineStyles();
  put(EMIT_PARA_BEGIN);
  put(EMIT_PARA_STYLE, 5);
  put(EMIT_LEFT_INDENT, 720);
  put(EMIT_PARA_END);
  put(EMIT_PARA_BEGIN);
  put(EMIT_PARA_END);
  auto r = afterStyles();
  ASSERT_EQ(r.size(), 8u);
  // Records 5 and 6 are the second paragraph's base and in-force properties. The indent is carried
  // over although it came after the style, while the alignment of 2, which came from the style, is
  // not.
  for (int i : {5, 6}) {
    ParaProps p = payloadAs<ParaProps>(r[size_t(i)]);
    EXPECT_EQ(p.stylePresent, 0);
    EXPECT_EQ(p.alignment, 0);
    EXPECT_EQ(p.leftIndent, 720);
  }
}

TEST_F(WriterTest, PageValueInsideAParagraphIsWrittenBeforeTheNextCharacter) {
  put(EMIT_PARA_BEGIN);
  chars("ab");
  // Two page codes in a row give one page setup record, written when the next character arrives.
  // It splits the text into "ab" and "cd" without repeating the character properties, which have
  // not changed.
  put(EMIT_PAGE_WIDTH, 12240);
  put(EMIT_PAGE_FLAG_B_ON);
  chars("cd");
  put(EMIT_PARA_END);
  put(EMIT_PARA_BEGIN);  // nothing changed: no second page setup
  put(EMIT_MARGIN_LEFT, 1800);
  // A line break brings out the pending page setup just as a character does, but writes no
  // character properties.
  put(EMIT_LINE_BREAK);
  put(EMIT_PARA_END);
  RecFile f = parsed();
  ASSERT_EQ(summarize(f), "1:1 203 200 104 101 100/2 300 100/2 2:1 1:1 203 200 300 103 2:1");
  PageSetup first{12240, 0, 0, 0, 0, 0, 0, PAGE_FLAG_LANDSCAPE | PAGE_FLAG_DIRTY};
  EXPECT_EQ(f.records[6].payload, bytesOf(first));
  // The record holds the complete setup, so the width and the flag from the first paragraph are
  // repeated beside the new margin.
  PageSetup second{12240, 0, 0, 1800, 0, 0, 0, PAGE_FLAG_LANDSCAPE | PAGE_FLAG_DIRTY};
  EXPECT_EQ(f.records[12].payload, bytesOf(second));
}

TEST_F(WriterTest, TwelfthNestedGroupFailsAndTheLevelStaysAtEleven) {
  // Eleven levels is the most the writer takes: the document and ten tables.
  for (int i = 0; i < 11; ++i) ASSERT_EQ(put(EMIT_GROUP_BEGIN, i == 0 ? GROUP_DOCUMENT : GROUP_TABLE), 0);
  EXPECT_EQ(put(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW), ERR_NESTING);
  EXPECT_EQ(recStreamError(), ERR_NESTING);
  // The eleven open groups still close, and no twelfth end is taken.
  for (int i = 0; i < 11; ++i) ASSERT_EQ(put(EMIT_GROUP_END, i == 10 ? GROUP_DOCUMENT : GROUP_TABLE), 0) << i;
  EXPECT_EQ(put(EMIT_GROUP_END, GROUP_DOCUMENT), ERR_GROUP_UNDERFLOW);
  RecFile f = parsed();
  // Eleven begins and eleven ends make 22, so neither the refused begin nor the refused end left a
  // record.
  ASSERT_EQ(f.records.size(), 22u);
  EXPECT_EQ(f.records[11].code, REC_GROUP_END);
  EXPECT_EQ(recStreamError(), ERR_NESTING);  // the first failure stays
}

TEST_F(WriterTest, GroupEndAtLevelZeroFailsAndWritesNothing) {
  EXPECT_EQ(put(EMIT_GROUP_END, GROUP_DOCUMENT), ERR_GROUP_UNDERFLOW);
  EXPECT_TRUE(spoolBytes().empty());
  // An earlier failure doesn't block the stream: later codes are still carried out and return
  // their own results.
  EXPECT_EQ(put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT), 0);
  EXPECT_EQ(put(EMIT_GROUP_END, GROUP_DOCUMENT), 0);
  EXPECT_EQ(put(EMIT_GROUP_END, GROUP_DOCUMENT), ERR_GROUP_UNDERFLOW);
  EXPECT_EQ(summary(), "1:0 2:0");
}

TEST_F(WriterTest, CharacterStyleOnThenOffWritesBothMarks) {
  defineStyles();
  put(EMIT_PARA_BEGIN);
  chars("a");
  put(EMIT_CHAR_STYLE_ON, 3);
  put(EMIT_CHAR_STYLE_OFF, 3);
  chars("b");
  put(EMIT_PARA_END);
  auto r = afterStyles();
  RecFile tail;
  tail.records = r;
  // The style's mark stands between the base and the in-force character records: 201 for on, 202
  // for off. Both are written although no text lies between them, so a change of style is not held
  // back like an ordinary property change.
  EXPECT_EQ(summarize(tail), "1:1 203 200 104 101 100/1 104 201 101 104 202 101 100/1 2:1");
  EXPECT_EQ(payloadAs<CharProps>(r[8]).attributes, uint32_t(ATTR_BOLD));  // in the style
  EXPECT_EQ(payloadAs<CharProps>(r[11]).attributes, 0u);                  // after it
  EXPECT_EQ(payloadAs<int16_t>(r[7]), 3);
  EXPECT_EQ(payloadAs<int16_t>(r[10]), 3);
}

TEST_F(WriterTest, CharacterStyleOffAtTheParagraphEnd) {
  defineStyles();
  put(EMIT_PARA_BEGIN);
  put(EMIT_CHAR_STYLE_ON, 3);
  put(EMIT_CHAR_STYLE_OFF, 3);
  put(EMIT_PARA_END);
  RecFile tail;
  tail.records = afterStyles();
  // With no text to follow, the records for the style's end must still come before the paragraph's
  // end.
  EXPECT_EQ(summarize(tail), "1:1 203 200 104 201 101 104 202 101 2:1");
}

TEST_F(WriterTest, CharacterStyleOffKeepsTheOtherChangesOfTheParagraph) {
  // However many came before: the list that keeps them grows as it must.
  for (int before : {0, 3000}) {
    SCOPED_TRACE(before);
    restart();
    defineStyles();
    put(EMIT_PARA_BEGIN);
    for (int i = 0; i < before; ++i) put(EMIT_SIZE, 100 + i % 50);
    put(EMIT_ATTR_ON, ATTR_ITALIC);
    put(EMIT_CHAR_STYLE_ON, 3);
    // Put while the style is on, but as a direct change. Switching the style off must take away
    // only the bold, so this size has to survive along with the italic from before.
    put(EMIT_SIZE, 480);
    put(EMIT_CHAR_STYLE_OFF, 3);
    chars("z");
    put(EMIT_PARA_END);
    CharProps last = lastTextProps();
    EXPECT_EQ(last.attributes, uint32_t(ATTR_ITALIC));
    EXPECT_EQ(last.size, 480);
  }
}

TEST_F(WriterTest, AParagraphsChangesAreNotReplayedInTheNext) {
  defineStyles();
  put(EMIT_PARA_BEGIN);
  for (int i = 0; i < 1000; ++i) put(EMIT_ATTR_ON, ATTR_ITALIC);
  put(EMIT_CHAR_STYLE_ON, 3);  // left on: the next paragraph starts without it
  chars("a");
  put(EMIT_PARA_END);
  put(EMIT_PARA_BEGIN);
  put(EMIT_CHAR_STYLE_ON, 3);
  put(EMIT_CHAR_STYLE_OFF, 3);
  chars("b");
  put(EMIT_PARA_END);
  // The italic was put directly and is carried into the second paragraph. The bold came only from
  // the style, which the first paragraph left on and the second switched off.
  EXPECT_EQ(lastTextProps().attributes, uint32_t(ATTR_ITALIC));  // direct, and not bold
}

TEST_F(WriterTest, AParagraphKeepsAsManyChangesAsAMemoryBlockHolds) {
  constexpr int KEPT = MEM_MAX_APPENDED / 8;  // each a code, a length and a 4-byte value
  put(EMIT_PARA_BEGIN);
  // Repeating the same change still takes a new entry each time, so the block fills exactly after
  // KEPT of them and the next one fails.
  for (int i = 0; i < KEPT; ++i) ASSERT_EQ(put(EMIT_ATTR_ON, ATTR_ITALIC), 0) << i;
  EXPECT_EQ(put(EMIT_ATTR_ON, ATTR_ITALIC), ERR_NO_MEMORY);
  EXPECT_EQ(recStreamError(), ERR_NO_MEMORY);
}

// Text still buffered when a group ends belongs inside it.
TEST_F(WriterTest, BufferedTextGoesBeforeItsGroupEnd) {
  put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  put(EMIT_GROUP_BEGIN, GROUP_FOOTNOTE);
  chars("fn");
  put(EMIT_GROUP_END, GROUP_FOOTNOTE);
  chars("end");
  put(EMIT_GROUP_END, GROUP_DOCUMENT);
  // Text outside a paragraph is written without any property records before it.
  EXPECT_EQ(summary(), "1:0 1:4 100/2 2:4 100/3 2:0");
}

TEST_F(WriterTest, ParagraphEndWithoutAParagraphLeavesTheFileAlone) {
  auto font = fontDefData(1, "Times");
  put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  putData(EMIT_FONT_DEF, font.data());
  std::vector<uint8_t> before = spoolBytes();
  EXPECT_EQ(put(EMIT_PARA_END), ERR_GROUP_UNDERFLOW);
  EXPECT_EQ(spoolBytes(), before);
  // After a paragraph has been closed its placeholder positions must no longer be used, or a stray
  // end would rewrite the finished records.
  put(EMIT_PARA_BEGIN);
  put(EMIT_PARA_END);
  before = spoolBytes();
  EXPECT_EQ(put(EMIT_PARA_END), ERR_GROUP_UNDERFLOW);
  EXPECT_EQ(spoolBytes(), before);
}

TEST_F(WriterTest, ClearingATabThatIsNotThereIsNoFailure) {
  put(EMIT_PARA_BEGIN);
  // The writer takes this as success, although recDeleteTab() returns -1 for a stop that is not
  // there.
  EXPECT_EQ(put(EMIT_TAB_CLEAR, 720), 0);
  TabStop tab{720, TAB_LEFT, 0, 0};
  putData(EMIT_TAB_SET, &tab);
  TabStop other{1440, TAB_RIGHT, 0, '.'};
  putData(EMIT_TAB_SET, &other);
  EXPECT_EQ(put(EMIT_TAB_CLEAR, 720), 0);
  EXPECT_EQ(put(EMIT_TAB_CLEAR, 720), 0);
  put(EMIT_PARA_END);
  EXPECT_EQ(recStreamError(), 0);
  ParaProps p = payloadAs<ParaProps>(parsed().records[2]);
  ASSERT_EQ(p.tabCount, 1);
  EXPECT_EQ(p.tabs[0].position, 1440);
}

TEST_F(WriterTest, UnknownCodesAndMissingDataAreRefused) {
  EXPECT_EQ(put(999, 1), ERR_BAD_EMIT_CODE);
  EXPECT_EQ(recStreamError(), ERR_BAD_EMIT_CODE);
  // The font code needs a value and is given none, so it is refused without writing a record.
  EXPECT_EQ(put(EMIT_FONT), ERR_IO);
  EXPECT_TRUE(spoolBytes().empty());
}

TEST_F(WriterTest, StructuredPayloadsAreWrittenAsGiven) {
  struct Case {
    int16_t emit;
    int16_t record;
    size_t length;
  };
  const Case cases[] = {
      {EMIT_CELL_DEF, REC_CELL_DEF, 10},           {EMIT_HF_PAGES, REC_HF_PAGES, 4},
      {EMIT_PICTURE_FRAME, REC_PICTURE_FRAME, 26}, {EMIT_OBJECT_FRAME, REC_OBJECT_FRAME, 24},
      {EMIT_OBJECT_NAME, REC_OBJECT_NAME, 258},    {EMIT_EMBEDDED_FILE, REC_EMBEDDED_FILE, 542},
      {EMIT_TABLE_ROW, REC_TABLE_ROW, 450},
  };
  std::vector<std::vector<uint8_t>> payloads;
  for (const Case& c : cases) {
    std::vector<uint8_t> p(c.length);
    // The pattern depends on both the position and the code, so bytes that are shifted or taken
    // from another payload would show.
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 7 + size_t(c.emit));
    // No length is passed: the writer has to know from the code how many bytes to take.
    ASSERT_EQ(putData(c.emit, p.data()), 0) << c.emit;
    payloads.push_back(p);
  }
  RecFile f = parsed();
  ASSERT_EQ(f.records.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(f.records[i].code, cases[i].record);
    EXPECT_EQ(f.records[i].payload, payloads[i]);
  }
}

TEST_F(WriterTest, VariablePayloads) {
  // The first word, 2, is the cell count and decides how many widths follow the eight leading
  // words. The words at indexes 1, 4 and 6 are the three printed as zero.
  int16_t row[10] = {2, 0, 1, 108, 0, 54, 0, 54, 1000, 2000};
  EXPECT_EQ(putData(EMIT_ROW_DEF, row), 0);
  uint8_t picture[5] = {1, 2, 3, 4, 5};
  EmitPictureData data{5, picture};
  EXPECT_EQ(putData(EMIT_PICTURE_DATA, &data), 0);
  FieldHeader page{FIELD_PAGE_NUMBER, 1, 0};
  EXPECT_EQ(putData(EMIT_FIELD, &page), 0);
  // The last member gives the number of data bytes, here 2 for the word passed as the second
  // pointer. The page number field above has 0 and needs no second pointer.
  FieldHeader restart{FIELD_PAGE_RESTART, 0, 2};
  int16_t start = 5;
  EXPECT_EQ(putData(EMIT_FIELD, &restart, &start), 0);
  for (int16_t code : {EMIT_PAGE_BREAK, EMIT_LINE_BREAK, EMIT_COLUMN_BREAK, EMIT_SECTION_BREAK})
    EXPECT_EQ(put(code), 0);
  EXPECT_EQ(described(),
            (std::vector<std::string>{
                "REC_ROW_DEF cells=2 align=1 textLeft=108 halfGap=54 halfGap2=54 zero=0,0,0 widths=[1000,2000]",
                "REC_PICTURE_DATA bytes=5 [01 02 03 04 05]",
                "REC_FIELD kind=1 option=1",
                "REC_FIELD kind=3 option=0 text=\"\\x05\\x00\"",
                "REC_PAGE_BREAK",
                "REC_LINE_BREAK",
                "REC_COLUMN_BREAK",
                "REC_SECTION_BREAK",
            }));
}

TEST_F(WriterTest, MalformedVariableDataIsRefused) {
  // The arrays hold only the count, so the writer must refuse it before it reads the rest of a
  // row.
  int16_t tooMany[1] = {33};
  EXPECT_EQ(putData(EMIT_ROW_DEF, tooMany), ERR_IO);
  int16_t negative[1] = {-1};
  EXPECT_EQ(putData(EMIT_ROW_DEF, negative), ERR_IO);
  EmitPictureData picture{-5, nullptr};
  EXPECT_EQ(putData(EMIT_PICTURE_DATA, &picture), ERR_IO);
  // Four data bytes are announced but the pointer is null. The check has to come before any
  // output, since a header already written would leave a broken record.
  FieldHeader field{FIELD_DATE, 1, 4};
  EXPECT_EQ(putData(EMIT_FIELD, &field, nullptr), ERR_IO);
  EXPECT_TRUE(spoolBytes().empty());
}

TEST_F(WriterTest, FontNamesAreCutAt255Characters) {
  std::string name(400, 'n');
  auto data = fontDefData(9, name.c_str());
  EXPECT_EQ(putData(EMIT_FONT_DEF, data.data()), 0);
  RecFile f = parsed();
  ASSERT_EQ(f.records.size(), 1u);
  // The id, the 255 characters that are kept and the closing zero: 258 bytes from a name of 400.
  EXPECT_EQ(f.records[0].payload.size(), 2u + 255u + 1u);
  EXPECT_EQ(f.records[0].payload.back(), 0);
}

TEST_F(WriterTest, RunningOutOfMemoryIsReportedAndLeaksNothing) {
  // From here every allocation fails until the faults are cleared.
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(put(EMIT_PARA_BEGIN), ERR_NO_MEMORY);
  EXPECT_EQ(put(EMIT_GROUP_BEGIN, GROUP_STYLE), ERR_NO_MEMORY);
  // The style group was opened in spite of its failure, so codes inside it and its end are still
  // accepted. A caller that ignores the error keeps its groups balanced.
  EXPECT_EQ(put(EMIT_ALIGN, 2), 0);
  EXPECT_EQ(put(EMIT_GROUP_END, GROUP_STYLE), 0);
  kern::clearFaults();
  EXPECT_EQ(put(EMIT_PARA_END), 0);
  EXPECT_EQ(recStreamError(), ERR_NO_MEMORY);
  // The groups are complete, but the style's is empty and no style is registered.
  EXPECT_EQ(summary(), "1:1 203 200 1:10 2:10 2:1");
  EXPECT_EQ(recStyleCount(), 0);

  recStreamEnd();
  // Lets one more allocation succeed each time round, so that each step of the start-up gets its
  // turn to fail. The loop ends at the first start that succeeds.
  for (int64_t left = 0; left < 8; ++left) {
    kern::faults().allocsLeft = left;
    int16_t r = recStreamInit(spool_, nullptr, nullptr);
    kern::clearFaults();
    if (r == 0) break;
    EXPECT_EQ(r, ERR_NO_MEMORY) << left;
  }
}
