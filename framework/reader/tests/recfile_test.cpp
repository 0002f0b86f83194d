// The record-file parser and printer that kvdump, the tests and consumers
// share.
#include <algorithm>
#include <cstring>
#include <string_view>

#include <gtest/gtest.h>

#include "framework/common/result.h"
#include "framework/reader/ansi_text.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/recfile_print.h"
#include "framework/reader/records.h"
#include "tests/support/scratch_drive.h"

namespace {

// Checks the in-memory parser, the record and text views, and the file reader that takes one
// record at a time. Records are appended to a byte vector as code, 16-bit length and payload, and
// parse() turns that vector into a RecFile that the views take. The first tests spell out the
// offsets, messages and output they expect. The tests on the scratch drive save the same bytes to
// a file and use the in-memory parse as their reference, so they show that the two agree and rely
// on the earlier tests for what is right.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& rec(int16_t code, const void* payload, size_t length) {
    // Kept as an index because the resize may move the storage. The header takes the four bytes
    // from here and the payload follows. The length goes out as a signed 16-bit number, so a
    // payload over 32767 bytes would get a header that doesn't match it.
    size_t at = b.size();
    b.resize(at + 4 + length);
    int16_t n = int16_t(length);
    std::memcpy(&b[at], &code, 2);
    std::memcpy(&b[at + 2], &n, 2);
    // An empty record comes with a null payload, and &b[at + 4] would then index one past the end,
    // so nothing is copied.
    if (length) std::memcpy(&b[at + 4], payload, length);
    return *this;
  }
  // Writes the object's bytes as they lie in memory. A pointer passed here without a length would
  // put the pointer itself into the record, so strings and buffers go through the form with three
  // arguments.
  template <typename T>
  Bytes& rec(int16_t code, const T& payload) {
    return rec(code, &payload, sizeof payload);
  }
  Bytes& word(int16_t code, int16_t w) { return rec(code, &w, 2); }
  // The length is strlen, so the record carries no terminating NUL, and "" gives a text record
  // with an empty payload.
  Bytes& text(const char* s) { return rec(REC_TEXT, s, std::strlen(s)); }
  Bytes& begin(int16_t kind) { return word(REC_GROUP_BEGIN, kind); }
  Bytes& end(int16_t kind) { return word(REC_GROUP_END, kind); }
  Bytes& para(const char* s) { return begin(GROUP_PARAGRAPH).text(s).end(GROUP_PARAGRAPH); }
  // The return value is dropped because the tests read the outcome from the RecFile: result, error
  // and errorOffset.
  RecFile parse() const {
    RecFile f;
    recFileParse(b.data(), b.size(), &f);
    return f;
  }
};

// Builds the record directly, without a header or a parse, so a payload of the wrong length for
// its code can be described too. Only code and payload are set.
std::string describe(int16_t code, const void* payload, size_t length) {
  RecFileRecord r;
  r.code = code;
  r.payload.assign(static_cast<const uint8_t*>(payload), static_cast<const uint8_t*>(payload) + length);
  return recDescribe(r);
}
template <typename T>
std::string describe(int16_t code, const T& payload) {
  // An array binds by reference and keeps its size, so the ten bytes of text below are described
  // whole. String literals use the form with a length, or their closing NUL would count.
  return describe(code, &payload, sizeof payload);
}

}  // namespace

// The offsets add up from four header bytes plus payload: the group begin takes 6, the text 4 + 2
// = 6 more, the empty page break 4, so the last record starts at 16.
TEST(RecFileParse, WholeFile) {
  Bytes b;
  b.begin(GROUP_DOCUMENT).text("Hi").rec(REC_PAGE_BREAK, nullptr, 0).end(GROUP_DOCUMENT);
  RecFile f = b.parse();
  EXPECT_EQ(f.result, 0);
  ASSERT_EQ(f.records.size(), 4u);
  EXPECT_EQ(f.records[1].offset, 6u);
  EXPECT_EQ(f.records[1].payload, (std::vector<uint8_t>{'H', 'i'}));
  EXPECT_EQ(f.records[3].offset, 16u);
}

// The error offset is where the bad record's header starts, not where bytes run out. The group
// begin before it takes 6 bytes, hence 6 in all three cases. The printed error line stands at the
// left margin even though the document group is still open.
TEST(RecFileParse, DamageEndsTheParseAndKeepsTheRecordsBefore) {
  struct Case {
    const char* what;
    std::vector<uint8_t> tail;
    const char* error;
  };
  const Case cases[] = {
      {"half a header", {100, 0, 3}, "truncated record header"},
      {"negative length", {100, 0, 0xFF, 0xFF, 1, 2}, "negative payload length -1"},
      {"payload past the end", {100, 0, 9, 0, 'a'}, "payload of 9 bytes runs past the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b;
    b.begin(GROUP_DOCUMENT);
    // Added raw, since rec() writes a header that agrees with its payload.
    b.b.insert(b.b.end(), c.tail.begin(), c.tail.end());
    RecFile f = b.parse();
    EXPECT_EQ(f.result, ERR_DAMAGED);
    EXPECT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.errorOffset, 6u);
    EXPECT_EQ(f.error, c.error);
    EXPECT_EQ(recFilePrint(f), "REC_GROUP_BEGIN GROUP_DOCUMENT\nerror at offset 6: " + std::string(c.error) + "\n");
  }
}

// A begin is printed at the current depth and then deepens it; an end steps back first, so the
// pair lines up. The second document end has no group left to close, and the depth stays at zero
// instead of going below it.
TEST(RecFilePrint, IndentsByGroup) {
  Bytes b;
  b.begin(GROUP_DOCUMENT).para("a").begin(GROUP_TABLE).end(GROUP_TABLE).end(GROUP_DOCUMENT).end(GROUP_DOCUMENT);
  EXPECT_EQ(recFilePrint(b.parse()),
            "REC_GROUP_BEGIN GROUP_DOCUMENT\n"
            "  REC_GROUP_BEGIN GROUP_PARAGRAPH\n"
            "    REC_TEXT \"a\"\n"
            "  REC_GROUP_END GROUP_PARAGRAPH\n"
            "  REC_GROUP_BEGIN GROUP_TABLE\n"
            "  REC_GROUP_END GROUP_TABLE\n"
            "REC_GROUP_END GROUP_DOCUMENT\n"
            "REC_GROUP_END GROUP_DOCUMENT\n");
}

TEST(RecFilePrint, RecordFields) {
  CharProps c = CHAR_PROPS_DEFAULT;
  c.attributes = ATTR_BOLD | ATTR_SMALL_CAPS;
  c.color = 0x00FF0000;
  ParaProps p = PARA_PROPS_DEFAULT;
  p.stylePresent = 1;
  p.styleId = 4;
  p.alignment = 2;
  // The four line values print with slashes, then the sides as hex and the shading as a plain
  // number: 1/0/1/0, 0x5, 25.
  p.borders = BorderBlock{{1, 0, 1, 0}, 5, 25};
  // tabCount decides how many entries of tabs are printed. The fill characters come out as
  // numbers, so '.' and '-' show as 46 and 45.
  p.tabCount = 2;
  p.tabs[0] = TabStop{720, TAB_LEFT, 0, 0};
  p.tabs[1] = TabStop{2880, TAB_DECIMAL, '.', '-'};
  PageSetup page{12240, 15840, 1440, 1800, 1440, 1800, 0, 0x8002};
  StyleDef def{3, STYLE_KIND_PARA, 1, STYLEDEF_RELATIVE, "Heading 1"};
  StyleDef unterminated{3, STYLE_KIND_CHAR, 0, 0, {}};
  // Fills the whole field and leaves no NUL, so the printer has to stop at the field's 64 bytes
  // and mark the name as unterminated.
  std::memset(unterminated.name, 'N', sizeof unterminated.name);
  CellDef cell{1, {1, 1, 2, 2}, 15, 10};
  HfPages hf{HF_FIRST, 2};
  PictureFrame frame{PICTURE_METAFILE, {0, 0, 1440, 2880}, {{1, 1, 1, 1}, {}}, {}};
  ObjectFrame object{OBJECT_EMBEDDED, OBJECT_POS_INLINE, 0, {10, 20, 30, 40}, {{1, 1, 1, 1}, {}}, 2};
  ObjectName objectName{7, "_1234"};
  TableRowDef row{};
  row.flags = 1;
  row.columnCount = 2;
  row.columns[0] = TableColumn{1440, 0, 0, {}};
  // The border values are printed after a plus sign for this column, where one of them is 9; the
  // first column has all zeros and shows no such part.
  row.columns[1] = TableColumn{2880, 54, 54, {0, 0, 0, 9}};
  EmbeddedFile embedded{};
  int16_t closed = -1;
  // The file object's image is filled by byte position: a 16-bit -1 at the start, type and creator
  // from 16, the path from 24. The printed line shows the path, type and creator.
  std::memcpy(embedded.fileObject, &closed, 2);
  const uint8_t typeCreator[8] = {'T', 'X', 'E', 'T', 'S', 'O', 'D', 'M'};  // little-endian 'TEXT', 'MDOS'
  std::memcpy(embedded.fileObject + 16, typeCreator, 8);
  std::strcpy(reinterpret_cast<char*>(embedded.fileObject + 24), "C:\\DOCS\\REPORT.DOC");
  std::strcpy(embedded.name, "ObjectPool");
  uint8_t change[6] = {0xD1, 0, 0xFF, 0xFF, 0xFF, 0xFF};  // EMIT_TAB_CLEAR -1
  // 0x39, 0x30 is 0x3039, or 12345. No name is known for that code, so the number is printed and
  // the byte left over follows in hex.
  uint8_t unknownChange[3] = {0x39, 0x30, 7};
  // One byte for each way of showing text: the quote and backslash are escaped, 0x93, 0x94 and
  // 0xE9 become UTF-8 characters, 0x81 has no character and 0x01 is a control, so both show as
  // hex, and the tab shows as \t.
  const uint8_t text[] = {'a', '"', '\\', 0x93, 'x', 0x94, 0xE9, 0x81, 0x01, '\t'};

  struct Case {
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {describe(REC_CHAR_PROPS, c),
       "REC_CHAR_PROPS font=0 size=240 attr=0x401 reserved=0 word=0 color=0xFF0000 back=0xFFFFFF a=0 b=0"},
      {describe(REC_PARA_BASE_PROPS, p),
       "REC_PARA_BASE_PROPS present=1 style=4 align=2 first=0 left=0 right=0 height=0 before=0 after=0 "
       "spacing=1000 borders=1/0/1/0 sides=0x5 shading=25 tabs=2[720/1/0/0,2880/4/46/45]"},
      {describe(REC_PAGE_SETUP, page),
       "REC_PAGE_SETUP width=12240 height=15840 top=1440 left=1800 bottom=1440 right=1800 gutter=0 flags=0x8002"},
      {describe(REC_STYLE_DEF, def), "REC_STYLE_DEF id=3 kind=2 based=1 flags=0x4000 name=\"Heading 1\""},
      {describe(REC_STYLE_DEF, unterminated),
       "REC_STYLE_DEF id=3 kind=1 based=0 flags=0x0000 name=\"" + std::string(64, 'N') + "\"(unterminated)"},
      {describe(REC_CELL_DEF, cell), "REC_CELL_DEF span=1 borders=1/1/2/2 sides=0xF shading=10"},
      {describe(REC_HF_PAGES, hf), "REC_HF_PAGES pages=6 start=2"},
      {describe(REC_PICTURE_FRAME, frame), "REC_PICTURE_FRAME kind=4 rect=0,0,1440,2880 borders=1/1/1/1"},
      {describe(REC_OBJECT_FRAME, object),
       "REC_OBJECT_FRAME kind=1 position=2 page=0 rect=10,20,30,40 borders=1/1/1/1 option=2"},
      {describe(REC_OBJECT_NAME, objectName), "REC_OBJECT_NAME id=7 name=\"_1234\""},
      {describe(REC_TABLE_ROW, row), "REC_TABLE_ROW flags=1 columns=2 [1440/0/0,2880/54/54+0/0/0/9]"},
      {describe(REC_EMBEDDED_FILE, embedded),
       "REC_EMBEDDED_FILE path=\"C:\\\\DOCS\\\\REPORT.DOC\" type='TEXT' creator='MDOS' name=\"ObjectPool\""},
      {describe(REC_STYLE_CHANGE, change), "REC_STYLE_CHANGE EMIT_TAB_CLEAR -1"},
      {describe(REC_STYLE_CHANGE, unknownChange), "REC_STYLE_CHANGE code=12345 [07]"},
      {describe(REC_TEXT, text), "REC_TEXT \"a\\\"\\\\\u201cx\u201d\u00e9\\x81\\x01\\t\""},
      {describe(REC_CHAR_STYLE_OFF, int16_t(12)), "REC_CHAR_STYLE_OFF id=12"},
      {describe(REC_GROUP_BEGIN, int16_t(13)), "REC_GROUP_BEGIN kind=13"},
      {describe(REC_CHAR_PROPS, "abc", 3), "REC_CHAR_PROPS bad length 3 [61 62 63]"},
      {describe(REC_FONT_DEF, "\x01", 1), "REC_FONT_DEF bad payload [01]"},
      {describe(REC_FIELD, "\x01\x00\x01\x00\x05\x00", 6), "REC_FIELD bad payload [01 00 01 00 05 00]"},
      {describe(999, "\x01\x02", 2), "code=999 bytes=2 [01 02]"},
  };
  for (const Case& k : cases) EXPECT_EQ(k.line, k.expected);
}

// The main text comes first and the set-aside sections follow in the order they began. A footnote
// inside a paragraph doesn't split it: "See" and " more" join up, and the line break becomes a
// space. Style text and the carriage return are dropped, the empty paragraph leaves an empty line,
// and the footer's text gets its newline without a paragraph end.
TEST(RecFileText, MainTextThenHeadersFootersAndNotes) {
  StyleDef def{1, STYLE_KIND_PARA, 0, 0, "Normal"};
  HfPages all{HF_ALL, 0};
  Bytes b;
  b.begin(GROUP_DOCUMENT)
      // clang-format off
      .begin(GROUP_STYLE).rec(REC_STYLE_DEF, def).text("not text").end(GROUP_STYLE)
      .begin(GROUP_HEADER).rec(REC_HF_PAGES, all)
      .begin(GROUP_PARAGRAPH).text("Head\tline\r").end(GROUP_PARAGRAPH)
      .end(GROUP_HEADER)
      .para("Hello")
      .begin(GROUP_PARAGRAPH).text("See").begin(GROUP_FOOTNOTE).para("Note \x93text\x94")
      .end(GROUP_FOOTNOTE).text(" more").rec(REC_LINE_BREAK, nullptr, 0).text("x").end(GROUP_PARAGRAPH)
      .para("")
      .begin(GROUP_TABLE).begin(GROUP_TABLE_ROW).begin(GROUP_TABLE_CELL).para("cell")
      .end(GROUP_TABLE_CELL).end(GROUP_TABLE_ROW).end(GROUP_TABLE)
      .begin(GROUP_FOOTER).text("unended").end(GROUP_FOOTER)
      .begin(GROUP_ENDNOTE).para("End").end(GROUP_ENDNOTE)
      // clang-format on
      .end(GROUP_DOCUMENT);
  EXPECT_EQ(recFileText(b.parse()),
            "Hello\n"
            "See more x\n"
            "\n"
            "cell\n"
            "[header]\n"
            "Head\tline\n"
            "[footnote]\n"
            "Note \u201ctext\u201d\n"
            "[footer]\n"
            "unended\n"
            "[endnote]\n"
            "End\n");
}

TEST(RecFileText, EveryByteShowsAsItsCharacterWhereverItStandsInARun) {
  // Each byte value after 0 to 8 letters and before more, so that it falls
  // at every place of a run taken eight bytes at a time.
  std::string text;
  std::string want;
  for (int v = 0; v < 256; ++v) {
    for (int before = 0; before <= 8; ++before) {
      std::string lead = std::string("abcdefgh").substr(0, size_t(before));
      text += lead + char(v) + "ijklmnopq";
      want += lead;
      // Control characters other than the tab, and 0x7F, leave nothing in the text, so only the
      // letters around them are expected.
      if (v == '\t' || (v >= 0x20 && v != 0x7F)) {
        char32_t u = ansiToUnicode(uint8_t(v));
        // A zero from ansiToUnicode means the byte has no character, and the text view then shows
        // U+FFFD.
        appendUtf8(&want, u != 0 ? u : char32_t(0xFFFD));
      }
      want += "ijklmnopq";
    }
  }
  Bytes b;
  b.begin(GROUP_DOCUMENT).begin(GROUP_PARAGRAPH);
  // The text is 256 * (36 + 9 * 10) = 32256 bytes long and is cut at REC_TEXT_MAX. All pieces lie
  // in one paragraph and must join with nothing between them.
  for (size_t at = 0; at < text.size(); at += REC_TEXT_MAX) {
    std::string piece = text.substr(at, REC_TEXT_MAX);
    b.rec(REC_TEXT, piece.data(), piece.size());
  }
  b.end(GROUP_PARAGRAPH).end(GROUP_DOCUMENT);
  EXPECT_EQ(recFileText(b.parse()), want + "\n");
}

TEST(RecFileText, TextOfADamagedFileUpToTheDamage) {
  Bytes b;
  b.begin(GROUP_DOCUMENT).para("kept").begin(GROUP_PARAGRAPH).text("partial");
  // A text header that promises 50 bytes with none behind it. The paragraph before it is still
  // open, and its text must come out with a newline all the same.
  b.b.insert(b.b.end(), {100, 0, 50, 0});
  RecFile f = b.parse();
  EXPECT_EQ(f.result, ERR_DAMAGED);
  EXPECT_EQ(recFileText(f), "kept\npartial\n");
}

namespace {

// A record file on the scratch drive, read back a record at a time.
class RecFileReaderTest : public ScratchDrive {
 protected:
  // The name is fixed, so a second save replaces the first file; a reader has to be finished with
  // it by then.
  std::string save(const Bytes& b) {
    writeHost("in.rec", b.b);
    return dos("in.rec");
  }
  // Joins the pieces that recFileShow hands out. With text set it gives the text view, otherwise
  // the record listing; error and offset may be left null.
  static std::string show(const std::string& path, bool text, int16_t* result, std::string* error = nullptr,
                          uint32_t* offset = nullptr) {
    std::string out;
    *result = recFileShow(
        path.c_str(), text, [&](std::string_view piece) { out += piece; }, error, offset);
    return out;
  }
};

// Records of every length up to the longest, so that they straddle the
// reader's blocks at every kind of place.
Bytes manyRecords() {
  Bytes b;
  b.begin(GROUP_DOCUMENT);
  std::vector<uint8_t> payload(REC_MAX_PAYLOAD);
  // 7 is odd, so the pattern runs through all 256 byte values before it repeats, and a payload
  // read from a slightly wrong place differs.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 7);
  for (size_t length : {size_t(0), size_t(1), size_t(255), size_t(REC_MAX_PAYLOAD), size_t(65531), size_t(3)}) {
    // Lengths above the longest payload are cut down to it.
    size_t n = std::min(length, payload.size());
    for (int k = 0; k < 5; ++k) b.rec(REC_PICTURE_DATA, payload.data(), n);
  }
  // A paragraph takes 6 + 15 + 6 = 27 bytes, so these add 540,000. As 27 is odd, the record starts
  // keep shifting against blocks of an even size.
  for (int k = 0; k < 20000; ++k) b.para("a paragraph");
  return b.end(GROUP_DOCUMENT);
}

}  // namespace

TEST_F(RecFileReaderTest, ReadsTheRecordsTheParserFinds) {
  Bytes b = manyRecords();
  std::string path = save(b);
  RecFile whole = b.parse();
  ASSERT_EQ(whole.result, 0);
  RecFileReader reader(path.c_str());
  RecFileRecord r;
  size_t n = 0;
  while (reader.next(&r)) {
    // Stops the test before the index below could pass the end of the list, should the reader find
    // more records than the parser.
    ASSERT_LT(n, whole.records.size());
    const RecFileRecord& want = whole.records[n++];
    ASSERT_EQ(r.offset, want.offset);
    ASSERT_EQ(r.code, want.code);
    ASSERT_EQ(r.payload, want.payload);
  }
  EXPECT_EQ(reader.result(), 0);
  EXPECT_EQ(n, whole.records.size());
  // Asking again after the end must give false again.
  EXPECT_FALSE(reader.next(&r));
}

TEST_F(RecFileReaderTest, DamageEndsTheReadingWhereTheParserSaysIt) {
  const std::vector<uint8_t> tails[] = {{100, 0, 3}, {100, 0, 0xFF, 0xFF, 1, 2}, {100, 0, 9, 0, 'a'}};
  for (const std::vector<uint8_t>& tail : tails) {
    Bytes b = manyRecords();
    b.b.insert(b.b.end(), tail.begin(), tail.end());
    RecFile whole = b.parse();
    ASSERT_EQ(whole.result, ERR_DAMAGED);
    // The path string is gone once this statement ends, so the constructor has to be done with the
    // pointer by then.
    RecFileReader reader(save(b).c_str());
    RecFileRecord r;
    size_t n = 0;
    while (reader.next(&r)) n++;
    EXPECT_EQ(n, whole.records.size());
    EXPECT_EQ(reader.result(), ERR_DAMAGED);
    EXPECT_EQ(reader.errorOffset(), whole.errorOffset);
    EXPECT_EQ(reader.error(), whole.error);
  }
}

// Both views must hand out nothing at all, not even an error line, and report the missing file
// through the result.
TEST_F(RecFileReaderTest, AFileThatCannotBeReadSaysSoAndShowsNothing) {
  int16_t result = 0;
  EXPECT_EQ(show(dos("none.rec"), false, &result), "");
  EXPECT_EQ(result, ERR_NOT_FOUND);
  EXPECT_EQ(show(dos("none.rec"), true, &result), "");
  EXPECT_EQ(result, ERR_NOT_FOUND);
}

// The views a piece at a time give what the views of the whole list give,
// with notes inside a header, a section still open at the end and damage.
TEST_F(RecFileReaderTest, ShownAPieceAtATimeAsTheWholeFileIsShown) {
  HfPages all{HF_ALL, 0};
  Bytes nested;
  nested.begin(GROUP_DOCUMENT).para("first");
  // 3000 lines of 39 bytes, newline included, give about 117,000 bytes of main text before the
  // first section.
  for (int k = 0; k < 3000; ++k) nested.para("more of the main text, to pass a piece");
  // clang-format off
  nested.begin(GROUP_HEADER).rec(REC_HF_PAGES, all).para("head")
      .begin(GROUP_PARAGRAPH).text("in").begin(GROUP_FOOTNOTE).para("note one")
      .begin(GROUP_ENDNOTE).text("deep").end(GROUP_ENDNOTE).end(GROUP_FOOTNOTE).text(" head")
      .end(GROUP_PARAGRAPH).text("tail").end(GROUP_HEADER)
      .begin(GROUP_STYLE).text("style text").end(GROUP_STYLE)
      .para("between")
      .begin(GROUP_FOOTER).para("foot").begin(GROUP_TABLE).para("cell").end(GROUP_TABLE).end(GROUP_FOOTER)
      .begin(GROUP_FOOTNOTE).text("open at the end");
  // clang-format on
  Bytes damaged = nested;
  damaged.b.insert(damaged.b.end(), {100, 0, 50, 0});
  for (const Bytes* b : {&nested, &damaged}) {
    RecFile whole = b->parse();
    std::string path = save(*b);
    int16_t result = 0;
    std::string error;
    uint32_t offset = 0;
    EXPECT_EQ(show(path, true, &result), recFileText(whole));
    EXPECT_EQ(result, whole.result);
    // The listing ends with the error line for the damaged file, and the error and offset also
    // come back on their own, equal to the parser's.
    EXPECT_EQ(show(path, false, &result, &error, &offset), recFilePrint(whole));
    EXPECT_EQ(result, whole.result);
    EXPECT_EQ(error, whole.error);
    EXPECT_EQ(offset, whole.errorOffset);
  }
  // Each section whole, in the order they began, after the main text.
  std::string text = recFileText(nested.parse());
  // Cuts off the long run of main text. The notes inside the header follow it as sections of their
  // own, and "in" and " head" join around them.
  EXPECT_EQ(text.substr(text.find("between")),
            "between\n[header]\nhead\nin head\ntail\n[footnote]\nnote one\n[endnote]\ndeep\n"
            "[footer]\nfoot\ncell\n[footnote]\nopen at the end\n");
}
