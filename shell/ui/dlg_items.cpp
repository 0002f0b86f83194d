/*
 * Sets a control's enabled and checked state together: the check and uncheck calls enable the
 * control first, and a control the dialog lacks is passed over when enabling or disabling.
 */
#include "shell/ui/dlg_items.h"

void dlgEnableItem(usr::Wnd dlg, int id) {
  usr::Wnd w = usr::getDlgItem(dlg, id);
  if (w && !usr::isWindowEnabled(w)) usr::enableWindow(w, true);
}

void dlgCheckItem(usr::Wnd dlg, int id) {
  dlgEnableItem(dlg, id);
  if (usr::isDlgButtonChecked(dlg, id) != usr::BST_CHECKED) usr::checkDlgButton(dlg, id, usr::BST_CHECKED);
}

void dlgUncheckItem(usr::Wnd dlg, int id) {
  dlgEnableItem(dlg, id);
  if (usr::isDlgButtonChecked(dlg, id) != usr::BST_UNCHECKED) usr::checkDlgButton(dlg, id, usr::BST_UNCHECKED);
}

void dlgDisableItem(usr::Wnd dlg, int id) {
  // The check is cleared first, so the disabled box is not left ticked.
  if (usr::isDlgButtonChecked(dlg, id) != usr::BST_UNCHECKED) usr::checkDlgButton(dlg, id, usr::BST_UNCHECKED);
  usr::Wnd w = usr::getDlgItem(dlg, id);
  if (w && usr::isWindowEnabled(w)) usr::enableWindow(w, false);
}
