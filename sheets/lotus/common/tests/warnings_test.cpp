/*
 * Checks the wording of the translators' warnings, the cell address put in front of them and their
 * way to the message sink. The text tests call lotWarningText directly, while the message tests
 * set a column and row on a cell block first. A LotusTestSink collects what is sent while it
 * exists, so it has to be created before the send it should see.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/sheet/module.h"
#include "sheets/lotus/common/tests/lotus_test_sink.h"
#include "sheets/lotus/common/warnings.h"

TEST(LotusWarnings, TheTextOfEveryNumber) {
  struct Case {
    int number;
    const char* text;
  };
  const Case cases[] = {
      {1, "Formula is too complex"},
      {2, "Formula is too long"},
      {3, "String calculations aren't supported"},
      {4, "Function \"SUM\" has no equivalent"},
      {5, "Function \"SUM\" is not supported"},
      {6, "Function \"SUM\" is handled differently"},
      {7, "Function \"SUM\" has too few arguments"},
      {8, "Function \"SUM\" has too many arguments"},
      {9, "Arrays are not supported"},
      {10, "Unknown operator or function"},
      {11, "Range argument not allowed"},
      {12, "Invalid row reference"},
      {13, "Invalid cell reference"},
      {14, "Name \"SUM\" cannot be translated"},
      {0, "Internal translator error"},
      {15, "Internal translator error"},
      {-2, "Internal translator error"},
  };
  // Every row gets the name "SUM", which shows that texts without a place for a name ignore it.
  for (const Case& c : cases) EXPECT_EQ(lotWarningText(c.number, "SUM"), c.text) << c.number;
  EXPECT_EQ(lotWarningText(4, nullptr), "Function \"\" has no equivalent");
}

TEST(LotusWarnings, ATranslatorsOwnTextsReplaceOnlyTheirNumbers) {
  const LotusWarningText own[] = {{13, "Invalid column reference"}};
  EXPECT_EQ(lotWarningText(13, "", own), "Invalid column reference");
  EXPECT_EQ(lotWarningText(12, "", own), "Invalid row reference");
}

TEST(LotusWarnings, MessagesNameTheCellAndGoToTheSink) {
  std::unique_ptr<CellBlock, LotusBlockDeleter> b(ssNewCellBlock());
  // Columns and rows count from zero: 26 is AA, so 27 is AB, and row 4 prints as 5.
  b->column = 27;
  b->row = 4;
  EXPECT_EQ(lotWarningMessage(b.get(), LotusSeverity::Error, 2, ""), "Error!  At AB5 : Formula is too long");
  EXPECT_EQ(lotWarningMessage(b.get(), LotusSeverity::Warning, 6, "INT"),
            "Warning!  At AB5 : Function \"INT\" is handled differently");
  LotusTestSink sink;
  lotSendWarning(b.get(), LotusSeverity::Warning, 10, "");
  ASSERT_EQ(sink.messages().size(), 1u);
  EXPECT_EQ(sink.messages()[0], "Warning!  At AB5 : Unknown operator or function");
}

TEST(LotusWarnings, NothingIsSentWithoutASink) {
  std::unique_ptr<CellBlock, LotusBlockDeleter> b(ssNewCellBlock());
  lotSendWarning(b.get(), LotusSeverity::Error, 2, "");  // no sink: no call, no failure
  // Created after the send, so an empty list also shows that the message was not kept for a later
  // sink.
  LotusTestSink sink;
  EXPECT_TRUE(sink.messages().empty());
}
