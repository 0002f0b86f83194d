// hfsutils as the judge, both ways: volumes it formats and fills read
// through the kit; volumes our formatter builds and the kit fills read
// through hfsutils.
#include <map>

#include "platform/hfs/btree.h"
#include "platform/hfs/fmtmac.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/kit.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/tests/hfs_fixture.h"
#include "platform/hfs/tests/macbinary.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/module.h"

namespace {

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself. The static_assert takes up the semicolon written after the macro.
#define NEED_PEER()                                                  \
  if (!peerAvailable()) GTEST_SKIP() << "hfsutils is not installed"; \
  static_assert(true)

// The same number gives the same file, so a test can make it again for comparison. Types change
// with each file and creators after every four: sample 4 is TEXT and MSWD, with 4 * 977 % 3000 =
// 908 data bytes and no resource fork. Sample 0 has an empty data fork and 300 resource bytes.
MacBinaryFile sample(int i) {
  MacBinaryFile f;
  f.name = "Sample " + std::to_string(i);
  const char* types[] = {"TEXT", "WDBN", "APPL", "PICT"};
  const char* creators[] = {"ttxt", "MSWD", "KVX1", "8BIM"};
  f.type = types[i % 4];
  f.creator = creators[(i / 4) % 4];
  f.data = pattern(static_cast<size_t>((i * 977) % 3000), i);
  // The seed is moved by 1000, so that a file whose forks were swapped would not compare equal.
  if (i % 3 == 0) f.rsrc = pattern(static_cast<size_t>(300 + (i * 131) % 2000), i + 1000);
  f.created = 0xA8000000u + static_cast<uint32_t>(i) * 86400u;
  f.modified = f.created + 3600u * static_cast<uint32_t>(i % 24);
  return f;
}

// Each run is a separate hfsutils command. They share one home, where hfsutils remembers the
// mounted volume from one command to the next, so hmount has to come before the commands that use
// the volume and humount after them.
struct Peer {
  std::string home;
  int run(std::initializer_list<std::string> args, std::string* out = nullptr) {
    return runPeer(home, std::vector<std::string>(args), out);
  }
};

}  // namespace

TEST_F(HfsTest, VolumesHfsutilsFillsReadThroughTheKit) {
  NEED_PEER();
  Peer peer{root_};
  std::string image = host("peer.img");
  writeWholeFile(image, Bytes(hfs::FLOPPY_BYTES, 0));
  ASSERT_EQ(peer.run({"hformat", "-l", "Peer Disk", image}), 0);
  ASSERT_EQ(peer.run({"hmount", image}), 0);
  for (const char* folder : {":Alpha", ":Alpha:Beta", ":Alpha:Beta:Gamma"}) ASSERT_EQ(peer.run({"hmkdir", folder}), 0);
  // Enough files to split catalog nodes and grow the tree to several levels.
  std::map<std::string, std::vector<MacBinaryFile>> expected;
  const char* folders[] = {":", ":Alpha:", ":Alpha:Beta:Gamma:"};
  for (int i = 0; i < 240; ++i) {
    MacBinaryFile f = sample(i);
    std::string bin = host("in.bin");
    writeWholeFile(bin, macBinaryBuild(f));
    // Folders change in threes, as resource forks do in sample(). The files with a resource fork
    // therefore all land in the root, and each folder gets 80 files.
    std::string dest = folders[i % 3];
    ASSERT_EQ(peer.run({"hcopy", "-m", bin, dest}), 0) << f.name;
    expected[dest].push_back(f);
  }
  // A fragmented file: free every other small file, then copy one large
  // file into the holes, so its extents continue in the extents tree.
  ASSERT_EQ(peer.run({"hmkdir", ":Frag"}), 0);
  std::string small = host("small.bin");
  writeWholeFile(small, pattern(1536, 7));
  for (int i = 0; i < 120; ++i) ASSERT_EQ(peer.run({"hcopy", "-r", small, ":Frag:s" + std::to_string(i)}), 0);
  // The files with odd numbers stay between the holes, so the freed blocks do not join into one
  // run.
  for (int i = 0; i < 120; i += 2) ASSERT_EQ(peer.run({"hdel", ":Frag:s" + std::to_string(i)}), 0);
  // Nearly all the free space, so the file must take the holes too.
  std::string out;
  ASSERT_EQ(peer.run({"hvol"}, &out), 0);
  size_t at = out.find("Volume has ");
  ASSERT_NE(at, std::string::npos) << out;
  // The number starts 11 characters on, after "Volume has ", and stoul stops at the first
  // character that is no digit. The lower bound on the next line also keeps the subtraction of
  // 16384 from wrapping.
  size_t freeBytes = std::stoul(out.substr(at + 11));
  ASSERT_GT(freeBytes, 200'000u);
  Bytes large = pattern(freeBytes - 16384, 99);
  writeWholeFile(host("large.bin"), large);
  ASSERT_EQ(peer.run({"hcopy", "-r", host("large.bin"), ":Frag:Large"}), 0);
  // hfsutils has to be done with the volume before the kit mounts the image, and the other way
  // round further down.
  ASSERT_EQ(peer.run({"humount"}), 0);

  mapUnit(image);
  char name[32];
  ASSERT_EQ(hfsMountVolume(0, name), 0) << hfsLastError();
  EXPECT_STREQ(name, "Peer Disk");
  std::map<std::string, uint32_t> folderIds = {{":", HFS_ROOT_FOLDER}};
  uint32_t alpha = find(list(HFS_ROOT_FOLDER), "Alpha")->id;
  uint32_t beta = find(list(alpha), "Beta")->id;
  folderIds[":Alpha:"] = alpha;
  folderIds[":Alpha:Beta:Gamma:"] = find(list(beta), "Gamma")->id;
  for (const auto& [folder, files] : expected) {
    std::vector<MacDirEntry> entries = list(folderIds[folder]);
    size_t fileCount = 0;
    // Only files are counted, because the root also holds the folders Alpha and Frag.
    for (const MacDirEntry& e : entries) fileCount += e.kind == MAC_ENTRY_FILE;
    EXPECT_EQ(fileCount, files.size()) << folder;
    for (const MacBinaryFile& f : files) {
      auto e = find(entries, f.name);
      ASSERT_TRUE(e) << folder << f.name;
      EXPECT_EQ(std::string(e->type, 4), f.type) << f.name;
      EXPECT_EQ(std::string(e->creator, 4), f.creator) << f.name;
      EXPECT_EQ(e->dataLength, f.data.size()) << f.name;
      EXPECT_EQ(e->rsrcLength, f.rsrc.size()) << f.name;
      EXPECT_EQ(e->modTime, f.modified) << f.name;
      EXPECT_EQ(readFork(e->id, false), f.data) << f.name;
      if (!f.rsrc.empty()) {
        EXPECT_EQ(readFork(e->id, true), f.rsrc) << f.name;
      }
    }
  }
  std::vector<MacDirEntry> frag = list(find(list(HFS_ROOT_FOLDER), "Frag")->id);
  auto big = find(frag, "Large");
  ASSERT_TRUE(big);
  EXPECT_EQ(readFork(big->id, false), large);
  std::unique_ptr<hfs::BTree> extents = hfs::openTree(hfs::kit().vol, hfs::TreeKind::EXTENTS);
  ASSERT_TRUE(extents);
  // Counts the extents records of one file. Bytes 2 to 5 of a record's key hold the file id, high
  // byte first: id 300 is 00 00 01 2C. The catalog itself has room for three extents per fork, so
  // a count above zero means that a fork is in more than three pieces. Returning true keeps the
  // walk going to the last leaf.
  auto extentRecordsOf = [](hfs::BTree& tree, uint32_t fileId) {
    int n = 0;
    EXPECT_TRUE(tree.walkLeaves([&](const hfs::Bytes& rec) {
      n += rec[2] == (fileId >> 24) && rec[3] == ((fileId >> 16) & 0xFF) && rec[4] == ((fileId >> 8) & 0xFF) &&
           rec[5] == (fileId & 0xFF);
      return true;
    }));
    return n;
  };
  EXPECT_GT(extentRecordsOf(*extents, big->id), 0) << "the large file did not reach the extents tree";
  std::unique_ptr<hfs::BTree> catalog = hfs::openTree(hfs::kit().vol, hfs::TreeKind::CATALOG);
  ASSERT_TRUE(catalog);
  EXPECT_GT(catalog->nodeCount(), 22u);  // hfsutils grew its catalog

  // The kit's changes on hfsutils' volume keep it whole for hfsutils;
  // deleting the fragmented file frees room and its extents records.
  uint32_t bigId = big->id;
  EXPECT_EQ(hfsDeleteFile(bigId), 0) << hfsLastError();
  // Opened again after the delete, so that the count is taken from the tree as it is now.
  extents = hfs::openTree(hfs::kit().vol, hfs::TreeKind::EXTENTS);
  ASSERT_TRUE(extents);
  EXPECT_EQ(extentRecordsOf(*extents, bigId), 0);
  uint32_t id = createFile(HFS_ROOT_FOLDER, "From Kit", pattern(3000, 5), pattern(900, 6));
  EXPECT_NE(id, 0u);
  // Sample 0 went into the root (0 % 3 = 0) and has only a resource fork, so this delete has to
  // free blocks that belong to no data fork.
  auto victim = find(list(HFS_ROOT_FOLDER), "Sample 0");
  ASSERT_TRUE(victim);
  EXPECT_EQ(hfsDeleteFile(victim->id), 0) << hfsLastError();
  hfsUnmountVolume();
  ASSERT_EQ(peer.run({"hmount", image}), 0);
  std::string mb = host("out.bin");
  ASSERT_EQ(peer.run({"hcopy", "-m", ":From Kit", mb}), 0);
  MacBinaryFile back;
  ASSERT_TRUE(macBinaryParse(readWholeFileBytes(mb), &back));
  EXPECT_EQ(back.data, pattern(3000, 5));
  EXPECT_EQ(back.rsrc, pattern(900, 6));
  // hcopy has to fail here, which shows that the deleted file is gone for hfsutils as well.
  EXPECT_NE(peer.run({"hcopy", "-m", ":Sample 0", mb}), 0);
  EXPECT_EQ(peer.run({"humount"}), 0);
}

TEST_F(HfsTest, VolumesTheKitFillsReadThroughHfsutils) {
  NEED_PEER();
  Peer peer{root_};
  std::string image = host("kit.img");
  // Filled with 0xE5 and not with zeros, so a sector the formatter left out would not pass for an
  // empty one.
  writeWholeFile(image, Bytes(hfs::FLOPPY_BYTES, 0xE5));
  mapUnit(image);
  EXPECT_EQ(hfsProbeDrive(0), HFS_PROBE_UNREADABLE);

  // Format through the formatter module, as the shell does.
  std::string dir;
  ASSERT_TRUE(kern::dosPathOf(KV_BIN_DIR, &dir));
  kern::ModuleHandle m = kern::loadModule(dir.c_str(), FMTMAC_MODULE);
  ASSERT_GE(m, kern::MODULE_MIN_VALID) << kern::moduleLastError();
  auto mformat = reinterpret_cast<MformatProc>(kern::getProcAddress(m, FMTMAC_ENTRY));
  ASSERT_TRUE(mformat);
  char label[] = "Kit Disk";
  ASSERT_EQ(mformat(MFORMAT_BUILD, 0, label), 0);
  // 2880 sectors of 512 bytes make up the whole 1.44 MB disk. The build comes first, and verifying
  // starts only after the last write, so it meets the finished disk.
  for (int16_t s = 0; s < 2880; ++s) ASSERT_EQ(mformat(MFORMAT_WRITE, s, nullptr), 0) << s;
  for (int16_t s = 0; s < 2880; ++s) ASSERT_EQ(mformat(MFORMAT_VERIFY, s, nullptr), 0) << s;
  // mformat points into the module and must not be called from here on.
  kern::freeModule(m);
  EXPECT_EQ(hfsProbeDrive(0), HFS_PROBE_MAC);
  mount();

  uint32_t docs = createFolder(HFS_ROOT_FOLDER, "Documents");
  uint32_t deep = createFolder(createFolder(docs, "Old"), "Older");
  std::map<std::string, MacBinaryFile> written;
  // Each folder is paired with its path as hfsutils writes it, so a file made by folder id can be
  // fetched by name later. Of the 180 files, 60 go to each place.
  const std::pair<uint32_t, std::string> places[] = {
      {HFS_ROOT_FOLDER, ":"}, {docs, ":Documents:"}, {deep, ":Documents:Old:Older:"}};
  for (int i = 0; i < 180; ++i) {
    MacBinaryFile f = sample(i);
    const auto& [folder, prefix] = places[i % 3];
    std::string tc = f.type + f.creator;
    createFile(folder, f.name, f.data, f.rsrc, tc.c_str());
    written[prefix + f.name] = f;
  }
  // createFile takes no dates, so those of the samples are not on the disk. The dates the kit
  // lists are kept instead, and hfsutils has to report the same ones.
  std::map<std::string, uint32_t> modTimes;
  for (const auto& [folder, prefix] : places)
    for (const MacDirEntry& e : list(folder)) modTimes[prefix + e.name] = e.modTime;
  hfsUnmountVolume();

  ASSERT_EQ(peer.run({"hmount", image}), 0);
  std::string out;
  ASSERT_EQ(peer.run({"hls", "-1a", ":Documents:Old:Older"}, &out), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 60);
  std::string mb = host("out.bin");
  for (const auto& [macPath, f] : written) {
    ASSERT_EQ(peer.run({"hcopy", "-m", macPath, mb}), 0) << macPath;
    MacBinaryFile back;
    ASSERT_TRUE(macBinaryParse(readWholeFileBytes(mb), &back)) << macPath;
    EXPECT_EQ(back.name, f.name);
    EXPECT_EQ(back.type, f.type) << macPath;
    EXPECT_EQ(back.creator, f.creator) << macPath;
    EXPECT_EQ(back.data, f.data) << macPath;
    EXPECT_EQ(back.rsrc, f.rsrc) << macPath;
    EXPECT_EQ(back.modified, modTimes[macPath]) << macPath;
  }
  ASSERT_EQ(peer.run({"humount"}), 0);

  // Deletes and a new folder: hfsutils still mounts and lists it, and adds
  // files of its own that the kit then reads.
  mount();
  // The listing is a copy, so the deletes do not disturb the loop over it. The count is tested
  // before the call, which ends the deleting after 40 files.
  std::vector<MacDirEntry> docsEntries = list(docs);
  int deleted = 0;
  for (const MacDirEntry& e : docsEntries)
    if (e.kind == MAC_ENTRY_FILE && deleted < 40 && hfsDeleteFile(e.id) == 0) ++deleted;
  EXPECT_EQ(deleted, 40);
  createFolder(docs, "Fresh");
  hfsUnmountVolume();
  ASSERT_EQ(peer.run({"hmount", image}), 0);
  ASSERT_EQ(peer.run({"hls", "-1a", ":Documents"}, &out), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 60 + 1 - 40 + 1);  // files, Old, Fresh
  EXPECT_NE(out.find("Fresh"), std::string::npos);
  // The text is not looked at: what counts is that hfsutils gets through every folder without an
  // error.
  ASSERT_EQ(peer.run({"hls", "-lR", ":"}, &out), 0);
  std::string extra = host("extra.bin");
  writeWholeFile(extra, pattern(7777, 42));
  ASSERT_EQ(peer.run({"hcopy", "-r", extra, ":Documents:Fresh:By Hfsutils"}), 0);
  ASSERT_EQ(peer.run({"humount"}), 0);
  mount();
  uint32_t fresh = find(list(docs), "Fresh")->id;
  auto e = find(list(fresh), "By Hfsutils");
  ASSERT_TRUE(e);
  EXPECT_EQ(readFork(e->id, false), pattern(7777, 42));
}

TEST_F(HfsTest, RenamedAndReplacedFilesReadThroughHfsutils) {
  NEED_PEER();
  Peer peer{root_};
  std::string image = formatted("kit.img");
  uint32_t old = createFile(HFS_ROOT_FOLDER, "Letter", pattern(3000, 1), pattern(200, 2));
  // Differs from Letter in type, creator and both forks, so the checks at the end can tell which
  // of the two files survived.
  uint32_t fresh = createFile(HFS_ROOT_FOLDER, "Letter new", pattern(1500, 3), pattern(77, 4), "WDBNMSWD");
  uint32_t other = createFile(HFS_ROOT_FOLDER, "Memo", pattern(10, 5));
  mount();
  list(HFS_ROOT_FOLDER);
  ASSERT_EQ(hfsRenameFile(fresh, "Letter", old), 0) << hfsLastError();
  mount();
  // The root is listed again after the mount, ahead of the next rename.
  list(HFS_ROOT_FOLDER);
  ASSERT_EQ(hfsRenameFile(other, "Memo 2", 0), 0) << hfsLastError();
  hfsUnmountVolume();

  ASSERT_EQ(peer.run({"hmount", image}), 0);
  std::string out;
  ASSERT_EQ(peer.run({"hls", "-1a", ":"}, &out), 0);
  // Compared as a whole, so a leftover "Letter new" or "Memo", a second "Letter" or a wrong order
  // would fail.
  EXPECT_EQ(out, "Letter\nMemo 2\n");
  std::string mb = host("out.bin");
  ASSERT_EQ(peer.run({"hcopy", "-m", ":Letter", mb}), 0);
  MacBinaryFile back;
  ASSERT_TRUE(macBinaryParse(readWholeFileBytes(mb), &back));
  EXPECT_EQ(back.type, "WDBN");
  EXPECT_EQ(back.data, pattern(1500, 3));
  EXPECT_EQ(back.rsrc, pattern(77, 4));
  ASSERT_EQ(peer.run({"humount"}), 0);
}
