// Accelerator tables.
#include <vector>

#include "platform/user/internal.h"
#include "platform/user/resource_store.h"

namespace usr {
using namespace detail;

Accel loadAccelerators(ResName name) {
  const std::vector<AccelResource>* r = findAccelResource(name);
  if (!r || !started()) return 0;
  UserState& s = st();
  Accel h = freeHandle(&s.nextAccel, FIRST_HANDLE, s.accels);
  if (h) s.accels[h] = *r;
  return h;
}

bool translateAccelerator(Wnd wnd, Accel table, const Msg* msg) {
  UserState& s = st();
  auto it = s.accels.find(table);
  Window* w = win(wnd);
  if (it == s.accels.end() || !w || !msg) return false;
  if (!enabledChain(topLevelOf(w))) return false;
  bool keyMsg = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyMsg && !charMsg) return false;
  bool alt = (msg->lParam & KF_ALTDOWN) != 0;
  bool shift = s.mods & MOD_SHIFT, ctrl = s.mods & MOD_CONTROL;
  for (const AccelResource& a : it->second) {
    if (a.flags & FVIRTKEY) {
      if (!keyMsg || a.key != msg->wParam) continue;
      if (bool(a.flags & FSHIFT) != shift || bool(a.flags & FCONTROL) != ctrl || bool(a.flags & FALT) != alt) continue;
    } else {
      if (!charMsg || a.key != charOf(msg->wParam) || bool(a.flags & FALT) != alt) continue;
    }
    // A greyed menu item's command does not go.
    if (w->menu) {
      int state = getMenuState(w->menu, a.cmd, MF_BYCOMMAND);
      if (state >= 0 && (state & (MF_GRAYED | MF_DISABLED))) return true;
    }
    if (s.menu.active) menuClose();
    sendMessage(wnd, WM_COMMAND, a.cmd, makeLParam(0, CMD_FROM_ACCELERATOR));
    return true;
  }
  return false;
}

}  // namespace usr
