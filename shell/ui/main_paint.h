// The main window's decorations: the lines it paints, the owner-drawn
// Change Direction and arrow buttons, and masked pictures.
#pragma once
#include "platform/user/owner_draw.h"
#include "platform/user/types.h"

// Proportions of the window's height and width the lines keep.
inline constexpr double MAIN_CAPTION_LINE = 0.165;  // the horizontal lines and the captions
inline constexpr double MAIN_DIVIDER_TOP = 0.206;
// The caption line leaves a gap between these for the direction button.
inline constexpr double MAIN_CAPTION_GAP_LEFT = 0.4, MAIN_CAPTION_GAP_RIGHT = 0.6;

void mainPaint(usr::Wnd wnd);
void drawDirectionButton(const usr::DrawItemStruct* di);
void drawArrowButton(const usr::DrawItemStruct* di);

// The mask with AND, then the picture with OR, at the picture's size.
void uiDrawMasked(usr::Dc dc, usr::Bitmap picture, usr::Bitmap mask, int x, int y);
// The same, stretched over width x height.
void uiDrawMaskedStretched(usr::Dc dc, usr::Bitmap picture, usr::Bitmap mask, int x, int y, int width, int height);
