// The module on the program's road: the format table offers Works for DOS
// and Works for Windows 2.0 once wksw2r.so lies in the program directory,
// and kvconvert runs it into a writer and logs the conversion.
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "wksw2_harness.h"

namespace {

class Wksw2RoadTest : public WorksTest {
 protected:
  void SetUp() override {
    WorksTest::SetUp();
    for (const char* d : {"prog", "temp", "win", "pc"}) makeHostDir(d);
    linkFile(std::string(KV_BIN_DIR) + "/wksw2r.so", host("prog/wksw2r.so"));
    linkFile(KV_TXTW_MODULE, host("prog/richw.so"));  // a writer: the text as lines
  }
  int kvconvert(const std::vector<std::string>& args, std::string* out) const {
    return runKvconvert(KV_KVCONVERT, root_, args, out);
  }
};

TEST_F(Wksw2RoadTest, TheProgramOffersBothFormatsWithTheModule) {
  std::string out;
  ASSERT_EQ(kvconvert({"--list"}, &out), 0);
  for (const char* name : {" 209  MS Works for DOS 2.0, 3.0", " 210  MS Works for Windows 2.0"}) {
    size_t at = out.find(name);
    ASSERT_NE(at, std::string::npos) << name << "\n" << out;
    EXPECT_EQ(out.substr(at, out.find('\n', at) - at).find("not installed"), std::string::npos) << name;
  }
}

TEST_F(Wksw2RoadTest, KvconvertTurnsADocumentIntoAWritersResult) {
  struct Case {
    uint16_t version;
    const char* name;
    const char* format;
    const char* result;  // the new DOS name, in upper case
  };
  for (const Case& k : {Case{0, "dosdoc.wps", "(209 MS Works for DOS 2.0, 3.0)", "DOSDOC.RTF"},
                        Case{WORKS_WIN2_VERSION, "win2doc.wps", "(210 MS Works for Windows 2.0)", "WIN2DOC.RTF"}}) {
    WorksFile f = dosDocument("Dear reader,\r\nthe second line.\r\n");
    f.version = k.version;
    f.paras = worksLineRuns(f.text);
    writeWholeFile(host(std::string("pc/") + k.name), f.build());
    std::string out;
    ASSERT_EQ(kvconvert({"--to", "207", host(std::string("pc/") + k.name), host("pc")}, &out), 0) << out;
    EXPECT_NE(out.find(k.format), std::string::npos) << out;
    std::string result = readWholeFile(host(std::string("pc/") + k.result));
    EXPECT_NE(result.find("the second line."), std::string::npos) << result;
  }
}

}  // namespace
