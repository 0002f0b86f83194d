// The reader entries over the fake format: the order of the commands, the
// pump, progress through the status callback, cancelling, failures at each
// step, and the format test.
#include <gtest/gtest.h>

#include "fake_format.h"
#include "framework/common/fileobj.h"
#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_parse.h"
#include "platform/kernel/faults.h"
#include "platform/kernel/memory.h"
#include "reader_fixture.h"

namespace {

// One entry for each call the status callback gets. It is global because the callback has no other
// way to reach the test, so a test that runs several conversions clears it between them.
std::vector<int16_t> gPercents;
int16_t gStopAt = -1;  // answer -128 once this many calls were made; -1 never

// The call is counted before the comparison, so with gStopAt 0 the very first call cancels, and
// with 2 two calls pass and the third cancels.
int16_t status(ConversionBlock*, int16_t percent) {
  gPercents.push_back(percent);
  return gStopAt >= 0 && int16_t(gPercents.size()) > gStopAt ? ERR_CANCELLED : 0;
}

class EntryTest : public ReaderDrive {
 protected:
  void SetUp() override {
    ReaderDrive::SetUp();
    fakeReset();
    gPercents.clear();
    gStopAt = -1;
    writeHost("in.doc", "x");
    block_.inputPath = input_.c_str();
    block_.outputPath = output_.c_str();
    block_.statusProc = status;
    block_.sourceVariant = 2;
    // Taken last, after the fixture and the host file are set up, so that the count in TearDown
    // compares only what the test itself did.
    blocks_ = kern::globalBlockCount();
  }
  void TearDown() override {
    // Whatever happened, the conversion freed what it made.
    EXPECT_EQ(kern::globalBlockCount(), blocks_);
    // The script and log are globals of the fake. Resetting them here keeps one test's script out
    // of the next, even for tests that do not use this fixture.
    fakeReset();
    ReaderDrive::TearDown();
  }
  RecFile output() const {
    RecFile file;
    EXPECT_EQ(recFileRead(output_.c_str(), &file), 0);
    return file;
  }
  // The file can be opened share-exclusive: nobody holds it open.
  bool closed(const std::string& dos) const {
    // The file object is owned by this scope. A block left behind here would show up in the count
    // that TearDown compares.
    OwnedFile f(fileFromPath(dos.c_str()));
    return f && fileOpen(f.get(), FILE_OPEN_READ) == 0;
  }
  std::vector<std::string> commands() const {
    std::vector<std::string> kinds;
    // Keeps the first word, so "open A file=1" gives "open". A line without a space is kept whole,
    // because find then answers npos.
    for (const std::string& line : fakeLog()) kinds.push_back(line.substr(0, line.find(' ')));
    return kinds;
  }

  // block_ points into these two strings. A test that assigns a new path must set the block's
  // pointer again, since assignment may move the characters.
  std::string input_ = "D:\\in.doc";
  std::string output_ = "D:\\out.rec";
  ConversionBlock block_{};
  unsigned blocks_ = 0;
};

using Strings = std::vector<std::string>;

}  // namespace

// With the default script of three paragraphs the log has seven lines: variant, open, four
// converts and close. The fourth convert is the one that ends the document.
TEST_F(EntryTest, AConversionSendsVariantOpenProgressConvertsAndClose) {
  ASSERT_EQ(QX2RDR(&block_), 0);
  const Strings& log = fakeLog();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[0], "variant selector=0 variant=2");
  EXPECT_EQ(log[1].rfind("open A file=", 0), 0u);
  EXPECT_NE(log[1].find("pointer=null top=1"), std::string::npos);
  // The stream asks with a null pointer: one paragraph each, then the end.
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(log[size_t(i)], "convert pointer=null");
  EXPECT_EQ(log[6], "close top=1");
  // 1:0 and 2:0 enclose the document, 1:1 and 2:1 each paragraph. 100/2 is the two-byte text, "p1"
  // in the first paragraph.
  EXPECT_EQ(summarize(output()),
            "1:0 1000 1:1 203 200 104 101 100/2 2:1 1:1 203 200 104 101 100/2 2:1 "
            "1:1 203 200 104 101 100/2 2:1 2:0");
  // The format's 0, 33, 66 and 100 reach the shell halved.
  EXPECT_EQ(gPercents, (std::vector<int16_t>{0, 16, 33, 50}));
  EXPECT_TRUE(closed(input_));
  EXPECT_TRUE(closed(output_));
}

TEST_F(EntryTest, VersionBOpensWithTwoZeroWords) {
  // The fake fills in both open forms, so the dispatcher passed here is what selects openB. The
  // rest of the command sequence stays the same.
  ASSERT_EQ(rdrConvert(fmtDispatchB, &block_), 0);
  EXPECT_NE(fakeLog()[1].find("words=0,0 top=1"), std::string::npos);
  EXPECT_EQ(fakeLog().back(), "close top=1");
}

// The percentage is limited to 0 through 100 and then halved with the fraction dropped: 99 gives
// 49, 250 counts as 100 and gives 50, and -7 gives 0. Without a callback, or without a block, the
// answer is 0, which means carry on.
TEST_F(EntryTest, TheCallbackGetsTheBlockAndHalfThePercentage) {
  struct Case {
    int16_t percent;
    int16_t passed;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{99, 49}, Case{100, 50}, Case{250, 50}, Case{-7, 0}}) {
    SCOPED_TRACE(c.percent);
    gPercents.clear();
    EXPECT_EQ(rdrProgressThunk(c.percent, "", &block_), 0);
    EXPECT_EQ(gPercents, std::vector<int16_t>{c.passed});
  }
  gStopAt = 0;
  EXPECT_EQ(rdrProgressThunk(10, "", &block_), ERR_CANCELLED);
  block_.statusProc = nullptr;
  EXPECT_EQ(rdrProgressThunk(10, "", &block_), 0);
  EXPECT_EQ(rdrProgressThunk(10, "", nullptr), 0);
}

TEST_F(EntryTest, WithoutAStatusCallbackNothingIsReportedAndNothingStops) {
  block_.statusProc = nullptr;
  ASSERT_EQ(QX2RDR(&block_), 0);
  EXPECT_TRUE(gPercents.empty());
  EXPECT_EQ(output().records.back().code, REC_GROUP_END);
}

// A cancel is final: the callback is not asked again, so stopAt 2 leaves exactly three
// percentages. The format still gets its close, which is what releases the source file.
TEST_F(EntryTest, ACallbackThatStopsEndsTheConversionAndTheFormatIsClosed) {
  for (int16_t stopAt : {0, 2}) {
    SCOPED_TRACE(stopAt);
    fakeReset();
    gPercents.clear();
    gStopAt = stopAt;
    EXPECT_EQ(QX2RDR(&block_), ERR_CANCELLED);
    EXPECT_EQ(fakeLog().back(), "close top=1");
    EXPECT_EQ(int(gPercents.size()), stopAt + 1);
    EXPECT_TRUE(closed(input_));
    EXPECT_TRUE(closed(output_));
    // What was written before the stop stays; the shell deletes the file.
    EXPECT_EQ(output().records.front().code, REC_GROUP_BEGIN);
  }
}

// The fake throws the file layer's error out of its open handler. No convert follows, but close
// does, because an open that failed may already have taken hold of something.
TEST_F(EntryTest, AMissingSourceFailsInTheOpenAndIsStillClosed) {
  input_ = "D:\\missing.doc";
  block_.inputPath = input_.c_str();
  EXPECT_EQ(QX2RDR(&block_), ERR_NOT_FOUND);
  EXPECT_EQ(commands(), (Strings{"variant", "open", "close"}));
}

// The output is created before the format hears anything, so a failure there leaves the log empty
// and needs no close.
TEST_F(EntryTest, AnOutputThatCannotBeCreatedSendsNoFormatCommand) {
  output_ = "D:\\no-such-dir\\out.rec";
  block_.outputPath = output_.c_str();
  EXPECT_EQ(QX2RDR(&block_), ERR_NOT_FOUND);
  EXPECT_TRUE(fakeLog().empty());
  EXPECT_FALSE(existsHost("no-such-dir"));
}

// The code thrown by the format must come back unchanged from the entry, and the close that
// follows must not replace it.
TEST_F(EntryTest, TheFirstFailureDecidesAndTheLaterStepsStillRun) {
  struct Case {
    int16_t throwAt;
    int16_t code;
  };
  for (Case c : {Case{1, ERR_DAMAGED}, Case{3, ERR_IO}, Case{2, ERR_TEXT_OFFSET}}) {
    SCOPED_TRACE(c.throwAt);
    fakeReset();
    fakeScript().convertThrowAt = c.throwAt;
    fakeScript().convertThrowCode = c.code;
    EXPECT_EQ(QX2RDR(&block_), c.code);
    // Variant and open make two lines, then come the converts including the one that threw, then
    // close. For throwAt 3 that is six lines.
    EXPECT_EQ(int(fakeLog().size()), 2 + c.throwAt + 1);
    EXPECT_EQ(fakeLog().back(), "close top=1");
    EXPECT_TRUE(closed(input_));
  }
}

TEST_F(EntryTest, ASourceThatEndsBeforeItsDataIsDamaged) {
  // The format reads past the end of the real file, in its open and in a
  // later convert command.
  for (int at : {1, 3}) {
    SCOPED_TRACE(at);
    fakeReset();
    fakeScript().readPastEndAt = at;
    EXPECT_EQ(QX2RDR(&block_), ERR_DAMAGED);
    EXPECT_EQ(fakeLog().back(), "close top=1");
    EXPECT_TRUE(closed(input_));
  }
}

// An idle convert answers 0, writes no record and reports no progress. The pump therefore has to
// give up by itself; otherwise this test would not return.
TEST_F(EntryTest, AFormatThatNeverEndsIsStopped) {
  fakeScript().convertIdle = true;
  EXPECT_EQ(QX2RDR(&block_), ERR_DAMAGED);
  EXPECT_EQ(fakeLog().back(), "close top=1");
}

TEST_F(EntryTest, ShortOfMemoryAtEachStepGivesNoMemoryAndLeaksNothing) {
  // Allocations in order: the two file objects, the buffer, the stream's.
  for (int64_t left = 0; left <= 3; ++left) {
    SCOPED_TRACE(left);
    fakeReset();
    // This many allocations succeed and the next one fails, so left 2 fails on the buffer and left
    // 3 on the stream's own block. Leaks are caught by the block count in TearDown.
    kern::faults().allocsLeft = left;
    EXPECT_EQ(QX2RDR(&block_), ERR_NO_MEMORY);
    kern::clearFaults();
    // Before the buffer exists no format command is sent; after it, close is.
    if (left < 3)
      EXPECT_TRUE(fakeLog().empty());
    else
      EXPECT_EQ(fakeLog().back(), "close top=1");
  }
}

// The reader keeps state between calls in globals. Equal summaries show that fonts, groups or
// positions of the first run do not carry over into the second.
TEST_F(EntryTest, ASecondConversionInTheSameLibraryStartsAfresh) {
  ASSERT_EQ(QX2RDR(&block_), 0);
  std::string first = summarize(output());
  fakeReset();
  ASSERT_EQ(QX2RDR(&block_), 0);
  EXPECT_EQ(summarize(output()), first);
}

TEST_F(EntryTest, BadBlocksAreRefused) {
  EXPECT_EQ(QX2RDR(nullptr), ERR_IO);
  block_.inputPath = nullptr;
  EXPECT_EQ(QX2RDR(&block_), ERR_IO);
  EXPECT_TRUE(fakeLog().empty());
}

// Only the verdicts 0, 1 and 2 pass through. Others, such as 7 or -43, become 0, and so does a
// thrown error, even with verdict 2 in the script. A file that identify leaves open is closed by
// the entry.
TEST_F(EntryTest, ValidAnswersTheFormatsVerdictAndLeavesTheFileClosed) {
  struct Case {
    int16_t verdict;
    int16_t thrown;
    bool leavesOpen;
    int16_t answer;
  };
  for (Case c : {Case{0, 0, false, 0}, Case{1, 0, false, 1}, Case{2, 0, true, 2}, Case{7, 0, false, 0},
                 Case{2, ERR_IO, false, 0}, Case{-43, 0, false, 0}}) {
    SCOPED_TRACE(c.verdict);
    fakeReset();
    fakeScript().identifyVerdict = c.verdict;
    fakeScript().identifyThrow = c.thrown;
    fakeScript().identifyLeavesOpen = c.leavesOpen;
    EXPECT_EQ(QX2VALID(input_.c_str()), c.answer);
    EXPECT_EQ(commands(), Strings{"identify"});
    EXPECT_TRUE(closed(input_));
  }
  fakeReset();
  EXPECT_EQ(QX2VALID(nullptr), 0);
  // With no memory for the file object the answer is 0 and identify is not called, which the empty
  // log confirms.
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(QX2VALID(input_.c_str()), 0);
  kern::clearFaults();
  EXPECT_TRUE(fakeLog().empty());
}

// Windows treats 0 from a library's start-up routine as a failed load, so the answer must be
// nonzero.
TEST(EntryExports, StartUpAndExitAnswerOne) {
  EXPECT_EQ(LIBMAIN(1, 2, 1024, ""), 1);
  EXPECT_EQ(WEP(0), 1);
}
