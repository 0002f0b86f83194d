// The message loop runs a file's conversion when the progress dialog asks
// for it, then closes the dialog, shows the error box when the run stops
// on errors, and posts the queue's next step.
#include <gtest/gtest.h>

#include <string>

#include "framework/common/result.h"
#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_groups.h"
#include "shell/formats/format_table.h"
#include "shell/transfer/xfer_mac.h"
#include "shell/ui/app.h"
#include "shell/ui/ids.h"
#include "shell/ui/main_commands.h"
#include "shell/ui/tests/kvw_fixture.h"

using namespace usr;

namespace {

bool g_closed = false;

// Stands for the Conversion In Progress dialog: asks for the conversion as
// its initialisation ends, goes when it is closed.
LResult progressProc(Wnd dlg, unsigned msg, WParam, LParam) {
  if (msg == WM_INITDIALOG) {
    postMessage(shellUi().main, WM_RUN_CONVERSION);
    return 1;
  }
  if (msg == WM_CLOSE) {
    g_closed = true;
    destroyWindow(dlg);
    return 1;
  }
  return 0;
}

constexpr DialogItem PROGRESS_ITEMS[] = {ltext("Converting", ID_NONE, 8, 8, 80, 8)};
constexpr DialogTemplate PROGRESS{WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE,
                                  20,
                                  20,
                                  100,
                                  30,
                                  "In Progress",
                                  nullptr,
                                  nullptr,
                                  "MS Sans Serif",
                                  8,
                                  PROGRESS_ITEMS};

class LoopTest : public KvwTest {
 protected:
  // A Word for Windows 6.0 file to convert to WordPerfect 5.1, whose
  // converters are not installed.
  void startConversion(uint16_t fileControl) {
    writeWholeFile(c("DOCS/letter.doc"), "not really a document");
    writeIni("[Left Path]\r\nDepth=3\r\nlevel2=C:\r\nlevel3=DOCS\r\n[Right Path]\r\nDepth=2\r\nlevel2=D:\r\n");
    start();
    selectOnly(IDC_LEFT_FILES, "letter.doc");
    ShellState& s = shellState();
    ASSERT_NE(mainFindSelectedFile(), nullptr);
    s.fileControl = fileControl;
    s.sourceEntry = fmtFindById(fmtSourceGroup(), FMT_ID_WORD_WIN_6);
    s.destEntry = fmtFindById(fmtPcGroup(), FMT_ID_WORDPERFECT_51);
    ASSERT_NE(s.sourceEntry, nullptr);
    ASSERT_NE(s.destEntry, nullptr);
    s.conversionKind = CONV_WP;
    std::snprintf(s.resultName, sizeof s.resultName, "LETTER.W51");
    g_closed = false;
    ShellUi& ui = shellUi();
    ui.progressDialog = createDialogIndirect(PROGRESS, ui.main, progressProc);
    ASSERT_NE(ui.progressDialog, 0);
    enableWindow(ui.main, false);
    settle();
  }
};

TEST_F(LoopTest, AFailedFileShowsItsErrorWhenTheRunStopsOnErrors) {
  startConversion(FILECTL_DEFAULT);
  EXPECT_EQ(activeCaption(), "Error (-1002)");
  EXPECT_TRUE(activeHas("An internal error (code = -1002) has occurred, Please contact Tessvan.")) << activeTexts();
  // The progress dialog is gone; after the box the main window takes input again.
  EXPECT_TRUE(g_closed);
  EXPECT_EQ(shellUi().progressDialog, 0);
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  EXPECT_TRUE(isWindowEnabled(main()));
  EXPECT_FALSE(entryExists(d("LETTER.W51")));
  EXPECT_NE(readWholeFile(progDir() + "/KV.LOG").find("letter.doc"), std::string::npos);
}

TEST_F(LoopTest, WithoutStopOnErrorsTheFailureIsOnlyLogged) {
  startConversion(FILECTL_PROMPT_NAME | FILECTL_NOTIFY_CONFLICT);
  EXPECT_EQ(active(), main());
  EXPECT_TRUE(g_closed);
  EXPECT_TRUE(isWindowEnabled(main()));
}

struct After {
  int result;
  uint16_t fileControl;
  uint16_t choice;
  unsigned step;
  bool box;
};

class StepAfterConversionTest : public ::testing::TestWithParam<After> {};

TEST_P(StepAfterConversionTest, FollowsTheResultAndTheChoice) {
  const After& a = GetParam();
  EXPECT_EQ(appStepAfterConversion(a.result, a.fileControl, a.choice), a.step);
  EXPECT_EQ(appConversionErrorShown(a.result, a.fileControl), a.box);
}

constexpr uint16_t STOP = FILECTL_STOP_ON_ERRORS;

INSTANTIATE_TEST_SUITE_P(
    Table, StepAfterConversionTest,
    ::testing::Values(After{0, STOP, 0, QSTEP_NEXT, false}, After{-34, STOP, 0, QSTEP_NEXT_AFTER_ERROR, true},
                      After{-34, 0, 0, QSTEP_NEXT, false},
                      // A stopped file is no error.
                      After{ERR_CANCELLED, STOP, 0, QSTEP_NEXT, false},
                      After{ERR_CANCELLED, STOP, QCHOICE_SKIP, QSTEP_NEXT, false},
                      // The user's choice wins, Stop first, even over an error.
                      After{-34, STOP, QCHOICE_STOP | QCHOICE_CHANGE_FORMAT, QSTEP_STOP, true},
                      After{ERR_CANCELLED, STOP, QCHOICE_CHANGE_FORMAT | QCHOICE_CHANGE_NAME, QSTEP_SET_FORMATS, false},
                      After{ERR_CANCELLED, STOP, QCHOICE_CHANGE_NAME | QCHOICE_SKIP, QSTEP_RENAME, false},
                      After{XFER_ERR_MAC_READ, STOP, 0, QSTEP_NEXT_AFTER_ERROR, true}));

}  // namespace
