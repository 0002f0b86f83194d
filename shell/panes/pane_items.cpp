#include "shell/panes/pane_items.h"

#include <new>

PaneItem::~PaneItem() = default;
TopLevelItem::~TopLevelItem() = default;
DriveItem::~DriveItem() = default;
VolumeItem::~VolumeItem() = default;
DirectoryItem::~DirectoryItem() = default;
FileItem::~FileItem() = default;

void itemInit(PaneItem* item, const char* name, uint16_t kind, uint16_t flags) {
  item->kind = kind;
  item->flags = flags;
  int i = 0;
  for (; name && name[i] && i < ITEM_NAME_SIZE - 1; ++i) item->name[i] = name[i];
  item->name[i] = '\0';
}

namespace {

template <typename T>
T* make(const char* name, uint16_t kind, uint16_t flags) {
  T* item = new (std::nothrow) T;
  if (item) itemInit(item, name, kind, flags);
  return item;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

TopLevelItem* topLevelItemInit() { return make<TopLevelItem>("Drives", ITEM_TOP, 0); }

DriveItem* driveItemInit(const char* name, int16_t drive, uint16_t flags) {
  DriveItem* d = make<DriveItem>(name, ITEM_DRIVE, flags);
  if (d) d->drive = drive;
  return d;
}

VolumeItem* volumeItemInit(const char* name, int16_t drive, uint32_t totalBytes, uint32_t freeBytes, uint16_t flags) {
  VolumeItem* v = make<VolumeItem>(name, ITEM_VOLUME, flags);
  if (v) {
    v->drive = drive;
    v->totalBytes = totalBytes;
    v->freeBytes = freeBytes;
  }
  return v;
}

DirectoryItem* directoryItemInit(const char* name, uint32_t folderId, uint16_t flags) {
  DirectoryItem* d = make<DirectoryItem>(name, ITEM_DIRECTORY, flags);
  if (d) d->folderId = folderId;
  return d;
}

FileItem* fileItemInit(const char* name, uint32_t macId, uint32_t size, uint32_t time, uint16_t date, uint32_t staged,
                       uint16_t flags) {
  FileItem* f = make<FileItem>(name, ITEM_FILE, flags);
  if (f) {
    f->macId = macId;
    f->size = size;
    f->time = time;
    f->date = date;
    f->staged = staged;
  }
  return f;
}

const char* itemName(const PaneItem* item) { return item ? item->name : ""; }
uint16_t itemKind(const PaneItem* item) { return item ? item->kind : uint16_t{ITEM_TOP}; }

int nameCompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(upper(*a));
    unsigned char y = static_cast<unsigned char>(upper(*b));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

int itemCompareNames(const kvlist::Element* a, const kvlist::Element* b) {
  return nameCompareNoCase(static_cast<const PaneItem*>(a)->name, static_cast<const PaneItem*>(b)->name);
}
