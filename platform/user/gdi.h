// Drawing: device contexts onto a surface of character cells.
//
// A device context draws in pixels; a cell is CELL_WIDTH x CELL_HEIGHT
// pixels. A filled area covers the cells whose centres it holds; text starts
// in the cell nearest its position; a line runs through the cells its pixels
// cross, as a box-drawing line that joins the lines it meets. Text is
// Windows ANSI.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/user/types.h"

namespace usr {

// ---- system colours ----------------------------------------------------

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = COLOR_SCROLLBAR + 1;
inline constexpr int COLOR_ACTIVECAPTION = COLOR_BACKGROUND + 1;
inline constexpr int COLOR_INACTIVECAPTION = COLOR_ACTIVECAPTION + 1;
inline constexpr int COLOR_MENU = COLOR_INACTIVECAPTION + 1;
inline constexpr int COLOR_WINDOW = COLOR_MENU + 1;
inline constexpr int COLOR_WINDOWFRAME = COLOR_WINDOW + 1;
inline constexpr int COLOR_MENUTEXT = COLOR_WINDOWFRAME + 1;
inline constexpr int COLOR_WINDOWTEXT = COLOR_MENUTEXT + 1;
inline constexpr int COLOR_CAPTIONTEXT = COLOR_WINDOWTEXT + 1;
inline constexpr int COLOR_ACTIVEBORDER = COLOR_CAPTIONTEXT + 1;
inline constexpr int COLOR_INACTIVEBORDER = COLOR_ACTIVEBORDER + 1;
inline constexpr int COLOR_APPWORKSPACE = COLOR_INACTIVEBORDER + 1;
inline constexpr int COLOR_HIGHLIGHT = COLOR_APPWORKSPACE + 1;
inline constexpr int COLOR_HIGHLIGHTTEXT = COLOR_HIGHLIGHT + 1;
inline constexpr int COLOR_BTNFACE = COLOR_HIGHLIGHTTEXT + 1;
inline constexpr int COLOR_BTNSHADOW = COLOR_BTNFACE + 1;
inline constexpr int COLOR_GRAYTEXT = COLOR_BTNSHADOW + 1;
inline constexpr int COLOR_BTNTEXT = COLOR_GRAYTEXT + 1;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = COLOR_BTNTEXT + 1;
inline constexpr int COLOR_BTNHIGHLIGHT = COLOR_INACTIVECAPTIONTEXT + 1;
inline constexpr int COLOR_COUNT = COLOR_BTNHIGHLIGHT + 1;
ColorRef getSysColor(int index);
// The brush of a system colour; the same handle as (index + 1).
Brush getSysColorBrush(int index);

// ---- objects -----------------------------------------------------------

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;
Pen createPen(int style, int width, ColorRef color);
Brush createSolidBrush(ColorRef color);

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_MEDIUM = 500;
inline constexpr int FW_BOLD = 700;
struct LogFont {
  int height = 0;  // pixels; negative: character height. Every font takes one cell.
  int width = 0;
  int weight = FW_NORMAL;  // FW_BOLD and above draw bold
  bool italic = false;
  bool underline = false;
  char faceName[32] = {};
};
Font createFontIndirect(const LogFont& lf);
Font createFont(int height, int width, int weight, const char* faceName);

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = WHITE_BRUSH + 1;
inline constexpr int GRAY_BRUSH = LTGRAY_BRUSH + 1;
inline constexpr int BLACK_BRUSH = GRAY_BRUSH + 1;
inline constexpr int NULL_BRUSH = BLACK_BRUSH + 1;
inline constexpr int WHITE_PEN = NULL_BRUSH + 1;
inline constexpr int BLACK_PEN = WHITE_PEN + 1;
inline constexpr int NULL_PEN = BLACK_PEN + 1;
inline constexpr int SYSTEM_FONT = NULL_PEN + 1;
inline constexpr int ANSI_VAR_FONT = SYSTEM_FONT + 1;
inline constexpr int STOCK_COUNT = ANSI_VAR_FONT + 1;
GdiObj getStockObject(int which);
// Stock objects and system-colour brushes are never deleted.
bool deleteObject(GdiObj obj);

struct BitmapInfo {
  int width = 0;  // pixels
  int height = 0;
};
bool getBitmapInfo(Bitmap bmp, BitmapInfo* out);

// ---- device contexts ---------------------------------------------------

Dc getDC(Wnd wnd);  // the client area; 0: the whole screen
int releaseDC(Wnd wnd, Dc dc);
// A memory context: select a bitmap into it to draw on or copy from it.
Dc createCompatibleDC(Dc dc);
bool deleteDC(Dc dc);
int saveDC(Dc dc);
bool restoreDC(Dc dc, int saved);  // saved -1: the last one

// Answers the object of the same kind that was selected.
GdiObj selectObject(Dc dc, GdiObj obj);
ColorRef setTextColor(Dc dc, ColorRef c);
ColorRef getTextColor(Dc dc);
ColorRef setBkColor(Dc dc, ColorRef c);
ColorRef getBkColor(Dc dc);
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
int setBkMode(Dc dc, int mode);
int getBkMode(Dc dc);

inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int NUMCOLORS = 24;
int getDeviceCaps(Dc dc, int index);

// Narrows the clipping to the rectangle (pixels of the context).
int intersectClipRect(Dc dc, int left, int top, int right, int bottom);
bool getClipBox(Dc dc, Rect* r);

// ---- lines and areas ---------------------------------------------------

Point moveTo(Dc dc, int x, int y);  // answers the previous position
bool lineTo(Dc dc, int x, int y);   // horizontal and vertical lines
// The pen draws the frame, the brush fills the inside.
bool rectangle(Dc dc, int left, int top, int right, int bottom);
int fillRect(Dc dc, const Rect* r, Brush brush);
int frameRect(Dc dc, const Rect* r, Brush brush);
// Marks the cells of r; drawing the same rectangle again removes the mark.
bool drawFocusRect(Dc dc, const Rect* r);
bool invertRect(Dc dc, const Rect* r);

// ---- text --------------------------------------------------------------

bool textOut(Dc dc, int x, int y, const char* text, int length = -1);
inline constexpr unsigned ETO_OPAQUE = 0x0002;
inline constexpr unsigned ETO_CLIPPED = 0x0004;
bool extTextOut(Dc dc, int x, int y, unsigned options, const Rect* r, const char* text, int length = -1);
// Tabs go to the next stop (pixels from origin); with no stops, every 8 cells.
Size tabbedTextOut(Dc dc, int x, int y, const char* text, int length, int tabCount, const int* tabStops, int tabOrigin);
Size getTabbedTextExtent(Dc dc, const char* text, int length, int tabCount, const int* tabStops);
Size getTextExtent(Dc dc, const char* text, int length = -1);

inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_EXPANDTABS = 0x0040;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;  // '&' is a character, not a mnemonic
// '&' underlines the next character unless DT_NOPREFIX; "&&" is one '&'.
// Answers the height drawn; DT_CALCRECT only measures, into r.
int drawText(Dc dc, const char* text, int length, Rect* r, unsigned format);

struct TextMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = 0;
};
bool getTextMetrics(Dc dc, TextMetrics* tm);

// ---- pictures ----------------------------------------------------------

// A picture registered by the program or one of the layer's own (resources.h).
Bitmap loadBitmap(const char* name);
Icon loadIcon(const char* name);
// Message-box pictures.
extern const char* const IDI_HAND;
extern const char* const IDI_QUESTION;
extern const char* const IDI_EXCLAMATION;
extern const char* const IDI_ASTERISK;
bool drawIcon(Dc dc, int x, int y, Icon icon);

// Raster operations. On cells: SRCCOPY copies glyph and colours; SRCAND
// blanks the cells where the source (a mask) has ink; SRCPAINT writes the
// source's inked glyphs over what is there, keeping its background.
inline constexpr uint32_t SRCCOPY = 0x00CC0020u;
inline constexpr uint32_t SRCAND = 0x008800C6u;
inline constexpr uint32_t SRCPAINT = 0x00EE0086u;
inline constexpr uint32_t SRCINVERT = 0x00660046u;
inline constexpr uint32_t PATCOPY = 0x00F00021u;
inline constexpr uint32_t DSTINVERT = 0x00550009u;
inline constexpr uint32_t BLACKNESS = 0x00000042u;
inline constexpr uint32_t WHITENESS = 0x00FF0062u;
bool bitBlt(Dc dst, int x, int y, int width, int height, Dc src, int sx, int sy, uint32_t rop);
bool stretchBlt(Dc dst, int x, int y, int width, int height, Dc src, int sx, int sy, int sw, int sh, uint32_t rop);
bool patBlt(Dc dc, int x, int y, int width, int height, uint32_t rop);

}  // namespace usr
