#include "framework/common/catchpoint.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/common/fileobj.h"

namespace {

// The library's one catch point, as a converter keeps it.
CatchPoint g_catch;

// Format code some calls deep, holding a block the unwinding must release.
int16_t deepFormatCode(int depth, ResultCode code, int* reached) {
  OwnedBlock scratch(memAlloc(32));
  if (depth == 0) {
    if (code != 0) errThrow(&g_catch, code);
    return 0;
  }
  int16_t r = deepFormatCode(depth - 1, code, reached);
  ++*reached;  // never runs: nothing between the throw and the dispatcher
  return r;
}

// A dispatcher as a converter writes it: every command runs under the catch
// point, and the handler's result is the command's.
extern "C" int16_t TESTDISPATCH(int16_t command, int16_t code, int* reached) {
  return errCatch(&g_catch, [&]() -> int16_t {
    switch (command) {
      case 1: return deepFormatCode(40, code, reached);
      case 2: return 2;  // an identify verdict, no failure
      case 3: throw std::bad_alloc();
      case 4: throw std::runtime_error("stray");
      default: return 0;
    }
  });
}

class ThrownCode : public ::testing::TestWithParam<ResultCode> {};

TEST_P(ThrownCode, ComesBackExactlyFromTheDispatcher) {
  unsigned blocks = kern::globalBlockCount();
  int reached = 0;
  EXPECT_EQ(TESTDISPATCH(1, GetParam(), &reached), GetParam());
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(kern::globalBlockCount(), blocks) << "the unwinding leaked a scoped block";
  EXPECT_EQ(g_catch.depth, 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, ThrownCode,
                         ::testing::Values(ERR_DISK_FULL, ERR_EOF, ERR_FILE_LOCKED, ERR_IO, ERR_NO_MEMORY,
                                           ERR_CANCELLED, ERR_NESTING, ERR_PIECE_TABLE, ERR_POS_NOT_IN_PIECE,
                                           ResultCode{-32768}));

TEST(CatchPoint, HandlerResultPassesThroughAndLaterCallsAreClean) {
  int reached = 0;
  EXPECT_EQ(TESTDISPATCH(2, 0, &reached), 2);
  EXPECT_EQ(TESTDISPATCH(1, ERR_CANCELLED, &reached), ERR_CANCELLED);
  EXPECT_EQ(TESTDISPATCH(2, 0, &reached), 2);
  EXPECT_EQ(TESTDISPATCH(9, 0, &reached), 0);
}

TEST(CatchPoint, NoExceptionLeavesTheDispatcher) {
  int reached = 0;
  EXPECT_EQ(TESTDISPATCH(3, 0, &reached), ERR_NO_MEMORY);
  EXPECT_EQ(TESTDISPATCH(4, 0, &reached), ERR_IO);
}

TEST(CatchPoint, ThrowNoMemoryOnlyForZero) {
  CatchPoint cp;
  int after = 0;
  auto run = [&](auto value) {
    return errCatch(&cp, [&] {
      errThrowNoMemory(value, &cp);
      ++after;
      return 5;
    });
  };
  EXPECT_EQ(run(SizedHandle{0}), ERR_NO_MEMORY);
  EXPECT_EQ(run(static_cast<void*>(nullptr)), ERR_NO_MEMORY);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(run(SizedHandle{12}), 5);
  int object = 0;
  EXPECT_EQ(run(&object), 5);
  EXPECT_EQ(after, 2);
}

TEST(CatchPoint, ThrowFileErrorCarriesTheLastResult) {
  CatchPoint cp;
  OwnedFile file(fileFromPath("D:\\NOWHERE\\MISSING.TXT"));
  ASSERT_TRUE(file);
  int after = 0;
  auto run = [&] {
    return errCatch(&cp, [&] {
      errThrowFileError(file.get(), &cp);
      ++after;
    });
  };
  EXPECT_EQ(run(), 0);  // last result 0: no throw
  EXPECT_EQ(after, 1);
  EXPECT_EQ(fileOpen(file.get(), FILE_OPEN_READ), ERR_NOT_FOUND);
  EXPECT_EQ(run(), ERR_NOT_FOUND);
  EXPECT_EQ(after, 1);
}

TEST(CatchPoint, VoidHandlerAnswersZero) {
  CatchPoint cp;
  int ran = 0;
  EXPECT_EQ(errCatch(&cp, [&] { ++ran; }), 0);
  EXPECT_EQ(ran, 1);
}

}  // namespace
