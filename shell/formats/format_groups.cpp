#include "shell/formats/format_groups.h"

#include <cstring>
#include <new>

FormatGroup::~FormatGroup() = default;

bool FormatGroup::append(FormatEntry* e) {
  if (!e) return false;
  if (shared_) {
    delete e;
    return false;
  }
  entries_.append(e);
  return true;
}

void FormatGroup::endWithShared(FormatEntry* e) {
  if (!shared_) shared_ = e;
}

unsigned FormatGroup::count() const { return entries_.count() + (shared_ ? 1 : 0); }

FormatEntry* FormatGroup::at(unsigned index) const {
  if (index < entries_.count()) return static_cast<FormatEntry*>(entries_.get(index));
  return index == entries_.count() ? shared_ : nullptr;
}

FormatEntry* FormatGroup::first() const {
  if (entries_.first()) return static_cast<FormatEntry*>(entries_.first());
  return shared_;
}

FormatEntry* FormatGroup::after(const FormatEntry* e) const {
  if (!e || e == shared_) return nullptr;
  if (e->next()) return static_cast<FormatEntry*>(e->next());
  return shared_;
}

FormatGroup* fmtNewGroup(const char* name) {
  FormatGroup* g = new (std::nothrow) FormatGroup;
  if (!g) return nullptr;
  if (name) {
    size_t n = std::strlen(name);
    if (n > sizeof g->name - 1) n = sizeof g->name - 1;
    std::memcpy(g->name, name, n);
  }
  return g;
}

void fmtClearMarks(FormatGroup* group) {
  if (!group) return;
  for (FormatEntry* e : *group) e->flags &= static_cast<uint16_t>(~FMT_FLAG_MARKS);
}

FormatEntry* fmtFindById(const FormatGroup* group, FormatId id) {
  if (!group) return nullptr;
  for (FormatEntry* e : *group)
    if (e->id == id) return e;
  return nullptr;
}

bool fmtFitsSlot(const FormatEntry* e, int kind) { return e && (e->kind == kind || e->kind == FMT_KIND_OTHER); }

bool fmtSetPreferredById(FormatGroup* group, int kind, FormatId id, const char* name) {
  int slot = fmtKindSlot(kind);
  if (!group || slot < 0 || group->preferred[slot]) return false;
  FormatEntry* e = fmtFindById(group, id);
  if (name && *name)
    for (FormatEntry* named : *group)
      if (named->id == id && std::strcmp(named->name, name) == 0) {
        e = named;
        break;
      }
  if (!fmtFitsSlot(e, kind)) return false;
  group->preferred[slot] = e;
  return true;
}
