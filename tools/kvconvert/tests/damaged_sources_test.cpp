// Damaged sources on the program's roads: a file the identification took
// for its format and its converter then cannot read is told as damaged, in
// the message and in KV.LOG with the file's path, on the sheet, database
// and word-processing roads alike; the internal-error text stays for what
// the identification never vouched for.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

std::string corpus(const std::string& rel) { return readWholeFile(std::string(KV_CORPUS_DIR) + "/" + rel); }

std::string cut(const std::string& bytes, size_t percent) { return bytes.substr(0, bytes.size() * percent / 100); }

// The 32-bit record count of a dBase III header set to n.
std::string withRecordCount(std::string dbf, uint32_t n) {
  for (int i = 0; i < 4; ++i) dbf[4 + size_t(i)] = static_cast<char>(n >> (8 * i));
  return dbf;
}

class DamagedSources : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    for (const char* m : {"xdbf.so", "dlmdb.so", "lotwk.so", "dlmss.so", "wpf6r.so"}) install(m, m);
    installWriter("richw.so");  // the RTF writer's name
  }
};

TEST_F(DamagedSources, AnIdentifiedSourceItsConverterCannotReadIsDamaged) {
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    const char* to;
    const char* result;
  };
  const std::string dbf = corpus("dbf/dbase_03.dbf");
  const Case cases[] = {
      {"a dBase file cut in half", "half.dbf", cut(dbf, 50), "277", "half.CSV"},
      {"a record count past the end of the file", "count.dbf", withRecordCount(dbf, 0x00FFFFFF), "277", "count.CSV"},
      {"a WK1 sheet cut in half", "half.wk1", cut(corpus("wk1/PF.WK1"), 50), "259", "half.CSV"},
      {"a WordPerfect 6 document cut to a tenth", "tenth.wpd", cut(corpus("wp6/testWordPerfect_6_61.wpd"), 10), "207",
       "tenth.RTF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeWholeFile(host(std::string("pc/") + c.name), c.bytes);
    std::string out;
    EXPECT_EQ(run({"--to", c.to, host(std::string("pc/") + c.name), host("pc")}, &out), 1) << out;
    EXPECT_NE(out.find("-208 Sorry, the file may be damaged or incomplete."), std::string::npos) << out;
    EXPECT_EQ(out.find("internal error"), std::string::npos) << out;
    EXPECT_FALSE(entryExists(host(std::string("pc/") + c.result)));
    // The damage and the file it is about, then the outcome.
    std::string l = log();
    size_t said = l.find("\tSorry, the file may be damaged or incomplete.\r\n\t\t");
    ASSERT_NE(said, std::string::npos) << l;
    size_t path = l.find("\t\t", said) + 2;
    std::string named = l.substr(path, l.find("\r\n", path) - path);
    EXPECT_EQ(named.substr(named.rfind('\\') + 1), c.name) << named;
    EXPECT_NE(l.find("Conversion Failed (Error Code = -208)", path), std::string::npos) << l;
    std::filesystem::remove(prog("KV.LOG"));
  }
}

TEST_F(DamagedSources, AFormatForcedPastTheIdentificationKeepsTheRefusal) {
  // A sheet that no test took for a dBase file: its converter's refusal is
  // not the file's damage.
  writeWholeFile(host("pc/sheet.wk1"), corpus("wk1/PF.WK1"));
  std::string out;
  EXPECT_EQ(run({"--from", "252", "--to", "277", "--kind", "db", host("pc/sheet.wk1"), host("pc")}, &out), 1) << out;
  EXPECT_NE(out.find("-209 An internal error"), std::string::npos) << out;
  EXPECT_EQ(log().find("damaged"), std::string::npos) << log();
  EXPECT_NE(log().find("Conversion Failed (Error Code = -209)"), std::string::npos) << log();
}

}  // namespace
