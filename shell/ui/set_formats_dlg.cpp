/*
 * Runs the modal dialog that settles which format the current file is read as and which it is
 * converted to. On opening it identifies the file, fills the source list from the marked entries,
 * and closes at once if a remembered destination already settles the pair. Otherwise a pick in one
 * list refilters the other and OK is enabled again or disabled. The choices live in ShellState
 * (sourceEntry, destEntry, conversionKind), where the queue finds them after a result of 0; any
 * other result cancels the run.
 */
#include "shell/ui/set_formats_dlg.h"

#include <cctype>
#include <cstring>
#include <string>

#include "shell/convert/temp_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/core/strings.h"
#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_table.h"
#include "shell/panes/pane_errors.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"
#include "shell/ui/disk_dlgs.h"
#include "shell/ui/dlg_items.h"
#include "shell/ui/main_paint.h"
#include "shell/ui/msgbox.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/queue.h"
#include "shell/ui/resources.h"

using namespace usr;

namespace {

// settledKinds: one bit per kind.
constexpr uint16_t settledBit(int kind) {
  // The bits are separate so that several kinds can be settled in one run: word processing and
  // spreadsheet together give 1 | 4 = 5. An unknown kind gives 0, which never tests as settled and
  // changes nothing when it is or-ed in.
  switch (kind) {
    case FMT_KIND_WP: return 1;
    case FMT_KIND_GR: return 2;
    case FMT_KIND_SS: return 4;
    case FMT_KIND_DB: return 8;
    default: return 0;
  }
}

// The "Update preferred result format" box, off at the start of each dialog.
bool& updatePreferred() {
  static bool on = false;
  return on;
}

// Sized to stand inside the main window, which fills the screen.
constexpr DialogItem SETXLATE_ITEMS[] = {
    ctext("Please select a Format for the result of the conversion", IDC_SX_TITLE, 8, 4, 260, 16, SS_NOPREFIX),
    ctext("", IDC_SX_COUNT, 8, 20, 260, 8),
    ltext("Source Format:", IDC_SX_LEFT_CAPTION, 8, 30, 120, 8),
    ltext("Destination Format:", IDC_SX_RIGHT_CAPTION, 148, 30, 120, 8),
    comboBox(IDC_SX_LEFT_FAMILY, 8, 40, 120, 40),
    comboBox(IDC_SX_RIGHT_FAMILY, 148, 40, 120, 40),
    listBox(IDC_SX_LEFT_LIST, 8, 56, 120, 110,
            LBS_SORT | LBS_OWNERDRAWVARIABLE | LBS_WANTKEYBOARDINPUT | LBS_DISABLENOSCROLL),
    control("", IDC_SX_ARROW, "button", BS_OWNERDRAW | WS_DISABLED, 130, 96, 16, 16),
    listBox(IDC_SX_RIGHT_LIST, 148, 56, 120, 110,
            LBS_SORT | LBS_OWNERDRAWVARIABLE | LBS_WANTKEYBOARDINPUT | LBS_DISABLENOSCROLL),
    checkBox("&Update preferred result format", IDC_SX_UPDATE_PREFERRED, 8, 172, 150, 10),
    pushButton("Clear &Selection", IDC_SX_CLEAR, 8, 190, 64, 14),
    defPushButton("&OK", IDOK, 148, 190, 56, 14),
    pushButton("&Cancel", IDCANCEL, 212, 190, 56, 14),
};
constexpr DialogTemplate SETXLATE{WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE,
                                  0,
                                  0,
                                  276,
                                  210,
                                  "Set Formats",
                                  nullptr,
                                  nullptr,
                                  "MS Sans Serif",
                                  8,
                                  SETXLATE_ITEMS};

// The dialog mirrors the main window, so the source may stand on either side. The four id helpers
// below all follow this one flag; going through them instead of naming a left or right control
// keeps both layouts working.
bool sourceOnLeft() { return shellState().leftIsSource; }
int sourceListId() { return sourceOnLeft() ? IDC_SX_LEFT_LIST : IDC_SX_RIGHT_LIST; }
int destListId() { return sourceOnLeft() ? IDC_SX_RIGHT_LIST : IDC_SX_LEFT_LIST; }
int destComboId() { return sourceOnLeft() ? IDC_SX_RIGHT_FAMILY : IDC_SX_LEFT_FAMILY; }
int sourceComboId() { return sourceOnLeft() ? IDC_SX_LEFT_FAMILY : IDC_SX_RIGHT_FAMILY; }

FormatEntry* itemEntry(Wnd list, int index) {
  // The item data is the entry's own pointer. LB_ERR has to be caught before the cast, or the
  // error value would be used as an address.
  LResult data = sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(index));
  return data == LB_ERR ? nullptr : reinterpret_cast<FormatEntry*>(data);
}

int itemCount(Wnd list) {
  LResult n = sendMessage(list, LB_GETCOUNT);
  // An error answer counts as an empty list, so loops over the items do not run.
  return n < 0 ? 0 : static_cast<int>(n);
}

FormatEntry* selectedEntry(Wnd list) {
  LResult i = sendMessage(list, LB_GETCURSEL);
  return i < 0 ? nullptr : itemEntry(list, static_cast<int>(i));
}

// Selects the listed entry named like *choice and makes it the choice (the
// destination groups hold entries of the same name apart); a choice the
// list does not hold is dropped, so what shows is what is chosen.
void selectChoice(Wnd list, FormatEntry** choice) {
  int found = -1;
  if (*choice) {
    for (int i = 0, n = itemCount(list); i < n && found < 0; ++i) {
      FormatEntry* e = itemEntry(list, i);
      if (e && fmtCompareName(e, (*choice)->name) == 0) {
        found = i;
        *choice = e;
      }
    }
    if (found < 0) *choice = nullptr;
  }
  // An index of -1 clears the list's selection. The cast through intptr_t keeps the sign when the
  // value is widened to WParam.
  sendMessage(list, LB_SETCURSEL, static_cast<WParam>(static_cast<intptr_t>(found)));
  // With nothing chosen the keys start at the top (the caret followed the
  // entry first added through the sorting), where an arrow chooses.
  if (found < 0 && itemCount(list) > 0) sendMessage(list, LB_SETCARETINDEX, 0);
}

bool destOnMac() {
  const PaneLocation* d = shellState().destLocation;
  return d && d->onMac();
}

// The shown family combo box puts its choice into the main window's, whose
// button update makes that family the destination group.
void familyChanged(Wnd dlg, int comboId) {
  LResult sel = sendDlgItemMessage(dlg, comboId, CB_GETCURSEL);
  sendDlgItemMessage(shellUi().main, comboId, CB_SETCURSEL, static_cast<WParam>(static_cast<intptr_t>(sel)));
  // This has to come before the refill: xlateFillDestList walks destGroup, which would still be
  // the old family's group.
  mainUpdateButtons(shellUi().main);
  xlateFillDestList(dlg, destListId(), shellState().sourceEntry);
  xlateCheckPair(dlg);
}

void placeArrow(Wnd dlg) {
  Wnd arrow = getDlgItem(dlg, IDC_SX_ARROW);
  Rect client, r;
  getClientRect(dlg, &client);
  getWindowRect(arrow, &r);
  Rect window;
  getWindowRect(dlg, &window);
  int x = (client.width() - r.width()) / 2;
  constexpr int ARROW_AT = 10, ARROW_PER = 23;  // of the dialog's height
  // Multiplying before dividing keeps the precision. With a window 460 high and an arrow 32 high,
  // 460 * 10 / 23 = 200, less 16 puts the top at 184. A negative result is held at 0 below.
  int y = window.height() * ARROW_AT / ARROW_PER - r.height() / 2;
  moveWindow(arrow, x, y < 0 ? 0 : y, r.width(), r.height(), true);
}

void fillCombos(Wnd dlg) {
  for (int id : {IDC_SX_LEFT_FAMILY, IDC_SX_RIGHT_FAMILY}) {
    sendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LParam>(strText(STR_FAMILY_PC)));
    sendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LParam>(strText(STR_FAMILY_MAC)));
  }
  // The source's family is not chosen here, so its combo box is hidden and just the destination's
  // remains.
  showWindow(getDlgItem(dlg, sourceComboId()), SW_HIDE);
  // The choice is copied by index, here and back again in familyChanged, so both windows must list
  // the families in the same order.
  LResult sel = sendDlgItemMessage(shellUi().main, destComboId(), CB_GETCURSEL);
  sendDlgItemMessage(dlg, destComboId(), CB_SETCURSEL, static_cast<WParam>(static_cast<intptr_t>(sel)));
}

void showFileLines(Wnd dlg) {
  ShellState& s = shellState();
  std::string name = s.currentFile ? s.currentFile->name : "";
  setDlgItemText(dlg, IDC_SX_TITLE, (std::string(strText(STR_SELECT_DEST_FORMAT)) + name).c_str());
  setDlgItemText(dlg, IDC_SX_LEFT_CAPTION, strText(sourceOnLeft() ? STR_SOURCE_FORMAT_LABEL : STR_DEST_FORMAT_LABEL));
  setDlgItemText(dlg, IDC_SX_RIGHT_CAPTION, strText(sourceOnLeft() ? STR_DEST_FORMAT_LABEL : STR_SOURCE_FORMAT_LABEL));
  if (s.selectedCount > 1) {
    // The current file is still selected while its dialog is open, hence the + 1. With 5 files in
    // the run and 3 still selected, this is file 5 - 3 + 1 = 3 of 5.
    int still = static_cast<int>(sendDlgItemMessage(shellUi().main, paneSourceSide().fileList, LB_GETSELCOUNT));
    std::string count = std::string(strText(STR_CONVERSION_COUNT)) + std::to_string(s.selectedCount - still + 1) +
                        strText(STR_COUNT_OF) + std::to_string(s.selectedCount);
    setDlgItemText(dlg, IDC_SX_COUNT, count.c_str());
    // settleFromSlots reads this flag, so these lines must be written before it is called.
    s.multiFileRun = true;
  }
}

// The preferred destination of the source's kind, or the one chosen last
// in this run: true when that settles the pair without showing the dialog.
bool settleFromSlots() {
  ShellState& s = shellState();
  const FormatEntry* source = s.sourceEntry;
  // A null source, or a kind without a slot, gives a negative index: nothing can be remembered for
  // it and the dialog is shown.
  int slot = source ? fmtKindSlot(source->kind) : -1;
  if (slot < 0 || !s.destGroup) return false;
  FormatEntry* preferred = s.destGroup->preferred[slot];
  FormatEntry* last = s.destGroup->lastChosen[slot];
  bool changeRequested = s.queueChoice & QCHOICE_CHANGE_FORMAT;
  if (preferred && xlatePairHasPath(source, preferred)) {
    s.destEntry = preferred;
    // When another format was asked for, the preferred one is merely preselected and the dialog
    // still opens.
    if (changeRequested) return false;
    s.conversionKind = convPathFindKind(source, preferred);
    return true;
  }
  if (last && xlatePairHasPath(source, last)) {
    s.destEntry = last;
    if (s.multiFileRun && !changeRequested) {
      uint16_t bit = settledBit(source->kind);
      // In a run of several files the first of a kind shows the dialog with the last choice
      // preselected, and sets the bit. For two word processing files settledKinds goes from 0 to 1
      // at the first, and the second finds 1 & 1 set and takes the last choice without asking.
      if (s.settledKinds & bit) {
        s.conversionKind = convPathFindKind(source, last);
        return true;
      }
      s.settledKinds |= bit;
    }
  }
  return false;
}

void initDialog(Wnd dlg) {
  ShellState& s = shellState();
  fillCombos(dlg);
  uiCenterDialog(dlg);
  placeArrow(dlg);
  s.conversionKind = 0;
  updatePreferred() = false;
  // Both choices are cleared before the lists are filled, so the previous file's formats cannot
  // carry over to this one.
  s.sourceEntry = nullptr;
  s.destEntry = nullptr;
  showFileLines(dlg);
  if (uiIdentifyCurrentFile() == -1) {
    queueReportUnreadableSource();
    // The queue takes -1 as a cancel, so the run stops after the report.
    endDialog(dlg, -1);
    return;
  }
  // This must precede settleFromSlots, which needs a source: when a single entry is marked,
  // filling the list chooses it.
  xlateFillSourceList(dlg, sourceListId(), nullptr);
  if (settleFromSlots()) {
    endDialog(dlg, 0);
    return;
  }
  xlateFillDestList(dlg, destListId(), s.sourceEntry);
  // The request is used up once the dialog is going to be shown; left set, it would force the
  // dialog open for the next file too.
  s.queueChoice &= static_cast<uint16_t>(~QCHOICE_CHANGE_FORMAT);
  xlateCheckPair(dlg);
  // The focus is set by hand, which is why WM_INITDIALOG answers 0: a nonzero answer would let the
  // dialog manager move it to the first control.
  setFocus(getDlgItem(dlg, destListId()));
}

void onOk(Wnd dlg) {
  ShellState& s = shellState();
  Wnd ok = getDlgItem(dlg, IDOK);
  // The button's state carries the verdict of xlateCheckPair, so an IDOK command that arrives
  // while it is disabled is ignored.
  if (ok && !isWindowEnabled(ok)) return;
  uint16_t kind = convPathFindKind(s.sourceEntry, s.destEntry);
  if (kind == 0) {
    // A pair that no conversion joins is never run.
    messageBeep(0);
    xlateCheckPair(dlg);
    return;
  }
  s.conversionKind = kind;
  xlateUpdatePreferred();
  endDialog(dlg, 0);
}

void onCancel(Wnd dlg) {
  ShellState& s = shellState();
  // The temporary file and the staged mark go together: clearing one without the other would leave
  // the mark pointing at a removed file, or the file behind.
  if (s.currentFile && s.currentFile->staged == 1) {
    tempRemove(TEMP_QX2);
    s.currentFile->staged = 0;
  }
  endDialog(dlg, -1);
}

void onSourceSelected(Wnd dlg) {
  ShellState& s = shellState();
  s.sourceEntry = selectedEntry(getDlgItem(dlg, sourceListId()));
  // The destinations are refiltered for the new source. A destination it cannot reach leaves the
  // list, and selectChoice then drops it as the choice.
  xlateFillDestList(dlg, destListId(), s.sourceEntry);
  xlateCheckPair(dlg);
}

void onDestSelected(Wnd dlg) {
  ShellState& s = shellState();
  s.destEntry = selectedEntry(getDlgItem(dlg, destListId()));
  // The source list is narrowed to what can reach the chosen destination, and a sole survivor
  // becomes the source. With one entry listed there is nothing to narrow, so the list stays as it
  // is until Clear Selection refills it unfiltered.
  if (itemCount(getDlgItem(dlg, sourceListId())) > 1) xlateFillSourceList(dlg, sourceListId(), s.destEntry);
  xlateCheckPair(dlg);
}

void onClear(Wnd dlg) {
  ShellState& s = shellState();
  s.sourceEntry = nullptr;
  s.destEntry = nullptr;
  xlateFillSourceList(dlg, sourceListId(), nullptr);
  // The source is passed as it stands now, not as null: if a single entry is marked, the fill
  // above has just chosen it again.
  xlateFillDestList(dlg, destListId(), s.sourceEntry);
  xlateCheckPair(dlg);
}

void onCommand(Wnd dlg, unsigned id, unsigned code) {
  // The list and combo ids depend on which side is the source, so they are compared at run time
  // and cannot be case labels.
  if (id == static_cast<unsigned>(sourceListId())) {
    if (code == LBN_SELCHANGE) onSourceSelected(dlg);
    return;
  }
  if (id == static_cast<unsigned>(destListId())) {
    if (code == LBN_SELCHANGE) {
      onDestSelected(dlg);
    } else if (code == LBN_DBLCLK) {
      Wnd ok = getDlgItem(dlg, IDOK);
      if (ok && isWindowEnabled(ok)) onOk(dlg);
    }
    return;
  }
  if (id == static_cast<unsigned>(destComboId())) {
    if (code == CBN_SELCHANGE) familyChanged(dlg, destComboId());
    return;
  }
  // What remains are buttons. Enter and Escape arrive as IDOK and IDCANCEL with the same code as a
  // click, so they pass this test too.
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_SX_UPDATE_PREFERRED:
      // The flag is the real state and the box is drawn from it; xlateUpdatePreferred reads the
      // flag, not the control.
      updatePreferred() = !updatePreferred();
      checkDlgButton(dlg, IDC_SX_UPDATE_PREFERRED, updatePreferred() ? BST_CHECKED : BST_UNCHECKED);
      break;
    case IDC_SX_CLEAR: onClear(dlg); break;
    case IDOK: onOk(dlg); break;
    case IDCANCEL: onCancel(dlg); break;
    default: break;
  }
}

int lineHeight(Wnd wnd) {
  Dc dc = getDC(wnd);
  TextMetrics tm;
  getTextMetrics(dc, &tm);
  releaseDC(wnd, dc);
  return tm.height + tm.externalLeading;
}

void xlateMeasureItem(Wnd dlg, MeasureItemStruct* mi) {
  Rect r;
  // The control id in the message picks the list, so one routine measures items for both sides.
  getClientRect(getDlgItem(dlg, static_cast<int>(mi->ctlId)), &r);
  mi->itemHeight = static_cast<unsigned>(lineHeight(dlg));
  mi->itemWidth = static_cast<unsigned>(r.width());
}

void xlateDrawItem(const DrawItemStruct* di) {
  const auto* e = reinterpret_cast<const FormatEntry*>(di->itemData);
  bool selected = di->itemState & ODS_SELECTED;
  fillRect(di->hdc, &di->rcItem, getSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An empty list can still ask for drawing, with a negative item number. The background is
  // painted, but there is no entry to read.
  if (!e || di->itemId < 0) return;
  std::string text = uiFitText(di->hdc, e->name, di->rcItem.width() + 4);
  setBkMode(di->hdc, TRANSPARENT);
  setTextColor(di->hdc, getSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  textOut(di->hdc, di->rcItem.left + 2, di->rcItem.top, text.c_str());
  if (di->itemState & ODS_FOCUS) drawFocusRect(di->hdc, &di->rcItem);
}

void drawArrow(const DrawItemStruct* di) {
  // The arrow points from source to destination, so it points right when the source is on the
  // left.
  bool right = sourceOnLeft();
  Bitmap picture = uiPicture(right ? PIC_GRARR : PIC_GLARR);
  Bitmap mask = uiPicture(right ? PIC_GRARRM : PIC_GLARRM);
  fillRect(di->hdc, &di->rcItem, getSysColorBrush(COLOR_WINDOW));
  BitmapInfo bi;
  if (getBitmapInfo(picture, &bi)) uiDrawMasked(di->hdc, picture, mask, (di->rcItem.width() - bi.width) / 2, 0);
}

LResult onCharToItem(WParam wParam, LParam lParam) {
  int c = static_cast<int>(wParam & 0xFF);
  // The answers follow the list box protocol: -1 leaves the key to the list, -2 means it is dealt
  // with and nothing moves, and 0 or more is the item to go to.
  if (!std::isalnum(c)) return -1;
  Wnd list = static_cast<Wnd>(loWord(static_cast<uintptr_t>(lParam)));
  int index = xlateJumpToChar(list, c);
  // xlateJumpToChar gives a negative index for an empty list alone.
  if (index < 0) return -2;
  // The list moves its selection there and says so: what shows selected is
  // what is chosen.
  sendMessage(list, LB_SETTOPINDEX, static_cast<WParam>(index));
  return index;
}

}  // namespace

int xlatePairHasPath(const FormatEntry* source, const FormatEntry* dest) {
  if (!dest) return 0;
  // Without a source, a destination qualifies if at least one marked source entry can reach it.
  // This is what fills the destination list before a source is chosen.
  if (source) return convPathFindKind(source, dest) != 0;
  for (const FormatEntry* e : *fmtSourceGroup())
    if (e->mark() && convPathFindKind(e, dest) != 0) return 1;
  return 0;
}

void xlateFillSourceList(Wnd dlg, int listId, const FormatEntry* filter) {
  ShellState& s = shellState();
  Wnd list = getDlgItem(dlg, listId);
  sendMessage(list, LB_RESETCONTENT);
  FormatEntry* only = nullptr;
  int added = 0;
  for (FormatEntry* e : *fmtSourceGroup()) {
    if (!e->mark() || (filter && convPathFindKind(e, filter) == 0)) continue;
    // The owner-drawn list keeps this pointer as the item's data, not a string. Sorting therefore
    // comes back to the dialog as WM_COMPAREITEM.
    sendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(e));
    only = e;
    ++added;
  }
  // The variable holds the last entry added, so it is meaningful just when the count is 1. With
  // several entries the earlier choice stands if it is still listed; with none, selectChoice
  // clears it.
  if (added == 1) s.sourceEntry = only;
  selectChoice(list, &s.sourceEntry);
}

void xlateFillDestList(Wnd dlg, int listId, const FormatEntry* source) {
  ShellState& s = shellState();
  Wnd list = getDlgItem(dlg, listId);
  // Drawing is held back while the list is rebuilt. It must be switched on again at the end and
  // the list invalidated, or the old contents would stay on screen.
  sendMessage(list, WM_SETREDRAW, 0);
  sendMessage(list, LB_RESETCONTENT);
  FormatEntry* only = nullptr;
  int added = 0;
  if (s.destGroup) {
    for (FormatEntry* e : *s.destGroup) {
      if (e->id == FMT_ID_LOTUS_WK3 && destOnMac()) continue;  // no Macintosh program reads it
      if (!xlatePairHasPath(source, e)) continue;
      sendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(e));
      only = e;
      ++added;
    }
  }
  if (added == 1) s.destEntry = only;
  // A destination preselected by settleFromSlots survives here if the list holds it. Without a
  // destination group the list is empty and the choice becomes null.
  selectChoice(list, &s.destEntry);
  sendMessage(list, WM_SETREDRAW, 1);
  invalidateRect(list, nullptr, true);
}

void xlateCheckPair(Wnd dlg) {
  const ShellState& s = shellState();
  // A format cannot be converted to itself, with one exception: as-is to as-is, which is a plain
  // copy. Even then a conversion path must exist for OK to be enabled.
  bool ok = s.sourceEntry && s.destEntry &&
            (s.sourceEntry->id != s.destEntry->id ||
             (s.sourceEntry->id == FMT_ID_AS_IS && s.destEntry->id == FMT_ID_AS_IS)) &&
            convPathFindKind(s.sourceEntry, s.destEntry) != 0;
  enableWindow(getDlgItem(dlg, IDOK), ok);
}

void xlateUpdatePreferred() {
  ShellState& s = shellState();
  if (!s.destEntry || !s.destGroup) return;
  int slot = fmtKindSlot(s.destEntry->kind);
  if (slot < 0) return;
  // The last choice is remembered on every OK, while the preferred one changes just when the box
  // is ticked. A kind without a slot has already returned and is not remembered.
  s.destGroup->lastChosen[slot] = s.destEntry;
  if (updatePreferred()) s.destGroup->preferred[slot] = s.destEntry;
  // The user has now answered for this kind, so settleFromSlots can reuse the choice for later
  // files of the run.
  if (s.multiFileRun) s.settledKinds |= settledBit(s.destEntry->kind);
}

int fmtCompareName(const FormatEntry* e, const char* text) {
  // Null counts as an empty text, and the result is brought to -1, 0 or 1. The comparison is by
  // byte, so capitals sort before small letters.
  int c = std::strcmp(e ? e->name : "", text ? text : "");
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int xlateCompareItems(const FormatEntry* a, const FormatEntry* b) { return fmtCompareName(a, b ? b->name : ""); }

int xlateJumpToChar(Wnd list, int c) {
  auto upper = [](int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; };
  int n = itemCount(list);
  // The search finds the first entry whose initial is at or after the typed letter, ignoring case.
  // In a list of Alpha, Delta and Mike, typing c stops at Delta (index 1), and z passes them all
  // and gives the last, index 2. An empty list gives -1.
  signed char typed = static_cast<signed char>(upper(c));
  for (int i = 0; i < n; ++i) {
    const FormatEntry* e = itemEntry(list, i);
    if (e && static_cast<signed char>(upper(static_cast<unsigned char>(e->name[0]))) >= typed) return i;
  }
  return n - 1;
}

LResult SETXLATEDLG(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_INITDIALOG: initDialog(dlg); return 0;
    case WM_COMMAND: onCommand(dlg, commandId(wParam), commandCode(lParam)); return 1;
    case WM_MEASUREITEM: xlateMeasureItem(dlg, reinterpret_cast<MeasureItemStruct*>(lParam)); return 1;
    case WM_COMPAREITEM: {
      const auto* ci = reinterpret_cast<const CompareItemStruct*>(lParam);
      return xlateCompareItems(reinterpret_cast<const FormatEntry*>(ci->itemData1),
                               reinterpret_cast<const FormatEntry*>(ci->itemData2));
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DrawItemStruct*>(lParam);
      // The arrow button and both lists are owner-drawn and share this message. The arrow's item
      // data is not a format entry, so it must be told apart by its id.
      if (di->ctlId == IDC_SX_ARROW)
        drawArrow(di);
      else
        xlateDrawItem(di);
      return 1;
    }
    case WM_CHARTOITEM: return onCharToItem(wParam, lParam);
    // An answer of -1 leaves arrow keys and the like to the list's own handling.
    case WM_VKEYTOITEM: return -1;
    default: return 0;
  }
}

// The name must match the one in setFormatsRun, and registration has to come first, since the
// dialog is found by it.
void setFormatsRegister() { registerDialog("SetXlate", SETXLATE); }

int setFormatsRun(Wnd main) { return static_cast<int>(dialogBox("SetXlate", main, SETXLATEDLG)); }
