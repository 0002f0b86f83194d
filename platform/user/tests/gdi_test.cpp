// Drawing on cells: lines that join, areas, text with clipping, tabs and
// mnemonics, measures, pictures through their masks.
#include <string>
#include <vector>

#include "user_fixture.h"

using namespace usr;

namespace {

// Each drawing test works on one window and its device context, both kept here so that `picture()`
// can read the window back and `TearDown` can release the context.
class GdiTest : public UserTest {
 protected:
  // A frameless window of cols x rows cells at the screen's corner, painted once.
  Dc canvas(int cols, int rows) {
    wnd_ = makeWindow(WS_POPUP | WS_VISIBLE, 0, 0, cols, rows);
    // The first painting has to be over before a test draws, or it would wipe out the drawing.
    headless::pumpUntilIdle();
    dc_ = getDC(wnd_);
    return dc_;
  }
  void TearDown() override {
    // Released before the base tears down. A test that never called `canvas` has no context, hence
    // the check.
    if (dc_) releaseDC(wnd_, dc_);
    UserTest::TearDown();
  }
  // Gives the characters only, rows joined by newlines. Colours, underlines and focus marks have
  // to be checked cell by cell.
  std::string picture() const { return screenOf(wnd_); }
  Wnd wnd_ = 0;
  Dc dc_ = 0;
};

// Pixels of a cell's edges.
constexpr int X(int col) { return col * CELL_WIDTH; }
constexpr int Y(int row) { return row * CELL_HEIGHT; }

TEST_F(GdiTest, LinesJoinIntoBoxGlyphs) {
  Dc dc = canvas(7, 5);
  // A frame through the centres of cells 0..6 and 0..4, a cross through the middle.
  moveTo(dc, X(0) + 4, Y(0) + 8);
  lineTo(dc, X(6) + 4, Y(0) + 8);
  lineTo(dc, X(6) + 4, Y(4) + 8);
  lineTo(dc, X(0) + 4, Y(4) + 8);
  lineTo(dc, X(0) + 4, Y(0) + 8);
  moveTo(dc, X(0) + 4, Y(2) + 8);
  lineTo(dc, X(6) + 4, Y(2) + 8);
  moveTo(dc, X(3) + 4, Y(0) + 8);
  lineTo(dc, X(3) + 4, Y(4) + 8);
  // A later line joins what is already in the cell: the upright through column 3 turns the top
  // edge's ─ into ┬ and the middle row's into ┼.
  EXPECT_EQ(picture(),
            "┌──┬──┐\n"
            "│  │  │\n"
            "├──┼──┤\n"
            "│  │  │\n"
            "└──┴──┘");
}

TEST_F(GdiTest, RectanglesFrameWithThePenAndFillWithTheBrush) {
  Dc dc = canvas(10, 4);
  Brush blue = createSolidBrush(rgb(0, 0, 255));
  selectObject(dc, blue);
  // The right and bottom edges are outside the shape, so X(4) and Y(3) give a box 4 cells wide and
  // 3 high.
  rectangle(dc, X(0), Y(0), X(4), Y(3));
  // One row high: brackets at its ends.
  rectangle(dc, X(5), Y(3), X(10), Y(4));
  // Selecting the stock brush also takes the blue one out of the context, so it can be deleted at
  // the end.
  selectObject(dc, getStockObject(NULL_BRUSH));
  selectObject(dc, getStockObject(NULL_PEN));
  textOut(dc, X(6), Y(1), "abc");
  rectangle(dc, X(5), Y(0), X(9), Y(3));  // no pen, no brush: nothing changes
  EXPECT_EQ(picture(),
            "┌──┐      \n"
            "│  │  abc \n"
            "└──┘      \n"
            "     [   ]");
  Rect c = headless::windowCells(wnd_, true);
  EXPECT_EQ(headless::cellAt(c.left + 1, c.top + 1).bg, rgb(0, 0, 255));
  EXPECT_EQ(headless::cellAt(c.left + 7, c.top + 3).bg, rgb(0, 0, 255));
  // The brush fills only the inside; a cell of the frame keeps the window's colour.
  EXPECT_EQ(headless::cellAt(c.left + 0, c.top + 1).bg, getSysColor(COLOR_WINDOW));
  deleteObject(blue);
}

TEST_F(GdiTest, StockObjectsExistWhateverIsMadeFirst) {
  headless::start();  // nothing drawn yet, no object made
  // Objects are made before any stock object is asked for. If they could take a stock object's
  // place, the black fill below would come out wrong.
  Font bold = createFont(0, 0, FW_BOLD, "System");
  Brush blue = createSolidBrush(rgb(0, 0, 255));
  Dc dc = canvas(4, 1);
  Rect all{0, 0, X(4), Y(1)};
  fillRect(dc, &all, getStockObject(BLACK_BRUSH));
  Rect w = headless::windowCells(wnd_, true);
  EXPECT_EQ(headless::cellAt(w.left, w.top).bg, rgb(0, 0, 0));
  // Stock objects refuse deletion, while the two made here accept it.
  EXPECT_FALSE(deleteObject(getStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(deleteObject(blue));
  EXPECT_TRUE(deleteObject(bold));
}

TEST_F(GdiTest, AreasCoverTheCellsWhoseCentresTheyHold) {
  Dc dc = canvas(6, 3);
  Brush black = getStockObject(BLACK_BRUSH);
  // `px` is the rectangle to fill in pixels, `cells` the range expected to turn black. Right and
  // bottom are exclusive in both.
  struct Case {
    Rect px;
    Rect cells;
  };
  // Centres lie at x = 4, 12 and so on, y = 8, 24 and so on. From 3 to 13 holds 4 and 12, so two
  // cells; from 5 to 12 holds none, since 12 is excluded, and the middle, 8, falls in cell 1.
  const Case cases[] = {
      {{0, 0, 8, 16}, {0, 0, 1, 1}},    {{3, 0, 13, 16}, {0, 0, 2, 1}},  // centres 4 and 12
      {{5, 0, 13, 16}, {1, 0, 2, 1}},                                    // only the centre at 12
      {{5, 0, 12, 16}, {1, 0, 2, 1}},                                    // no centre: the cell of its middle
      {{1, 0, 7, 16}, {0, 0, 1, 1}},    {{9, 9, 10, 10}, {1, 0, 2, 1}},  // a sliver still takes its cell
      {{-40, -40, 4, 8}, {0, 0, 0, 0}},                                  // left of the first centre
  };
  for (const Case& c : cases) {
    // Wipes the previous case's black, which would otherwise count as part of this one.
    Rect all{0, 0, X(6), Y(3)};
    fillRect(dc, &all, getStockObject(WHITE_BRUSH));
    fillRect(dc, &c.px, black);
    Rect w = headless::windowCells(wnd_, true);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) {
        bool inside = x >= c.cells.left && x < c.cells.right && y >= c.cells.top && y < c.cells.bottom;
        // Comparing the two truths catches a cell left out as well as one filled by mistake.
        EXPECT_EQ(headless::cellAt(w.left + x, w.top + y).bg == rgb(0, 0, 0), inside)
            << c.px.left << "," << c.px.top << " cell " << x << "," << y;
      }
  }
}

TEST_F(GdiTest, TextIsClippedAndColoured) {
  Dc dc = canvas(12, 2);
  Rect clip{X(2), Y(0), X(6), Y(1)};
  setTextColor(dc, rgb(255, 0, 0));
  setBkColor(dc, rgb(0, 255, 0));
  // The text starts at column 0, but the clip spans columns 2 to 5, so only "cdef" shows. The
  // opaque flag fills the clip with the background colour.
  extTextOut(dc, X(0), 1, ETO_CLIPPED | ETO_OPAQUE, &clip, "abcdefghij");
  setBkMode(dc, TRANSPARENT);
  // Column 9 of 12 leaves room for three characters; the rest is cut at the window's edge.
  textOut(dc, X(9), Y(1) + 1, "xyz-beyond");
  EXPECT_EQ(picture(),
            "  cdef      \n"
            "         xyz");
  Rect w = headless::windowCells(wnd_, true);
  headless::ScreenCell c = headless::cellAt(w.left + 3, w.top);
  EXPECT_EQ(c.fg, rgb(255, 0, 0));
  EXPECT_EQ(c.bg, rgb(0, 255, 0));
  // Transparent text keeps what was beneath.
  EXPECT_EQ(headless::cellAt(w.left + 9, w.top + 1).bg, getSysColor(COLOR_WINDOW));
}

TEST_F(GdiTest, AnsiTextShowsAsItsCharacters) {
  Dc dc = canvas(8, 1);
  // Bytes above 0x7F are read as Windows-1252, and the control character shows as a dot. Seven
  // characters in eight cells leave one blank at the end.
  textOut(dc, 0, 0, "\xE9t\xE9 \x80\x96\x01");
  EXPECT_EQ(picture(), "été €–· ");
}

TEST_F(GdiTest, TabbedTextGoesToItsStops) {
  Dc dc = canvas(20, 3);
  // In pixels: columns 5 and 10.
  const int stops[] = {40, 80};
  // b goes to 40 and c to 80; c is 8 wide, so the extent is 88.
  Size s = tabbedTextOut(dc, 0, 0, "a\tb\tc", -1, 2, stops, 0);
  EXPECT_EQ(s.cx, 88);
  tabbedTextOut(dc, 0, Y(1), "ab\tc", -1, 1, stops, 0);   // one stop: every 40 pixels
  tabbedTextOut(dc, 0, Y(2), "x\ty", -1, 0, nullptr, 0);  // none: every 8 cells
  EXPECT_EQ(picture(),
            "a    b    c         \n"
            "ab   c              \n"
            "x       y           ");
  // Measures without drawing: the stop at 40 plus one character makes 48.
  EXPECT_EQ(getTabbedTextExtent(dc, "a\tb", -1, 2, stops).cx, 48);
}

TEST_F(GdiTest, DrawTextAlignsWrapsAndMarksTheMnemonic) {
  Dc dc = canvas(12, 4);
  struct Case {
    const char* text;
    unsigned format;
    const char* picture;
  };
  // "one two three" needs 13 cells, so the wrap comes after "two". "Save" centred in 12 has 4
  // blanks before it, and "first" has 3, the odd blank going to the right.
  const Case cases[] = {
      {"&Save", DT_LEFT, "Save        \n            \n            \n            "},
      {"&Save", DT_CENTER | DT_SINGLELINE | DT_VCENTER, "            \n    Save    \n            \n            "},
      {"A && B", DT_RIGHT, "       A & B\n            \n            \n            "},
      {"&x", DT_NOPREFIX, "&x          \n            \n            \n            "},
      {"one two three four", DT_WORDBREAK, "one two     \nthree four  \n            \n            "},
      {"first\nsecond", DT_CENTER, "   first    \n   second   \n            \n            "},
  };
  for (const Case& c : cases) {
    Rect all{0, 0, X(12), Y(4)};
    fillRect(dc, &all, getStockObject(WHITE_BRUSH));
    // A copy goes in because `drawText` takes the rectangle by pointer.
    Rect r = all;
    drawText(dc, c.text, -1, &r, c.format);
    EXPECT_EQ(picture(), c.picture) << c.text;
  }
  Rect all{0, 0, X(12), Y(4)};
  fillRect(dc, &all, getStockObject(WHITE_BRUSH));
  drawText(dc, "&Save", -1, &all, DT_LEFT);
  Rect w = headless::windowCells(wnd_, true);
  // The ampersand is not drawn; it underlines the S after it and nothing else.
  EXPECT_TRUE(headless::cellAt(w.left, w.top).underline);
  EXPECT_FALSE(headless::cellAt(w.left + 1, w.top).underline);
}

TEST_F(GdiTest, MeasuresAreInCells) {
  Dc dc = canvas(4, 1);
  Size s = getTextExtent(dc, "abc");
  EXPECT_EQ(s.cx, 24);
  EXPECT_EQ(s.cy, 16);
  TextMetrics tm;
  getTextMetrics(dc, &tm);
  // Height and leading together must make one row, so that callers stepping by their sum stay on
  // the cell grid.
  EXPECT_EQ(tm.height + tm.externalLeading, CELL_HEIGHT);
  EXPECT_EQ(tm.aveCharWidth, CELL_WIDTH);
  // 40 pixels are five cells: "aa bb" fits, "cc dd" goes to a second line. Only the rectangle's
  // bottom has to grow.
  Rect r{0, 0, 40, 0};
  int h = drawText(dc, "aa bb cc dd", -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 2 * CELL_HEIGHT);
  EXPECT_EQ(r.bottom, 2 * CELL_HEIGHT);
  Rect one{0, 0, 0, 0};
  drawText(dc, "abcdef", -1, &one, DT_SINGLELINE | DT_CALCRECT);
  // Without wrapping the width grows instead: 6 * 8 = 48.
  EXPECT_EQ(one.right, 48);
  Font bold = createFont(-16, 0, FW_BOLD, "MS Sans Serif");
  selectObject(dc, bold);
  getTextMetrics(dc, &tm);
  EXPECT_EQ(tm.weight, FW_BOLD);
  textOut(dc, 0, 0, "B");
  Rect w = headless::windowCells(wnd_, true);
  EXPECT_TRUE(headless::cellAt(w.left, w.top).bold);
  // The context still holds the bold font, so another is selected before the deletion.
  selectObject(dc, getStockObject(SYSTEM_FONT));
  deleteObject(bold);
}

TEST_F(GdiTest, PicturesDrawThroughTheirMasks) {
  Dc dc = canvas(6, 1);
  Brush grey = createSolidBrush(rgb(192, 192, 192));
  Rect all{0, 0, X(6), Y(1)};
  fillRect(dc, &all, grey);
  setBkMode(dc, TRANSPARENT);
  textOut(dc, 0, 0, "zzzzzz");
  Bitmap pic = loadBitmap("XDOC"), mask = loadBitmap("DOCM");
  ASSERT_NE(pic, 0);
  ASSERT_NE(mask, 0);
  BitmapInfo bi;
  ASSERT_TRUE(getBitmapInfo(pic, &bi));
  EXPECT_EQ(bi.width, 16);
  EXPECT_EQ(bi.height, 16);
  Dc mem = createCompatibleDC(dc);
  selectObject(mem, mask);
  // The mask goes first with AND, then the picture over it with OR; this order keeps the grey
  // beneath the glyphs.
  bitBlt(dc, X(1), 0, bi.width, bi.height, mem, 0, 0, SRCAND);
  selectObject(mem, pic);
  bitBlt(dc, X(1), 0, bi.width, bi.height, mem, 0, 0, SRCPAINT);
  // Copied as it is, the picture brings its own background.
  bitBlt(dc, X(4), 0, bi.width, bi.height, mem, 0, 0, SRCCOPY);
  // 16 pixels are two cells. The pictures take columns 1 to 2 and 4 to 5, so the z in 0 and 3
  // stays.
  EXPECT_EQ(picture(), "z≡√z≡√");
  Rect w = headless::windowCells(wnd_, true);
  EXPECT_EQ(headless::cellAt(w.left + 1, w.top).bg, rgb(192, 192, 192));
  // The plain copy replaced the grey, unlike the masked picture in column 1.
  EXPECT_EQ(headless::cellAt(w.left + 4, w.top).bg, getSysColor(COLOR_WINDOW));
  // Stretched to twice its width every cell doubles.
  fillRect(dc, &all, grey);
  stretchBlt(dc, 0, 0, 4 * CELL_WIDTH, CELL_HEIGHT, mem, 0, 0, bi.width, bi.height, SRCPAINT);
  EXPECT_EQ(picture(), "≡≡√√  ");
  // The memory context goes first, as it still has the picture selected.
  deleteDC(mem);
  deleteObject(pic);
  deleteObject(mask);
  deleteObject(grey);
  EXPECT_EQ(loadBitmap("NOSUCH"), 0);
}

TEST_F(GdiTest, EveryPictureHasItsGlyphsAndItsMaskCoversThem) {
  // The pictures of the panes and dialogs, and the mask each is drawn through.
  struct Pair {
    const char* picture;
    const char* mask;
  };
  const Pair pairs[] = {
      {"DOC", "DOCM"},      {"XDOC", "DOCM"},  {"GDOC", "DOCM"},     {"XGDOC", "DOCM"},   {"FLDR", "FLDRM"},
      {"OFLDR", "OFLDRM"},  {"DTOP", "DTOPM"}, {"SDSK", "DSKM"},     {"HDSK", "DSKM"},    {"NDISK", "DSKM"},
      {"RARR", "RARRM"},    {"LARR", "LARRM"}, {"GRARR", "GRARRM"},  {"GLARR", "GLARRM"}, {"DIRR", "DIRRM"},
      {"DIRRSEL", "DIRRM"}, {"DIRL", "DIRLM"}, {"DIRLSEL", "DIRLM"}, {"CAU", "CAUM"},
  };
  Dc dc = canvas(20, 2);
  // Counts the pairs: 19 pictures here and 12 distinct masks below make up the 31.
  int names = 0;
  for (const Pair& p : pairs) {
    Bitmap pic = loadBitmap(p.picture), mask = loadBitmap(p.mask);
    ASSERT_NE(pic, 0) << p.picture;
    ASSERT_NE(mask, 0) << p.mask;
    BitmapInfo pi, mi;
    getBitmapInfo(pic, &pi);
    getBitmapInfo(mask, &mi);
    EXPECT_EQ(pi.width, mi.width) << p.picture;
    EXPECT_EQ(pi.height, mi.height) << p.picture;
    // Where the mask has no ink the picture must have none either.
    Rect all{0, 0, X(20), Y(2)};
    fillRect(dc, &all, getStockObject(WHITE_BRUSH));
    Dc mem = createCompatibleDC(dc);
    selectObject(mem, pic);
    // Picture and mask are each drawn alone on a fresh white canvas, so their texts can be
    // compared cell for cell.
    bitBlt(dc, 0, 0, pi.width, pi.height, mem, 0, 0, SRCPAINT);
    std::string drawn = picture();
    fillRect(dc, &all, getStockObject(WHITE_BRUSH));
    selectObject(mem, mask);
    bitBlt(dc, 0, 0, mi.width, mi.height, mem, 0, 0, SRCPAINT);
    std::string masked = picture();
    deleteDC(mem);
    std::u32string a, b;
    // Reduces each cell to blank or x. The lead byte gives the length of the UTF-8 sequence; a
    // glyph such as ≡ takes three bytes, and comparing bytes would put the two texts out of step.
    for (const char* s = drawn.c_str(); *s;) {
      unsigned char c0 = static_cast<unsigned char>(*s);
      int n = c0 < 0x80 ? 1 : c0 < 0xE0 ? 2 : c0 < 0xF0 ? 3 : 4;
      a.push_back(c0 == ' ' ? U' ' : U'x');
      s += n;
    }
    for (const char* s = masked.c_str(); *s;) {
      unsigned char c0 = static_cast<unsigned char>(*s);
      int n = c0 < 0x80 ? 1 : c0 < 0xE0 ? 2 : c0 < 0xF0 ? 3 : 4;
      b.push_back(c0 == ' ' ? U' ' : U'x');
      s += n;
    }
    // Equal lengths are required before the loop indexes both strings with one counter.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      // Checked in one direction only: a mask may have ink where its picture has none.
      if (a[i] == U'x') {
        EXPECT_EQ(b[i], U'x') << p.picture << " at " << i;
      }
    }
    deleteObject(pic);
    deleteObject(mask);
    ++names;
  }
  // With the masks named once each: the 31 names of the set.
  EXPECT_EQ(names, 19);
  for (const char* m :
       {"DOCM", "FLDRM", "OFLDRM", "DTOPM", "DSKM", "RARRM", "LARRM", "GRARRM", "GLARRM", "DIRRM", "DIRLM", "CAUM"})
    EXPECT_NE(loadBitmap(m), 0) << m;
}

TEST_F(GdiTest, AProgramsPictureComesBeforeTheLayersOwn) {
  const char* rows[] = {"AB", "CD"};
  // One letter for each cell of `rows`, in the same layout: the R makes the A red.
  const char* colours[] = {"R.", ".."};
  PictureResource mine[] = {{"DOC", rows, colours}};
  registerPictures(mine);
  Dc dc = canvas(2, 2);
  // The built-in set has a DOC too. The program's own must win, and the lower-case name must find
  // it.
  Bitmap b = loadBitmap("doc");
  ASSERT_NE(b, 0);
  Dc mem = createCompatibleDC(dc);
  selectObject(mem, b);
  // Two by two cells are 16 by 32 pixels.
  bitBlt(dc, 0, 0, 16, 32, mem, 0, 0, SRCCOPY);
  deleteDC(mem);
  deleteObject(b);
  EXPECT_EQ(picture(), "AB\nCD");
  Rect w = headless::windowCells(wnd_, true);
  EXPECT_EQ(headless::cellAt(w.left, w.top).fg, rgb(255, 0, 0));
  EXPECT_GE(builtinPictures().size(), 31u);
}

TEST_F(GdiTest, FocusRectangleComesAndGoes) {
  Dc dc = canvas(4, 1);
  Rect r{0, 0, X(3), Y(1)};
  Rect w = headless::windowCells(wnd_, true);
  drawFocusRect(dc, &r);
  EXPECT_TRUE(headless::cellAt(w.left + 2, w.top).focus);
  EXPECT_FALSE(headless::cellAt(w.left + 3, w.top).focus);
  // Drawing the same rectangle again takes the mark away, so calls have to come in pairs. Cell 3
  // lies outside, as X(3) is exclusive.
  drawFocusRect(dc, &r);
  EXPECT_FALSE(headless::cellAt(w.left + 2, w.top).focus);
}

TEST_F(GdiTest, StockObjectsStay) {
  EXPECT_FALSE(deleteObject(getStockObject(BLACK_PEN)));
  EXPECT_FALSE(deleteObject(getSysColorBrush(COLOR_WINDOW)));
  // A system colour's brush is simply its index plus one, which keeps 0 free to mean no brush.
  EXPECT_EQ(getSysColorBrush(COLOR_WINDOW), static_cast<Brush>(COLOR_WINDOW + 1));
  Dc dc = canvas(2, 1);
  int saved = saveDC(dc);
  setTextColor(dc, rgb(1, 2, 3));
  // Going back to the saved state undoes the new text colour, leaving the default one for window
  // text.
  restoreDC(dc, saved);
  EXPECT_EQ(getTextColor(dc), getSysColor(COLOR_WINDOWTEXT));
}

}  // namespace
