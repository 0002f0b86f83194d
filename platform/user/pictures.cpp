// Pictures drawn as glyphs: the layer's own set and the program's.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "platform/user/internal.h"
#include "platform/user/resource_store.h"

namespace usr {
namespace detail {

namespace {

// The largest picture: a screen of text.
constexpr size_t PICTURE_MAX_COLS = 80, PICTURE_MAX_ROWS = 25;

// A picture is a few cells: 16 x 16 pixels are two cells side by side.
// Masks ink every cell their pictures may use.
struct Glyphs {
  const char* name;
  std::array<const char*, 3> rows;
  std::array<const char*, 3> colours;
};

constexpr Glyphs GLYPHS[] = {
    // Files in the panes: a page, a program, and the marked forms.
    {"DOC", {"≡ "}, {"b."}},
    {"XDOC", {"≡√"}, {"bR"}},
    {"GDOC", {"☼ "}, {"m."}},
    {"XGDOC", {"☼√"}, {"mR"}},
    {"DOCM", {"██"}, {"kk"}},
    // Folders, closed and open (on the path), and the desktop (drives level).
    {"FLDR", {"■ "}, {"y."}},
    {"FLDRM", {"██"}, {"kk"}},
    {"OFLDR", {"□ "}, {"y."}},
    {"OFLDRM", {"██"}, {"kk"}},
    {"DTOP", {"⌂ "}, {"c."}},
    {"DTOPM", {"██"}, {"kk"}},
    // Drives: removable, fixed, network.
    {"SDSK", {"◙ "}, {"k."}},
    {"HDSK", {"▬ "}, {"K."}},
    {"NDISK", {"≈ "}, {"g."}},
    {"DSKM", {"██"}, {"kk"}},
    // The arrow between the panes, and its grey form in Set Formats.
    {"RARR", {"══════►"}, {"bbbbbbb"}},
    {"RARRM", {"███████"}, {"kkkkkkk"}},
    {"LARR", {"◄══════"}, {"bbbbbbb"}},
    {"LARRM", {"███████"}, {"kkkkkkk"}},
    {"GRARR", {"══════►"}, {"KKKKKKK"}},
    {"GRARRM", {"███████"}, {"kkkkkkk"}},
    {"GLARR", {"◄══════"}, {"KKKKKKK"}},
    {"GLARRM", {"███████"}, {"kkkkkkk"}},
    // Change Direction: the direction, and the pressed form.
    {"DIRR", {"───────────────►"}, {"bbbbbbbbbbbbbbbb"}},
    {"DIRRSEL", {"═══════════════►"}, {"BBBBBBBBBBBBBBBB"}},
    {"DIRRM", {"████████████████"}, {"kkkkkkkkkkkkkkkk"}},
    {"DIRL", {"◄───────────────"}, {"bbbbbbbbbbbbbbbb"}},
    {"DIRLSEL", {"◄═══════════════"}, {"BBBBBBBBBBBBBBBB"}},
    {"DIRLM", {"████████████████"}, {"kkkkkkkkkkkkkkkk"}},
    // Caution, for a question that cannot be undone.
    {"CAU", {"/!\\"}, {"yRy"}},
    {"CAUM", {"███"}, {"kkk"}},
    // The program's icon.
    {"kvwIcon", {"┌──┐", "│KV│", "└──┘"}, {"bbbb", "bRRb", "bbbb"}},
    // Message-box pictures.
    {"#hand", {"(X)"}, {"RRR"}},
    {"#question", {"(?)"}, {"BBB"}},
    {"#exclamation", {"(!)"}, {"yyy"}},
    {"#asterisk", {"(i)"}, {"BBB"}},
};

ColorRef colourOf(char code) {
  switch (code) {
    case 'k': return rgb(0, 0, 0);
    case 'r': return rgb(128, 0, 0);
    case 'g': return rgb(0, 128, 0);
    case 'y': return rgb(128, 128, 0);
    case 'b': return rgb(0, 0, 128);
    case 'm': return rgb(128, 0, 128);
    case 'c': return rgb(0, 128, 128);
    case 'w': return RGB_LIGHT_GREY;
    case 'K': return RGB_GREY;
    case 'R': return rgb(255, 0, 0);
    case 'G': return rgb(0, 255, 0);
    case 'Y': return rgb(255, 255, 0);
    case 'B': return rgb(0, 0, 255);
    case 'M': return rgb(255, 0, 255);
    case 'C': return rgb(0, 255, 255);
    case 'W': return rgb(255, 255, 255);
    default: return getSysColor(COLOR_WINDOWTEXT);
  }
}

std::vector<std::u32string> decodeRows(const std::vector<std::string>& rows) {
  std::vector<std::u32string> out;
  for (const std::string& r : rows) {
    std::u32string u;
    const char* p = r.c_str();
    while (*p) u.push_back(nextUtf8(p));
    out.push_back(u);
  }
  return out;
}

bool build(const std::vector<std::string>& rows, const std::vector<std::string>& colours, Surface* out) {
  std::vector<std::u32string> glyphs = decodeRows(rows);
  size_t w = 0;
  for (const auto& g : glyphs) w = std::max(w, g.size());
  if (glyphs.empty() || w == 0 || w > PICTURE_MAX_COLS || glyphs.size() > PICTURE_MAX_ROWS) return false;
  out->resize(static_cast<int>(w), static_cast<int>(glyphs.size()),
              Cell{U' ', getSysColor(COLOR_WINDOWTEXT), getSysColor(COLOR_WINDOW), 0, 0});
  for (size_t y = 0; y < glyphs.size(); ++y)
    for (size_t x = 0; x < glyphs[y].size(); ++x) {
      Cell* c = out->at(static_cast<int>(x), static_cast<int>(y));
      c->ch = glyphs[y][x];
      char code = y < colours.size() && x < colours[y].size() ? colours[y][x] : '.';
      c->fg = colourOf(code);
    }
  return true;
}

bool sameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The same table in the shape programs register theirs.
struct BuiltinTable {
  std::vector<std::vector<const char*>> rows, colours;
  std::vector<PictureResource> pictures;
  BuiltinTable() {
    for (const Glyphs& g : GLYPHS) {
      std::vector<const char*> r, c;
      for (size_t i = 0; i < g.rows.size(); ++i)
        if (g.rows[i]) {
          r.push_back(g.rows[i]);
          c.push_back(g.colours[i] ? g.colours[i] : "");
        }
      rows.push_back(r);
      colours.push_back(c);
    }
    for (size_t i = 0; i < rows.size(); ++i) pictures.push_back(PictureResource{GLYPHS[i].name, rows[i], colours[i]});
  }
};

}  // namespace

bool pictureSurface(const char* name, Surface* out) {
  std::vector<std::string> rows, colours;
  if (findPictureResource(name, &rows, &colours)) return build(rows, colours, out);
  for (const Glyphs& g : GLYPHS) {
    if (!sameName(g.name, name)) continue;
    for (size_t i = 0; i < g.rows.size(); ++i) {
      if (!g.rows[i]) break;
      rows.emplace_back(g.rows[i]);
      colours.emplace_back(g.colours[i] ? g.colours[i] : "");
    }
    return build(rows, colours, out);
  }
  return false;
}

}  // namespace detail

std::span<const PictureResource> builtinPictures() {
  static const detail::BuiltinTable table;
  return table.pictures;
}

}  // namespace usr
