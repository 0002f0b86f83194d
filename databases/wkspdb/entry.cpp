// The library's handler table, its context and the content test.
#include "databases/common/frame.h"
#include "databases/wkspdb/wkspdb.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"

const SheetHooks WPDB_HOOKS = {
    .newContext = wpdbNewContext,
    .freeContext = [](void* c) { wpdbFreeContext(static_cast<WpdbContext*>(c)); },
    .newBlock = dbNewBlock,
    .freeBlock = dbFreeBlock,
    .formatTest = wpdbTest,
    .fileType = WPDB_TYPE,
    .fileCreator = WPDB_CREATOR,
    .writerFlag = offsetof(WpdbContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &WPDB_HOOKS,
    .block = SS_BLOCK_RECORD,
    .extension = "WDB",
    .readBegin = ssOn<wpdbReadBegin>,
    .readNext = ssOn<wpdbReadNext>,
    .writeBegin = ssOn<wpdbWriteBegin>,
    .writeNext = ssOn<wpdbWriteNext>,
    .writeEnd = ssOn<wpdbWriteEnd>,
    .progress = ssOn<wpdbProgress>,
};

void* wpdbNewContext() { return memNewRecord<WpdbContext>(); }

void wpdbFreeContext(WpdbContext* context) { memFreeRecord(context); }

// Gives 0 for a file of this format and 1 for others.
int16_t wpdbTest(SizedHandle file) {
  uint8_t head[WPDB_TEST_BYTES];
  // A short file or a failed read counts as another format, not as an error.
  if (fileRead(file, head, sizeof head) != WPDB_TEST_BYTES) return 1;
  if (le16(head) != WKS_REC_PC_BEGIN || le16(head + 6) != WKS_REC_CHARACTERS) return 1;
  // Holds the character set in three bits and the version above them; the header pass keeps the
  // same record's word in stream.characters.
  uint16_t w = le16(head + 10);
  int charset = (w >> WPDB_CHARSET_SHIFT) & 7, version = w >> WPDB_VERSION_SHIFT;
  // A word of 0 passes by itself; character set 1 passes only with version 2, while 2 and 3 pass
  // with whatever version.
  bool known = w == 0 || charset == 2 || charset == 3 || (charset == 1 && version == 2);
  return known ? 0 : 1;
}

// Without a context the progress is 0.
int16_t wpdbProgress(const WpdbContext* context) { return context ? worksProgress(&context->stream) : int16_t{0}; }
