// What a hostile or careless use meets through kvconvert: results that stay
// inside their destination, whole or not there, and conversions that say
// what they could not carry.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hfs/tests/macbinary.h"
#include "tests/support/processes.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

namespace fs = std::filesystem;

#define NEED_PEER()                                         \
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed"; \
  static_assert(true)

// A directory held as a running program holds its own, for as long as it lives.
class Held {
 public:
  Held(const std::string& dir, int how) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
    EXPECT_GE(fd_, 0) << dir;
    EXPECT_EQ(flock(fd_, how), 0);
  }
  ~Held() { close(fd_); }

 private:
  int fd_;
};

class Safety : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    for (const char* m : {"plainr.so", "dlmss.so", "lotwk.so", "xdbf.so", "dlmdb.so"}) install(m, m);
    installWriter("richw.so");
  }
  // The names a directory holds, links that lead nowhere included.
  std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(host(dir))) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST_F(Safety, ASheetTooLargeForItsResultFailsAndTheLogSaysWhy) {
  std::string tall;
  for (int i = 0; i < 8193; ++i) tall += std::to_string(i) + ",x\r\n";
  writeWholeFile(host("pc/big.csv"), tall);
  std::string out;
  EXPECT_EQ(run({"--from", "259", "--to", "231", "--kind", "ss", host("pc/big.csv"), host("pc")}, &out), 1) << out;
  EXPECT_NE(out.find("-1008"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/BIG.WK1")));
  std::string l = log();
  const std::string refusal = "Error:  A sheet of comma or tab text is read to at most 8192 rows; the source has more.";
  EXPECT_NE(out.find("warning: " + refusal + "\n"), std::string::npos) << out;
  EXPECT_NE(l.find("\t\t" + refusal + "\r\n"), std::string::npos) << l;
  EXPECT_NE(l.find("Conversion Failed (Error Code = -1008)"), std::string::npos) << l;
  EXPECT_EQ(l.find("Conversion Complete"), std::string::npos) << l;
}

TEST_F(Safety, AMemoFieldCarriedAsItsBlockNumberIsLogged) {
  fs::copy_file(std::string(KV_CORPUS_DIR) + "/dbf/dbase_83.dbf", host("pc/goods.dbf"));
  fs::copy_file(std::string(KV_CORPUS_DIR) + "/dbf/dbase_83.dbt", host("pc/goods.dbt"));
  std::string out;
  ASSERT_EQ(run({"--to", "277", host("pc/goods.dbf"), host("pc")}, &out), 0) << out;
  std::string l = log();
  EXPECT_NE(l.find("\t\tWarning!  Memo field DESC was carried as its block number\r\n"), std::string::npos) << l;
  EXPECT_NE(l.find("Conversion Complete"), std::string::npos) << l;
}

// A link at a result's name is a name taken: never followed, whatever it
// points at, and replaced as a name only when replacing is asked for.
TEST_F(Safety, ALinkAtTheResultsNameIsNeverFollowed) {
  makeHostDir("outside");
  writeWholeFile(host("pc/letter.txt"), "Dear Ann\r\n");
  writeWholeFile(host("outside/kept.rtf"), "kept");
  struct Case {
    const char* what;
    const char* target;  // of the link at pc/LETTER.RTF
    bool overwrite;
  };
  const Case cases[] = {
      {"dangling link", "outside/made.rtf", false},
      {"dangling link, replaced", "outside/made.rtf", true},
      {"link to a file elsewhere", "outside/kept.rtf", false},
      {"link to a file elsewhere, replaced", "outside/kept.rtf", true},
  };
  for (const Case& c : cases) {
    fs::remove(host("pc/LETTER.RTF"));
    fs::remove(host("pc/LETTER1.RTF"));
    fs::create_symlink(host(c.target), host("pc/LETTER.RTF"));
    std::vector<std::string> args{"--to", "207", host("pc/letter.txt"), host("pc")};
    if (c.overwrite) args.insert(args.begin(), "-o");
    std::string out;
    ASSERT_EQ(run(args, &out), 0) << c.what << out;
    EXPECT_FALSE(entryExists(host("outside/made.rtf"))) << c.what;
    EXPECT_EQ(readWholeFile(host("outside/kept.rtf")), "kept") << c.what;
    std::string result = c.overwrite ? "pc/LETTER.RTF" : "pc/LETTER1.RTF";
    EXPECT_FALSE(fs::is_symlink(host(result))) << c.what;
    EXPECT_EQ(readWholeFile(host(result)), "Dear Ann\r\n") << c.what;
    if (!c.overwrite) {
      EXPECT_TRUE(fs::is_symlink(host("pc/LETTER.RTF"))) << c.what;
    }
  }
}

// A resource fork's companion goes into a RESOURCE.FRK of the destination's
// own: not through a link planted at its name, not into a directory a link
// named RESOURCE.FRK points at.
TEST_F(Safety, AResourceForkIsNeverWrittenThroughALink) {
  std::string disk = image("disk.img");
  makeHostDir("outside");
  makeHostDir("src");
  writeWholeFile(host("src/report.doc"), pattern(7000, 3));
  writeWholeFile(host("src/RESOURCE.FRK/report.doc"), pattern(14000, 4));
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", "--from", "208", host("src/report.doc"), disk + "::"}, &out), 0) << out;

  // A link at the companion's name: the fork lands in RESOURCE.FRK itself.
  writeWholeFile(host("outside/victim"), "twelve bytes");
  makeHostDir("pc/a/RESOURCE.FRK");
  fs::create_symlink(host("outside/victim"), host("pc/a/RESOURCE.FRK/REPORT.DOC"));
  ASSERT_EQ(run({"--copy", "binary", disk + "::report.doc", host("pc/a")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("outside/victim")), "twelve bytes");
  EXPECT_FALSE(fs::is_symlink(host("pc/a/RESOURCE.FRK/REPORT.DOC")));
  EXPECT_EQ(readWholeFileBytes(host("pc/a/RESOURCE.FRK/REPORT.DOC")), pattern(14000, 4));
  EXPECT_EQ(readWholeFileBytes(host("pc/a/REPORT.DOC")), pattern(7000, 3));

  // RESOURCE.FRK a link to a directory elsewhere: the copy fails whole.
  makeHostDir("pc/b");
  fs::create_directory_symlink(host("outside"), host("pc/b/RESOURCE.FRK"));
  EXPECT_EQ(run({"--copy", "binary", disk + "::report.doc", host("pc/b")}, &out), 1) << out;
  EXPECT_EQ(names("outside"), (std::vector<std::string>{"victim"}));
  EXPECT_EQ(names("pc/b"), (std::vector<std::string>{"RESOURCE.FRK"}));
  // The same for a PC copy that brings its companion.
  EXPECT_EQ(run({"--copy", "binary", host("src/report.doc"), host("pc/b")}, &out), 1) << out;
  EXPECT_EQ(names("outside"), (std::vector<std::string>{"victim"}));
  EXPECT_EQ(names("pc/b"), (std::vector<std::string>{"RESOURCE.FRK"}));
}

// What lies at a companion's name may be no file: a named pipe nothing
// writes to, an endless device. Either is no companion, at once: a sheet
// converts without its formatting file, a copy onto a Macintosh disk goes
// without a resource fork (kvconvert is killed if it hangs).
TEST_F(Safety, ACompanionThatIsNoFileIsNoCompanion) {
  NEED_PEER();
  install("lotw3.so", "lotw3.so");
  fs::copy_file(std::string(KV_CORPUS_DIR) + "/wk3/CRLFR9.WK3", host("pc/crlfr9.wk3"));
  std::string out;
  ASSERT_EQ(run({"--to", "259", "-n", "alone.csv", host("pc/crlfr9.wk3"), host("pc")}, &out), 0) << out;
  std::string alone = readWholeFile(host("pc/alone.csv"));
  std::string disk = image("disk.img");
  writeWholeFile(host("pc/report.doc"), pattern(7000, 3));
  makeHostDir("pc/RESOURCE.FRK");
  for (NotAFile notAFile : NOT_A_FILE_KINDS) {
    std::string kind = notAFileName(notAFile);
    for (const std::string& at : {host("pc/crlfr9.fm3"), host("pc/RESOURCE.FRK/report.doc")})
      ASSERT_TRUE(makeNotAFile(at, notAFile)) << at;
    EXPECT_EQ(run({"--to", "259", "-n", kind + ".csv", host("pc/crlfr9.wk3"), host("pc")}, &out), 0) << kind << out;
    EXPECT_EQ(readWholeFile(host("pc/" + kind + ".csv")), alone) << kind;
    EXPECT_EQ(run({"--copy", "binary", "--from", "208", "-n", kind, host("pc/report.doc"), disk + "::"}, &out), 0)
        << kind << out;
    fs::remove(host("pc/crlfr9.fm3"));
    fs::remove(host("pc/RESOURCE.FRK/report.doc"));
  }
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  for (NotAFile notAFile : NOT_A_FILE_KINDS) {
    const char* kind = notAFileName(notAFile);
    ASSERT_EQ(hfs({"hcopy", "-m", std::string(":") + kind, host("back.bin")}), 0) << kind;
    MacBinaryFile back;
    ASSERT_TRUE(macBinaryParse(readWholeFileBytes(host("back.bin")), &back)) << kind;
    EXPECT_EQ(back.data, pattern(7000, 3)) << kind;
    EXPECT_TRUE(back.rsrc.empty()) << kind;
  }
  ASSERT_EQ(hfs({"humount"}), 0);
}

// A damaged .FM3 beside a sheet: the sheet converts, its values as without
// one, its formatting what the file's whole records give: none from zeros,
// random bytes or an .FM3 of another version, the records before the cut
// of one cut short, all of a sound one followed by a gigabyte of nothing
// (its end record ends the reading). The results are compared as Excel 4
// writes the sheet, which keeps its formatting.
TEST_F(Safety, ADamagedFormattingFileGivesWhatItsWholeRecordsGive) {
  install("lotw3.so", "lotw3.so");
  install("exl4.so", "exl4.so");
  fs::copy_file(std::string(KV_CORPUS_DIR) + "/wk3/CRLFR9.WK3", host("pc/crlfr9.wk3"));
  const std::vector<uint8_t> sound = readWholeFileBytes(std::string(KV_CORPUS_DIR) + "/fm3/CRLFR9.FM3");
  std::string out;
  ASSERT_EQ(run({"--to", "259", "-n", "alone.csv", host("pc/crlfr9.wk3"), host("pc")}, &out), 0) << out;
  const std::string alone = readWholeFile(host("pc/alone.csv"));
  // A sheet without its .FM3 says that its formatting is lost, as does one
  // whose .FM3 does not read whole.
  const std::string lost = "Formating lost";
  EXPECT_NE(out.find(lost), std::string::npos) << out;
  // The sheet as Excel 4 writes it, formatting and all, read with an .FM3
  // of these bytes.
  int made = 0;
  auto formatting = [&](const std::vector<uint8_t>& fm3) {
    writeWholeFile(host("pc/crlfr9.fm3"), fm3);
    std::string name = "ref" + std::to_string(made++) + ".xls";
    EXPECT_EQ(run({"--to", "226", "-n", name, host("pc/crlfr9.wk3"), host("pc")}, &out), 0) << out;
    return readWholeFile(host("pc/" + name));
  };
  std::vector<uint8_t> otherVersion = sound, whole;
  otherVersion[4] = 0x06;  // the header's version word, 0x8007
  // The records that lie whole in the first half, and the end record.
  for (size_t at = 0; at + 4 <= sound.size() / 2;) {
    size_t next = at + 4 + (sound[at + 2] | sound[at + 3] << 8);
    if (next > sound.size() / 2) break;
    whole.insert(whole.end(), sound.begin() + long(at), sound.begin() + long(next));
    at = next;
  }
  for (uint8_t b : {1, 0, 0, 0}) whole.push_back(b);
  const std::string none = formatting(otherVersion), cut = formatting(whole), all = formatting(sound);
  ASSERT_TRUE(none != all);
  for (Damaged kind : DAMAGED_KINDS) {
    std::string name = damagedName(kind);
    makeDamagedFile(host("pc/crlfr9.fm3"), kind, sound);
    EXPECT_EQ(run({"--to", "259", "-n", name + ".csv", host("pc/crlfr9.wk3"), host("pc")}, &out), 0) << name << out;
    EXPECT_EQ(readWholeFile(host("pc/" + name + ".csv")), alone) << name;
    EXPECT_EQ(out.find(lost) != std::string::npos, kind != Damaged::HUGE) << name << out;
    EXPECT_EQ(run({"--to", "226", "-n", name + ".xls", host("pc/crlfr9.wk3"), host("pc")}, &out), 0) << name << out;
    const std::string got = readWholeFile(host("pc/" + name + ".xls"));
    EXPECT_TRUE(got == (kind == Damaged::CUT ? cut : kind == Damaged::HUGE ? all : none)) << name;
  }
}

// Staging directories: a link planted at one's name is passed by, one left
// by a killed run is removed, one a running program holds stays.
TEST_F(Safety, StagingDirectoriesAreOursAndLeftOnesGo) {
  makeHostDir("outside");
  writeWholeFile(host("src.txt"), "text\r\n");
  fs::create_directory_symlink(host("outside"), host("pc/~KV0000.TMP"));
  makeHostDir("pc/~KV0001.TMP/RESOURCE.FRK");
  writeWholeFile(host("pc/~KV0001.TMP/half.dbf"), "half");
  writeWholeFile(host("pc/~KV0001.TMP/RESOURCE.FRK/half.dbf"), "fork");
  makeHostDir("pc/~KV0002.TMP");
  writeWholeFile(host("pc/~KV0002.TMP/busy.txt"), "in use");
  // One whose name no run comes to goes too.
  writeWholeFile(host("pc/~KV0007.TMP/half.dbf"), "half");
  std::string out;
  {
    Held running(host("pc/~KV0002.TMP"), LOCK_SH);
    ASSERT_EQ(run({"--copy", "binary", host("src.txt"), host("pc")}, &out), 0) << out;
  }
  EXPECT_EQ(names("outside"), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_symlink(host("pc/~KV0000.TMP")));
  EXPECT_FALSE(entryExists(host("pc/~KV0001.TMP")));
  EXPECT_FALSE(entryExists(host("pc/~KV0007.TMP")));
  EXPECT_EQ(readWholeFile(host("pc/~KV0002.TMP/busy.txt")), "in use");
  EXPECT_EQ(readWholeFile(host("pc/SRC.TXT")), "text\r\n");
}

// The working files a killed run left in the directory of the temporaries
// go with the next run, unless a running program holds the directory.
TEST_F(Safety, TemporariesAKilledRunLeftAreRemoved) {
  std::string temp = host("temp/kvw") + std::to_string(geteuid());
  writeWholeFile(host("src.txt"), "text\r\n");
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", host("src.txt"), host("pc")}, &out), 0) << out;
  writeWholeFile(temp + "/$$qx2", "a staged Macintosh file");
  writeWholeFile(temp + "/RESOURCE.FRK/$$qx2", "its fork");
  {
    Held running(temp, LOCK_SH);
    ASSERT_EQ(run({"--copy", "binary", "-o", host("src.txt"), host("pc")}, &out), 0) << out;
    EXPECT_TRUE(entryExists(temp + "/$$qx2"));
  }
  ASSERT_EQ(run({"--copy", "binary", "-o", host("src.txt"), host("pc")}, &out), 0) << out;
  EXPECT_FALSE(entryExists(temp + "/$$qx2"));
  EXPECT_FALSE(entryExists(temp + "/RESOURCE.FRK/$$qx2"));

  // Links at the working files' names are never written through, even
  // while another program keeps them from being cleared away.
  makeHostDir("outside");
  makeHostDir("src");
  writeWholeFile(host("src/report.doc"), pattern(7000, 3));
  writeWholeFile(host("src/RESOURCE.FRK/report.doc"), pattern(14000, 4));
  std::string disk = image("disk.img"), other = image("other.img");
  ASSERT_EQ(run({"--copy", "binary", "--from", "208", host("src/report.doc"), disk + "::"}, &out), 0) << out;
  fs::create_symlink(host("outside/staged"), temp + "/$$qx2");
  fs::create_symlink(host("outside/fork"), temp + "/RESOURCE.FRK/$$qx2");
  {
    Held running(temp, LOCK_SH);
    ASSERT_EQ(run({"--copy", "binary", disk + "::report.doc", other + "::"}, &out), 0) << out;
  }
  EXPECT_EQ(names("outside"), std::vector<std::string>{});
  fs::create_directories(host("back"));
  ASSERT_EQ(run({"--copy", "binary", other + "::report.doc", host("back")}, &out), 0) << out;
  EXPECT_EQ(readWholeFileBytes(host("back/REPORT.DOC")), pattern(7000, 3));
  EXPECT_EQ(readWholeFileBytes(host("back/RESOURCE.FRK/REPORT.DOC")), pattern(14000, 4));
}

// Two names of one image, a link and a hard link, are one disk.
TEST_F(Safety, AResultOnItsOwnImageThroughAnotherNameIsRefused) {
  NEED_PEER();
  std::string disk = image("disk.img");
  writeWholeFile(host("pc/keep.bin"), "precious");
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", host("pc/keep.bin"), disk + "::"}, &out), 0) << out;
  fs::create_symlink(disk, host("link.img"));
  fs::create_hard_link(disk, host("hard.img"));
  for (const char* other : {"link.img", "hard.img"}) {
    EXPECT_EQ(run({"--copy", "binary", "-n", "keep.bin", "-o", disk + "::keep.bin", host(other) + "::"}, &out), 1)
        << other << out;
    EXPECT_NE(out.find("-1010"), std::string::npos) << out;
  }
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  ASSERT_EQ(hfs({"hcopy", "-r", ":keep.bin", host("back.bin")}), 0);
  EXPECT_EQ(readWholeFile(host("back.bin")), "precious");
}

// A name longer than a Macintosh name is refused, never cut onto another
// file's name.
TEST_F(Safety, ANameLongerThan31CharactersIsRefused) {
  std::string disk = image("disk.img");
  writeWholeFile(host("pc/a.txt"), "new");
  writeWholeFile(host("pc/other.txt"), "other");
  std::string cut = std::string(31, 'x');
  writeWholeFile(host("pc/") + cut, "unrelated");
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", "-n", cut, host("pc/other.txt"), disk + "::"}, &out), 0) << out;
  for (const std::string& dest : {host("pc"), disk + "::"}) {
    EXPECT_EQ(run({"--copy", "binary", "-o", "-n", cut + "yy.txt", host("pc/a.txt"), dest}, &out), 1) << dest;
    EXPECT_EQ(readWholeFile(host("pc/") + cut), "unrelated");
  }
  fs::create_directories(host("back"));
  ASSERT_EQ(run({"--copy", "binary", "-n", "back.txt", disk + "::" + cut, host("back")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("back/back.txt")), "other");
}

// A PC result stopped before it is whole leaves nothing under any name:
// both forks land, or neither.
TEST_F(Safety, AStoppedCopyFromTheDiskLeavesNeitherFork) {
  std::string disk = image("disk.img");
  makeHostDir("src");
  writeWholeFile(host("src/report.doc"), pattern(7000, 3));
  writeWholeFile(host("src/RESOURCE.FRK/report.doc"), pattern(28000, 4));
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", "--from", "208", host("src/report.doc"), disk + "::"}, &out), 0) << out;
  for (const char* stop : {"10", "80"}) {  // in the data fork, in the resource fork
    EXPECT_EQ(run({"--copy", "binary", "--stop-at", stop, disk + "::report.doc", host("pc")}, &out), 1) << out;
    EXPECT_EQ(names("pc"), std::vector<std::string>{}) << stop;
  }
}

// Writers of one image started at the same instant: each either writes
// its file whole or is told the disk is busy; none is lost or crossed.
TEST_F(Safety, WritersStartedAtOnceGetTheDiskOneAtATime) {
  NEED_PEER();
  std::string disk = image("disk.img");
  constexpr int WRITERS = 6;
  for (int i = 0; i < WRITERS; ++i)
    writeWholeFile(host("pc/f" + std::to_string(i) + ".bin"), pattern(150000 + 1000 * i, static_cast<uint32_t>(i)));
  std::vector<std::vector<std::string>> runs;
  for (int i = 0; i < WRITERS; ++i)
    runs.push_back({"--copy", "binary", host("pc/f" + std::to_string(i) + ".bin"), disk + "::"});
  std::vector<std::string> outs;
  std::vector<int> status = runAtOnce(runs, &outs);
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  std::string listing;
  ASSERT_EQ(hfs({"hls", "-1", ":"}, &listing), 0);
  int written = 0;
  for (int i = 0; i < WRITERS; ++i) {
    std::string name = "f" + std::to_string(i) + ".bin";
    const std::string& said = outs[static_cast<size_t>(i)];
    if (status[static_cast<size_t>(i)] == 0) {
      ++written;
      ASSERT_EQ(hfs({"hcopy", "-r", ":" + name, host("back.bin")}), 0) << name;
      EXPECT_EQ(readWholeFileBytes(host("back.bin")), pattern(150000 + 1000 * i, static_cast<uint32_t>(i))) << name;
    } else {
      EXPECT_EQ(status[static_cast<size_t>(i)], 1) << said;
      EXPECT_NE(said.find("in use by another program"), std::string::npos) << said;
      EXPECT_EQ(listing.find(name), std::string::npos) << listing;
    }
  }
  EXPECT_GE(written, 1);
  ASSERT_EQ(hfs({"humount"}), 0);
}
