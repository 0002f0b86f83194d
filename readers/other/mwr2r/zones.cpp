// Zone tables, and the lists at the start of a zone's chain: its text
// length, text blocks, style runs, paragraphs and, for the main text, its
// objects and picture records.
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/other/mwr2r/mwr2r.h"

namespace {

constexpr int TEXT_BLOCK_ENTRY = 4;
// A 16-bit index followed by a 32-bit count, the same for style runs and paragraphs.
constexpr int RUN_ENTRY = 6;
constexpr uint8_t ZONE_HEAD_MARK = 0xFF;

void noteZone(const Mwr2ZoneEntry& e) {
  // All bits of the note mask must be set, not just one of them. Entries past the limit are
  // dropped silently.
  if ((e.flags & MWR2_ZONE_NOTE) == MWR2_ZONE_NOTE && e.firstBlock != 0 && e.used == 0 &&
      mwr2.notes.size() < MWR2_MAX_NOTES)
    mwr2.notes.push_back(e.firstBlock);
}

void readRuns(Mwr2ByteSource* source, std::vector<Mwr2Run>* runs) {
  mwr2ReadEntries(source, RUN_ENTRY, [&](const uint8_t* e) {
    runs->push_back({static_cast<int16_t>(be16(e)), static_cast<int32_t>(be32(e + 2))});
  });
}

}  // namespace

// Returns false if the head does not match or no entry comes before the end marker. A table that
// reaches the entry limit without a marker is accepted.
bool mwr2ReadZoneTable(Mwr2ByteSource* source, std::vector<Mwr2ZoneEntry>* entries) {
  uint8_t head[MWR2_ZONE_HEAD_SIZE];
  mwr2ReadBytes(source, head, sizeof head);
  if (be16(head) != 0 || be16(head + 2) != 0 || head[6] != ZONE_HEAD_MARK || be16(head + 8) != 0) return false;
  for (int n = 0; n < MWR2_MAX_ZONE_ENTRIES; ++n) {
    uint8_t e[MWR2_ZONE_ENTRY_SIZE];
    // Two bytes are read first because the end marker is only that long; reading a whole entry
    // would run past the table.
    mwr2ReadBytes(source, e, 2);
    if (be16(e) == MWR2_ZONE_END_MARKER) return n > 0;
    mwr2ReadBytes(source, e + 2, MWR2_ZONE_ENTRY_SIZE - 2);
    Mwr2ZoneEntry entry;
    entry.kind = e[MWR2_ZONE_KIND];
    entry.flags = e[MWR2_ZONE_FLAGS];
    entry.firstBlock = static_cast<int16_t>(be16(e + MWR2_ZONE_FIRST_BLOCK));
    entry.used = static_cast<int32_t>(be32(e + MWR2_ZONE_USED));
    // An entry with nothing used is followed by extra bytes, whose number depends on whether it
    // has a first block. Skipping the wrong number would misalign every later entry.
    if (entry.used == 0) mwr2Skip(source, entry.firstBlock == 0 ? MWR2_ZONE_TAIL_EMPTY : MWR2_ZONE_TAIL);
    noteZone(entry);
    if (entries) entries->push_back(entry);
  }
  return true;
}

// The lists have to be read in this order, as each starts where the one before it ended.
void mwr2ZoneStart(int16_t firstBlock, bool main, Mwr2Zone* z) {
  *z = Mwr2Zone{};
  z->main = main;
  Mwr2Chain chain;
  mwr2ChainStart(mwr2BlockOffset(firstBlock), &chain);
  Mwr2ByteSource source = mwr2ChainSource(&chain);
  z->textLength = mwr2ReadLength(&source);
  mwr2ReadEntries(&source, TEXT_BLOCK_ENTRY, [&](const uint8_t* e) {
    z->blocks.push_back({static_cast<int16_t>(be16(e)), static_cast<int16_t>(be16(e + 2))});
  });
  readRuns(&source, &z->styleRuns);
  readRuns(&source, &z->paragraphs);
  if (!main) return;
  // Picture records follow the object list without a count of their own, so the picture objects
  // are counted to know how many to read.
  int32_t pictures = 0;
  mwr2ReadEntries(&source, MWR2_OBJECT_ENTRY_SIZE, [&](const uint8_t* e) {
    if (e[0] == MWR2_OBJECT_PICTURE) ++pictures;
  });
  for (int32_t i = 0; i < pictures; ++i) {
    uint8_t r[MWR2_PICTURE_RECORD_SIZE];
    mwr2ReadBytes(&source, r, sizeof r);
    Mwr2Picture p;
    // Bytes 4 to 7 of the record are not used; the four sides start at byte 8.
    p.firstBlock = static_cast<int32_t>(be32(r));
    p.top = static_cast<int16_t>(be16(r + 8));
    p.left = static_cast<int16_t>(be16(r + 10));
    p.bottom = static_cast<int16_t>(be16(r + 12));
    p.right = static_cast<int16_t>(be16(r + 14));
    mwr2.pictures.push_back(p);
  }
}
