// A format group: an ordered list of format entries (in insertion order,
// never sorted) with a preferred and a last-chosen destination per kind.
#pragma once
#include <cstdint>

#include "platform/list/list.h"
#include "shell/formats/format_entry.h"

inline constexpr int FMT_GROUP_NAME_SIZE = 32;
inline constexpr int FMT_SLOT_COUNT = 4;  // WP, SS, DB, GR, in this order

// The slot of a kind in the preferred and lastChosen arrays; -1 for OTHER.
constexpr int fmtKindSlot(int kind) { return kind >= FMT_KIND_WP && kind <= FMT_KIND_GR ? kind - FMT_KIND_WP : -1; }

class FormatGroup {
 public:
  FormatGroup() = default;
  virtual ~FormatGroup();
  FormatGroup(const FormatGroup&) = delete;
  FormatGroup& operator=(const FormatGroup&) = delete;

  // Appends an entry the group then owns; after the shared end nothing can
  // be appended, and the entry is deleted (false).
  bool append(FormatEntry* e);
  // Ends the group with an entry it shares with other groups and does not
  // own; nothing can be appended after it.
  void endWithShared(FormatEntry* e);

  unsigned count() const;
  FormatEntry* at(unsigned index) const;  // null when out of range
  FormatEntry* first() const;
  FormatEntry* after(const FormatEntry* e) const;  // null after the last

  class Iterator {
   public:
    Iterator(const FormatGroup* g, FormatEntry* e) : group_(g), entry_(e) {}
    FormatEntry* operator*() const { return entry_; }
    Iterator& operator++() {
      entry_ = group_->after(entry_);
      return *this;
    }
    bool operator!=(const Iterator& o) const { return entry_ != o.entry_; }

   private:
    const FormatGroup* group_;
    FormatEntry* entry_;
  };
  Iterator begin() const { return Iterator(this, first()); }
  Iterator end() const { return Iterator(this, nullptr); }

  char name[FMT_GROUP_NAME_SIZE] = {};
  FormatEntry* preferred[FMT_SLOT_COUNT] = {};
  FormatEntry* lastChosen[FMT_SLOT_COUNT] = {};

 private:
  kvlist::List entries_;
  FormatEntry* shared_ = nullptr;
};

// A new empty group with its name (copied, cut to fit); null when memory runs out.
FormatGroup* fmtNewGroup(const char* name);
// Clears the identification marks of every entry of the group.
void fmtClearMarks(FormatGroup* group);
// The first entry of the group with that id, or null.
FormatEntry* fmtFindById(const FormatGroup* group, FormatId id);
// Whether the entry may stand in the kind's slot: an entry of that kind, or
// one of no kind (As Is), which every kind's choice offers.
bool fmtFitsSlot(const FormatEntry* e, int kind);
// Sets the preferred slot of the kind to the first entry with that id when
// the slot is empty and the entry fits the slot; true when it was set. With
// a name, the entry of that id and that name comes first, when there is one.
bool fmtSetPreferredById(FormatGroup* group, int kind, FormatId id, const char* name = nullptr);
