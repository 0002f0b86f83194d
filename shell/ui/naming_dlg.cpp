/*
 * Lets the user change the naming, conflict and error bits of shellState().fileControl. Opening
 * the dialog copies them to g_working; each click passes the copy through filectlClick, and
 * filectlShowChoices then sets all buttons from the result. The buttons' own states are not read
 * back, so the bits alone decide what shows. Only OK stores the copy, and Cancel drops it.
 */
#include "shell/ui/naming_dlg.h"

#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/ui/ids.h"
#include "shell/ui/panes_view.h"

using namespace usr;

namespace {

// The working copy of fileControl while the dialog is open.
uint16_t g_working = 0;

void check(Wnd dlg, int id, bool on) { checkDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
void enable(Wnd dlg, int id, bool on) { enableWindow(getDlgItem(dlg, id), on); }

}  // namespace

uint16_t filectlClick(uint16_t bits, int id) {
  switch (id) {
    case IDC_FC_PROMPT:
      if (!(bits & FILECTL_PROMPT_NAME))
        bits = static_cast<uint16_t>((bits | FILECTL_PROMPT_NAME | FILECTL_NOTIFY_CONFLICT) & ~FILECTL_OK_OVERWRITE);
      break;
    case IDC_FC_DEFAULT_NAMES:
      // Leaving the prompt starts again from Notify with overwriting off. A click on the choice
      // that is already set changes nothing, so Resolve and Overwrite keep their state.
      if (bits & FILECTL_PROMPT_NAME)
        bits = static_cast<uint16_t>(((bits & ~FILECTL_PROMPT_NAME) | FILECTL_NOTIFY_CONFLICT) & ~FILECTL_OK_OVERWRITE);
      break;
    case IDC_FC_NOTIFY: bits |= FILECTL_NOTIFY_CONFLICT; break;
    case IDC_FC_RESOLVE: bits &= static_cast<uint16_t>(~FILECTL_NOTIFY_CONFLICT); break;
    // The one button that toggles: a second click takes the permission away again, while the
    // others set a fixed state.
    case IDC_FC_OVERWRITE: bits ^= FILECTL_OK_OVERWRITE; break;
    case IDC_FC_STOP: bits |= FILECTL_STOP_ON_ERRORS; break;
    case IDC_FC_SKIP: bits &= static_cast<uint16_t>(~FILECTL_STOP_ON_ERRORS); break;
    default: break;
  }
  return bits;
}

// Each choice opens the next: Resolve can be clicked only with default names, and Overwrite only
// with Resolve. While the user is prompted for names, Notify shows as checked whatever its bit
// says.
void filectlShowChoices(Wnd dlg, uint16_t bits) {
  bool prompt = bits & FILECTL_PROMPT_NAME, notify = bits & FILECTL_NOTIFY_CONFLICT;
  check(dlg, IDC_FC_PROMPT, prompt);
  check(dlg, IDC_FC_DEFAULT_NAMES, !prompt);
  if (prompt) {
    check(dlg, IDC_FC_NOTIFY, true);
    check(dlg, IDC_FC_RESOLVE, false);
    check(dlg, IDC_FC_OVERWRITE, false);
    enable(dlg, IDC_FC_RESOLVE, false);
    enable(dlg, IDC_FC_OVERWRITE, false);
  } else if (notify) {
    check(dlg, IDC_FC_NOTIFY, true);
    check(dlg, IDC_FC_RESOLVE, false);
    enable(dlg, IDC_FC_RESOLVE, true);
    check(dlg, IDC_FC_OVERWRITE, false);
    enable(dlg, IDC_FC_OVERWRITE, false);
  } else {
    check(dlg, IDC_FC_NOTIFY, false);
    check(dlg, IDC_FC_RESOLVE, true);
    enable(dlg, IDC_FC_RESOLVE, true);
    enable(dlg, IDC_FC_OVERWRITE, true);
    check(dlg, IDC_FC_OVERWRITE, bits & FILECTL_OK_OVERWRITE);
  }
  bool stop = bits & FILECTL_STOP_ON_ERRORS;
  check(dlg, IDC_FC_STOP, stop);
  check(dlg, IDC_FC_SKIP, !stop);
}

LResult FILECTLDLG(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  switch (msg) {
    case WM_INITDIALOG:
      uiCenterDialog(dlg);
      g_working = shellState().fileControl;
      filectlShowChoices(dlg, g_working);
      setFocus(getDlgItem(dlg, IDOK));
      return 0;
    case WM_COMMAND: {
      int id = static_cast<int>(commandId(wParam));
      if (id == IDOK || id == IDCANCEL) {
        if (id == IDOK) shellState().fileControl = g_working;
        endDialog(dlg, 0);
        return 1;
      }
      // Relies on the ids of the dialog's choices lying between these two; filectlClick returns
      // the bits unchanged for an id it does not know.
      if (id >= IDC_FC_PROMPT && id <= IDC_FC_SKIP) {
        g_working = filectlClick(g_working, id);
        filectlShowChoices(dlg, g_working);
        return 1;
      }
      return 0;
    }
    default: return 0;
  }
}
