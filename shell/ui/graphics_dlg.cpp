/*
 * Lets the user include or skip embedded graphics through two buttons that mirror one flag, one
 * always the opposite of the other. g_working is loaded from fileControl when the dialog opens,
 * changed by choose, and copied back on OK alone; Cancel leaves fileControl as it was.
 */
#include "shell/ui/graphics_dlg.h"

#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/settings_ini.h"
#include "shell/ui/ids.h"
#include "shell/ui/panes_view.h"

using namespace usr;

namespace {

// The working copy of fileControl while the dialog is open.
uint16_t g_working = 0;

void showChoice(Wnd dlg) {
  bool include = g_working & FILECTL_EMBEDDED_GRAPHICS;
  checkDlgButton(dlg, IDC_GR_INCLUDE, include ? BST_CHECKED : BST_UNCHECKED);
  checkDlgButton(dlg, IDC_GR_SKIP, include ? BST_UNCHECKED : BST_CHECKED);
}

// Choosing the other button takes effect in the session key at once.
void choose(Wnd dlg, bool include) {
  // A click on the button already chosen returns early, so the settings file is written only on a
  // real change. That write does not wait for OK.
  if (include == static_cast<bool>(g_working & FILECTL_EMBEDDED_GRAPHICS)) return;
  if (include)
    g_working |= FILECTL_EMBEDDED_GRAPHICS;
  else
    g_working &= static_cast<uint16_t>(~FILECTL_EMBEDDED_GRAPHICS);
  iniWriteGraphics(shellState().settingsPath.c_str(), include ? 1 : 0);
  showChoice(dlg);
}

}  // namespace

LResult GROPTIONSDLG(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  switch (msg) {
    case WM_INITDIALOG:
      uiCenterDialog(dlg);
      g_working = shellState().fileControl;
      showChoice(dlg);
      setFocus(getDlgItem(dlg, IDOK));
      return 0;
    case WM_COMMAND:
      switch (commandId(wParam)) {
        case IDOK:
          shellState().fileControl = g_working;
          endDialog(dlg, 0);
          return 1;
        case IDCANCEL: endDialog(dlg, 0); return 1;
        case IDC_GR_INCLUDE: choose(dlg, true); return 1;
        case IDC_GR_SKIP: choose(dlg, false); return 1;
        default: return 0;
      }
    default: return 0;
  }
}
