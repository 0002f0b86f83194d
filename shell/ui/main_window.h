// The main window's procedure: the modeless dialog KvwMain of class
// kvwWClass. Commands, keys in the lists, painting, owner-drawn controls,
// the queue's steps and shut-down.
#pragma once
#include "platform/user/types.h"

usr::LResult MAINWNDPROC(usr::Wnd wnd, unsigned msg, usr::WParam wParam, usr::LParam lParam);

// The answer to a key (WM_VKEYTOITEM) or a character (WM_CHARTOITEM) in
// one of the four pane lists: -2 handled, -1 the list's default.
usr::LResult mainListKey(usr::Wnd wnd, unsigned msg, unsigned key, usr::Wnd list, int caret = -1);
