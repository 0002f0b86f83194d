// kvcfb: make, ls and cat agree with each other and with the tree they came
// from; a damaged file gives one line and a failing exit.
#include "raw_cfb.h"
#include "storage_fixture.h"

using namespace kvstg;

namespace {

const std::string KVCFB = std::string(KV_BIN_DIR) + "/kvcfb";

Tree toolTree() {
  Tree t;
  t.streams["/\\x01CompObj"] = pattern(98, 1);
  t.streams["/WordDocument"] = pattern(9000, 2);
  t.streams["/empty"] = "";
  t.storages = {"/ObjectPool", "/ObjectPool/_12", "/Vacant"};
  t.streams["/ObjectPool/_12/\\x03PIC"] = pattern(300, 3);
  return t;
}

}  // namespace

using ToolTest = StorageTest;

TEST_F(ToolTest, MakeListAndCatRoundTrip) {
  Tree t = toolTree();
  writeTreeDir(host("src"), t);
  std::string out, err;
  ASSERT_EQ(runProgram({KVCFB, host("t.cfb"), "make", host("src")}, &out, &err), 0) << err;
  Tree listed;
  std::string why;
  ASSERT_TRUE(kvcfbTree(host("t.cfb"), &listed, &why)) << why;
  EXPECT_EQ(listed, t);
  Tree read;
  ASSERT_EQ(readTree(host("t.cfb"), &read), STATUS_OK);
  EXPECT_EQ(read, t);
}

TEST_F(ToolTest, DamagedFilesAndBadRequests) {
  ASSERT_EQ(writeTree(host("t.cfb"), toolTree()), STATUS_OK);
  RawCfb raw(readHost("t.cfb"));
  int id = raw.find(u"WordDocument");
  ASSERT_GE(id, 0);
  std::vector<uint32_t> chain = raw.chain(raw.entry(static_cast<uint32_t>(id)).start);
  raw.setFat(chain.back(), chain.front());
  writeHost("loop.cfb", raw.bytes());
  writeHost("text.txt",
            "just some text, not a compound file at all .................................."
            "............................................................................."
            "............................................................................."
            "............................................................................");

  struct Case {
    std::vector<std::string> args;
    int exit;
  } cases[] = {
      {{host("loop.cfb"), "ls"}, 1},      {{host("loop.cfb"), "cat", "WordDocument"}, 1},
      {{host("text.txt"), "ls"}, 1},      {{host("t.cfb"), "cat", "/nothing"}, 1},
      {{host("missing.cfb"), "ls"}, 1},   {{host("t.cfb")}, 2},
      {{host("t.cfb"), "frobnicate"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{KVCFB};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string out, err;
    EXPECT_EQ(runProgram(argv, &out, &err), c.exit) << c.args[0];
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  std::string out, err;
  runProgram({KVCFB, host("loop.cfb"), "ls"}, &out, &err);
  EXPECT_NE(err.find("damaged"), std::string::npos) << err;
  runProgram({KVCFB, host("text.txt"), "ls"}, &out, &err);
  EXPECT_NE(err.find("not a compound file"), std::string::npos) << err;
}

TEST_F(ToolTest, AFailedMakeLeavesNoFile) {
  Tree t;
  t.streams["/fine"] = "x";
  t.streams["/" + std::string(40, 'n')] = "name too long for an element";
  writeTreeDir(host("src"), t);
  std::string out, err;
  EXPECT_EQ(runProgram({KVCFB, host("t.cfb"), "make", host("src")}, &out, &err), 1);
  EXPECT_NE(err.find("invalid element name"), std::string::npos) << err;
  EXPECT_FALSE(existsHost("t.cfb"));
  EXPECT_EQ(files(), std::vector<std::string>{"src"});
}
