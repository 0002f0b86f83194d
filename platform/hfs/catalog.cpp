#include "platform/hfs/catalog.h"

#include <cstring>
#include <limits>

#include "platform/bytes/bytes.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/hfs.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/macname.h"

namespace hfs {

Bytes catalogKey(uint32_t parent, const uint8_t* name, int nameLen) {
  // The key's length counts a pad byte that keeps the record's data even.
  int keyLen = ckr::NAME - 1 + nameLen;
  if ((1 + keyLen) % 2) ++keyLen;
  Bytes key(static_cast<size_t>(1 + keyLen), 0);
  key[0] = static_cast<uint8_t>(keyLen);
  putBe32(key.data() + ckr::PAR_ID, parent);
  key[ckr::NAME_LEN] = static_cast<uint8_t>(nameLen);
  if (nameLen > 0) std::memcpy(key.data() + ckr::NAME, name, static_cast<size_t>(nameLen));
  return key;
}

bool parseCatalogEntry(Volume& v, const Bytes& rec, CatEntry* out, bool* isEntry) {
  // Keys were checked when their node was read.
  size_t d = recordDataOffset(rec);
  *isEntry = false;
  if (d + 2 > rec.size()) return v.fail("a catalog record has no data");
  const uint8_t* p = rec.data() + d;
  size_t len = rec.size() - d;
  uint8_t type = p[0];
  if (type == CAT_FOLDER_THREAD || type == CAT_FILE_THREAD) return true;
  CatEntry e;
  e.parent = be32(rec.data() + ckr::PAR_ID);
  e.nameLen = rec[ckr::NAME_LEN];
  std::memcpy(e.name, rec.data() + ckr::NAME, e.nameLen);
  e.kind = type;
  if (type == CAT_FOLDER) {
    if (len < FOLDER_RECORD_SIZE) return v.fail("a folder record is cut short");
    e.valence = be16(p + dir::VALENCE);
    e.id = be32(p + dir::DIR_ID);
    e.crDate = be32(p + dir::CR_DAT);
    e.mdDate = be32(p + dir::MD_DAT);
  } else if (type == CAT_FILE) {
    if (len < FILE_RECORD_SIZE) return v.fail("a file record is cut short");
    e.fileFlags = p[fil::FLAGS];
    std::memcpy(e.type, p + fil::USR_WDS, 4);
    std::memcpy(e.creator, p + fil::USR_WDS + 4, 4);
    e.id = be32(p + fil::FL_NUM);
    e.dataLen = be32(p + fil::LG_LEN);
    e.dataPhys = be32(p + fil::PY_LEN);
    e.rsrcLen = be32(p + fil::R_LG_LEN);
    e.rsrcPhys = be32(p + fil::R_PY_LEN);
    e.crDate = be32(p + fil::CR_DAT);
    e.mdDate = be32(p + fil::MD_DAT);
    readExtentRecord(p + fil::EXT_REC, &e.dataExt);
    readExtentRecord(p + fil::R_EXT_REC, &e.rsrcExt);
  } else {
    return v.fail("a catalog record has an unknown type");
  }
  e.record = rec;
  *out = std::move(e);
  *isEntry = true;
  return true;
}

bool catalogListFolder(BTree& cat, uint32_t folder, const std::function<bool(const CatEntry&)>& visit) {
  Node leaf;
  int i;
  if (!cat.seek(catalogKey(folder, nullptr, 0), &leaf, &i)) return false;
  if (leaf.num == 0) return true;
  uint32_t steps = 0;
  for (;;) {
    for (; i < static_cast<int>(leaf.recs.size()); ++i) {
      const Bytes& rec = leaf.recs[i];
      uint32_t parent = be32(rec.data() + 2);
      if (parent < folder) continue;
      if (parent > folder) return true;
      CatEntry e;
      bool isEntry;
      if (!parseCatalogEntry(cat.volume(), rec, &e, &isEntry)) return false;
      if (isEntry && !visit(e)) return true;
    }
    if (!cat.nextLeaf(&leaf, &steps)) return leaf.num == 0;
    i = 0;
  }
}

bool catalogFindName(BTree& cat, uint32_t folder, const uint8_t* name, int nameLen, CatEntry* out, bool* found) {
  *found = false;
  return catalogListFolder(cat, folder, [&](const CatEntry& e) {
    if (macNameCompare(e.name, e.nameLen, name, nameLen) != 0) return true;
    *out = e;
    *found = true;
    return false;
  });
}

bool catalogFolderThread(BTree& cat, uint32_t folder, uint32_t* parent, uint8_t* name, int* nameLen, bool* found) {
  *found = false;
  Bytes rec;
  TreeResult r = cat.find(catalogKey(folder, nullptr, 0), &rec);
  if (r == TreeResult::DAMAGED) return false;
  if (r != TreeResult::OK) return true;
  size_t d = recordDataOffset(rec);
  if (d + THREAD_RECORD_SIZE > rec.size()) return cat.volume().fail("a thread record is cut short");
  const uint8_t* p = rec.data() + d;
  if (p[0] != CAT_FOLDER_THREAD) return true;
  int len = p[thd::NAME];
  if (len > MAC_NAME_MAX) return cat.volume().fail("a thread record's name is too long");
  *parent = be32(p + thd::PAR_ID);
  std::memcpy(name, p + thd::NAME + 1, static_cast<size_t>(len));
  *nameLen = len;
  *found = true;
  return true;
}

namespace {

int treeError(TreeResult r) {
  switch (r) {
    case TreeResult::OK: return 0;
    case TreeResult::EXISTS: return HFS_ERR_EXISTS;
    case TreeResult::NO_ROOM: return HFS_ERR_NO_ROOM;
    default: return HFS_ERR_FAILED;
  }
}

Bytes withData(Bytes key, size_t dataSize) {
  key.resize(key.size() + dataSize, 0);
  return key;
}

// A folder's entry count and date after one of its entries came or went.
int touchFolder(BTree& cat, uint32_t folder, int delta, uint32_t now) {
  uint32_t parent;
  uint8_t name[MAC_NAME_MAX];
  int nameLen;
  bool found;
  if (!catalogFolderThread(cat, folder, &parent, name, &nameLen, &found)) return HFS_ERR_FAILED;
  if (!found) return cat.volume().fail("a folder has no thread record"), HFS_ERR_FAILED;
  CatEntry e;
  if (!catalogFindName(cat, parent, name, nameLen, &e, &found)) return HFS_ERR_FAILED;
  if (!found || e.kind != CAT_FOLDER || e.id != folder)
    return cat.volume().fail("a folder's thread names no folder"), HFS_ERR_FAILED;
  Bytes rec = e.record;
  uint8_t* p = rec.data() + recordDataOffset(rec);
  int valence = e.valence + delta;
  putBe16(p + dir::VALENCE, static_cast<uint16_t>(valence < 0 ? 0 : valence));
  putBe32(p + dir::MD_DAT, now);
  return treeError(cat.update(rec));
}

// A catalog node id not yet in use.
bool takeId(BTree& cat, uint32_t* id) {
  Mdb& m = cat.volume().mdb();
  uint32_t next = m.nxtCNID < CNID_FIRST_USER ? CNID_FIRST_USER : m.nxtCNID;
  if (next == std::numeric_limits<uint32_t>::max()) return cat.volume().fail("the volume has run out of ids");
  *id = next;
  m.nxtCNID = next + 1;
  return true;
}

void decrement(uint32_t* n) {
  if (*n > 0) --*n;
}

}  // namespace

int catalogCreateFolder(BTree& cat, uint32_t parent, const uint8_t* name, int nameLen, uint32_t now, uint32_t* newId) {
  Volume& v = cat.volume();
  uint32_t grand;
  uint8_t parentName[MAC_NAME_MAX];
  int parentLen;
  bool found;
  if (!catalogFolderThread(cat, parent, &grand, parentName, &parentLen, &found)) return HFS_ERR_FAILED;
  if (!found) return v.fail("no such folder"), HFS_ERR_FAILED;
  CatEntry old;
  if (!catalogFindName(cat, parent, name, nameLen, &old, &found)) return HFS_ERR_FAILED;
  if (found) return v.fail("the name is taken"), HFS_ERR_EXISTS;
  uint32_t id;
  if (!takeId(cat, &id)) return HFS_ERR_FAILED;

  Bytes folder = withData(catalogKey(parent, name, nameLen), FOLDER_RECORD_SIZE);
  uint8_t* p = folder.data() + recordDataOffset(folder);
  p[0] = CAT_FOLDER;
  putBe32(p + dir::DIR_ID, id);
  putBe32(p + dir::CR_DAT, now);
  putBe32(p + dir::MD_DAT, now);
  Bytes thread = withData(catalogKey(id, nullptr, 0), THREAD_RECORD_SIZE);
  p = thread.data() + recordDataOffset(thread);
  p[0] = CAT_FOLDER_THREAD;
  putBe32(p + thd::PAR_ID, parent);
  p[thd::NAME] = static_cast<uint8_t>(nameLen);
  std::memcpy(p + thd::NAME + 1, name, static_cast<size_t>(nameLen));

  int r = treeError(cat.insert(folder));
  if (r == 0) r = treeError(cat.insert(thread));
  if (r == 0) r = touchFolder(cat, parent, +1, now);
  if (r != 0) return r;
  Mdb& m = v.mdb();
  ++m.dirCnt;
  if (parent == CNID_ROOT) ++m.nmRtDirs;
  *newId = id;
  return 0;
}

int catalogCreateFile(BTree& cat, const NewFile& f, uint32_t now, uint32_t* newId) {
  Volume& v = cat.volume();
  uint32_t grand;
  uint8_t parentName[MAC_NAME_MAX];
  int parentLen;
  bool found;
  if (!catalogFolderThread(cat, f.parent, &grand, parentName, &parentLen, &found)) return HFS_ERR_FAILED;
  if (!found) return v.fail("no such folder"), HFS_ERR_FAILED;
  CatEntry old;
  if (!catalogFindName(cat, f.parent, f.name, f.nameLen, &old, &found)) return HFS_ERR_FAILED;
  if (found) return v.fail("the name is taken"), HFS_ERR_EXISTS;
  uint32_t id;
  if (!takeId(cat, &id)) return HFS_ERR_FAILED;

  Bytes file = withData(catalogKey(f.parent, f.name, f.nameLen), FILE_RECORD_SIZE);
  uint8_t* p = file.data() + recordDataOffset(file);
  p[0] = CAT_FILE;
  std::memcpy(p + fil::USR_WDS, f.type, 4);
  std::memcpy(p + fil::USR_WDS + 4, f.creator, 4);
  putBe32(p + fil::FL_NUM, id);
  putBe16(p + fil::ST_BLK, f.data[0].start);
  putBe32(p + fil::LG_LEN, f.dataLen);
  putBe32(p + fil::PY_LEN, extentBlocks(f.data) * f.blockSize);
  putBe16(p + fil::R_ST_BLK, f.rsrc[0].start);
  putBe32(p + fil::R_LG_LEN, f.rsrcLen);
  putBe32(p + fil::R_PY_LEN, extentBlocks(f.rsrc) * f.blockSize);
  putBe32(p + fil::CR_DAT, now);
  putBe32(p + fil::MD_DAT, now);
  writeExtentRecord(p + fil::EXT_REC, f.data);
  writeExtentRecord(p + fil::R_EXT_REC, f.rsrc);

  int r = treeError(cat.insert(file));
  if (r == 0) r = touchFolder(cat, f.parent, +1, now);
  if (r != 0) return r;
  Mdb& m = v.mdb();
  ++m.filCnt;
  if (f.parent == CNID_ROOT) ++m.nmFls;
  *newId = id;
  return 0;
}

int catalogRenameFile(BTree& cat, const CatEntry& file, const uint8_t* name, int nameLen, uint32_t now) {
  Volume& v = cat.volume();
  CatEntry other;
  bool found;
  if (!catalogFindName(cat, file.parent, name, nameLen, &other, &found)) return HFS_ERR_FAILED;
  if (found && other.id != file.id) return v.fail("the name is taken"), HFS_ERR_EXISTS;
  size_t keySize = recordKeySize(file.record);
  size_t data = recordDataOffset(file.record);
  Bytes renamed = catalogKey(file.parent, name, nameLen);
  renamed.insert(renamed.end(), file.record.begin() + static_cast<long>(data), file.record.end());
  putBe32(renamed.data() + recordDataOffset(renamed) + fil::MD_DAT, now);
  Bytes oldKey(file.record.begin(), file.record.begin() + static_cast<long>(keySize));
  int r = treeError(cat.remove(oldKey));
  if (r == 0) r = treeError(cat.insert(renamed));
  if (r == 0 && (file.fileFlags & fil::FLAG_THREAD)) {
    // The file's thread record carries its name too.
    Bytes thread;
    TreeResult t = cat.find(catalogKey(file.id, nullptr, 0), &thread);
    if (t == TreeResult::OK) {
      Bytes updated(thread.begin(), thread.begin() + static_cast<long>(recordDataOffset(thread)));
      updated.resize(updated.size() + THREAD_RECORD_SIZE, 0);
      uint8_t* p = updated.data() + recordDataOffset(updated);
      p[0] = CAT_FILE_THREAD;
      putBe32(p + thd::PAR_ID, file.parent);
      p[thd::NAME] = static_cast<uint8_t>(nameLen);
      std::memcpy(p + thd::NAME + 1, name, static_cast<size_t>(nameLen));
      r = treeError(cat.update(updated));
    } else if (t != TreeResult::NOT_FOUND) {
      r = HFS_ERR_FAILED;
    }
  }
  if (r == 0) r = touchFolder(cat, file.parent, 0, now);
  return r;
}

int catalogDeleteFile(BTree& cat, const CatEntry& file, uint32_t now) {
  Volume& v = cat.volume();
  std::vector<Extent> data, rsrc;
  if (!forkExtents(v, file.id, FORK_DATA, file.dataExt, file.dataPhys, &data) ||
      !forkExtents(v, file.id, FORK_RSRC, file.rsrcExt, file.rsrcPhys, &rsrc))
    return HFS_ERR_FAILED;

  Bytes key(file.record.begin(), file.record.begin() + static_cast<long>(recordKeySize(file.record)));
  int r = treeError(cat.remove(key));
  if (r != 0) return r;
  if (file.fileFlags & fil::FLAG_THREAD) {
    TreeResult t = cat.remove(catalogKey(file.id, nullptr, 0));
    if (t != TreeResult::OK && t != TreeResult::NOT_FOUND) return HFS_ERR_FAILED;
  }
  // The file's records in the extents tree go too.
  std::unique_ptr<BTree> ext = openTree(v, TreeKind::EXTENTS);
  if (!ext) return HFS_ERR_FAILED;
  std::vector<Bytes> extKeys;
  if (!ext->walkLeaves([&](const Bytes& rec) {
        if (be32(rec.data() + 2) == file.id)
          extKeys.emplace_back(rec.begin(), rec.begin() + static_cast<long>(recordKeySize(rec)));
        return true;
      }))
    return HFS_ERR_FAILED;
  for (const Bytes& k : extKeys)
    if (ext->remove(k) != TreeResult::OK) return HFS_ERR_FAILED;

  for (const std::vector<Extent>* fork : {&data, &rsrc})
    for (const Extent& e : *fork) v.markBlocks(e.start, e.count, false);
  r = touchFolder(cat, file.parent, -1, now);
  if (r != 0) return r;
  Mdb& m = v.mdb();
  decrement(&m.filCnt);
  if (file.parent == CNID_ROOT && m.nmFls > 0) --m.nmFls;
  return 0;
}

}  // namespace hfs
