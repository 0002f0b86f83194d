// Hostile and damaged documents: for each bound on what a file states, a
// file that breaks it. Every one ends with a result code and leaves no
// block behind (the fixture's TearDown counts them).
#include <chrono>
#include <cstring>

#include "sam_harness.h"
#include "tests/support/host_files.h"
#include "tests/support/record_lines.h"
#include "tests/support/records.h"

namespace {

class HostileTest : public SamTest {};

SamTag namedTag(const std::string& name) {
  SamTag t;
  t.name = name;
  return t;
}

bool hasStyle(const SamConversion& c, const std::string& name) {
  for (const RecFileRecord* r : samRecords(c.records, REC_STYLE_DEF))
    if (payloadAs<StyleDef>(*r).name == name) return true;
  return false;
}

// The style sheet's path names only a file beside the document: directories
// and ".." in it lead nowhere else, with either separator.
TEST_F(HostileTest, TheStyleSheetPathIsAPlainFileNameBesideTheDocument) {
  writeHost("x.sty", samStyleSheet({namedTag("Outside")}));
  makeHostDir("doc/sub");
  writeHost("doc/sub/x.sty", samStyleSheet({namedTag("Below")}));
  writeHost("doc/x.sty", samStyleSheet({namedTag("Beside")}));
  struct Case {
    const char* path;
    bool beside;
  };
  const Case cases[] = {
      {"x.sty", true},     {"..\\x.sty", true},  {"..\\..\\x.sty", true}, {"../x.sty", true},
      {"sub/x.sty", true}, {"sub\\x.sty", true}, {"D:x.sty", true},       {"C:/elsewhere/X.STY", true},
      {"..", false},       {"sub\\..", false},   {"sub/", false},         {"D:", false},
      {"sub/.", false},
  };
  for (const Case& k : cases) {
    SamFile f;
    f.styleSheet = k.path;
    f.body = "x\r\n\r\n";
    SamConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << k.path;
    EXPECT_EQ(hasStyle(c, "Beside"), k.beside) << k.path;
    EXPECT_FALSE(hasStyle(c, "Outside")) << k.path;
    EXPECT_FALSE(hasStyle(c, "Below")) << k.path;
  }
}

TEST_F(HostileTest, AStyleSheetFoundOnlyElsewhereIsNotRead) {
  writeHost("x.sty", samStyleSheet({namedTag("Outside")}));
  SamFile f;
  f.styleSheet = "..\\x.sty";
  f.body = "x\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_FALSE(hasStyle(c, "Outside"));
}

// A style sheet damaged anywhere in what is read of it (its tags, its page
// layouts, the end of its header part), or far larger than any sheet, is
// left out whole: the document converts to the very records it gives with
// no sheet beside it. A sound sheet just inside the size bound is read.
TEST_F(HostileTest, ADamagedStyleSheetIsLeftOutWhole) {
  SamTag tag = namedTag("Sheet Tag");
  tag.font = "Courier";
  tag.size = 4321;
  SamLayout layout;
  layout.right->left = 2880;
  SamFile sheetFile;
  sheetFile.tags = {tag};
  sheetFile.layouts = {layout};
  const Bytes sound = sheetFile.build();
  SamFile f;
  f.styleSheet = "sheet.sty";
  f.layouts = {};  // the sheet's "Standard" is the page
  f.body = "@Sheet Tag@From the sheet\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  const std::vector<std::string> without = recordLines(c.records);
  writeHost("doc/sheet.sty", sound);
  c = convert(f);
  ASSERT_EQ(c.result, 0);
  const std::vector<std::string> with = recordLines(c.records);
  ASSERT_NE(with, without);

  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text(sound.begin(), sound.end());
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return samBytes(text.replace(at, from.size(), to));
  };
  Bytes huge = sound, largest = sound;
  huge.resize((size_t{16} << 20) + 1, ' ');
  largest.resize(size_t{16} << 20, ' ');
  struct Case {
    const char* what;
    Bytes sheet;
  } cases[] = {{"empty", {}},
               {"4 KB of zeros", Bytes(4096, 0)},
               {"random bytes", randomBytes(4096)},
               {"a size that is no number", replaced("4321", "x321")},
               {"a tag without its sub-sections", replaced("[fnt]", "[xxx]")},
               {"a layout without its end", replaced("[elay]", "[xlay]")},
               {"no end of the header part", replaced("[edoc]", "[xdoc]")},
               {"past the size bound", huge}};
  for (const Case& k : cases) {
    writeHost("doc/sheet.sty", k.sheet);
    c = convert(f);
    ASSERT_EQ(c.result, 0) << k.what;
    EXPECT_EQ(recordLines(c.records), without) << k.what;
  }
  writeHost("doc/sheet.sty", largest);
  EXPECT_EQ(recordLines(convert(f).records), with);
  // Every cut of the sheet gives the whole sheet's styles and page or none.
  for (size_t n = 0; n < sound.size(); ++n) {
    writeHost("doc/sheet.sty", Bytes(sound.begin(), sound.begin() + long(n)));
    c = convert(f);
    ASSERT_EQ(c.result, 0) << "sheet cut at " << n;
    std::vector<std::string> lines = recordLines(c.records);
    EXPECT_TRUE(lines == without || lines == with) << "sheet cut at " << n;
  }
}

TEST_F(HostileTest, AStyleSheetThatBeginsWithATag) {
  std::string sheet = "[tag]\r\n" + [] {
    Bytes b = samStyleSheet({namedTag("First")});
    std::string s(b.begin(), b.end());
    return s.substr(s.find("[tag]") + 7);
  }();
  writeHost("doc/first.sty", sheet);
  SamFile f;
  f.styleSheet = "first.sty";
  f.body = "@First@x\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(hasStyle(c, "First"));
  EXPECT_EQ(samRunWith(c.records, "x").para.styleId, 0);
}

TEST_F(HostileTest, ACellsFrameIndexOutsideTheFrameTableGivesNoPicture) {
  for (int16_t index : {int16_t(-1), int16_t(1), int16_t(255), int16_t(256), int16_t(30000)}) {
    SamFile f;
    SamCell cell;
    cell.numbers[7] = 1;
    cell.numbers[8] = index;
    f.frames = {samTableFrame(1, 1, {cell})};
    f.body = "<:t0>\r\n\r\n";
    SamConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << index;
    EXPECT_EQ(samRecords(c.records, REC_PICTURE_FRAME).size(), 0u) << index;
    EXPECT_NE(c.outline.find("C{ cell:1 ( ) }"), std::string::npos) << c.outline;
  }
}

TEST_F(HostileTest, AFrameThatAnchorsItselfIsStopped) {
  SamFile f;
  f.frames = {samTextFrame("again <:A0> and again", SAM_TEXT | SAM_ANCHORED)};
  f.body = "start<:A0>\r\n\r\n";
  EXPECT_EQ(convert(f).result, ERR_DAMAGED);
  // through a table as well
  f.frames = {samTableFrame(1, 1, {samTextCell(0, 0, "<:t0>\r\n\r\n")})};
  f.body = "<:t0>\r\n\r\n";
  // Tables nest three groups a level: the record stream's bound on groups
  // comes first.
  EXPECT_EQ(convert(f).result, ERR_NESTING);
}

TEST_F(HostileTest, NestedFramesReadTheirTextsWithReadersOfTheirOwn) {
  SamFile f;
  f.frames = {samTextFrame("outer one <:A1> outer two\r\n\r\nouter three", SAM_TEXT | SAM_ANCHORED),
              samTextFrame("inner", SAM_TEXT | SAM_ANCHORED)};
  f.body = "body<:A0>\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "body\nouter one \ninner\n outer two\nouter three\n\n" + SAM_EMPTY_HF);
}

TEST_F(HostileTest, NotesInsideNotesAreBounded) {
  std::string body = "x";
  for (int i = 0; i < 40; ++i) body += "<:F  note";
  body += std::string(40, '>') + "\r\n\r\n";
  EXPECT_EQ(convertBody(body).result, ERR_DAMAGED);
  // a few are fine
  EXPECT_EQ(convertBody("x<:F  a<:F  b<:F  c>>>\r\n\r\n").result, 0);
}

TEST_F(HostileTest, PictureDataMustLieInTheFile) {
  struct Case {
    int32_t position;  // -1: where the data is
    int32_t length;    // -1: its length
    bool picture;
  };
  const Case cases[] = {
      {-1, -1, true}, {-1, 1000000, false}, {2000000, 10, false}, {-1, 0x7FFFFFFF, false}, {0x7FFFFFF0, 0x40, false},
  };
  for (const Case& k : cases) {
    SamFile f;
    f.frames = {samPictureFrame(3)};
    f.body = "x\r\n\r\n";
    f.pictures = {{3, ".wmf", Bytes(300, 0x11), k.position, k.length}};
    SamConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << k.position << " " << k.length;
    EXPECT_EQ(samRecords(c.records, REC_PICTURE_FRAME).size(), k.picture ? 1u : 0u) << k.position;
  }
}

TEST_F(HostileTest, ATrailingPointerThatLeadsForwardOrIntoTheHeaderEndsTheSearch) {
  SamFile f;
  f.frames = {samPictureFrame(3)};
  f.body = "x\r\n\r\n";
  f.pictures = {{3, ".wmf", Bytes(300, 0x11), -1, -1}};
  Bytes good = f.build();
  for (const char* pointer : {"99999999\r\n", "00000010\r\n", "00000000\r\n", "xxxxxxxx\r\n"}) {
    Bytes b = good;
    std::memcpy(b.data() + b.size() - 10, pointer, 10);
    SamConversion c = convert(b);
    ASSERT_EQ(c.result, 0) << pointer;
    EXPECT_EQ(samRecords(c.records, REC_PICTURE_FRAME).size(), 0u) << pointer;
  }
}

TEST_F(HostileTest, ATwoHundredAndFiftySeventhFrameAndAFourteenthLayoutAreIgnored) {
  SamFile f;
  for (int i = 0; i < 257; ++i) f.frames.push_back(samTextFrame("F" + std::to_string(i), SAM_TEXT));
  f.body = "x\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(c.text.find("F255\n"), std::string::npos);
  EXPECT_EQ(c.text.find("F256"), std::string::npos);

  SamFile g;
  for (int i = 1; i <= 13; ++i) {
    SamLayout l;
    l.name = "L" + std::to_string(i);
    l.right->columns = {{1440, 5000, {}}, {6000, 10000, {}}};
    g.layouts.push_back(l);
  }
  g.body = "a<:p</@>L12>\r\n\r\nb<:p</@>L13>\r\n\r\nc\r\n\r\n";
  c = convert(g);
  ASSERT_EQ(c.result, 0);
  // L12, the thirteenth, has two columns; L13 is not known, so "Standard"
  // stands in, with one.
  EXPECT_EQ(samRecords(c.records, REC_TABLE_ROW).size(), 1u);
  EXPECT_EQ(samRecords(c.records, REC_SECTION_BREAK).size(), 1u);
}

TEST_F(HostileTest, ATableOfMillionsOfEmptyCellsIsStopped) {
  SamFile f;
  f.frames = {samTableFrame(32767, 32, {})};
  f.body = "<:t0>\r\n\r\n";
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(convert(f).result, ERR_DAMAGED);
  // Not a timing test: a run of a million cells would take far longer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(HostileTest, ManyAnchorsOfOneFrameAreBoundedByTheWork) {
  SamFile f;
  f.frames = {samTextFrame(std::string(4000, 'w'), SAM_TEXT | SAM_ANCHORED)};
  std::string body;
  for (int i = 0; i < 20000; ++i) body += "<:A0>";
  f.body = body + "\r\n\r\n";
  EXPECT_EQ(convert(f).result, ERR_DAMAGED);
}

TEST_F(HostileTest, CountsThatTheFileCannotHoldEndAtItsEnd) {
  // 30,000 columns of a page, 30,000 tabs of a tag: the reading runs into
  // the next section, which is no number, or off the end.
  SamFile f;
  f.layouts[0].right->statedColumns = 30000;
  f.body = "x\r\n\r\n";
  EXPECT_EQ(convert(f).result, ERR_IO);
  SamFile g;
  g.tags[0].withRuler = true;
  g.tags[0].statedTabs = 30000;
  g.body = "x\r\n\r\n";
  EXPECT_EQ(convert(g).result, ERR_IO);
  std::string cut = "[ver]\r\n\t4\r\n[sty]\r\n\r\n[lay]\r\n\tStandard\r\n\t0\r\n\t[rght]\r\n";
  for (int i = 0; i < 14; ++i) cut += "\t\t1\r\n";
  cut += "\t\t30000\r\n";
  for (int i = 0; i < 30; ++i) cut += "\t\t1\r\n";
  EXPECT_EQ(convert(samBytes(cut)).result, ERR_DAMAGED);
  // Negative counts are none.
  SamFile h;
  h.layouts[0].right->statedColumns = -5;
  h.tags[0].withRuler = true;
  h.tags[0].statedTabs = -5;
  h.body = "x\r\n\r\n";
  EXPECT_EQ(convert(h).result, 0);
}

TEST_F(HostileTest, LongNamesAndNumbersAreCut) {
  SamFile f;
  f.extraHeader = "[" + std::string(100, 'n') + "]\r\n";
  SamTag t = namedTag("A name longer than thirteen");
  t.size = 0;
  f.tags = {SamTag{}, t};
  f.body = "@A name longer@x\r\n\r\n<:f99999999999999999999999,1,0,0,0>y\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(hasStyle(c, "A name longer"));
  EXPECT_EQ(samRunWith(c.records, "x").para.styleId, 1);
  // 19 digits are kept, as a 32-bit number, of which the size is the low
  // 16 bits.
  EXPECT_EQ(samRunWith(c.records, "y").chars.size, static_cast<int16_t>(static_cast<uint32_t>(9999999999999999999ull)));
}

TEST_F(HostileTest, AMalformedNumberIsAnError) {
  SamFile f;
  f.tags[0].font = "Arial";
  Bytes b = f.build();
  std::string s(b.begin(), b.end());
  s.replace(s.find("\t\t240\r\n"), 7, "\t\tabc\r\n");
  EXPECT_EQ(convert(samBytes(s)).result, ERR_IO);
}

TEST_F(HostileTest, EveryCutOfARichDocumentEndsWithAResult) {
  SamFile f;
  SamTag title = namedTag("Title");
  title.withRuler = true;
  title.tabs = {{1, 720}, {0x8004, 1440}};
  f.tags = {SamTag{}, title};
  SamFrame header;
  header.text = "Page <:P11,1,>";
  f.layouts[0].headerRight = header;
  SamFrame table = samTableFrame(2, 2, {samTextCell(0, 0, "cell <+!>text<-!>\r\n\r\n")});
  table.table.rows = {{0, 400, 0, 0, 0, 0, 0}};
  f.frames = {table, samPictureFrame(4, SAM_PICTURE | SAM_ANCHORED), samTextFrame("free <:F  note>")};
  f.body = "@Title@Head<:R1,1,1,900>ing\r\n\r\nText <:A1> with <:DB> fields.\r\n\r\n<:t0>\r\n\r\nEnd\r\n\r\n";
  f.pictures = {{4, ".wmf", Bytes(700, 0x33), -1, -1}};
  Bytes whole = f.build();
  ASSERT_EQ(convert(whole).result, 0);
  for (size_t n = 0; n < whole.size(); n += 3) {
    SamConversion c = convert(Bytes(whole.begin(), whole.begin() + long(n)));
    EXPECT_LE(c.result, 0) << n;
    EXPECT_EQ(c.records.result, 0) << n;
  }
}

}  // namespace
