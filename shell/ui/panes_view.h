// The two panes as the main window shows them: lists filled and drawn,
// labels, the family choice, the Copy button's state, Change Direction,
// opening a directory from a list, typed letters, and the small window
// routines the dialogs share.
#pragma once
#include <cstdint>
#include <string>

#include "platform/user/owner_draw.h"
#include "platform/user/types.h"
#include "shell/ui/ids.h"

class PaneLocation;
class PaneItem;

// The side of a list or label id; the pane that plays it.
const PaneSideIds& paneSideOf(int controlId);
const PaneSideIds& paneSourceSide();
const PaneSideIds& paneDestSide();
PaneLocation* paneOfControl(int controlId);
// The ITEM_ON_MAC flag of the list's pane; 1 when the list is the
// destination pane's file list.
bool paneListOnMac(int listId);
bool paneListIsDest(int listId);

void paneFillLists(usr::Wnd wnd, PaneLocation* pane, int fileListId);
std::string freeSpaceText(int64_t bytes);
void familyComboUpdate(usr::Wnd combo, PaneLocation* pane);
void mainUpdateButtons(usr::Wnd wnd);
void mainOpenDirectory(usr::Wnd wnd, int dirListId);
void mainChangeDirection(usr::Wnd wnd, int copyId);
// The index to select for a typed character: the first entry whose name's
// first character (upper-cased) is not below it, else the last; -1 when
// there is none. When the selected entry at the caret begins with the
// character, the next one that does (after the last, the first again):
// typing a letter again steps through the names it begins.
int listFindFile(usr::Wnd list, unsigned c, int caret = -1);
int listFindDirectory(usr::Wnd list, unsigned c, int caret = -1);
// Whether the item is on one of the pane's lists (a list's entry may name
// an item the pane has replaced, until the list is filled again).
bool paneHolds(const PaneLocation* pane, const PaneItem* item);
// Keeps the marks of the source pane's files as the source file list's
// selection says.
void paneSyncMarks();

void drawFileEntry(const usr::DrawItemStruct* di);
void drawDirectoryEntry(const usr::DrawItemStruct* di);

// Centres a window over the main window.
void uiCenterDialog(usr::Wnd wnd);
// Shortens a path with "..." in place of leading directories until it fits
// the window's width; the shortest form is the text up to its first
// backslash followed by "...".
void uiShortenPath(std::string* text, usr::Wnd wnd);
// The text cut and ended with "..." until it is at most width pixels wide.
std::string uiFitText(usr::Dc dc, const std::string& text, int width);
// The same with the middle of the text given up, so that a name keeps its
// start and its end (its extension): "Quarterly r...1996.txt".
std::string uiFitTextMiddle(usr::Dc dc, const std::string& text, int width);
// A file name cut so in place to the width of the control that shows it.
void uiShortenName(std::string* text, usr::Wnd wnd);
