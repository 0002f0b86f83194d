// Resources a program registers by name or number: string tables, menus,
// accelerator tables, dialog templates and pictures. Names compare without
// case. A program registers them once at start-up; registering a name
// again replaces the earlier one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace usr {

struct DialogTemplate;

// A resource's name or number.
class ResName {
 public:
  ResName(const char* name) : name_(name) {}                       // NOLINT: names convert as in a script
  ResName(int number) : number_(static_cast<uint16_t>(number)) {}  // NOLINT
  bool isNumber() const { return name_ == nullptr; }
  const char* name() const { return name_; }
  uint16_t number() const { return number_; }

 private:
  const char* name_ = nullptr;
  uint16_t number_ = 0;
};

// ---- strings -------------------------------------------------------------

struct StringResource {
  unsigned id;
  const char* text;
};
void registerStrings(std::span<const StringResource> table);
// Copies the string into buf (truncated to fit, always terminated) and
// answers its length; 0 and an empty buf when there is no such string.
int loadString(unsigned id, char* buf, size_t size);

// ---- menus ---------------------------------------------------------------

inline constexpr unsigned MF_STRING = 0x0000;
inline constexpr unsigned MF_BYCOMMAND = 0x0000;
inline constexpr unsigned MF_ENABLED = 0x0000;
inline constexpr unsigned MF_UNCHECKED = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_DISABLED = 0x0002;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_POPUP = 0x0010;
inline constexpr unsigned MF_SEPARATOR = 0x0800;
inline constexpr unsigned MF_BYPOSITION = 0x0400;

struct MenuItemResource {
  unsigned id = 0;
  const char* text = nullptr;  // '&' marks the mnemonic
  unsigned flags = 0;          // MF_GRAYED, MF_CHECKED, MF_SEPARATOR
};
inline constexpr MenuItemResource MENU_SEPARATOR{0, nullptr, MF_SEPARATOR};

// One pop-up of the menu bar.
struct MenuPopupResource {
  const char* text = nullptr;
  std::span<const MenuItemResource> items;
  unsigned flags = 0;
};
void registerMenu(ResName name, std::span<const MenuPopupResource> bar);

// ---- accelerators --------------------------------------------------------

// key is a virtual key; otherwise a character, matched exactly
inline constexpr unsigned FVIRTKEY = 0x01;
inline constexpr unsigned FSHIFT = 0x04;
inline constexpr unsigned FCONTROL = 0x08;
inline constexpr unsigned FALT = 0x10;
struct AccelResource {
  unsigned flags = 0;
  unsigned key = 0;
  unsigned cmd = 0;
};
void registerAccelerators(ResName name, std::span<const AccelResource> table);

// ---- dialog templates ----------------------------------------------------

// The template (and the items it points at) must outlive the program's use
// of it: templates are constexpr tables.
void registerDialog(ResName name, const DialogTemplate& tmpl);
const DialogTemplate* findDialog(ResName name);

// ---- pictures ------------------------------------------------------------

// A picture drawn as glyphs: rows of UTF-8 text, one glyph a cell, and an
// optional colour code per cell (k black, r red, g green, y yellow,
// b blue, m magenta, c cyan, w white, K grey, R G Y B M C W the bright
// ones, '.' the default text colour). In a mask, any glyph but a blank is ink.
struct PictureResource {
  const char* name = nullptr;
  std::span<const char* const> rows;
  std::span<const char* const> colours;  // may be empty
};
void registerPictures(std::span<const PictureResource> pictures);
// The layer's own pictures: the panes' and dialogs' glyphs, which
// loadBitmap finds when the program registered none of that name.
std::span<const PictureResource> builtinPictures();

// Drops every resource the program registered (tests start anew).
void clearResources();

}  // namespace usr
