// Whether a dialog draws whole on the headless screen: inside the main
// window's frame, every control inside the dialog, no two controls on one
// cell, a group's controls inside its frame, and each control's text shown
// in full. The faults it finds, one a line (empty: none).
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace dialogcheck {

inline bool inside(const usr::Rect& inner, const usr::Rect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

inline bool meet(const usr::Rect& a, const usr::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline std::string rectText(const usr::Rect& r) {
  return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// The text as drawn: mnemonic marks taken out, blanks and line breaks
// dropped (a label may wrap where it likes).
inline std::string shownForm(const std::string& text, bool mnemonics) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (mnemonics && c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&')
        ++i;
      else
        continue;
      c = '&';
    }
    if (c != ' ' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

struct Control {
  usr::Wnd wnd;
  usr::Rect cells;
  std::string cls, text;
  uint32_t style;
};

inline std::vector<Control> controlsOf(usr::Wnd dlg) {
  std::vector<Control> out;
  for (usr::Wnd w = usr::getWindow(dlg, usr::GW_CHILD); w; w = usr::getWindow(w, usr::GW_HWNDNEXT)) {
    if (!usr::isWindowVisible(w)) continue;
    Control c{w, usr::headless::windowCells(w), "", "", static_cast<uint32_t>(usr::getWindowLong(w, usr::GWL_STYLE))};
    char buf[512] = {};
    usr::getClassName(w, buf, sizeof buf);
    c.cls = buf;
    char text[512] = {};
    usr::getWindowText(w, text, sizeof text);
    c.text = text;
    if (!c.cells.empty()) out.push_back(c);
  }
  return out;
}

inline bool isGroup(const Control& c) { return c.cls == "button" && (c.style & usr::BS_TYPEMASK) == usr::BS_GROUPBOX; }
// A frame drawn around other controls: they lie on it by design.
inline bool isFrame(const Control& c) {
  uint32_t type = c.style & usr::SS_TYPEMASK;
  return isGroup(c) || (c.cls == "static" && (type == usr::SS_BLACKFRAME || type == usr::SS_GRAYFRAME));
}

// Controls whose text is the user's to read in full: labels, buttons,
// check boxes, radio buttons, group captions.
inline bool showsItsText(const Control& c) {
  if (c.text.empty()) return false;
  if (c.cls == "static") {
    uint32_t type = c.style & usr::SS_TYPEMASK;
    return type != usr::SS_ICON && type != usr::SS_BLACKFRAME && type != usr::SS_GRAYFRAME;
  }
  return c.cls == "button" && (c.style & usr::BS_TYPEMASK) != usr::BS_OWNERDRAW;
}

inline std::vector<std::string> faults(usr::Wnd dlg, usr::Wnd main) {
  std::vector<std::string> out;
  usr::Rect d = usr::headless::windowCells(dlg), client = usr::headless::windowCells(dlg, true);
  usr::Rect m = usr::headless::windowCells(main);
  usr::Rect frameInside{m.left + 1, m.top + 1, m.right - 1, m.bottom - 1};
  if (dlg != main && !inside(d, frameInside))
    out.push_back("the dialog " + rectText(d) + " is not inside the main window's frame " + rectText(m));
  std::vector<Control> controls = controlsOf(dlg);
  for (const Control& c : controls) {
    std::string name = c.cls + " \"" + c.text + "\"";
    if (!inside(c.cells, client)) out.push_back(name + " " + rectText(c.cells) + " is not inside " + rectText(client));
    if (showsItsText(c)) {
      bool mnemonics = !(c.cls == "static" && (c.style & usr::SS_NOPREFIX));
      std::string shown = shownForm(usr::headless::screenTextOf(c.cells), false);
      if (shown.find(shownForm(c.text, mnemonics)) == std::string::npos)
        out.push_back(name + " shows only \"" + usr::headless::screenTextOf(c.cells) + "\"");
    }
  }
  for (const Control& g : controls) {
    if (!isGroup(g)) continue;
    usr::Rect frame{g.cells.left + 1, g.cells.top + 1, g.cells.right - 1, g.cells.bottom - 1};
    for (const Control& c : controls)
      if (c.wnd != g.wnd && meet(c.cells, g.cells) && !inside(c.cells, frame))
        out.push_back(c.cls + " \"" + c.text + "\" " + rectText(c.cells) + " lies on the frame of \"" + g.text + "\" " +
                      rectText(g.cells));
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control &a = controls[i], &b = controls[j];
      if (isFrame(a) || isFrame(b) || !meet(a.cells, b.cells)) continue;
      out.push_back(a.cls + " \"" + a.text + "\" " + rectText(a.cells) + " and " + b.cls + " \"" + b.text + "\" " +
                    rectText(b.cells) + " share cells");
    }
  return out;
}

// A row of code points as UTF-8.
inline std::string utf8Of(const std::u32string& row) {
  std::string out;
  for (char32_t cp : row) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// The dialog's cells as text, with the cells of the given controls (whose
// text changes from run to run: times, sizes) shown as '#'.
inline std::string picture(usr::Wnd dlg, const std::vector<usr::Wnd>& masked = {}) {
  usr::Rect d = usr::headless::windowCells(dlg);
  std::string out;
  for (int y = d.top; y < d.bottom; ++y) {
    std::u32string row;
    for (int x = d.left; x < d.right; ++x) {
      char32_t ch = usr::headless::cellAt(x, y).ch;
      for (usr::Wnd m : masked)
        if (usr::headless::windowCells(m, true).contains(usr::Point{x, y})) ch = U'#';
      row += ch;
    }
    out += utf8Of(row) + '\n';
  }
  return out;
}

// The picture against the one kept in dataDir/NAME.txt; with
// KVW_PICTURE_OUT set, the picture is also written there.
inline void expectPicture(const std::string& actual, const std::string& dataDir, const std::string& name) {
  if (const char* out = std::getenv("KVW_PICTURE_OUT")) std::ofstream(std::string(out) + "/" + name + ".txt") << actual;
  std::ifstream in(dataDir + "/" + name + ".txt", std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_TRUE(actual == expected.str()) << name << " differs from its picture; it shows\n" << actual;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The dialog in front has its caption, is drawn whole, and looks as its
// picture (dataDir/CAPTION_SIZE.txt, the caption's other characters as
// '_') shows it; the masked controls' cells are left out of the picture.
inline void expectDrawnWhole(usr::Wnd dlg, usr::Wnd main, const std::string& caption, const std::string& size,
                             const std::vector<int>& masked, const std::string& dataDir) {
  char text[128] = {};
  usr::getWindowText(dlg, text, sizeof text);
  ASSERT_EQ(std::string(text), caption);
  std::vector<std::string> found = faults(dlg, main);
  EXPECT_TRUE(found.empty()) << caption << " " << size << "\n" << joined(found) << usr::headless::screenText();
  std::vector<usr::Wnd> masks;
  for (int id : masked) masks.push_back(usr::getDlgItem(dlg, id));
  std::string name = caption;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  expectPicture(picture(dlg, masks), dataDir, name + "_" + size);
}

}  // namespace dialogcheck
