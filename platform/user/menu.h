// Menus (a menu bar of pop-ups) and accelerator tables.
#pragma once
#include <cstddef>

#include "platform/user/resources.h"
#include "platform/user/types.h"

namespace usr {

Menu loadMenu(ResName name);  // 0 when not registered
Menu createMenu();            // an empty bar
Menu createPopupMenu();
// With MF_POPUP, idOrPopup is the pop-up's Menu.
bool appendMenu(Menu menu, unsigned flags, unsigned idOrPopup, const char* text);
bool destroyMenu(Menu menu);
Menu getMenu(Wnd wnd);
bool setMenu(Wnd wnd, Menu menu);
void drawMenuBar(Wnd wnd);
Menu getSubMenu(Menu menu, int position);
int getMenuItemCount(Menu menu);
// item is a command id (MF_BYCOMMAND, searching the pop-ups) or a position
// (MF_BYPOSITION). Answer the previous state, or -1 when there is no such item.
int checkMenuItem(Menu menu, unsigned item, unsigned flags);
int enableMenuItem(Menu menu, unsigned item, unsigned flags);
int getMenuState(Menu menu, unsigned item, unsigned flags);
int getMenuString(Menu menu, unsigned item, char* buf, size_t size, unsigned flags);
// Whether the menu bar or a pop-up of it is open (keys go to the menu then).
bool menuIsActive();

Accel loadAccelerators(ResName name);  // 0 when not registered
// A key message matching the table sends WM_COMMAND to wnd (notification
// CMD_FROM_ACCELERATOR) and answers true, unless the command is a greyed or
// disabled item of wnd's menu.
bool translateAccelerator(Wnd wnd, Accel table, const Msg* msg);

}  // namespace usr
