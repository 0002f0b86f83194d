// Copies between PC files and a Macintosh disk made by our formatter, read
// back through the kit and through hfsutils.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/hfs/tests/hfs_fixture.h"
#include "platform/hfs/tests/macbinary.h"
#include "platform/kernel/faults.h"
#include "shell/core/shell_state.h"
#include "shell/panes/dirlist.h"
#include "shell/panes/panes.h"
#include "shell/tests/engine_fixture.h"
#include "shell/transfer/xfer_mac.h"

namespace {

class XferTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    image = macImage("a.img", "Xfer Disk");
    shellState().logPath = "D:\\KV.LOG";
    mac = paneLocationInit("Right Files", ITEM_HD_DRIVE);
    paneEnterDrive(mac, static_cast<DriveItem*>(paneFindChild("A:", mac)));
    ASSERT_TRUE(mac->onMac());
  }
  void TearDown() override {
    paneLocationDestroy(mac);
    EngineTest::TearDown();
  }
  XferToMacJob toMac(const char* name, const char* typeCreator = "TEXTttxt") {
    XferToMacJob job;
    job.pane = mac;
    job.name = name;
    std::memcpy(job.typeCreator, typeCreator, 8);
    job.report = [this](int16_t p) {
      percents.push_back(p);
      return stopAfter >= 0 && static_cast<int>(percents.size()) > stopAfter ? int16_t{-128} : int16_t{0};
    };
    return job;
  }
  XferFromMacJob fromMac(const char* name) {
    paneScan(mac);
    XferFromMacJob job;
    job.pane = mac;
    job.file = static_cast<const FileItem*>(paneFindChild(name, mac));
    EXPECT_NE(job.file, nullptr) << name;
    job.report = [this](int16_t p) {
      percents.push_back(p);
      return stopAfter >= 0 && static_cast<int>(percents.size()) > stopAfter ? int16_t{-128} : int16_t{0};
    };
    return job;
  }
  std::vector<std::string> macNames() {
    mount();
    std::vector<std::string> out;
    for (const MacDirEntry& e : list(paneMacFolder(mac))) out.push_back(e.name);
    return out;
  }
  std::string log() { return readWholeFile(pc("KV.LOG")); }

  std::string image;
  PaneLocation* mac = nullptr;
  std::vector<int16_t> percents;
  int stopAfter = -1;
};

TEST_F(XferTest, BothForksTypeAndCreatorGoThereAndBackUnchanged) {
  Bytes data = pattern(5000, 1), rsrc = pattern(1300, 2);
  writeWholeFile(pc("report.doc"), data);
  std::filesystem::create_directories(pc("RESOURCE.FRK"));
  writeWholeFile(pc("RESOURCE.FRK/report.doc"), rsrc);
  ASSERT_EQ(xferCopyToMac(nullptr, "D:\\REPORT.DOC", toMac("Report", "WDBNMSWD")), 0);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  MacDirEntry e;
  ASSERT_TRUE(macFind(HFS_ROOT_FOLDER, "Report", &e));
  EXPECT_EQ(std::string(e.type, 4), "WDBN");
  EXPECT_EQ(std::string(e.creator, 4), "MSWD");
  EXPECT_EQ(macFork(HFS_ROOT_FOLDER, "Report", false), data);
  EXPECT_EQ(macFork(HFS_ROOT_FOLDER, "Report", true), rsrc);

  percents.clear();
  ASSERT_EQ(xferCopyFromMac(nullptr, "D:\\BACK.DOC", fromMac("Report")), 0);
  EXPECT_EQ(readWholeFileBytes(pc("BACK.DOC")), data);
  EXPECT_EQ(readWholeFileBytes(pc("RESOURCE.FRK/BACK.DOC")), rsrc);
  EXPECT_EQ(percents.back(), 100);
}

TEST_F(XferTest, AFileWithoutResourceForkAndAnEmptyFile) {
  writeWholeFile(pc("plain.txt"), "just data");
  writeWholeFile(pc("empty.txt"), "");
  ASSERT_EQ(xferCopyToMac(nullptr, "D:\\PLAIN.TXT", toMac("plain")), 0);
  ASSERT_EQ(xferCopyToMac(nullptr, "D:\\EMPTY.TXT", toMac("empty")), 0);
  MacDirEntry e;
  ASSERT_TRUE(macFind(HFS_ROOT_FOLDER, "plain", &e));
  EXPECT_EQ(e.rsrcLength, 0u);
  ASSERT_TRUE(macFind(HFS_ROOT_FOLDER, "empty", &e));
  EXPECT_EQ(e.dataLength, 0u);
  ASSERT_EQ(xferCopyFromMac(nullptr, "D:\\E2.TXT", fromMac("empty")), 0);
  EXPECT_TRUE(readWholeFileBytes(pc("E2.TXT")).empty());
  EXPECT_FALSE(entryExists(pc("RESOURCE.FRK/E2.TXT")));
}

TEST_F(XferTest, TextLineEndsAndCharactersEachWay) {
  // A CR LF split between the first and the second 512-byte block.
  std::string pcText(511, 'a');
  pcText += "\r\nline two \x82\r\nlone lf\nend";
  writeWholeFile(pc("pc.txt"), pcText);
  XferToMacJob job = toMac("mac text");
  job.text = XferText{true, false, &XFER_PC_TO_MAC};
  ASSERT_EQ(xferCopyToMac(nullptr, "D:\\PC.TXT", job), 0);
  std::string macText(511, 'a');
  macText += "\rline two \x8E\rlone lf\rend";
  MacDirEntry e;
  ASSERT_TRUE(macFind(HFS_ROOT_FOLDER, "mac text", &e));
  EXPECT_EQ(e.dataLength, macText.size());  // the translated length
  EXPECT_EQ(macFork(HFS_ROOT_FOLDER, "mac text", false), textBytes(macText));

  // Back to the IBM PC Files family: every line end is CR LF again.
  XferFromMacJob back = fromMac("mac text");
  back.text = XferText{true, true, &XFER_MAC_TO_PC};
  ASSERT_EQ(xferCopyFromMac(nullptr, "D:\\BACK.TXT", back), 0);
  std::string expected(511, 'a');
  expected += "\r\nline two \x82\r\nlone lf\r\nend";
  EXPECT_EQ(readWholeFileBytes(pc("BACK.TXT")), textBytes(expected));
  // To the Macintosh Files family through ANSI: CR stays, 0x8E becomes e acute.
  back.text = XferText{true, false, &XFER_MAC_TO_ANSI};
  ASSERT_EQ(xferCopyFromMac(nullptr, "D:\\ANSI.TXT", back), 0);
  std::string ansi(511, 'a');
  ansi += "\rline two \xE9\rlone lf\rend";
  EXPECT_EQ(readWholeFileBytes(pc("ANSI.TXT")), textBytes(ansi));
}

TEST_F(XferTest, CrLfLineEndsOnTheMacintoshSideKeepTheirLength) {
  // A CR at the last byte of a block whose LF opens the next one.
  std::string text(511, 'b');
  text += "\rnext\r";
  writeWholeFile(pc("cr.txt"), text);
  XferToMacJob job = toMac("crlf");
  job.text = XferText{true, true, nullptr};
  ASSERT_EQ(xferCopyToMac(nullptr, "D:\\CR.TXT", job), 0);
  std::string expected(511, 'b');
  expected += "\r\nnext\r\n";
  EXPECT_EQ(macFork(HFS_ROOT_FOLDER, "crlf", false), textBytes(expected));
}

TEST_F(XferTest, TooLittleContiguousRoomRefusesBeforeWriting) {
  Bytes before = readWholeFileBytes(image);
  int64_t room = paneVolumeFreeSpace(mac);
  writeWholeFile(pc("big.bin"), pattern(static_cast<size_t>(room - 4999), 3));
  EXPECT_EQ(xferCopyToMac(nullptr, "D:\\BIG.BIN", toMac("big")), XFER_ERR_NO_ROOM);
  EXPECT_EQ(readWholeFileBytes(image), before);
}

TEST_F(XferTest, AReplacedFileGoesOnlyOnceTheNewOneIsComplete) {
  mount();
  Bytes original = pattern(750000, 15);
  createFile(HFS_ROOT_FOLDER, "Report", original, textBytes("old fork"));
  Bytes fresh = pattern(3000, 4);
  writeWholeFile(pc("new.doc"), fresh);
  // Stopped half way: the original stays, nothing else is left.
  stopAfter = 3;
  EXPECT_EQ(xferCopyToMac(nullptr, "D:\\NEW.DOC", toMac("report")), -128);
  EXPECT_EQ(macNames(), (std::vector<std::string>{"Report"}));
  EXPECT_EQ(macFork(HFS_ROOT_FOLDER, "Report", false), original);
  // Too big to stand beside the original (though it would fit in its place):
  // refused, the original stays.
  stopAfter = -1;
  writeWholeFile(pc("huge.bin"), pattern(700000, 5));
  EXPECT_EQ(xferCopyToMac(nullptr, "D:\\HUGE.BIN", toMac("Report")), XFER_ERR_NO_ROOM);
  EXPECT_EQ(macNames(), (std::vector<std::string>{"Report"}));
  EXPECT_EQ(macFork(HFS_ROOT_FOLDER, "Report", false), original);
  // Complete: the new file holds the name (in the case asked for) and the old one is gone.
  ASSERT_EQ(xferCopyToMac(nullptr, "D:\\NEW.DOC", toMac("report")), 0);
  EXPECT_EQ(macNames(), (std::vector<std::string>{"report"}));
  EXPECT_EQ(macFork(HFS_ROOT_FOLDER, "report", false), fresh);
  MacDirEntry e;
  ASSERT_TRUE(macFind(HFS_ROOT_FOLDER, "report", &e));
  EXPECT_EQ(e.rsrcLength, 0u);
  // Its blocks came back: the big file now fits in the old one's place.
  ASSERT_EQ(xferCopyToMac(nullptr, "D:\\HUGE.BIN", toMac("Report")), 0);
}

TEST_F(XferTest, AFolderHoldingTheNameIsNeverReplaced) {
  mount();
  createFolder(HFS_ROOT_FOLDER, "Taken");
  writeWholeFile(pc("x.txt"), "x");
  EXPECT_EQ(xferCopyToMac(nullptr, "D:\\X.TXT", toMac("taken")), XFER_ERR_MAC_WRITE);
  EXPECT_EQ(macNames(), (std::vector<std::string>{"Taken"}));
}

TEST_F(XferTest, AWriteProtectedDiskIsLoggedAndRefused) {
  mac->flags |= ITEM_WRITE_PROTECTED;
  writeWholeFile(pc("x.txt"), "x");
  EXPECT_EQ(xferCopyToMac(nullptr, "D:\\X.TXT", toMac("x")), -44);
  EXPECT_NE(log().find("Disk Write protected on drive A:"), std::string::npos);
}

TEST_F(XferTest, AStoppedCopyFromTheDiskLeavesNoPartialFile) {
  mount();
  createFile(HFS_ROOT_FOLDER, "two forks", pattern(4000, 6), pattern(4000, 7));
  // Stopped in the data fork: nothing stays.
  stopAfter = 2;
  EXPECT_EQ(xferCopyFromMac(nullptr, "D:\\OUT.BIN", fromMac("two forks")), -128);
  EXPECT_FALSE(entryExists(pc("OUT.BIN")));
  // Stopped in the resource fork: both forks go, the file never stands without its fork.
  percents.clear();
  stopAfter = 10;
  EXPECT_EQ(xferCopyFromMac(nullptr, "D:\\OUT.BIN", fromMac("two forks")), -128);
  EXPECT_FALSE(entryExists(pc("OUT.BIN")));
  EXPECT_FALSE(entryExists(pc("RESOURCE.FRK/OUT.BIN")));
}

TEST_F(XferTest, AFullPcDiskEndsWithMinus34AndNoFile) {
  mount();
  createFile(HFS_ROOT_FOLDER, "big", pattern(3000, 8));
  kern::faults().writeBytesLeft = 1000;
  EXPECT_EQ(xferCopyFromMac(nullptr, "D:\\BIG.BIN", fromMac("big")), -34);
  kern::clearFaults();
  EXPECT_FALSE(entryExists(pc("BIG.BIN")));
  // Full in the resource fork: both forks land, or neither.
  createFile(HFS_ROOT_FOLDER, "forked", pattern(3000, 8), pattern(3000, 9));
  kern::faults().writeBytesLeft = 4000;
  EXPECT_EQ(xferCopyFromMac(nullptr, "D:\\FORKED.BIN", fromMac("forked")), -34);
  kern::clearFaults();
  EXPECT_FALSE(entryExists(pc("FORKED.BIN")));
  EXPECT_FALSE(entryExists(pc("RESOURCE.FRK/FORKED.BIN")));
  // A file that cannot be created is a DOS failure with its path in the log.
  EXPECT_EQ(xferCopyFromMac(nullptr, "D:\\NO\\BIG.BIN", fromMac("big")), -43);
  EXPECT_NE(log().find("D:\\NO\\BIG.BIN"), std::string::npos);
}

TEST_F(XferTest, HeadOfADataForkInWholeBlocks) {
  mount();
  createFile(HFS_ROOT_FOLDER, "long", pattern(3000, 9));
  createFile(HFS_ROOT_FOLDER, "short", pattern(100, 10));
  paneScan(mac);
  uint8_t head[1024];
  int count = 0;
  EXPECT_EQ(xferReadMacHead(mac, static_cast<FileItem*>(paneFindChild("long", mac)), head, 1024, &count), 512);
  EXPECT_EQ(count, 1024);
  EXPECT_TRUE(std::equal(head, head + 1024, pattern(3000, 9).begin()));
  EXPECT_EQ(xferReadMacHead(mac, static_cast<FileItem*>(paneFindChild("short", mac)), head, 1024, &count), 100);
  EXPECT_EQ(count, 100);
}

TEST_F(XferTest, HfsutilsReadsWhatWeWroteAndWeReadWhatItWrote) {
  if (!peerAvailable()) GTEST_SKIP() << "hfsutils is not installed";
  Bytes data = pattern(2500, 11), rsrc = pattern(700, 12);
  writeWholeFile(pc("ours.doc"), data);
  std::filesystem::create_directories(pc("RESOURCE.FRK"));
  writeWholeFile(pc("RESOURCE.FRK/ours.doc"), rsrc);
  ASSERT_EQ(xferCopyToMac(nullptr, "D:\\OURS.DOC", toMac("Our Letter", "WDBNMSWD")), 0);
  writeWholeFile(pc("t.txt"), "one\r\ntwo\r\n");
  XferToMacJob text = toMac("Our Text");
  text.text = XferText{true, false, nullptr};
  ASSERT_EQ(xferCopyToMac(nullptr, "D:\\T.TXT", text), 0);
  hfsUnmountVolume();

  std::string home = host("home");
  std::filesystem::create_directories(home);
  ASSERT_EQ(runPeer(home, {"hmount", image}), 0);
  std::string out;
  ASSERT_EQ(runPeer(home, {"hls", "-1", ":"}, &out), 0);
  EXPECT_EQ(out, "Our Letter\nOur Text\n");
  ASSERT_EQ(runPeer(home, {"hcopy", "-m", ":Our Letter", host("letter.bin")}), 0);
  MacBinaryFile f;
  ASSERT_TRUE(macBinaryParse(readWholeFileBytes(host("letter.bin")), &f));
  EXPECT_EQ(f.type, "WDBN");
  EXPECT_EQ(f.creator, "MSWD");
  EXPECT_EQ(f.data, data);
  EXPECT_EQ(f.rsrc, rsrc);
  ASSERT_EQ(runPeer(home, {"hcopy", "-r", ":Our Text", host("text.raw")}), 0);
  EXPECT_EQ(readWholeFileBytes(host("text.raw")), textBytes("one\rtwo\r"));
  // A file of theirs, with both forks, type and creator.
  MacBinaryFile theirs;
  theirs.name = "Their File";
  theirs.type = "PICT";
  theirs.creator = "8BIM";
  theirs.data = pattern(1800, 13);
  theirs.rsrc = pattern(600, 14);
  writeWholeFile(host("theirs.bin"), macBinaryBuild(theirs));
  ASSERT_EQ(runPeer(home, {"hcopy", "-m", host("theirs.bin"), ":"}), 0);
  ASSERT_EQ(runPeer(home, {"humount"}), 0);

  ASSERT_EQ(xferCopyFromMac(nullptr, "D:\\THEIRS.PCT", fromMac("Their File")), 0);
  EXPECT_EQ(readWholeFileBytes(pc("THEIRS.PCT")), theirs.data);
  EXPECT_EQ(readWholeFileBytes(pc("RESOURCE.FRK/THEIRS.PCT")), theirs.rsrc);
}

TEST_F(XferTest, TypeAndCreatorCharactersAndCompanionPaths) {
  char four[4];
  xferMacOsType(makeOSType("WDBN"), four);
  EXPECT_EQ(std::string(four, 4), "WDBN");
  EXPECT_EQ(xferCompanionPath("C:\\DOCS\\A.TXT"), "C:\\DOCS\\RESOURCE.FRK\\A.TXT");
  EXPECT_EQ(xferCompanionPath("A.TXT"), "RESOURCE.FRK\\A.TXT");
  EXPECT_EQ(xferCompanionPath("C:A.TXT"), "C:RESOURCE.FRK\\A.TXT");
  std::filesystem::create_directories(pc("RESOURCE.FRK"));
  writeWholeFile(pc("RESOURCE.FRK/gone.txt"), "r");
  writeWholeFile(pc("gone.txt"), "d");
  xferRemoveTemp("D:\\GONE.TXT");
  EXPECT_FALSE(entryExists(pc("RESOURCE.FRK/gone.txt")));
  EXPECT_TRUE(entryExists(pc("gone.txt")));
}

}  // namespace
