// Catalog records: keys, files, folders and threads, and the changes the
// kit makes to them.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/hfs/btree.h"
#include "platform/hfs/volume.h"

namespace hfs {

// A file or folder record of the catalog with its key.
struct CatEntry {
  uint32_t parent = 0;
  uint8_t nameLen = 0;
  uint8_t name[31] = {};
  uint8_t kind = 0;  // CAT_FOLDER or CAT_FILE
  uint32_t id = 0;
  uint32_t crDate = 0, mdDate = 0;
  uint16_t valence = 0;   // folders
  uint8_t fileFlags = 0;  // files from here on
  uint8_t type[4] = {}, creator[4] = {};
  uint32_t dataLen = 0, dataPhys = 0, rsrcLen = 0, rsrcPhys = 0;
  ExtentRecord dataExt{}, rsrcExt{};
  Bytes record;  // the whole leaf record, key first
};

Bytes catalogKey(uint32_t parent, const uint8_t* name, int nameLen);
// A leaf record as a file or folder; false for threads and for records too
// short for their type (damaged, with the volume's error).
bool parseCatalogEntry(Volume& v, const Bytes& rec, CatEntry* out, bool* isEntry);

// The files and folders of a folder in catalog order, while visit says so.
bool catalogListFolder(BTree& cat, uint32_t folder, const std::function<bool(const CatEntry&)>& visit);
// The entry of that name in the folder (names equal in the catalog's order).
bool catalogFindName(BTree& cat, uint32_t folder, const uint8_t* name, int nameLen, CatEntry* out, bool* found);
// The parent and name of a folder from its thread record.
bool catalogFolderThread(BTree& cat, uint32_t folder, uint32_t* parent, uint8_t* name, int* nameLen, bool* found);

struct NewFile {
  const uint8_t* name;
  int nameLen;
  uint8_t type[4], creator[4];
  uint32_t parent;
  uint32_t dataLen, rsrcLen;
  ExtentRecord data, rsrc;  // already allocated
  uint32_t blockSize;
};

// Each returns 0 or an HFS_ERR_ result; on failure the caller throws the
// volume copy away.
int catalogCreateFolder(BTree& cat, uint32_t parent, const uint8_t* name, int nameLen, uint32_t now, uint32_t* newId);
int catalogCreateFile(BTree& cat, const NewFile& file, uint32_t now, uint32_t* newId);
// Gives a file a new name in its folder (the name must be free there).
int catalogRenameFile(BTree& cat, const CatEntry& file, const uint8_t* name, int nameLen, uint32_t now);
// Removes a file's records (and its extents-tree records) and frees its blocks.
int catalogDeleteFile(BTree& cat, const CatEntry& file, uint32_t now);

}  // namespace hfs
