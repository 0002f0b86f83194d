// WKSMS on the program's roads: a Works for Macintosh sheet identified by
// content and converted to comma values; without the module, not. (The
// program offers the Works sheets as results on Macintosh disks only.)
#include <filesystem>

#include "sheets/lotus/wksms/tests/wmss_samples.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

class WorksMacSheetRoad : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    install("wksms.so", "wksms.so");
    install("dlmss.so", "dlmss.so");
  }
};

TEST_F(WorksMacSheetRoad, ASheetIsIdentifiedAndConverted) {
  writeWholeFile(host("pc/fruit.wks"), wmssSamples()[0].bytes);
  std::string out;
  ASSERT_EQ(run({"--to", "259", host("pc/fruit.wks"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(242 MS Works Mac 3.0 SS)"), std::string::npos) << out;
  std::string csv = readWholeFile(host("pc/FRUIT.CSV"));
  EXPECT_EQ(csv.rfind("Fruit,Qty,Price", 0), 0u) << csv;
  EXPECT_NE(csv.find("apple,3,1.25"), std::string::npos) << csv;
  std::filesystem::remove(prog("wksms.so"));
  // The format is then hidden, as any whose module is missing.
  EXPECT_EQ(run({"--to", "259", "-n", "none.csv", host("pc/fruit.wks"), host("pc")}, &out), 1);
  EXPECT_FALSE(entryExists(host("pc/none.csv")));
}

TEST_F(WorksMacSheetRoad, ADamagedSheetFailsWithItsCodeAndLeavesNoResult) {
  std::string bad = wmssSamples()[0].bytes;
  bad[12] = 0x7F;  // a sheet block longer than the file
  writeWholeFile(host("pc/bad.wks"), bad);
  std::string out;
  EXPECT_EQ(run({"--to", "259", host("pc/bad.wks"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-208"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/BAD.CSV")));
}

}  // namespace
