// What a hostile or careless use meets through kvconvert: results that stay
// inside their destination, whole or not there, and conversions that say
// what they could not carry.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

namespace fs = std::filesystem;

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
  EXPECT_FALSE(entryExists(host("pc/big.WK1")));
  std::string l = log();
  EXPECT_NE(l.find("\t\tWarning!  Rows beyond 8192 were not converted\r\n"), std::string::npos) << l;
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
