/*
 * Gives the windowing layer the tables it looks up by name or id, and holds the bitmap handles
 * that drawing code fetches by Picture index. Registration has to come before a window or dialog
 * needs the tables, and loading before the pictures are drawn. The handles sit in one static array
 * that is zero before loading and zero again after freeing, so uiPicture answers 0 at both ends of
 * the run.
 */
#include "shell/ui/resources.h"

#include <vector>

#include "platform/user/user.h"
#include "shell/core/strings.h"
#include "shell/ui/ids.h"
#include "shell/ui/templates.h"

using namespace usr;

namespace {

constexpr MenuItemResource FILE_ITEMS[] = {{CMD_DELETE, "&Delete ..."}, MENU_SEPARATOR, {CMD_EXIT, "E&xit"}};
constexpr MenuItemResource DISK_ITEMS[] = {{CMD_FORMAT_MAC, "&Format Mac Disk ..."}};
constexpr MenuItemResource PREFERENCES_ITEMS[] = {
    {CMD_AUTO_LAUNCH, "&Auto Launch"},
    {CMD_GRAPHICS, "&Graphics ..."},
    MENU_SEPARATOR,
    {CMD_FILE_CONTROL, "&File Naming && Controls ..."},
    {CMD_DEST_FORMATS, "&Destination Formats ..."},
    MENU_SEPARATOR,
    {CMD_SAVE_PREFS, "&Save Preferences"},
    {CMD_CLEAR_PREFS, "&Clear Preferences"},
};
constexpr MenuItemResource LOG_ITEMS[] = {{CMD_VIEW_LOG, "&View Log ..."}, {CMD_CLEAR_LOG, "&Clear Log"}};
constexpr MenuItemResource HELP_ITEMS[] = {{CMD_HELP, "&Topics"}, MENU_SEPARATOR, {CMD_ABOUT, "&About Kalvex ..."}};
constexpr MenuPopupResource MENU[] = {
    {"&File", FILE_ITEMS}, {" Dis&k", DISK_ITEMS}, {"&Preferences", PREFERENCES_ITEMS},
    {"&Log", LOG_ITEMS},   {"&Help", HELP_ITEMS},
};

// Alt and a letter in either case, Delete, F1 and Tab.
constexpr unsigned ALT = FVIRTKEY | FALT;
constexpr unsigned ALT_SHIFT = FVIRTKEY | FALT | FSHIFT;
// A virtual-key entry matches one exact Shift state, so each letter has a second row with FSHIFT.
// Without it Alt+Shift+C would not copy.
constexpr AccelResource ACCELERATORS[] = {
    {ALT, 'A', IDC_MODE_AS_IS},
    {ALT_SHIFT, 'A', IDC_MODE_AS_IS},
    {ALT, 'C', IDC_COPY},
    {ALT_SHIFT, 'C', IDC_COPY},
    {ALT, 'D', IDC_DIRECTION},
    {ALT_SHIFT, 'D', IDC_DIRECTION},
    {ALT, 'S', CMD_SELECT_ALL},
    {ALT_SHIFT, 'S', CMD_SELECT_ALL},
    {ALT, 'V', IDC_MODE_CONVERT},
    {ALT_SHIFT, 'V', IDC_MODE_CONVERT},
    {ALT, 'Y', CMD_CREATE_DIR},
    {ALT_SHIFT, 'Y', CMD_CREATE_DIR},
    {FVIRTKEY, VK_DELETE, CMD_DELETE},
    {FVIRTKEY, VK_F1, CMD_HELP},
    {FVIRTKEY, VK_TAB, CMD_CYCLE_FOCUS},
    {FVIRTKEY | FSHIFT, VK_TAB, CMD_CYCLE_FOCUS_BACK},
};

Bitmap g_pictures[PIC_COUNT];

}  // namespace

void uiRegisterResources() {
  // The layer keeps the table it is given; this copy lives as long as the program.
  static const std::vector<StringResource> strings = [] {
    std::vector<StringResource> v;
    for (const ShellString& s : strTable()) v.push_back({s.id, s.text});
    return v;
  }();
  registerStrings(strings);
  registerMenu(MAIN_MENU, MENU);
  registerAccelerators(MAIN_ACCELERATORS, ACCELERATORS);
  uiRegisterTemplates();
}

void uiLoadPictures() {
  // Slot i takes the picture named PICTURE_NAMES[i], so the enum and the name table must keep the
  // same order. Loading again without uiFreePictures in between would overwrite live handles.
  for (int i = 0; i < PIC_COUNT; ++i) g_pictures[i] = loadBitmap(PICTURE_NAMES[i]);
}

void uiFreePictures() {
  for (Bitmap& b : g_pictures) {
    if (b) deleteObject(b);
    // With the handle zeroed, a second call does not delete it twice.
    b = 0;
  }
}

Bitmap uiPicture(Picture p) { return p >= 0 && p < PIC_COUNT ? g_pictures[p] : Bitmap{0}; }
