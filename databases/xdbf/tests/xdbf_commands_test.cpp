// The command frame: opens, closes, small commands, output names.

#include "db_fixture.h"
#include "dbf_builder.h"
#include "framework/common/fileobj.h"
#include "platform/kernel/faults.h"

namespace {

class XdbfCommands : public DbLibraries {
 protected:
  // The base class has to be set up before its entry lookup is used. Both entries come from one
  // library: the default one reads, wtrMain writes.
  void SetUp() override {
    DbLibraries::SetUp();
    rdr_ = entry("XDBF.DLL");
    wtr_ = entry("XDBF.DLL", "wtrMain");
  }
  SheetEntry rdr_ = nullptr, wtr_ = nullptr;
};

// Close accepts a null context, with or without a status to look at.
TEST_F(XdbfCommands, CloseWithNothingAnswersZero) {
  int32_t result = 0;
  EXPECT_EQ(rdr_(SS_CMD_CLOSE, nullptr, 0, &result), 0);
  EXPECT_EQ(wtr_(SS_CMD_CLOSE, nullptr, 0, nullptr), 0);
}

TEST_F(XdbfCommands, SmallCommands) {
  for (int16_t command : {0, 7, 19, 200}) EXPECT_EQ(rdr_(command, nullptr, 0, nullptr), 0) << command;
  EXPECT_EQ(rdr_(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  EXPECT_EQ(rdr_(SS_CMD_READ_END, nullptr, 0, nullptr), 0);
}

// The status passed to close decides the fate of the file: 0 keeps it, and any other value tried
// here deletes it, the positive 5 as well as the negative codes.
TEST_F(XdbfCommands, AWriterKeepsItsFileOnSuccessAndDeletesItOnFailure) {
  for (int32_t result : {0, -209, -128, 5}) {
    OwnedFile out(fileFromPath("D:\\w.dbf"));
    void* context = nullptr;
    void* record = nullptr;
    ASSERT_EQ(wtr_(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&record), ssFileArg(out.get())), 0);
    ASSERT_NE(record, nullptr);
    // Open has already created the file, so its absence later is the work of close.
    EXPECT_TRUE(existsHost("w.dbf"));
    int32_t status = result;
    // Close itself answers 0 even when the status it receives reports a failure.
    EXPECT_EQ(wtr_(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(record), &status), 0);
    EXPECT_EQ(existsHost("w.dbf"), result == 0) << result;
  }
}

// No READ_BEGIN comes between, so close meets a context whose header was never read.
TEST_F(XdbfCommands, AReaderClosedRightAfterItsOpenLeavesTheSource) {
  OwnedFile in(newFile("r.dbf", dbf3({{"A", 'C', 1}}, {})));
  void* context = nullptr;
  ASSERT_EQ(rdr_(SS_CMD_OPEN_READER, &context, 0, ssFileArg(in.get())), 0);
  int32_t zero = 0;
  EXPECT_EQ(rdr_(SS_CMD_CLOSE, context, 0, &zero), 0);
  EXPECT_TRUE(existsHost("r.dbf"));
}

TEST_F(XdbfCommands, OpeningAMissingSourceIsAnError) {
  OwnedFile in(fileFromPath("D:\\none.dbf"));
  void* context = nullptr;
  // dbfOpenReader hands out the context before it tries the file, so a failed open still leaves
  // one for the close below to free.
  EXPECT_EQ(rdr_(SS_CMD_OPEN_READER, &context, 0, ssFileArg(in.get())), ERR_NOT_FOUND);
  int32_t zero = 0;
  EXPECT_EQ(rdr_(SS_CMD_CLOSE, context, 0, &zero), 0);
}

TEST_F(XdbfCommands, OpenWriterWithoutMemoryAnswers108) {
  OwnedFile out(fileFromPath("D:\\w.dbf"));
  // One more allocation is allowed on each pass, so the failure moves step by step through the
  // open until a pass succeeds and ends the loop.
  for (int allowed = 0; allowed < 5; ++allowed) {
    void* context = nullptr;
    void* record = nullptr;
    kern::faults().allocsLeft = allowed;
    int16_t r = wtr_(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&record), ssFileArg(out.get()));
    // The limit is lifted before the checks and the close, so that it affects the open alone.
    kern::clearFaults();
    int32_t status = r;
    if (r != 0) {
      EXPECT_EQ(r, ERR_NO_MEMORY) << allowed;
      EXPECT_EQ(record, nullptr);
    }
    // Close follows a failed open too, with whatever context that left and the failure as its
    // status.
    wtr_(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(record), &status);
    if (r == 0) break;
  }
}

TEST_F(XdbfCommands, AllocateMakesAContextAndARecordWhenAsked) {
  void* context = nullptr;
  void* record = nullptr;
  EXPECT_EQ(rdr_(SS_CMD_ALLOCATE, &context, reinterpret_cast<intptr_t>(&record), ssFileArg(0)), 0);
  EXPECT_NE(context, nullptr);
  EXPECT_NE(record, nullptr);
  EXPECT_EQ(static_cast<InterchangeRecord*>(record)->capacity, DB_RECORD_CAPACITY);
  int32_t zero = 0;
  rdr_(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(record), &zero);
  // A zero in place of the record's address asks for a context alone.
  void* alone = nullptr;
  EXPECT_EQ(rdr_(SS_CMD_ALLOCATE, &alone, 0, ssFileArg(0)), 0);
  rdr_(SS_CMD_CLOSE, alone, 0, &zero);
}

TEST_F(XdbfCommands, OutputNameGetsTheDbfExtension) {
  OwnedFile f(fileFromPath("D:\\DATA\\my-budget.wdb"));
  EXPECT_EQ(wtr_(SS_CMD_OUTPUT_NAME, nullptr, 0, ssFileArg(f.get())), 0);
  auto* fo = static_cast<FileObject*>(memLock(f.get()));
  // The folder stays, the hyphen is dropped and the base name is cut to seven characters:
  // my-budget gives mybudge.
  EXPECT_STREQ(fo->path, "D:\\DATA\\mybudge.DBF");
  memUnlock(f.get());
}

TEST_F(XdbfCommands, DataCommandsWithoutAContextAreRefused) {
  // The write commands also go through the reader's entry here and get the same refusal.
  for (int16_t command : {SS_CMD_READ_BEGIN, SS_CMD_WRITE_BEGIN, SS_CMD_READ_NEXT, SS_CMD_WRITE_NEXT})
    EXPECT_EQ(rdr_(command, nullptr, 0, nullptr), ERR_IO) << command;
}

}  // namespace
