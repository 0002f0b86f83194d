/*
 * Runs format identification over small made-up files, hand-built Macintosh heads, generated
 * compound files and a corpus of sample files, and checks which source formats end up marked. Each
 * identification leaves its answer as marks on the entries of the one shared Source Formats group,
 * so a test identifies first and then compares a snapshot of the marks with the expected list. The
 * return value is checked apart from the marks: 1 for an identified file, -1 when nothing could be
 * read. Several tests identify more than once in a row, because a later run must replace what an
 * earlier one left behind. Open DOS handles and global memory blocks are counted where a path
 * could leak them.
 */
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/memory.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_table.h"
#include "shell/formats/identify.h"
#include "shell/tests/id_fixture.h"
#include "shell/tests/scratch_dir.h"

namespace {

// The marks the Source Formats group holds: (id, mark) in group order.
std::vector<std::pair<int, int>> marks() {
  // Entries with a zero mark are left out, so comparing the whole list also proves that no other
  // format was marked, and that the marked ones come in the expected group order.
  std::vector<std::pair<int, int>> out;
  for (FormatEntry* e : *fmtSourceGroup())
    if (e->mark()) out.emplace_back(e->id, e->mark());
  return out;
}

using Marks = std::vector<std::pair<int, int>>;

// Puts the bytes under test on the scratch drive and identifies them through the same path a PC
// file takes.
class IdentifyTest : public ScratchDirTableTest {
 protected:
  // Overwrites the same file.bin on each call, so two calls in one test show whether anything of
  // the first file survives into the second. The default mode lacks COPY_MODE_AS_IS; with that bit
  // set a text match is certain at once, as the next test but one shows.
  int identifyBytes(const std::string& bytes, uint16_t copyMode = COPY_AS_IS_BINARY) {
    writeHost("file.bin", bytes);
    return fmtIdentifyFile(fmtSourceGroup(), "D:\\file.bin", copyMode);
  }
};

TEST_F(IdentifyTest, PossibleAnswersAccumulateUntilACertainOne) {
  // The line ends decide between the text formats: CR LF rules out Macintosh text, a bare CR rules
  // out the PC and ANSI ones, and text without a line end rules out none of the three. As Is stays
  // possible beside them.
  ASSERT_EQ(identifyBytes("Hello\r\nWorld\r\n"), 1);
  EXPECT_EQ(marks(),
            (Marks{{FMT_ID_TEXT_PC, ID_POSSIBLE}, {FMT_ID_TEXT_ANSI, ID_POSSIBLE}, {FMT_ID_AS_IS, ID_POSSIBLE}}));

  ASSERT_EQ(identifyBytes("Hello\rWorld\r"), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_TEXT_MAC, ID_POSSIBLE}, {FMT_ID_AS_IS, ID_POSSIBLE}}));

  ASSERT_EQ(identifyBytes("Hello"), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_TEXT_MAC, ID_POSSIBLE},
                            {FMT_ID_TEXT_PC, ID_POSSIBLE},
                            {FMT_ID_TEXT_ANSI, ID_POSSIBLE},
                            {FMT_ID_AS_IS, ID_POSSIBLE}}));

  // Works for DOS is only possible, then Works for Windows 2.0 is certain
  // and clears it.
  ASSERT_EQ(identifyBytes(hex("01 FE 00 24") + std::string(200, 'x')), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_WORKS_WIN_2, ID_CERTAIN}}));

  // Neither Works test is certain of these bytes, so unlike the case above nothing clears the
  // Works for DOS mark, and As Is joins the two.
  ASSERT_EQ(identifyBytes(hex("01 FE 02 00") + std::string(200, '\0')), 1);
  EXPECT_EQ(marks(),
            (Marks{{FMT_ID_WORKS_DOS, ID_POSSIBLE}, {FMT_ID_WORKS_WIN_2, ID_POSSIBLE}, {FMT_ID_AS_IS, ID_POSSIBLE}}));
}

TEST_F(IdentifyTest, ACopyAsIsTakesTheFirstTextFormatAtOnce) {
  // CR LF rules out Macintosh text, so PC text is the first match in group order. "Hello" has no
  // line end, so Macintosh text, which stands before PC text, wins below. Either way the match is
  // certain and neither ANSI nor As Is gets a mark.
  ASSERT_EQ(identifyBytes("Hello\r\nWorld\r\n", COPY_MODE_AS_IS | COPY_AS_IS_TEXT), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_TEXT_PC, ID_CERTAIN}}));
  ASSERT_EQ(identifyBytes("Hello", COPY_MODE_AS_IS), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_TEXT_MAC, ID_CERTAIN}}));
}

TEST_F(IdentifyTest, TheFirstCertainFormatWins) {
  // These bytes are also printable text with a CR LF, yet no text mark may remain beside the
  // certain RTF one.
  ASSERT_EQ(identifyBytes("{\\rtf1\\ansi hello}\r\n"), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_RTF, ID_CERTAIN}}));
  EXPECT_EQ(idCertainEntry(fmtSourceGroup())->id, FMT_ID_RTF);
}

TEST_F(IdentifyTest, ABinaryFileIsOnlyAsIs) {
  // The length 9 is needed because the literal begins with a NUL, where a string built from the
  // bare pointer would end.
  ASSERT_EQ(identifyBytes(std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08", 9)), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_AS_IS, ID_POSSIBLE}}));
  // As Is is merely possible, and idCertainEntry does not settle for a possible entry.
  EXPECT_EQ(idCertainEntry(fmtSourceGroup()), nullptr);
}

TEST_F(IdentifyTest, AFileThatYieldsNoBytesIsNotIdentified) {
  // This first run leaves marks behind, without which the empty lists below would prove nothing.
  ASSERT_EQ(identifyBytes("Hello"), 1);
  EXPECT_EQ(identifyBytes(""), -1);
  EXPECT_TRUE(marks().empty());  // the earlier marks are gone too
  EXPECT_EQ(fmtIdentifyFile(fmtSourceGroup(), "D:\\missing.txt", 0), -1);
  EXPECT_TRUE(marks().empty());
  // Neither the file without bytes nor the missing one may leave a handle open.
  EXPECT_EQ(kern::dosOpenHandleCount(), 0u);
}

TEST_F(IdentifyTest, AShortFileNeverSeesTheBytesOfTheFileBefore) {
  // A version-2 PICT: its header lies past byte 512, where a short file has
  // nothing; the PICT test has no length condition.
  std::string pict(1024, '\0');
  // Four bytes replace four, so the file keeps its 1,024 bytes. Offset 522 is 512 + 10, far beyond
  // the end of the three-byte file identified next; if the old head survived, that file would be
  // marked as a PICT too.
  pict.replace(522, 4, hex("11 02 FF 0C"));
  ASSERT_EQ(identifyBytes(pict), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_PICT, ID_CERTAIN}}));
  ASSERT_EQ(identifyBytes(std::string("\x01\x02\x03", 3)), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_AS_IS, ID_POSSIBLE}}));
  // The same rule checked on idReadHead itself: the head starts out dirty, with a count of 700 and
  // a byte set at 600. Reading a three-byte file must bring the count to 3 and also zero what lies
  // past it.
  IdHead head;
  head.bytes[600] = 0xAA;
  head.count = 700;
  writeHost("short.bin", "abc");
  SizedHandle f = fileFromPath("D:\\short.bin");
  ASSERT_EQ(fileOpen(f, FILE_OPEN_READ), 0);
  EXPECT_EQ(idReadHead(f, &head), 3);
  EXPECT_EQ(head.count, 3);
  EXPECT_EQ(head.bytes[600], 0);
  // idReadHead neither closes nor frees the file object, so both are done here, closing first.
  fileClose(f);
  memFree(f);
}

TEST_F(IdentifyTest, OnlyTheFirst1024BytesAreRead) {
  std::string big(5000, 'a');
  big.replace(1500, 10, std::string(10, '\x01'));  // unprintable, but past the head
  ASSERT_EQ(identifyBytes(big), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_TEXT_MAC, ID_POSSIBLE},
                            {FMT_ID_TEXT_PC, ID_POSSIBLE},
                            {FMT_ID_TEXT_ANSI, ID_POSSIBLE},
                            {FMT_ID_AS_IS, ID_POSSIBLE}}));
  // MultiMate wants exactly 1,024 bytes read: a longer file gives that too.
  std::string mm(3000, '\0');
  for (int at : {406, 409, 414, 417}) mm[at] = '/';
  mm[480] = '.';
  mm[492] = 'E';
  mm[510] = 0x01;
  mm[511] = 0x04;
  ASSERT_EQ(identifyBytes(mm), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_MULTIMATE_4, ID_CERTAIN}}));
}

// A Macintosh file as the pane describes it: its data fork's head, and a
// staging that copies it (here: a fixture already on the PC drive) to $$qx2.
IdSubject macSubject(const IdHead& head, const std::string& stagedPath, int* stagings, uint32_t* staged) {
  // The head is captured by value, so the caller's copy need not outlive the subject, but the
  // stagings counter and staged are held as pointers and must. The stage callback counts its calls
  // and hands back the given path whether or not a file exists there, which lets a test imitate a
  // failed staging.
  IdSubject s;
  s.onMac = true;
  s.readMacHead = [head](IdHead* out) { *out = head; };
  s.stage = [stagedPath, stagings](std::string* path) {
    ++*stagings;
    *path = stagedPath;
  };
  s.staged = staged;
  return s;
}

TEST_F(IdentifyTest, AMacintoshHeadIsByteTested) {
  int stagings = 0;
  // Starts at neither 0 nor 1, so the check for 0 below shows that fmtIdentify wrote it.
  uint32_t staged = 7;
  IdHead empty;  // an empty data fork: 0 bytes, still tested
  // Returns 1 where a PC file that yields no bytes returns -1. With nothing to rule them out, all
  // three text formats stay possible.
  ASSERT_EQ(fmtIdentify(macSubject(empty, "", &stagings, &staged), fmtSourceGroup(), 0), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_TEXT_MAC, ID_POSSIBLE},
                            {FMT_ID_TEXT_PC, ID_POSSIBLE},
                            {FMT_ID_TEXT_ANSI, ID_POSSIBLE},
                            {FMT_ID_AS_IS, ID_POSSIBLE}}));
  EXPECT_EQ(staged, 0u);
  ASSERT_EQ(fmtIdentify(macSubject(empty, "", &stagings, &staged), fmtSourceGroup(), COPY_MODE_AS_IS), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_TEXT_MAC, ID_CERTAIN}}));
  IdHead word = makeHead(300, {{0, hex("FE 37 00 23")}});
  ASSERT_EQ(fmtIdentify(macSubject(word, "", &stagings, &staged), fmtSourceGroup(), 0), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_WORD_MAC_5, ID_CERTAIN}}));
  // None of the three heads carries the compound file signature, so the stage callback was not
  // called.
  EXPECT_EQ(stagings, 0);
}

TEST_F(IdentifyTest, CompoundFileSignatureNeedsMoreThanEightBytes) {
  IdHead h = makeHead(9, {{0, hex("D0 CF 11 E0 A1 B1 1A E1")}});
  EXPECT_EQ(idIsCompoundFile(h), 2);
  // The bytes stay as they were, so it is the count alone that fails: all eight signature bytes
  // are present, but the test wants at least nine read.
  h.count = 8;
  EXPECT_EQ(idIsCompoundFile(h), 0);
  // Only the last signature byte differs, E0 for E1, so all eight bytes have to be compared.
  h = makeHead(512, {{0, hex("D0 CF 11 E0 A1 B1 1A E0")}});
  EXPECT_EQ(idIsCompoundFile(h), 0);
}

// A compound file made by our own storage engine, with these root streams.
void makeCompound(const std::string& dosPath, const std::vector<std::pair<std::string, std::string>>& streams) {
  // The fatal assertions require a void function, and a failure leaves only this helper, not the
  // calling test. The order matters: startup, storage, root, then each stream created, written and
  // closed, and the storage closed before shutdown.
  ASSERT_EQ(oleStartup(), 0);
  OwnedFile file(fileFromPath(dosPath.c_str()));
  SizedHandle storage = oleNewStorage(file.get(), 8);
  ASSERT_NE(storage, 0);
  ASSERT_EQ(oleCreateRoot(storage), 0);
  for (const auto& [name, bytes] : streams) {
    int16_t slot = -1;
    ASSERT_EQ(oleCreateStream(storage, name.c_str(), &slot), 0) << name;
    ASSERT_EQ(oleWriteStream(storage, slot, bytes.data(), static_cast<int32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
    oleCloseStream(storage, slot);
  }
  ASSERT_EQ(oleCloseStorage(storage), 0);
  oleShutdown();
}

std::string zeros(size_t n) { return std::string(n, '\0'); }
// Two bytes and sixteen zeros put the argument at offset 18, the byte that tells a Windows Word
// 6.0 stream (0x00) from a Macintosh one (0x01) in the cases below.
std::string fib(uint8_t byte18) {
  return hex("DC A5") + zeros(16) + std::string(1, static_cast<char>(byte18)) + zeros(200);
}
const std::string WORKS_RECORDS = hex("FF 54 00 00 00 00 05 54") + zeros(100);

TEST_F(IdentifyTest, CompoundFilesAreIdentifiedByTheirStreams) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> streams;
    Marks expected;
  };
  // Neighbouring cases differ in little. A three-byte WordDocument stops short of offset 18 and is
  // not recognised. For Works databases the byte at offset 2 of MM selects the stream: 02 means
  // the records are in MP, 00 means MN0, and with 02 but no MP the records in MN0 do not count.
  // The Excel cases differ at offset 12, in the record after the first: 2F there marks a password
  // and leaves only As Is.
  const Case cases[] = {
      {"Word for Windows 6.0",
       {{"\x01CompObj", zeros(40)}, {"WordDocument", fib(0x00)}},
       {{FMT_ID_WORD_WIN_6, ID_CERTAIN}}},
      {"Word 6.0 for the Macintosh", {{"WordDocument", fib(0x01)}}, {{FMT_ID_WORD_MAC_6, ID_CERTAIN}}},
      {"a Word stream too short for its test", {{"WordDocument", hex("DC A5 00")}}, {{FMT_ID_AS_IS, ID_POSSIBLE}}},
      {"Works for Windows 3.0",
       {{"MM", zeros(14)}, {"MN0", hex("04 FE") + zeros(50)}},
       {{FMT_ID_WORKS_WIN_3, ID_CERTAIN}}},
      {"Works database, records in MP",
       {{"MM", hex("00 00 02 00") + zeros(10)}, {"MP", WORKS_RECORDS}},
       {{FMT_ID_WORKS_WIN_3_DB, ID_CERTAIN}}},
      {"Works database, records in MN0",
       {{"MM", zeros(14)}, {"MN0", WORKS_RECORDS}},
       {{FMT_ID_WORKS_WIN_3_DB, ID_CERTAIN}}},
      {"Works database naming a missing MP",
       {{"MM", hex("00 00 02 00") + zeros(10)}, {"MN0", WORKS_RECORDS}},
       {{FMT_ID_AS_IS, ID_POSSIBLE}}},
      {"Excel 5.0",
       {{"Book", hex("09 08 08 00 00 05 05 00 00 00 00 00 E1 00") + zeros(60)}},
       {{FMT_ID_EXCEL_5, ID_CERTAIN}}},
      {"Excel 5.0 with a password",
       {{"Book", hex("09 08 08 00 00 05 05 00 00 00 00 00 2F 00") + zeros(60)}},
       {{FMT_ID_AS_IS, ID_POSSIBLE}}},
      // Text-like streams do not make the file text: only stream tests run.
      {"a compound file of no known format", {{"Contents", std::string(300, 'a')}}, {{FMT_ID_AS_IS, ID_POSSIBLE}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeCompound("D:\\compound.ole", c.streams);
    // Counted after the file is made, so the comparison below covers the identification alone.
    unsigned blocks = kern::globalBlockCount();
    ASSERT_EQ(fmtIdentifyFile(fmtSourceGroup(), "D:\\compound.ole", COPY_AS_IS_BINARY), 1);
    EXPECT_EQ(marks(), c.expected);
    EXPECT_EQ(kern::dosOpenHandleCount(), 0u);
    EXPECT_EQ(kern::globalBlockCount(), blocks);  // file object and storage block freed
  }
}

TEST_F(IdentifyTest, WithoutOle2ACompoundFileIsByteTested) {
  makeCompound("D:\\word6.doc", {{"WordDocument", fib(0x00)}});
  // The same stream is certain to be Word for Windows 6.0 in the table above. With the last
  // argument false the streams are not looked at, and the head by itself matches no format.
  ASSERT_EQ(idIdentifyPath(fmtSourceGroup(), "D:\\word6.doc", COPY_AS_IS_BINARY, false), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_AS_IS, ID_POSSIBLE}}));
}

TEST_F(IdentifyTest, ACompoundFileWhoseStorageWillNotOpenIsByteTested) {
  // The signature, then nothing a storage can be read from.
  std::string broken = hex("D0 CF 11 E0 A1 B1 1A E1") + std::string(600, '\xEE');
  // With 608 bytes the signature test passes, but the storage fails to open. The result must still
  // be 1 with As Is marked, not the -1 of an unreadable file.
  ASSERT_EQ(identifyBytes(broken), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_AS_IS, ID_POSSIBLE}}));
  // Shorter than a compound file can be: byte-tested as it stands.
  ASSERT_EQ(identifyBytes(hex("D0 CF 11 E0 A1 B1 1A E1") + "{\\rtf1 not really}"), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_AS_IS, ID_POSSIBLE}}));
  ASSERT_EQ(identifyBytes(hex("D0 CF 11 E0 A1 B1 1A E1") + std::string(600, '\0')), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_AS_IS, ID_POSSIBLE}}));
  EXPECT_EQ(kern::dosOpenHandleCount(), 0u);
}

TEST_F(IdentifyTest, AMacintoshCompoundFileIsStagedFirst) {
  makeCompound("D:\\$$qx2", {{"WordDocument", fib(0x00)}});
  // The head is read from the very file the staging will name, so the two agree as they would for
  // a real copy. The file object is closed and freed before identification opens the path itself.
  IdHead head;
  {
    SizedHandle f = fileFromPath("D:\\$$qx2");
    ASSERT_EQ(fileOpen(f, FILE_OPEN_READ), 0);
    ASSERT_EQ(idReadHead(f, &head), ID_HEAD_SIZE);
    fileClose(f);
    memFree(f);
  }
  int stagings = 0;
  uint32_t staged = 0;
  ASSERT_EQ(fmtIdentify(macSubject(head, "D:\\$$qx2", &stagings, &staged), fmtSourceGroup(), 0), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_WORD_WIN_6, ID_CERTAIN}}));
  EXPECT_EQ(stagings, 1);
  EXPECT_EQ(staged, 1u);

  // A copy as is takes the head as it is read off the disk.
  ASSERT_EQ(fmtIdentify(macSubject(head, "D:\\$$qx2", &stagings, &staged), fmtSourceGroup(), COPY_MODE_AS_IS), 1);
  EXPECT_EQ(marks(), (Marks{{FMT_ID_AS_IS, ID_POSSIBLE}}));
  // The counter runs on across the calls, so a 1 here means this second call did not stage;
  // staged, by contrast, is set afresh by each call.
  EXPECT_EQ(stagings, 1);
  EXPECT_EQ(staged, 0u);

  // A staging that failed leaves no file to open.
  ASSERT_EQ(fmtIdentify(macSubject(head, "D:\\never-made", &stagings, &staged), fmtSourceGroup(), 0), -1);
  // The head itself was readable, but a staged file that cannot be opened gives -1 and no marks,
  // without falling back to byte tests.
  EXPECT_TRUE(marks().empty());
  // Tells that staging was attempted, not that it succeeded.
  EXPECT_EQ(staged, 1u);
}

// Every file of the corpus, identified as the format its folder names; a
// format Kalvex does not read is none of those it reads.
constexpr int NONE = 0;
// The file is relative to the corpus directory, with forward slashes. The reason is printed only
// when the row's check fails.
struct CorpusCase {
  const char* file;
  int id;
  const char* why = "";
};
// Rows and files must match both ways: a row without its file fails while the table is walked, and
// a file without a row fails in the directory walk. Paths are compared as plain strings, so case
// counts.
const CorpusCase CORPUS[] = {
    {"amipro/testAmiPro30.sam", FMT_ID_AMI_PRO_3},
    {"clarisworks/ClarisWorks_2.0_sheet.cwk", NONE, "a ClarisWorks spreadsheet, not a document"},
    {"clarisworks/ClarisWorks_2.0_sheet.macbin", NONE, "MacBinary"},
    {"dbf/dbase_02.dbf", FMT_ID_DBASE_2},
    {"dbf/dbase_03.dbf", FMT_ID_DBASE_3},
    {"dbf/dbase_83.dbf", FMT_ID_DBASE_3},
    {"dbf/dbase_83.dbt", NONE, "a memo file"},
    {"dca/testIBM_DCA.rft", FMT_ID_DCA_RFT},
    {"fm3/CRLFR9.FM3", NONE, "a WK3 formatting file"},
    {"hfs/blank-untitled-volume.img", NONE, "a disk image"},
    {"hfs/hello-world-untitled-volume.img", NONE, "a disk image"},
    {"rtf/crlf.rtf", FMT_ID_RTF},
    {"rtf/testRTF.rtf", FMT_ID_RTF},
    {"wk1/CRLFR9.WK1", FMT_ID_LOTUS_WK1},
    {"wk1/PF.WK1", FMT_ID_LOTUS_WK1},
    {"wk1/write_L2.wk1", NONE, "its range record is 16 bytes long, not the 8 of 1-2-3's"},
    {"wk3/CRLFR9.WK3", FMT_ID_LOTUS_WK3},
    {"wk3/write_L3.wk3", FMT_ID_LOTUS_WK3},
    {"wks/testLotus123.wks", FMT_ID_LOTUS_WKS},
    {"wks/write_L1.wks", NONE, "its range record is 16 bytes long, not the 8 of 1-2-3's"},
    {"word2/word2.doc", FMT_ID_WORD_WIN_2},
    {"wordmac-from-hfs/CHAPTER.14", FMT_ID_WORD_MAC_5},
    {"wordstar/ws4_BOLD.WS", NONE, "WordStar 4, before the versions read"},
    {"wordstar/ws4_SAMPLE.WS", NONE, "WordStar 4, before the versions read"},
    {"works-wks/crlfw4_2.wks", FMT_ID_WORKS_WIN_2_SS},
    {"wp5/testWordPerfect_50.doc", FMT_ID_WORDPERFECT_5},
    {"wp5/testWordPerfect_5_1.wp", FMT_ID_WORDPERFECT_51},
    {"wp6/testWordPerfect_6_61.wpd", FMT_ID_WORDPERFECT_6},
    {"wq1/KSBASE.WQ1", FMT_ID_QUATTRO_PRO_4},
    {"wq1/write_qpdos.wq1", FMT_ID_QUATTRO_PRO_4},
    {"xls-biff3/testEXCEL_3.xls", FMT_ID_EXCEL_3, "Excel 3.0: copied as is only"},
    {"xls-biff4/CRLFX5_4.XLS", FMT_ID_EXCEL_4},
    {"xls-biff4/testEXCEL_4.xls", FMT_ID_EXCEL_4},
    // Compound files: found by their streams.
    {"word6/Word6.doc", FMT_ID_WORD_WIN_6},
    {"word6/Word6_sections.doc", FMT_ID_WORD_WIN_6},
    {"word6/Word95.doc", FMT_ID_WORD_WIN_6, "a Word 6 file"},
    {"works-wps/testWORKSWordProcessor3.0.wps", FMT_ID_WORKS_WIN_3},
    {"xls-biff5/CRLFX5_5.XLS", FMT_ID_EXCEL_5},
    {"xls-biff5/sushi.xls", FMT_ID_EXCEL_5},
    {"xls-biff5/testEXCEL_5.xls", FMT_ID_EXCEL_5},
};

TEST_F(IdentifyTest, CorpusFilesAreTheFormatsTheirFoldersName) {
  std::set<std::string> listed;
  for (const CorpusCase& c : CORPUS) {
    SCOPED_TRACE(c.file);
    listed.insert(c.file);
    std::string dos;
    // Identification takes a DOS path, so the host path is translated first.
    ASSERT_TRUE(kern::dosPathOf(std::string(KV_CORPUS_DIR) + "/" + c.file, &dos));
    // Formats that are not read also return 1, since As Is remains possible for them.
    ASSERT_EQ(fmtIdentifyFile(fmtSourceGroup(), dos.c_str(), COPY_AS_IS_BINARY), 1);
    if (c.id == NONE) {
      // Nothing but As Is, and no text format either.
      EXPECT_EQ(marks(), (Marks{{FMT_ID_AS_IS, ID_POSSIBLE}})) << c.why;
    } else {
      EXPECT_EQ(marks(), (Marks{{c.id, ID_CERTAIN}})) << c.why;
    }
  }
  // Every corpus file has its row.
  for (const auto& e : std::filesystem::recursive_directory_iterator(KV_CORPUS_DIR)) {
    if (!e.is_regular_file()) continue;
    std::string rel = std::filesystem::relative(e.path(), KV_CORPUS_DIR).string();
    // A path without a slash lies directly in the corpus directory and needs no row, whereas
    // rtf/crlf.rtf does.
    if (rel.find('/') == std::string::npos) continue;  // README, SOURCES
    // Not a fatal check, so one run names every file that lacks a row.
    EXPECT_TRUE(listed.count(rel)) << rel << " has no row";
  }
}

}  // namespace
