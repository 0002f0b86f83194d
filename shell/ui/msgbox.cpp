/*
 * Builds the texts of the error boxes and shows them. A conversion error takes its text from
 * cnvResultText, while a pane error number n picks its text and its caption from two parallel
 * ranges of the string table. The pane boxes return at once while startingUp is set;
 * msgConversionError does not look at that flag.
 */
#include "shell/ui/msgbox.h"

#include <string>

#include "platform/user/user.h"
#include "shell/convert/cnv_codes.h"
#include "shell/core/shell_state.h"
#include "shell/core/strings.h"
#include "shell/transfer/xfer_mac.h"
#include "shell/ui/app.h"

using namespace usr;

std::string msgConversionCaption(int code) {
  int shown = code == XFER_ERR_MAC_READ ? -1 : code == XFER_ERR_MAC_WRITE ? -2 : code;
  return strFormat(STR_ERROR_CAPTION, {shown});
}

void msgConversionError(Wnd owner, int code, const std::vector<std::string>& said) {
  // A box of a few lines: the rest of a converter's messages are in the log.
  constexpr size_t SAID_SHOWN = 3;
  std::string caption = msgConversionCaption(code);
  std::string text = cnvResultText(static_cast<ResultCode>(code));
  // A blank line sets the first message off from the result's text, and each later one starts a
  // new line. Of five messages three are shown, and the line after them counts the other 2.
  for (size_t i = 0; i < said.size() && i < SAID_SHOWN; ++i) text += (i == 0 ? "\n\n" : "\n") + said[i];
  if (said.size() > SAID_SHOWN)
    text += "\n" + strFormat(STR_LOG_OTHER_WARNINGS, {static_cast<int>(said.size() - SAID_SHOWN)});
  messageBeep(0);
  messageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

void msgError(Wnd owner, int n) {
  if (shellState().startingUp) return;
  messageBox(owner, strText(STR_PANE_ERROR_BASE + n), strText(STR_PANE_CAPTION_BASE + n), MB_OK | MB_ICONEXCLAMATION);
}

void msgErrorNaming(Wnd owner, int n, const std::string& name) {
  if (shellState().startingUp) return;
  std::string text = paneErrorText(n, name);
  messageBox(owner, text.c_str(), strText(STR_PANE_CAPTION_BASE + n), MB_OK | MB_ICONEXCLAMATION);
}

void msgShowPaneBox(PaneErrorBox box, int n) {
  if (shellState().startingUp) return;
  Wnd main = shellUi().main;
  switch (box) {
    case PANE_BOX_ERROR: msgError(main, n); break;
    case PANE_BOX_MAC_DISK:
    case PANE_BOX_DISK:
      // For the disk errors n picks only the text; the caption depends on the kind of box.
      messageBox(main, strText(STR_PANE_ERROR_BASE + n),
                 strText(box == PANE_BOX_MAC_DISK ? STR_MAC_DISK_ERROR : STR_DISK_ERROR), MB_OK | MB_ICONEXCLAMATION);
      break;
  }
}
