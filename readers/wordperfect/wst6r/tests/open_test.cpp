// Identification, the header, the document's defaults, the typefaces and
// progress.
#include "framework/common/fileobj.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "tests/support/host_files.h"
#include "tests/support/records.h"
#include "ws_harness.h"

namespace {

using Wst6OpenTest = WsTest;

// Checks what happens around the text: which files are claimed, what is emitted before the first
// paragraph, where the document ends and how progress is reported. Identification is tried on bare
// 128-byte headers, which this helper pads with zeros, and on a real file object to see what
// becomes of its handle. The conversion tests build whole files and look at the defaults, the
// order of the records and the result codes. The progress test goes through rdrConvert instead,
// since only there is a status callback installed.
Bytes header(std::initializer_list<uint8_t> first, size_t size = 128) {
  Bytes b(size, 0);
  // The list must not be longer than size, as std::copy does not check the room in the target.
  std::copy(first.begin(), first.end(), b.begin());
  return b;
}

TEST_F(Wst6OpenTest, IdentificationTakesTheThreeVersionsOnly) {
  struct Case {
    const char* what;
    Bytes file;
    int16_t verdict;
  };
  // A claimed file opens with 0x1D, the length 0x7D, a type byte of 0 and one of three version
  // bytes. The length is 125, and with the three bytes before it that makes the 128 a header
  // needs; 127 are refused.
  const Case cases[] = {
      {"5.5", header({0x1D, 0x7D, 0, 0, 0x55}), 2},
      {"6.0", header({0x1D, 0x7D, 0, 0, 0x60}), 2},
      {"7.0", header({0x1D, 0x7D, 0, 0, 0x70}), 2},
      {"another version", header({0x1D, 0x7D, 0, 0, 0x50}), 0},
      {"another length", header({0x1D, 0x7E, 0, 0, 0x60}), 0},
      {"type byte set", header({0x1D, 0x7D, 0, 1, 0x60}), 0},
      {"127 bytes", header({0x1D, 0x7D, 0, 0, 0x60}, 127), 0},
      {"empty", Bytes{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(identify(c.file), c.verdict) << c.what;
}

TEST_F(Wst6OpenTest, WordStar4FilesAreNotClaimedAndStillReadWithoutHarm) {
  // WordStar 4 has no header: identification refuses it, as the program's
  // own does; read anyway, its text comes out with the high bits dropped.
  for (const char* name : {"ws4_BOLD.WS", "ws4_SAMPLE.WS"}) {
    Bytes file = readCorpusBytes(std::string("wordstar/") + name);
    EXPECT_EQ(identify(file), 0) << name;
    WsConversion c = convert(file);
    EXPECT_EQ(c.result, 0) << name;
    EXPECT_EQ(c.records.result, 0) << name;
  }
  WsConversion bold = convert(readCorpusBytes("wordstar/ws4_BOLD.WS"));
  EXPECT_EQ(bold.text, "WordStar can format bold text.\n");
  EXPECT_EQ(wsRunWith(bold.records, "bold").chars.attributes, ATTR_BOLD);
}

TEST_F(Wst6OpenTest, IdentificationClosesWhatItOpenedAndRewindsWhatWasOpen) {
  WsFile f;
  f.text.line("x");
  writeHost("open.ws", f.build());
  OwnedFile file(fileFromPath(dos("open.ws").c_str()));
  SizedHandle h = file.get();
  EXPECT_EQ(fmtDispatchB(RDR_CMD_IDENTIFY, &h, nullptr), 2);
  {
    MemLock lock(h);
    // The file was not open beforehand, so identification has to close it again and leave -1 as
    // the handle. The lock lasts only for this block and is released before the file is opened
    // below.
    EXPECT_EQ(lock.as<FileObject>()->dosHandle, -1);
  }
  ASSERT_EQ(fileOpen(h, FILE_OPEN_READ), 0);
  fileSeek(h, 40, FILE_SEEK_START);
  EXPECT_EQ(fmtDispatchB(RDR_CMD_IDENTIFY, &h, nullptr), 2);
  // A file that was already open stays open but goes back to its start, not to the position 40 it
  // had before.
  EXPECT_EQ(fileTell(h), 0);
}

TEST_F(Wst6OpenTest, DefaultsDependOnTheVersion) {
  for (uint8_t version : {0x55, 0x60, 0x70}) {
    WsFile f;
    f.version = version;
    f.text.line("text");
    WsConversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    WsRun run = wsRunWith(c.records, "text");
    // Only version 7.0 starts with alignment 4; the other defaults are the same for all three
    // versions.
    EXPECT_EQ(run.para.alignment, version == 0x70 ? 4 : 1) << int(version);
    EXPECT_EQ(run.para.rightIndent, 1440);
    EXPECT_EQ(run.para.lineHeight, 240);
    EXPECT_EQ(run.para.lineSpacing, 1000);
    ASSERT_EQ(run.para.tabCount, 11);
    // The eleven default tabs stand every half inch, from 720 to 7920.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(run.para.tabs[i].position, 720 * (i + 1));
    EXPECT_EQ(run.chars.font, 3);
    EXPECT_EQ(run.chars.size, 240);
    EXPECT_EQ(run.chars.backColor, 0xFFFFFF);
  }
}

TEST_F(Wst6OpenTest, TheDocumentGroupComesFirstThenTheTypefacesAndThePageSetup) {
  WsFile f;
  f.text.line("a");
  WsConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  const auto& recs = c.records.records;
  ASSERT_GT(recs.size(), 250u);
  EXPECT_EQ(recs.front().code, REC_GROUP_BEGIN);
  EXPECT_EQ(payloadHeadAs<int16_t>(recs.front()), GROUP_DOCUMENT);
  std::vector<std::string> names;
  for (const RecFileRecord& r : recs) {
    if (r.code != REC_FONT_DEF) continue;
    // The numbers must run from 0 without gaps, because a run refers to its typeface by this
    // number: the default font 3 is the Courier checked below.
    EXPECT_EQ(payloadHeadAs<int16_t>(r), static_cast<int16_t>(names.size()));
    // The name follows the two-byte number and ends in a zero byte.
    names.emplace_back(reinterpret_cast<const char*>(r.payload.data() + 2));
  }
  ASSERT_EQ(names.size(), 245u);
  EXPECT_EQ(names[0], "Line Printer");
  EXPECT_EQ(names[3], "Courier");
  EXPECT_EQ(names[244], "Greek");
  PageSetup page{};
  // The loop keeps the last page setup, the one that finally holds if several are emitted.
  for (const RecFileRecord& r : recs)
    if (r.code == REC_PAGE_SETUP) page = payloadAs<PageSetup>(r);
  EXPECT_EQ(page.width, 12240);
  EXPECT_EQ(page.height, 15840);
  EXPECT_EQ(page.marginTop, 720);
  EXPECT_EQ(page.marginBottom, 1915);
  EXPECT_EQ(page.marginLeft, 1440);
  EXPECT_EQ(page.marginRight, 0);
  EXPECT_EQ(recs.back().code, REC_GROUP_END);
}

TEST_F(Wst6OpenTest, TheEndMarkOrTheEndOfTheFileEndsTheDocument) {
  WsFile marked;
  marked.text.line("one").text("two").end().text("after the mark\r\n");
  // The paragraph cut short by the mark is closed without '|', and the text behind the mark does
  // not appear.
  EXPECT_EQ(convert(marked).outline, "D{ ( 'one|' ) ( 'two' ) }");
  WsFile unmarked;
  unmarked.endMark = false;
  unmarked.text.line("one").text("cut");
  EXPECT_EQ(convert(unmarked).outline, "D{ ( 'one|' ) ( 'cut' ) }");
  // A mark between paragraphs ends it with no paragraph more.
  WsFile between;
  between.text.line("one");
  EXPECT_EQ(convert(between).outline, "D{ ( 'one|' ) }");
}

TEST_F(Wst6OpenTest, AFileThatEndsInsideItsHeaderIsDamaged) {
  WsFile f;
  f.text.line("text");
  Bytes whole = f.build();
  // The cuts are one byte, somewhere inside and one byte short of the full 128. Nothing may have
  // been written for any of them, not even the document group.
  for (size_t cut : {size_t(1), size_t(20), size_t(127)}) {
    WsConversion c = convert(Bytes(whole.begin(), whole.begin() + long(cut)));
    EXPECT_EQ(c.result, ERR_DAMAGED) << cut;
    EXPECT_TRUE(c.records.records.empty()) << cut;
  }
  // Its header whole and nothing after it, the document is empty.
  WsConversion empty = convert(Bytes(whole.begin(), whole.begin() + 128));
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.text, "");
}

// The percentages the format reports, through the entry's thunk.
std::vector<int16_t> gPercents;
int16_t record(ConversionBlock*, int16_t percent) {
  gPercents.push_back(percent);
  return 0;
}
// A result other than 0 asks the conversion to stop.
int16_t cancel(ConversionBlock*, int16_t) { return 1; }

TEST_F(Wst6OpenTest, ProgressCountsTextAgainstTheStyleLibraryWhenThereIsOne) {
  WsFile f;
  for (int i = 0; i < 40; ++i) f.text.line("paragraph " + std::to_string(i));
  f.withLibrary = true;
  f.library.records = {{"Mine", true, {}}};
  // Thirty more styles make the library large beside the forty short paragraphs, so a percentage
  // taken over the whole file would end well below the expected value.
  for (int i = 0; i < 30; ++i) f.library.records.push_back({"Filler " + std::to_string(i), true, {}});
  writeHost("p.ws", f.build());
  ConversionBlock block = {};
  block.inputPath = "D:\\p.ws";
  block.outputPath = "D:\\p.rec";
  block.statusProc = record;
  gPercents.clear();
  ASSERT_EQ(rdrConvert(fmtDispatchB, &block), 0);
  ASSERT_FALSE(gPercents.empty());
  // The thunk halves the format's percentage; the text's last paragraph is
  // at its end, the library not counted.
  EXPECT_GE(gPercents.back(), 48);
  // Values may repeat but must not fall.
  for (size_t i = 1; i < gPercents.size(); ++i) EXPECT_GE(gPercents[i], gPercents[i - 1]);

  block.statusProc = cancel;
  // The same block is used again with only the callback changed, so the different result comes
  // from the cancellation alone.
  EXPECT_EQ(rdrConvert(fmtDispatchB, &block), ERR_CANCELLED);
}

TEST_F(Wst6OpenTest, ALibraryOffsetOutsideTheFileMeansNoLibrary) {
  // One offset is 0 and the other lies far beyond this short file. Both count as having no
  // library, and the conversion still succeeds.
  for (uint32_t stated : {0u, 100000u}) {
    WsFile f;
    f.statedLibrary = stated;
    f.text.line("text");
    WsConversion c = convert(f);
    EXPECT_EQ(c.result, 0);
    EXPECT_TRUE(wsStyles(c.records).empty());
  }
}

}  // namespace
