// What owner-drawn controls hand their parent.
#pragma once
#include "platform/user/types.h"

namespace usr {

inline constexpr unsigned ODT_MENU = 1;
inline constexpr unsigned ODT_LISTBOX = 2;
inline constexpr unsigned ODT_COMBOBOX = 3;
inline constexpr unsigned ODT_BUTTON = 4;
inline constexpr unsigned ODA_DRAWENTIRE = 0x0001;
inline constexpr unsigned ODA_SELECT = 0x0002;
inline constexpr unsigned ODA_FOCUS = 0x0004;
inline constexpr unsigned ODS_SELECTED = 0x0001;
inline constexpr unsigned ODS_GRAYED = 0x0002;
inline constexpr unsigned ODS_DISABLED = 0x0004;
inline constexpr unsigned ODS_CHECKED = 0x0008;
inline constexpr unsigned ODS_FOCUS = 0x0010;

struct DrawItemStruct {
  unsigned ctlType = 0;
  unsigned ctlId = 0;
  int itemId = -1;          // the list index; -1 for an empty list's focus
  unsigned itemAction = 0;  // ODA_
  unsigned itemState = 0;   // ODS_
  Wnd hwndItem = 0;
  Dc hdc = 0;
  Rect rcItem;  // pixels of the control's client area
  LParam itemData = 0;
};

struct MeasureItemStruct {
  unsigned ctlType = 0;
  unsigned ctlId = 0;
  int itemId = 0;
  unsigned itemWidth = 0;
  unsigned itemHeight = 0;  // pixels; rounded to whole cells
  LParam itemData = 0;
};

struct CompareItemStruct {
  unsigned ctlType = 0;
  unsigned ctlId = 0;
  Wnd hwndItem = 0;
  int itemId1 = -1;
  LParam itemData1 = 0;
  int itemId2 = -1;
  LParam itemData2 = 0;
};

struct DeleteItemStruct {
  unsigned ctlType = 0;
  unsigned ctlId = 0;
  int itemId = 0;
  Wnd hwndItem = 0;
  LParam itemData = 0;
};

}  // namespace usr
