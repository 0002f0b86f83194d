// kvcells over the built libraries, as a developer runs it: conversions it
// must refuse, sources too large for a sheet, data a format cannot carry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

namespace {

class Kvcells : public ScratchDrive {
 protected:
  // kvcells' exit status; what it said on standard error in *err.
  int run(const std::vector<std::string>& args, std::string* err) {
    std::vector<std::string> argv{KV_KVCELLS};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, nullptr, err);
  }
};

std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

std::string fields(int count) {
  std::string line = "1";
  for (int i = 1; i < count; ++i) line += "," + std::to_string(i + 1);
  return line;
}

}  // namespace

// A sheet reader fills a CellBlock, a database reader an InterchangeRecord:
// a writer of the other family made the block, so nothing may run.
TEST_F(Kvcells, AReaderAndAWriterOfDifferentFamiliesAreRefused) {
  writeHost("t.csv", lines(3, "name,qty"));
  std::vector<uint8_t> dbf = readCorpusBytes("dbf/dbase_03.dbf");
  writeHost("t.dbf", dbf);
  struct Case {
    const char* reader;
    const char* source;
    const char* writer;
    const char* result;
  };
  const Case cases[] = {
      {"dlmss.so", "t.csv", "xdbf.so", "o.dbf"},  {"dlmss.so", "t.csv", "dlmdb.so", "o.txt"},
      {"lotwk.so", "t.csv", "dlmdb.so", "o.txt"}, {"xdbf.so", "t.dbf", "dlmss.so", "o.csv"},
      {"dlmdb.so", "t.csv", "lotwk.so", "o.wk1"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(run({c.reader, host(c.source), "--quiet", "--to", c.writer, host(c.result)}, &err), 1)
        << c.reader << " " << c.writer << err;
    EXPECT_NE(err.find("Error Code = -1001"), std::string::npos) << err;
    EXPECT_FALSE(entryExists(host(c.result))) << c.writer;
  }
  EXPECT_EQ(readWholeFileBytes(host("t.dbf")), dbf);
}

// A sheet holds rows 1 to 8,192 and columns A to IV: a source with more is
// not converted as if it had none.
TEST_F(Kvcells, ASourcePastTheSheetsLastRowOrColumnFailsWithAWarning) {
  struct Case {
    const char* what;
    std::string text;
    const char* warning;
  };
  const Case cases[] = {
      {"8,193 rows", lines(8193, "a,1"),
       "Error:  A sheet of comma or tab text is read to at most 8192 rows; the source has more."},
      {"257 columns", lines(2, fields(257)),
       "Error:  A sheet of comma or tab text is read to at most 256 columns; the source has more."},
  };
  for (const Case& c : cases) {
    writeHost("big.csv", c.text);
    std::string err;
    EXPECT_EQ(run({"dlmss.so", host("big.csv"), "--quiet", "--to", "dlmss.so", host("out.csv")}, &err), 1)
        << c.what << err;
    EXPECT_NE(err.find(c.warning), std::string::npos) << c.what << err;
    EXPECT_NE(err.find("Error Code = -1008"), std::string::npos) << c.what << err;
    EXPECT_FALSE(entryExists(host("out.csv"))) << c.what;
  }
  // What fits converts whole.
  writeHost("fits.csv", lines(8192, fields(256)));
  std::string err;
  EXPECT_EQ(run({"dlmss.so", host("fits.csv"), "--quiet", "--to", "dlmss.so", host("out.csv")}, &err), 0) << err;
  EXPECT_EQ(err, "");
  std::string out = readHost("out.csv");
  size_t rows = 0;
  for (size_t at = 0; (at = out.find(",255,256", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, 8192u);
}

// The memo file is not read: each memo field is carried as its block number,
// and said to be.
TEST_F(Kvcells, EachMemoFieldCarriedAsItsBlockNumberIsToldOf) {
  writeHost("memo.dbf", readCorpusBytes("dbf/dbase_83.dbf"));
  writeHost("memo.dbt", readCorpusBytes("dbf/dbase_83.dbt"));
  std::string err;
  ASSERT_EQ(run({"xdbf.so", host("memo.dbf"), "--quiet", "--to", "dlmdb.so", host("memo.csv")}, &err), 0) << err;
  EXPECT_NE(err.find("Warning!  Memo field DESC was carried as its block number"), std::string::npos) << err;
  EXPECT_NE(readHost("memo.csv").find("\"DESC\""), std::string::npos);
  // A file without memo fields says nothing.
  writeHost("plain.dbf", readCorpusBytes("dbf/dbase_03.dbf"));
  ASSERT_EQ(run({"xdbf.so", host("plain.dbf"), "--quiet", "--to", "dlmdb.so", host("plain.csv")}, &err), 0) << err;
  EXPECT_EQ(err, "");
}

// A source another program holds is told as such (-54), not as a file of
// another format; once let go, it converts.
TEST_F(Kvcells, ASourceAnotherProgramHoldsIsNotCalledTheWrongFormat) {
  std::string err;
  writeHost("held.csv", lines(2, "a,b"));
  int held = ::open(host("held.csv").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(run({"dlmss.so", host("held.csv")}, &err), 1);
  EXPECT_NE(err.find("Error Code = -54"), std::string::npos) << err;
  ::close(held);
  EXPECT_EQ(run({"dlmss.so", host("held.csv")}, &err), 0) << err;
}
