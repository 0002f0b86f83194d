// The format command dispatcher: routing, the catch point, what commands 8
// and 9 store, and fmtReadBytes.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_format.h"
#include "framework/common/result.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/reader_commands.h"

namespace {

// Runs the two dispatchers against a scripted format: a test sets fakeScript, sends a command and
// checks the result and the calls noted in fakeLog. The script and the log are reset around each
// test. The stored pointer and progress callback live outside the fake, so they are cleared
// through the dispatcher itself.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { fakeReset(); }
  void TearDown() override {
    // Tests store addresses of their own local variables, which must not stay registered once the
    // test has returned.
    fmtDispatch(RDR_CMD_SET_PROGRESS, nullptr, nullptr);
    fmtDispatch(RDR_CMD_SET_POINTER, nullptr, nullptr);
    fakeReset();
  }
};

// What recordProgress answers. The fixture resets neither this nor gProgress, so a test that
// depends on them sets them first.
int16_t gAnswer = 0;
std::vector<std::string> gProgress;
int16_t recordProgress(int16_t percent, const char* message, void* data) {
  gProgress.push_back(std::to_string(percent) + " '" + message + "' " + (data ? "data" : "null"));
  return gAnswer;
}

}  // namespace

TEST_F(DispatchTest, EachCommandReachesItsHandlerWithTheArgumentsOfItsForm) {
  SizedHandle file = 1234;
  int32_t selector = 0, variant = 3;
  int marker = 0;
  struct Case {
    RdrDispatchProc dispatch;
    int16_t command;
    void* first;
    void* second;
    const char* logged;
  };
  // The two dispatchers differ in the open handler they reach: form A receives a pointer, form B
  // two words. The nested commands reach the same handlers with top=0.
  const Case cases[] = {
      {fmtDispatch, RDR_CMD_IDENTIFY, &file, nullptr, "identify file=1234"},
      {fmtDispatch, RDR_CMD_OPEN, &file, nullptr, "open A file=1234 pointer=null top=1"},
      {fmtDispatch, RDR_CMD_OPEN_NESTED, &file, nullptr, "open A file=1234 pointer=null top=0"},
      {fmtDispatch, RDR_CMD_CLOSE, nullptr, nullptr, "close top=1"},
      {fmtDispatch, RDR_CMD_CLOSE_NESTED, nullptr, nullptr, "close top=0"},
      {fmtDispatch, RDR_CMD_CONVERT, &marker, nullptr, "convert pointer=set"},
      {fmtDispatch, RDR_CMD_SET_VARIANT, &selector, &variant, "variant selector=0 variant=3"},
      {fmtDispatchB, RDR_CMD_IDENTIFY, &file, nullptr, "identify file=1234"},
      {fmtDispatchB, RDR_CMD_OPEN, &file, nullptr, "open B file=1234 words=0,0 top=1"},
      {fmtDispatchB, RDR_CMD_OPEN_NESTED, &file, nullptr, "open B file=1234 words=0,0 top=0"},
      {fmtDispatchB, RDR_CMD_CLOSE, nullptr, nullptr, "close top=1"},
      {fmtDispatchB, RDR_CMD_CLOSE_NESTED, nullptr, nullptr, "close top=0"},
      {fmtDispatchB, RDR_CMD_CONVERT, nullptr, nullptr, "convert pointer=null"},
      {fmtDispatchB, RDR_CMD_SET_VARIANT, &selector, &variant, "variant selector=0 variant=3"},
  };
  // The open handlers would read the file: this test is about routing only.
  fakeScript().openReadsFile = false;
  fakeScript().paragraphs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // Cleared for each case, so that the size check below also catches a second handler being
    // called.
    fakeLog().clear();
    c.dispatch(c.command, c.first, c.second);
    ASSERT_EQ(fakeLog().size(), 1u);
    EXPECT_EQ(fakeLog()[0], c.logged);
  }
}

TEST_F(DispatchTest, CommandsOutsideTheTableAnswerZeroAndCallNothing) {
  SizedHandle file = 7;
  // Commands 8 and 9 are left out because the dispatcher handles them itself. Both arguments are
  // valid, so a 0 cannot come from the check for missing ones.
  for (int16_t command : {int16_t(0), int16_t(1), int16_t(2), int16_t(10), int16_t(11), int16_t(14), int16_t(99),
                          int16_t(-1), int16_t(32767)}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(fmtDispatch(command, &file, &file), 0);
    EXPECT_EQ(fmtDispatchB(command, &file, &file), 0);
  }
  EXPECT_TRUE(fakeLog().empty());
}

// Exceptions must not leave the dispatcher: each one turns into the returned code. Both
// dispatchers are used, as each needs the catch point.
TEST_F(DispatchTest, AThrowBecomesTheCommandsResult) {
  fakeScript().convertThrowAt = 1;
  fakeScript().convertThrowCode = ERR_DAMAGED;
  EXPECT_EQ(fmtDispatch(RDR_CMD_CONVERT, nullptr, nullptr), ERR_DAMAGED);
  // A positive structure code is a failure too and comes back as it is.
  fakeReset();
  fakeScript().convertThrowAt = 1;
  fakeScript().convertThrowCode = ERR_PIECE_TABLE;
  EXPECT_EQ(fmtDispatchB(RDR_CMD_CONVERT, nullptr, nullptr), ERR_PIECE_TABLE);
  // So does the run-time library's allocation failure, as out of memory.
  fakeReset();
  fakeScript().convertBadAlloc = true;
  EXPECT_EQ(fmtDispatch(RDR_CMD_CONVERT, nullptr, nullptr), ERR_NO_MEMORY);
}

TEST_F(DispatchTest, AReadPastTheEndOfTheSourceIsDamageWhereTheSourceIsRead) {
  struct Case {
    int16_t command;
    bool inIdentify;
    int16_t expected;
  };
  // Identification keeps its own answer: an empty file is no file of the
  // format, not a damaged one.
  const Case cases[] = {
      {RDR_CMD_OPEN, false, ERR_DAMAGED},
      {RDR_CMD_OPEN_NESTED, false, ERR_DAMAGED},
      {RDR_CMD_CONVERT, false, ERR_DAMAGED},
      {RDR_CMD_IDENTIFY, true, ERR_EOF},
  };
  SizedHandle file = 9;
  // Each dispatcher meets each case from a fresh script, so nothing set for one case reaches the
  // next.
  for (RdrDispatchProc dispatch : {fmtDispatch, fmtDispatchB})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.command);
      fakeReset();
      fakeScript().openReadsFile = false;
      fakeScript().identifyThrow = c.inIdentify ? ERR_EOF : int16_t{0};
      // The open and convert failures are scripted for every case; only the command that is sent
      // can set one off. Identification throws only in its own case.
      fakeScript().openThrow = ERR_EOF;
      fakeScript().convertThrowAt = 1;
      fakeScript().convertThrowCode = ERR_EOF;
      EXPECT_EQ(dispatch(c.command, &file, nullptr), c.expected);
    }
  // Other failures come back as they were thrown.
  fakeReset();
  fakeScript().convertThrowAt = 1;
  fakeScript().convertThrowCode = ERR_IO;
  EXPECT_EQ(fmtDispatch(RDR_CMD_CONVERT, nullptr, nullptr), ERR_IO);
}

TEST_F(DispatchTest, CloseAfterAnOpenThatThrewSucceeds) {
  SizedHandle file = 5;
  fakeScript().openThrow = ERR_FILE_LOCKED;
  // The failed open has to return normally first, since a caller still sends the close to clean
  // up.
  EXPECT_EQ(fmtDispatch(RDR_CMD_OPEN, &file, nullptr), ERR_FILE_LOCKED);
  EXPECT_EQ(fmtDispatch(RDR_CMD_CLOSE, nullptr, nullptr), 0);
  // The handler must really have run: a 0 alone would also come from a command that reaches
  // nothing.
  EXPECT_EQ(fakeLog().back(), "close top=1");
}

TEST_F(DispatchTest, MissingArgumentsAreRefusedBeforeAHandlerSeesThem) {
  int32_t v = 0;
  EXPECT_EQ(fmtDispatch(RDR_CMD_OPEN, nullptr, nullptr), ERR_IO);
  // SET_VARIANT needs both of its arguments, so each is left out in turn.
  EXPECT_EQ(fmtDispatch(RDR_CMD_SET_VARIANT, &v, nullptr), ERR_IO);
  EXPECT_EQ(fmtDispatch(RDR_CMD_SET_VARIANT, nullptr, &v), ERR_IO);
  // No file is not this format.
  EXPECT_EQ(fmtDispatch(RDR_CMD_IDENTIFY, nullptr, nullptr), 0);
  EXPECT_TRUE(fakeLog().empty());
}

TEST_F(DispatchTest, PointerAndProgressCallbackAreStoredForTheFormat) {
  int pointer = 0, data = 0;
  // Holds only because the teardown of earlier tests removed their callback.
  EXPECT_EQ(rdrCallProgress(40), 0);  // none stored yet: go on
  EXPECT_EQ(fmtDispatch(RDR_CMD_SET_POINTER, &pointer, nullptr), 0);
  // The pointer goes in through one dispatcher and the callback through the other, which shows
  // that both fill the same store.
  EXPECT_EQ(fmtDispatchB(RDR_CMD_SET_PROGRESS, reinterpret_cast<void*>(recordProgress), &data), 0);
  EXPECT_TRUE(fakeLog().empty());
  EXPECT_EQ(rdrStoredPointer(), &pointer);
  EXPECT_EQ(rdrProgressCallback(), recordProgress);
  EXPECT_EQ(rdrProgressData(), &data);

  gProgress.clear();
  gAnswer = 0;
  EXPECT_EQ(rdrCallProgress(40), 0);
  gAnswer = -128;
  // The answer comes back unchanged, negative values included.
  EXPECT_EQ(rdrCallProgress(60), -128);
  EXPECT_EQ(gProgress, (std::vector<std::string>{"40 '' data", "60 '' data"}));
}

TEST_F(DispatchTest, CloseForgetsTheProgressCallbackOfTheConversion) {
  // The data is the caller's conversion block, gone once the conversion
  // ends: the next conversion's open, before its own SET_PROGRESS, must not
  // reach it.
  int data = 0;
  fmtDispatch(RDR_CMD_SET_PROGRESS, reinterpret_cast<void*>(recordProgress), &data);
  EXPECT_EQ(fmtDispatch(RDR_CMD_CLOSE, nullptr, nullptr), 0);
  EXPECT_EQ(rdrProgressCallback(), nullptr);
  EXPECT_EQ(rdrProgressData(), nullptr);
  gProgress.clear();
  EXPECT_EQ(rdrCallProgress(10), 0);
  // The 0 above could also be the callback's own answer; the empty list proves that it was not
  // called.
  EXPECT_TRUE(gProgress.empty());
}

TEST_F(DispatchTest, ANonzeroProgressAnswerCancelsTheCommand) {
  int data = 0;
  fmtDispatch(RDR_CMD_SET_PROGRESS, reinterpret_cast<void*>(recordProgress), &data);
  // The same two-paragraph conversion runs twice and only the callback's answer differs: 0 lets it
  // finish, 1 ends it with ERR_CANCELLED.
  fakeScript().paragraphs = 2;
  gAnswer = 0;
  EXPECT_EQ(fmtDispatch(RDR_CMD_CONVERT, nullptr, nullptr), 0);
  gAnswer = 1;
  EXPECT_EQ(fmtDispatch(RDR_CMD_CONVERT, nullptr, nullptr), ERR_CANCELLED);
}

TEST_F(DispatchTest, ReadBytesTakesTheLowByteOfEachResult) {
  fakeScript().bytes = {0x41, 0x00, 0xFF, 0x7F};
  uint8_t buffer[8];
  // The filler shows which bytes were written.
  std::memset(buffer, 0xAA, sizeof buffer);
  // A count of zero or less must store nothing and also take nothing from the source: the next
  // read still begins with 0x41.
  fmtReadBytes(buffer, 0);
  fmtReadBytes(buffer, -3);
  EXPECT_EQ(buffer[0], 0xAA);
  // Six bytes from a source of four: two come from past the end, and the last two places of the
  // buffer keep their filler.
  fmtReadBytes(buffer, 6);
  // Past the end the next-byte function gives -1, stored as 0xFF.
  const uint8_t expected[8] = {0x41, 0x00, 0xFF, 0x7F, 0xFF, 0xFF, 0xAA, 0xAA};
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0);
}

// Compares function addresses, so the table's own choice is checked without sending a command.
TEST_F(DispatchTest, TheLibraryDispatcherFollowsTheOpenFormOfTheTable) {
  // The fake fills both; the pointer form wins.
  EXPECT_EQ(rdrLibraryDispatcher(), fmtDispatch);
}
