// Modes, sharing, names, missing elements and files, and what a failed
// write leaves behind.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/dosfile.h"
#include "platform/kernel/faults.h"
#include "storage_fixture.h"

using namespace kvstg;

namespace {

constexpr uint32_t READ_SHARED = MODE_READ | MODE_SHARE_DENY_WRITE;
constexpr uint32_t READ_ALONE = MODE_READ | MODE_SHARE_EXCLUSIVE;
constexpr uint32_t RW_ALONE = MODE_READWRITE | MODE_SHARE_EXCLUSIVE;
// Differs from RW_ALONE by the one bit that lets an existing element or file be replaced.
constexpr uint32_t CREATE = MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE;

}  // namespace

// Each test starts from a fresh f.cfb. Its 6000-byte stream lies above the format's 4096-byte mini
// stream cutoff and the short ones below it, so both ways of storing content are present.
class AccessTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    Tree t;
    t.streams["/data"] = pattern(6000, 1);
    t.streams["/small"] = "small";
    t.storages = {"/Sub"};
    t.streams["/Sub/x"] = "x";
    ASSERT_EQ(writeTree(host("f.cfb"), t), STATUS_OK);
  }
  // Opens f.cfb by its DOS path and checks the status on the way. When a failure is expected the
  // returned holder is empty, since openFile nulls the pointer first.
  StoragePtr open(uint32_t mode, Status expected = STATUS_OK) {
    Storage* r = nullptr;
    EXPECT_EQ(openFile(dos("f.cfb").c_str(), mode, &r), expected);
    return StoragePtr(r);
  }
};

TEST_F(AccessTest, UnknownModesAreRefused) {
  // 0x3 sets both access bits, 0x50 and 0x70 are sharing values past the last defined one, 0x10000
  // and 0x0100 lie outside every mask, and the last asks an open to create.
  for (uint32_t mode : {0x3u, 0x50u, 0x70u, 0x10000u, 0x0100u, MODE_READ | MODE_CREATE}) {
    Storage* r = nullptr;
    EXPECT_EQ(openFile(dos("f.cfb").c_str(), mode, &r), STATUS_INVALID_FLAG) << std::hex << mode;
    EXPECT_EQ(r, nullptr);
  }
  Storage* r = nullptr;
  // A file that could not be written after its creation is refused as a bad mode, not as denied
  // access.
  EXPECT_EQ(createFile(dos("n.cfb").c_str(), MODE_READ | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &r), STATUS_INVALID_FLAG);
  StoragePtr root = open(RW_ALONE);
  Stream* s = nullptr;
  EXPECT_EQ(root->openStream(u"data", RW_ALONE | MODE_CREATE, &s), STATUS_INVALID_FLAG);
}

TEST_F(AccessTest, ReadOnlyStoragesRefuseWrites) {
  StoragePtr root = open(READ_SHARED);
  Stream* s = nullptr;
  Storage* sub = nullptr;
  // The modes passed here are valid in themselves; it is the root's read mode that refuses them.
  EXPECT_EQ(root->createStream(u"new", CREATE, &s), STATUS_ACCESS_DENIED);
  EXPECT_EQ(root->createStorage(u"New", CREATE, &sub), STATUS_ACCESS_DENIED);
  EXPECT_EQ(root->openStream(u"data", RW_ALONE, &s), STATUS_ACCESS_DENIED);
  EXPECT_EQ(root->setClass(ClassId{}), STATUS_ACCESS_DENIED);
  ASSERT_EQ(root->openStream(u"data", READ_ALONE, &s), STATUS_OK);
  StreamPtr st(s);
  // Starts at 9 so that the check below proves a refused write sets the count to 0.
  uint32_t done = 9;
  EXPECT_EQ(st->write("x", 1, &done), STATUS_ACCESS_DENIED);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(st->setSize(0), STATUS_ACCESS_DENIED);
}

TEST_F(AccessTest, WriteOnlyStreamsRefuseReads) {
  // Write access alone on the root is enough to open a stream for writing.
  StoragePtr root = open(MODE_WRITE | MODE_SHARE_EXCLUSIVE);
  Stream* s = nullptr;
  ASSERT_EQ(root->openStream(u"data", MODE_WRITE | MODE_SHARE_EXCLUSIVE, &s), STATUS_OK);
  StreamPtr st(s);
  char buf[4];
  uint32_t done = 0;
  EXPECT_EQ(st->read(buf, 4, &done), STATUS_ACCESS_DENIED);
  EXPECT_EQ(st->write("abcd", 4, &done), STATUS_OK);
}

TEST_F(AccessTest, AnOpenElementCannotBeOpenedAgainOrReplaced) {
  StoragePtr root = open(RW_ALONE);
  Stream* a = nullptr;
  Stream* b = nullptr;
  ASSERT_EQ(root->openStream(u"data", READ_ALONE, &a), STATUS_OK);
  // The other spelling finds the same node, so the opened mark refuses it.
  EXPECT_EQ(root->openStream(u"DATA", READ_ALONE, &b), STATUS_ACCESS_DENIED);
  // MODE_CREATE gets past the test for an existing name, and the refusal then comes from the
  // stream being open.
  EXPECT_EQ(root->createStream(u"data", CREATE, &b), STATUS_ACCESS_DENIED);
  a->release();
  ASSERT_EQ(root->openStream(u"data", READ_ALONE, &b), STATUS_OK);
  b->release();
  Storage* sub = nullptr;
  Stream* x = nullptr;
  ASSERT_EQ(root->openStorage(u"Sub", READ_ALONE, &sub), STATUS_OK);
  ASSERT_EQ(sub->openStream(u"x", READ_ALONE, &x), STATUS_OK);
  // Sub's own mark is cleared here while x below it stays open, so the refusal that follows
  // depends on the search going down the tree.
  sub->release();
  // A storage holding an open stream is not replaced either.
  Storage* other = nullptr;
  EXPECT_EQ(root->createStorage(u"Sub", CREATE, &other), STATUS_ACCESS_DENIED);
  x->release();
}

TEST_F(AccessTest, CreateWithoutReplaceKeepsWhatIsThere) {
  StoragePtr root = open(RW_ALONE);
  Stream* s = nullptr;
  // Without MODE_CREATE the existing stream is kept; the next call adds the bit and replaces it.
  EXPECT_EQ(root->createStream(u"data", RW_ALONE, &s), STATUS_FILE_EXISTS);
  ASSERT_EQ(root->createStream(u"data", CREATE, &s), STATUS_OK);
  ElementInfo info;
  ASSERT_EQ(s->stat(&info), STATUS_OK);
  EXPECT_EQ(info.size, 0u);  // replaced by an empty stream
  s->release();
  Storage* r = nullptr;
  EXPECT_EQ(createFile(dos("f2.cfb").c_str(), RW_ALONE, &r), STATUS_OK);  // new name: fine
  // Until its root is released a new file exists just in memory, so abandoning it leaves nothing
  // on disk.
  r->abandon();
  EXPECT_FALSE(existsHost("f2.cfb"));
  // The exclusive root is let go first, so that the next answer is about the file existing and not
  // about sharing.
  root.reset();
  EXPECT_EQ(createFile(dos("f.cfb").c_str(), RW_ALONE, &r), STATUS_FILE_EXISTS);
}

TEST_F(AccessTest, MissingFilesStreamsAndStorages) {
  Storage* r = nullptr;
  // A missing file in a folder that exists is told apart from a missing folder, which the next two
  // calls check for opening and creating.
  EXPECT_EQ(openFile(dos("none.cfb").c_str(), READ_SHARED, &r), STATUS_FILE_NOT_FOUND);
  EXPECT_EQ(openFile(dos("nodir/none.cfb").c_str(), READ_SHARED, &r), STATUS_PATH_NOT_FOUND);
  EXPECT_EQ(createFile(dos("nodir/new.cfb").c_str(), CREATE, &r), STATUS_PATH_NOT_FOUND);
  EXPECT_EQ(openFile("Q:\\F.CFB", READ_SHARED, &r), STATUS_PATH_NOT_FOUND);  // no such drive
  // Climbing above the starting folder is expected to fail as a path, not to reach a host file.
  EXPECT_EQ(openFile(dos("..\\..\\etc\\passwd").c_str(), READ_SHARED, &r), STATUS_PATH_NOT_FOUND);
  EXPECT_EQ(r, nullptr);
  StoragePtr root = open(READ_SHARED);
  Stream* s = nullptr;
  Storage* sub = nullptr;
  EXPECT_EQ(root->openStream(u"nothing", READ_ALONE, &s), STATUS_FILE_NOT_FOUND);
  // The name exists but the kind differs. Lookup skips nodes of the wrong kind, so the answer is
  // the same as for a missing name.
  EXPECT_EQ(root->openStream(u"Sub", READ_ALONE, &s), STATUS_FILE_NOT_FOUND);      // a storage
  EXPECT_EQ(root->openStorage(u"data", READ_ALONE, &sub), STATUS_FILE_NOT_FOUND);  // a stream
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(sub, nullptr);
}

TEST_F(AccessTest, NamesOfNewElements) {
  StoragePtr root = open(RW_ALONE);
  // The lengths 31 and 32 sit on either side of the limit, the four separators are each tried
  // inside a name, and the last case shows that a leading control character is allowed.
  struct Case {
    std::u16string name;
    Status expected;
  } cases[] = {
      {std::u16string(31, u'n'), STATUS_OK},
      {std::u16string(32, u'n'), STATUS_INVALID_NAME},
      {u"", STATUS_INVALID_NAME},
      {u"a/b", STATUS_INVALID_NAME},
      {u"a\\b", STATUS_INVALID_NAME},
      {u"a:b", STATUS_INVALID_NAME},
      {u"a!b", STATUS_INVALID_NAME},
      {u"\x01Ole", STATUS_OK},
  };
  for (const Case& c : cases) {
    Stream* s = nullptr;
    EXPECT_EQ(root->createStream(c.name, CREATE, &s), c.expected) << nameToUtf8(c.name);
    // The pointer stays null when the name is refused, so just the streams that were made are
    // released.
    if (s) s->release();
  }
}

TEST_F(AccessTest, SharingBetweenOpens) {
  {
    StoragePtr a = open(READ_SHARED);
    StoragePtr b = open(READ_SHARED);  // two readers share
    // Asking for exclusive access fails while the two readers are still held.
    open(RW_ALONE, STATUS_SHARE_VIOLATION);
  }
  {
    StoragePtr w = open(RW_ALONE);
    open(READ_SHARED, STATUS_SHARE_VIOLATION);
    Storage* r = nullptr;
    // Permission to replace does not override sharing: a file in use cannot be created over.
    EXPECT_EQ(createFile(dos("f.cfb").c_str(), CREATE, &r), STATUS_SHARE_VIOLATION);
  }
  // A file the kernel holds open exclusively (a file object) is in use.
  kern::DosHandle h = kern::dosOpen(dos("f.cfb").c_str(), kern::DOS_OPEN_READ | kern::DOS_SHARE_EXCLUSIVE);
  ASSERT_GE(h, 0);
  open(READ_SHARED, STATUS_SHARE_VIOLATION);
  kern::dosClose(h);
  // The same open that failed above now succeeds, so the handle was the cause.
  open(READ_SHARED);
}

TEST_F(AccessTest, ReleasingTheRootFirstEndsTheRest) {
  Storage* r = nullptr;
  ASSERT_EQ(openFile(dos("f.cfb").c_str(), RW_ALONE, &r), STATUS_OK);
  Stream* s = nullptr;
  Storage* sub = nullptr;
  ASSERT_EQ(r->openStream(u"small", RW_ALONE, &s), STATUS_OK);
  ASSERT_EQ(r->openStorage(u"Sub", READ_ALONE, &sub), STATUS_OK);
  uint32_t done = 0;
  ASSERT_EQ(s->write("SMALL", 5, &done), STATUS_OK);
  // The root goes first while s and sub are still held. Their shared hold on the Document keeps it
  // alive, so the calls below can ask whether it is closed and answer STATUS_REVERTED.
  ASSERT_EQ(r->release(), STATUS_OK);  // written with what the stream holds
  char buf[8];
  EXPECT_EQ(s->read(buf, 5, &done), STATUS_REVERTED);
  EXPECT_EQ(s->write("x", 1, &done), STATUS_REVERTED);
  std::vector<ElementInfo> items;
  EXPECT_EQ(sub->elements(&items), STATUS_REVERTED);
  // Handles still have to be released after the root is gone, as nothing else frees them.
  EXPECT_EQ(s->release(), STATUS_OK);
  sub->release();
  Tree back;
  ASSERT_EQ(readTree(host("f.cfb"), &back), STATUS_OK);
  // Reading the file afresh proves that bytes written through a stream still open were saved by
  // the root's release.
  EXPECT_EQ(back.streams["/small"], "SMALL");
}

TEST_F(AccessTest, AbandonLeavesTheFileAsItWas) {
  const std::string before = readHost("f.cfb");
  Storage* r = nullptr;
  ASSERT_EQ(openFile(dos("f.cfb").c_str(), RW_ALONE, &r), STATUS_OK);
  Stream* s = nullptr;
  // Creating a stream marks the document as changed, so a release here would have rewritten the
  // file. Abandon has to discard a real change for this test to mean anything.
  ASSERT_EQ(r->createStream(u"more", CREATE, &s), STATUS_OK);
  s->release();
  r->abandon();
  EXPECT_EQ(readHost("f.cfb"), before);
}

TEST_F(AccessTest, AFullDiskLeavesNoFileAndNoTemporary) {
  Tree t;
  t.streams["/big"] = pattern(200000, 2);
  // The budget of 50000 bytes is well below the 200000 of the stream, so the disk fills while the
  // file is being written.
  kern::faults().writeBytesLeft = 50000;
  EXPECT_EQ(writeTree(host("new.cfb"), t), STATUS_MEDIUM_FULL);
  kern::clearFaults();
  EXPECT_FALSE(existsHost("new.cfb"));

  // An existing file being changed stays as it was.
  const std::string before = readHost("f.cfb");
  Storage* r = nullptr;
  ASSERT_EQ(openFile(dos("f.cfb").c_str(), RW_ALONE, &r), STATUS_OK);
  Stream* s = nullptr;
  ASSERT_EQ(r->openStream(u"data", RW_ALONE, &s), STATUS_OK);
  uint32_t done = 0;
  // This succeeds before the fault is set, so the failure below falls on the root's release, where
  // the file is saved.
  ASSERT_EQ(s->write(t.streams["/big"].data(), 200000, &done), STATUS_OK);
  s->release();
  kern::faults().refuseWrites = true;
  EXPECT_EQ(r->release(), STATUS_ACCESS_DENIED);
  kern::clearFaults();
  EXPECT_EQ(readHost("f.cfb"), before);
  // The exact listing also catches a temporary file left by either failed save, which checks on
  // known names would miss.
  EXPECT_EQ(files(), std::vector<std::string>{"f.cfb"});
}

TEST_F(AccessTest, ReadOnlyFilesAndFoldersForAnOrdinaryUser) {
  // As root every file is writable, so the check runs as nobody.
  chmod(root_.c_str(), 0777);
  chmod(host("f.cfb").c_str(), 0444);
  // Without write permission on the folder no entry can be made in it, so creating a file there
  // has to fail.
  mkdir(host("locked").c_str(), 0555);
  EXPECT_EQ(runUnprivileged([&] {
              Storage* r = nullptr;
              bool ok = openFile(dos("f.cfb").c_str(), RW_ALONE, &r) == STATUS_ACCESS_DENIED;
              // The same file that refuses writing still opens for reading. Each step is joined
              // with ok, so after one failure the later opens are skipped and the result stays
              // false.
              ok = ok && openFile(dos("f.cfb").c_str(), READ_SHARED, &r) == STATUS_OK;
              if (r) r->release();
              return ok && createFile(dos("locked/n.cfb").c_str(), CREATE, &r) == STATUS_ACCESS_DENIED;
            }),
            0);
  // Write permission is given back once the checks are done, so the folder does not stay locked.
  chmod(host("locked").c_str(), 0755);
}
