// The program's registered resources.
#include "platform/user/resources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/user/dialog.h"
#include "platform/user/internal.h"
#include "platform/user/resource_store.h"

namespace usr {
namespace detail {

// Keeps a program's registered resources in one process-wide set of maps, keyed by string id or by
// the text keyOf makes of a name or number. Registering copies strings, menus, accelerators and
// pictures, so the caller's tables may go away afterwards, while a dialog is kept as a bare
// pointer to its template. The menu and accelerator lookups return pointers into the maps, so what
// they point at changes when the same key is registered again and is gone after clearResources.
struct OwnedPicture {
  std::vector<std::string> rows;
  std::vector<std::string> colours;
};

// Each kind has its own map, so a menu and a dialog may share a name.
struct Resources {
  std::map<unsigned, std::string> strings;
  std::map<std::string, std::vector<OwnedPopup>> menus;
  std::map<std::string, std::vector<AccelResource>> accels;
  std::map<std::string, const DialogTemplate*> dialogs;
  std::map<std::string, OwnedPicture> pictures;
};

namespace {

Resources& res() {
  // Built on first use, so registering also works from static initialisers in other files.
  static Resources r;
  return r;
}

std::string keyOf(const ResName& n) {
  // Numbers share the maps with names: 12 becomes "#12", the same key as the name "#12".
  if (n.isNumber()) return "#" + std::to_string(n.number());
  std::string k = n.name() ? n.name() : "";
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be.
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

}  // namespace

const std::vector<OwnedPopup>* findMenuResource(ResName name) {
  auto it = res().menus.find(keyOf(name));
  return it == res().menus.end() ? nullptr : &it->second;
}

const std::vector<AccelResource>* findAccelResource(ResName name) {
  auto it = res().accels.find(keyOf(name));
  return it == res().accels.end() ? nullptr : &it->second;
}

bool findPictureResource(const char* name, std::vector<std::string>* rows, std::vector<std::string>* colours) {
  auto it = res().pictures.find(keyOf(ResName(name)));
  // On a miss rows and colours keep what they held.
  if (it == res().pictures.end()) return false;
  *rows = it->second.rows;
  *colours = it->second.colours;
  return true;
}

}  // namespace detail

using namespace detail;

void registerStrings(std::span<const StringResource> table) {
  // A null text is stored as empty, and loadString answers 0 for it just as for an unknown id.
  for (const StringResource& s : table) res().strings[s.id] = s.text ? s.text : "";
}

int loadString(unsigned id, char* buf, size_t size) {
  if (!buf || size == 0) return 0;
  auto it = res().strings.find(id);
  if (it == res().strings.end()) {
    buf[0] = 0;
    return 0;
  }
  // One byte is kept for the terminator: a size of 5 and "Hello" give "Hell" and 4.
  size_t n = std::min(size - 1, it->second.size());
  it->second.copy(buf, n);
  buf[n] = 0;
  return static_cast<int>(n);
}

void registerMenu(ResName name, std::span<const MenuPopupResource> bar) {
  std::vector<OwnedPopup> popups;
  for (const MenuPopupResource& p : bar) {
    OwnedPopup op{p.text ? p.text : "", p.flags, {}};
    for (const MenuItemResource& i : p.items) op.items.push_back(OwnedMenuItem{i.id, i.text ? i.text : "", i.flags});
    popups.push_back(std::move(op));
  }
  res().menus[keyOf(name)] = std::move(popups);
}

void registerAccelerators(ResName name, std::span<const AccelResource> table) {
  res().accels[keyOf(name)] = std::vector<AccelResource>(table.begin(), table.end());
}

void registerDialog(ResName name, const DialogTemplate& tmpl) { res().dialogs[keyOf(name)] = &tmpl; }

const DialogTemplate* findDialog(ResName name) {
  auto it = res().dialogs.find(keyOf(name));
  return it == res().dialogs.end() ? nullptr : it->second;
}

void registerPictures(std::span<const PictureResource> pictures) {
  for (const PictureResource& p : pictures) {
    // A null name would make ResName a number and file the picture under "#0".
    if (!p.name) continue;
    OwnedPicture op;
    for (const char* r : p.rows) op.rows.emplace_back(r ? r : "");
    for (const char* c : p.colours) op.colours.emplace_back(c ? c : "");
    res().pictures[keyOf(ResName(p.name))] = std::move(op);
  }
}

void clearResources() { res() = Resources{}; }

}  // namespace usr
