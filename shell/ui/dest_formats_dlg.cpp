/*
 * Runs the dialog that edits, for each destination group, which format is preferred in each slot,
 * along with the Copy As Is choice. Edits go straight into the live groups and copyMode, not into
 * a working copy. WM_INITDIALOG therefore saves both groups' slots and the copy mode first; OK
 * just forgets the dialog's state, and Cancel copies the saved values back. g_pref.shown ties the
 * combo boxes to a group: prefFillCombos sets it and onChange writes through it.
 */
#include "shell/ui/dest_formats_dlg.h"

#include <cstring>

#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/core/strings.h"
#include "shell/formats/format_groups.h"
#include "shell/formats/format_table.h"
#include "shell/ui/app.h"
#include "shell/ui/ids.h"
#include "shell/ui/panes_view.h"

using namespace usr;

namespace {

// The combo box of each preferred slot, in the slots' order (WP, SS, DB, GR).
constexpr int SLOT_COMBOS[FMT_SLOT_COUNT] = {IDC_PREF_WP, IDC_PREF_SS, IDC_PREF_DB, IDC_PREF_GR};

// While the dialog is open: the group shown and the Copy As Is choice it
// started with.
struct PrefDialog {
  FormatGroup* shown = nullptr;
  uint16_t savedCopyMode = 0;
};
PrefDialog g_pref;

// Gives an empty string when nothing is selected or the entry is longer than 255 characters, since
// buf holds 256 with the terminator.
std::string selectedText(Wnd dlg, int id) {
  Wnd combo = getDlgItem(dlg, id);
  LResult i = sendMessage(combo, CB_GETCURSEL);
  if (i < 0) return {};
  LResult n = sendMessage(combo, CB_GETLBTEXTLEN, static_cast<WParam>(i));
  if (n < 0 || n > 255) return {};
  char buf[256] = {};
  sendMessage(combo, CB_GETLBTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buf));
  return buf;
}

bool hasSelection(Wnd dlg, int id) { return sendDlgItemMessage(dlg, id, CB_GETCURSEL) >= 0; }

void onChange(Wnd dlg, int id) {
  if (!hasSelection(dlg, id)) return;
  std::string text = selectedText(dlg, id);
  ShellState& s = shellState();
  if (id == IDC_PREF_GROUP) {
    if (text == fmtPcGroup()->name)
      prefFillCombos(dlg, fmtPcGroup());
    else if (text == fmtMacGroup()->name)
      prefFillCombos(dlg, fmtMacGroup());
    return;
  }
  if (id == IDC_PREF_AS_IS) {
    uint16_t keep = s.copyMode & COPY_MODE_AS_IS;
    // The bits under COPY_MODE_AS_IS are carried over and one of the binary or text bits is added,
    // binary when the as-is entry's name is selected.
    s.copyMode = static_cast<uint16_t>(keep | (text == fmtAsIsEntry()->name ? COPY_AS_IS_BINARY : COPY_AS_IS_TEXT));
    return;
  }
  FormatGroup* g = g_pref.shown;
  if (!g) return;
  // The matching slot is cleared before the search, so a selected text that no fitting entry
  // carries leaves the group without a preference there.
  for (int slot = 0; slot < FMT_SLOT_COUNT; ++slot) {
    if (SLOT_COMBOS[slot] != id) continue;
    // Two kinds share names ("Comma Values (CSV)" is a spreadsheet and a
    // database format): the choice is the entry this combo box offered.
    g->preferred[slot] = nullptr;
    for (FormatEntry* e : *g)
      if (text == e->name && fmtFitsSlot(e, FMT_KIND_WP + slot)) {
        g->preferred[slot] = e;
        break;
      }
  }
}

// The live groups were edited in place, so the saved slots have to be copied back, and the copy
// mode restored before g_pref, which holds the old one, is cleared.
void restoreAndEnd(Wnd dlg) {
  prefCopyPreferred(fmtSavedMacSlots(), fmtMacGroup());
  prefCopyPreferred(fmtSavedPcSlots(), fmtPcGroup());
  shellState().copyMode = g_pref.savedCopyMode;
  g_pref = PrefDialog{};
  endDialog(dlg, 0);
}

}  // namespace

void prefCopyPreferred(const FormatGroup* from, FormatGroup* to) {
  if (!from || !to) return;
  for (int i = 0; i < FMT_SLOT_COUNT; ++i) to->preferred[i] = from->preferred[i];
}

void prefAddChoice(Wnd dlg, int comboId, const FormatEntry* entry, const FormatEntry* preferred) {
  if (!entry) return;
  LResult i = sendDlgItemMessage(dlg, comboId, CB_ADDSTRING, 0, reinterpret_cast<LParam>(entry->name));
  // Selects by the index CB_ADDSTRING returned, because a sorted combo box need not put the new
  // string last.
  if (i >= 0 && entry == preferred) sendDlgItemMessage(dlg, comboId, CB_SETCURSEL, static_cast<WParam>(i));
}

void prefFillCombos(Wnd dlg, FormatGroup* group) {
  // Choosing the group already shown rebuilds nothing and keeps the selections. It also means that
  // shown must be null when a dialog opens, or its new, empty boxes would stay empty.
  if (!group || group == g_pref.shown) return;
  g_pref.shown = group;
  for (int id : SLOT_COMBOS) {
    sendDlgItemMessage(dlg, id, CB_RESETCONTENT);
    sendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LParam>(strText(STR_NONE)));
    // The first line is the default selection; prefAddChoice moves it when the group has a
    // preferred entry for this slot.
    sendDlgItemMessage(dlg, id, CB_SETCURSEL, 0);
  }
  sendDlgItemMessage(dlg, IDC_PREF_AS_IS, CB_RESETCONTENT);
  for (FormatEntry* e : *group) {
    // An entry of kind FMT_KIND_OTHER is offered in every slot; the rest go only to the slot of
    // their kind, and not while flagged missing.
    if (e->kind == FMT_KIND_OTHER) {
      for (int slot = 0; slot < FMT_SLOT_COUNT; ++slot)
        prefAddChoice(dlg, SLOT_COMBOS[slot], e, group->preferred[slot]);
    } else if (int slot = fmtKindSlot(e->kind); slot >= 0 && !(e->flags & FMT_FLAG_MISSING)) {
      prefAddChoice(dlg, SLOT_COMBOS[slot], e, group->preferred[slot]);
    }
  }
  uint16_t mode = shellState().copyMode;
  prefAddChoice(dlg, IDC_PREF_AS_IS, fmtAsIsEntry(), (mode & COPY_AS_IS_BINARY) ? fmtAsIsEntry() : nullptr);
  prefAddChoice(dlg, IDC_PREF_AS_IS, fmtTextEntry(), (mode & COPY_AS_IS_TEXT) ? fmtTextEntry() : nullptr);
}

LResult FMTPREFDLG(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      uiCenterDialog(dlg);
      sendDlgItemMessage(dlg, IDC_PREF_TEXT, WM_SETFONT, shellUi().normalFont, 0);
      g_pref = PrefDialog{};
      g_pref.savedCopyMode = shellState().copyMode;
      prefCopyPreferred(fmtMacGroup(), fmtSavedMacSlots());
      prefCopyPreferred(fmtPcGroup(), fmtSavedPcSlots());
      sendDlgItemMessage(dlg, IDC_PREF_GROUP, CB_ADDSTRING, 0, reinterpret_cast<LParam>(fmtPcGroup()->name));
      sendDlgItemMessage(dlg, IDC_PREF_GROUP, CB_ADDSTRING, 0, reinterpret_cast<LParam>(fmtMacGroup()->name));
      FormatGroup* show = shellState().destGroup ? shellState().destGroup : fmtPcGroup();
      sendDlgItemMessage(dlg, IDC_PREF_GROUP, CB_SETCURSEL, show == fmtMacGroup() ? 1 : 0);
      prefFillCombos(dlg, show);
      setFocus(getDlgItem(dlg, IDOK));
      return 0;
    }
    case WM_COMMAND: {
      int id = static_cast<int>(commandId(wParam));
      if (id == IDOK) {
        g_pref = PrefDialog{};
        endDialog(dlg, 0);
        return 1;
      }
      if (id == IDCANCEL) {
        restoreAndEnd(dlg);
        return 1;
      }
      if (id >= IDC_PREF_GROUP && id <= IDC_PREF_AS_IS) {
        onChange(dlg, id);
        return 1;
      }
      return 0;
    }
    default: (void)lParam; return 0;
  }
}
