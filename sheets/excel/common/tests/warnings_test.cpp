/*
 * Tests the wording of the translator warnings and their delivery. The first test has
 * xlsWarningText fill a local buffer; the second goes through xlsSendWarning and reads what
 * sinkCollect gathered in sinkMessages(). The sink is state kept by the library, so that test must
 * run its steps in order: send with none set, set one, send again, take it out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/sheet/module.h"
#include "sheets/excel/common/warnings.h"
#include "tests/support/messages.h"

namespace {

struct BlockDeleter {
  void operator()(CellBlock* b) const { ssFreeCellBlock(b); }
};

const SheetHooks HOOKS = {};

}  // namespace

// The test program is a library of its own: its table is what keeps the sink.
const SheetModule ssModule = {.hooks = &HOOKS};

TEST(ExcelWarnings, TheTextsByNumber) {
  std::unique_ptr<CellBlock, BlockDeleter> b(ssNewCellBlock());
  // Both count from 0: column 25 is Z, so 26 is AA, and row 9 is shown as 10.
  b->column = 26;  // AA
  b->row = 9;
  struct Case {
    bool error;
    int number;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {true, 1, "VDB", "Error!  At AA10 : Function \"VDB\" cannot be translated"},
      {false, 2, "ISNUMBER", "Warning!  At AA10 : Function \"ISNUMBER\" was translated to the nearest equivalent"},
      {true, 3, "x", "Error!  At AA10 : Formula cannot be translated"},
      {true, 4, "Total", "Error!  At AA10 : Name \"Total\" cannot be translated"},
      {true, 5, "", "Error!  At AA10 : Array formula cannot be translated"},
      {false, 9, "", "Warning!  At AA10 : Internal translator error"},
      {true, 1, "", "Error!  At AA10 : Function \"\" cannot be translated"},
  };
  for (const Case& c : cases) {
    char text[256];
    xlsWarningText(b.get(), c.error, c.number, c.name, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(ExcelWarnings, SentOnlyToASinkThatIsSet) {
  std::unique_ptr<CellBlock, BlockDeleter> b(ssNewCellBlock());
  sinkMessages().clear();
  xlsSendWarning(b.get(), true, 5, "");
  EXPECT_TRUE(sinkMessages().empty());
  ssDispatch(ssModule, SheetSide::Reader, SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(&sinkCollect));
  // The text before the name takes 22 characters, so 233 of the 300 letters fit into 255 and the
  // closing words are lost.
  xlsSendWarning(b.get(), true, 4, std::string(300, 'n'));  // cut to what a message holds
  // An ASSERT, since the lines below index the first message.
  ASSERT_EQ(sinkMessages().size(), 1u);
  EXPECT_EQ(sinkMessages()[0].size(), 255u);
  EXPECT_EQ(sinkMessages()[0].rfind("Error!  At A1 : Name \"nnn", 0), 0u);
  ssDispatch(ssModule, SheetSide::Reader, SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr);
}
