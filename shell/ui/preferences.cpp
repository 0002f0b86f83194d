/*
 * Moves the preference flags and the paths of the left and right panes between ShellState and the
 * settings file, with an IniSettings value as the go-between in both directions. Reading copies
 * the flags and then opens the saved folders level by level; writing gathers the flags and the
 * names along each pane's path. A null pane is passed over when reading and saved as an empty path
 * when writing.
 */
#include "shell/ui/preferences.h"

#include <cstring>

#include "shell/core/shell_state.h"
#include "shell/formats/format_table.h"
#include "shell/formats/settings_ini.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"

namespace {

// Walks the pane down the saved names while each level is there and is
// the one that was saved.
void restorePane(PaneLocation* pane, const IniPanePath& path) {
  if (!pane) return;
  iniRestorePath(path, [pane](const char* name) {
    PaneItem* child = paneFindChild(name, pane);
    if (!child) return false;
    // A level counts as restored only if the pane is exactly one deeper and ends in the saved
    // name: from depth 2, anything but depth 3 with that name returns false.
    int before = panePathDepth(pane);
    paneOpenChild(pane, child);
    return panePathDepth(pane) == before + 1 && std::strcmp(itemName(pane->last()), name) == 0;
  });
}

// A level keeps a pane item's name whole.
static_assert(INI_LEVEL_NAME_SIZE >= ITEM_NAME_SIZE);

void panePath(const PaneLocation* pane, IniPanePath* out) {
  *out = IniPanePath{};
  if (!pane) return;
  int depth = panePathDepth(pane);
  // depth is what panePathDepth reports, while count is the number of names stored, capped at
  // INI_MAX_DEPTH.
  out->depth = static_cast<uint16_t>(depth);
  int n = 0;
  for (auto* e = pane->path.first(); e && n < INI_MAX_DEPTH; e = e->next(), ++n) {
    const char* name = itemName(static_cast<const PaneItem*>(e));
    // At most INI_LEVEL_NAME_SIZE - 1 bytes are copied, so the zeroed struct supplies the
    // terminator.
    std::strncpy(out->level[n], name, INI_LEVEL_NAME_SIZE - 1);
  }
  out->count = static_cast<uint16_t>(n);
}

}  // namespace

void uiReadPreferences() {
  ShellState& s = shellState();
  IniSettings st;
  iniReadPreferences(s.settingsPath.c_str(), &st, fmtMacGroup(), fmtPcGroup());
  s.prefsSaved = st.prefs.prefsSaved;
  s.fileControl = st.prefs.fileControl;
  s.leftIsSource = st.prefs.leftIsSource;
  s.autoLaunchOn = st.prefs.autoLaunchOn;
  restorePane(shellUi().left, st.left);
  restorePane(shellUi().right, st.right);
}

void uiWritePreferences() {
  const ShellState& s = shellState();
  IniSettings st;
  st.prefs.prefsSaved = s.prefsSaved;
  st.prefs.fileControl = s.fileControl;
  st.prefs.leftIsSource = s.leftIsSource;
  st.prefs.autoLaunchOn = s.autoLaunchOn;
  panePath(shellUi().left, &st.left);
  panePath(shellUi().right, &st.right);
  iniWritePreferences(s.settingsPath.c_str(), st, fmtMacGroup(), fmtPcGroup());
}
