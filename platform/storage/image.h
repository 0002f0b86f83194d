// Reading an existing compound file: the header, the sector allocation table
// and its extension, the directory, and the sector chains of streams. Every
// number taken from the file is checked against the file before use; a
// chain that loops, leaves the file, or is shorter than its stream says
// gives STATUS_FILE_CORRUPT. A sound chain longer than its stream is read to
// the stream's size: real writers leave such chains. Engine-internal.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/storage/chains.h"
#include "platform/storage/hostfile.h"
#include "platform/storage/node.h"

namespace kvstg {

class SourceImage {
 public:
  // Reads the structure of the file; root receives the element tree, with
  // stream contents left in the file.
  Status load(const HostFile* file, std::unique_ptr<Node>* root);
  // Checks a stream's chain and fills node->chain; idempotent.
  Status resolve(Node* node);
  // Reads count bytes at offset of a resolved stream held in the file;
  // offset + count must lie within the stream.
  Status read(const Node& node, uint64_t offset, uint8_t* buf, size_t count);

  uint32_t sectorSize() const { return sectorSize_; }

 private:
  Status readSector(uint32_t sector, uint8_t* out) const;
  Status loadFat(const uint8_t* header, uint32_t fatSectors);
  Status loadDirectory(uint32_t first, std::unique_ptr<Node>* root);
  Status loadMini();

  const HostFile* file_ = nullptr;
  unsigned shift_ = 9;
  uint32_t sectorSize_ = 512;
  uint32_t fileSectors_ = 0;  // sectors of the file after the header, a partial last one included
  ChainTable fat_;

  // The mini stream (the root's chain, the whole of it) and its table, read
  // the first time a small stream is.
  bool miniLoaded_ = false;
  Status miniStatus_ = STATUS_OK;
  uint32_t miniFirstFatSector_ = cfb::END_OF_CHAIN;
  uint32_t miniStart_ = cfb::END_OF_CHAIN;
  uint64_t miniSize_ = 0;  // as the root records it
  ChainTable miniFat_;
  std::vector<uint32_t> miniChain_;
};

}  // namespace kvstg
