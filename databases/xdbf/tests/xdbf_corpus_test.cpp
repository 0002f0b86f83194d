// Real files of other programs: their record counts and a few values as the
// files themselves hold them; the values against the peers are in
// peer_dbf.py.
#include <filesystem>

#include "db_fixture.h"
#include "tests/support/host_files.h"

namespace {

std::string corpus(const std::string& name) { return readCorpusFile("dbf/" + name); }

class XdbfCorpus : public DbLibraries {};

TEST_F(XdbfCorpus, Dbase2) {
  DbTable t = read("XDBF.DLL", corpus("dbase_02.dbf"), nullptr, "dbase_02.dbf");
  ASSERT_EQ(t.fields.size(), 14u);
  EXPECT_STREQ(t.fields[13].name, "START:PAY");
  EXPECT_EQ(t.fields[13].decimals, 3);
  ASSERT_EQ(t.rows.size(), 9u);
  EXPECT_EQ(t.rows[0][1], DbValue::str(1, "Stegman"));
}

TEST_F(XdbfCorpus, Dbase3) {
  DbTable t = read("XDBF.DLL", corpus("dbase_03.dbf"), nullptr, "dbase_03.dbf");
  ASSERT_EQ(t.fields.size(), 31u);
  ASSERT_EQ(t.rows.size(), 14u);
  EXPECT_EQ(t.rows[0][8], DbValue::date(8, 2005, 7, 12));
  EXPECT_EQ(t.rows[0][30], DbValue::num(30, 401));
}

TEST_F(XdbfCorpus, MemoFieldsCarryTheirBlockNumberAndNeedNoMemoFile) {
  // The memo file is not read: without it the records are the same.
  std::string bytes = corpus("dbase_83.dbf");
  writeHost("dbase_83.dbt", corpus("dbase_83.dbt"));
  DbTable with = read("XDBF.DLL", bytes, nullptr, "dbase_83.dbf");
  std::filesystem::remove(host("dbase_83.dbt"));
  DbTable without = read("XDBF.DLL", bytes, nullptr, "dbase_83.dbf");
  ASSERT_EQ(with.rows.size(), 67u);
  EXPECT_EQ(with.rows, without.rows);
  EXPECT_EQ(with.rows[0][11], DbValue::str(11, "         1"));
}

}  // namespace
