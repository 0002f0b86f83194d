// The program's resources: the string table handed to the windowing layer,
// the menu KVWMENU, the accelerator table kvwAcc, and the 31 pictures the
// panes and the direction buttons draw.
#pragma once
#include "platform/user/types.h"

inline constexpr const char* MAIN_CLASS = "kvwWClass";
inline constexpr const char* LOG_CLASS = "kvwLogClass";
inline constexpr const char* STATUS_CLASS = "kvwStatusClass";
inline constexpr const char* MAIN_MENU = "KVWMENU";
inline constexpr const char* MAIN_ACCELERATORS = "kvwAcc";
inline constexpr const char* HELP_FILE = "KVHELP.HLP";

// The pictures, in the order they are loaded; the names ending in M are masks.
enum Picture : int {
  // clang-format off
  PIC_DOC, PIC_XDOC, PIC_GDOC, PIC_XGDOC, PIC_FLDR, PIC_SDSK, PIC_HDSK, PIC_NDISK, PIC_DTOP,
  PIC_OFLDR, PIC_DOCM, PIC_FLDRM, PIC_DSKM, PIC_DTOPM, PIC_OFLDRM, PIC_RARR, PIC_RARRM, PIC_LARR,
  PIC_LARRM, PIC_GRARR, PIC_GRARRM, PIC_GLARR, PIC_GLARRM, PIC_DIRR, PIC_DIRRM, PIC_DIRRSEL,
  PIC_DIRL, PIC_DIRLM, PIC_DIRLSEL, PIC_CAU, PIC_CAUM,
  // clang-format on
  PIC_COUNT
};
inline constexpr const char* PICTURE_NAMES[PIC_COUNT] = {
    "DOC",    "XDOC", "GDOC",  "XGDOC",   "FLDR", "SDSK",  "HDSK",    "NDISK", "DTOP",  "OFLDR",  "DOCM",
    "FLDRM",  "DSKM", "DTOPM", "OFLDRM",  "RARR", "RARRM", "LARR",    "LARRM", "GRARR", "GRARRM", "GLARR",
    "GLARRM", "DIRR", "DIRRM", "DIRRSEL", "DIRL", "DIRLM", "DIRLSEL", "CAU",   "CAUM"};

// Registers the string table, the menu, the accelerators and every dialog
// template with the windowing layer.
void uiRegisterResources();

// The pictures: loaded once at start-up, deleted at shut-down.
void uiLoadPictures();
void uiFreePictures();
usr::Bitmap uiPicture(Picture p);
