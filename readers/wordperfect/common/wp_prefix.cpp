/*
 * Recognises a document by its first 16 bytes, which are fetched, decoded in the caller's byte
 * order and compared with the identity a reader claims. A failure at any of these steps counts as
 * no match.
 */
#include "readers/wordperfect/common/wp_prefix.h"

#include "framework/common/fileobj.h"
#include "framework/common/util.h"

bool wpParsePrefix(const uint8_t bytes[WP_PREFIX_SIZE], bool bigEndian, WpPrefix* out) {
  if (bytes[0] != 0xFF || bytes[1] != 'W' || bytes[2] != 'P' || bytes[3] != 'C') return false;
  out->documentStart = bigEndian ? utilGetLongBE(bytes + 4) : utilGetLong(bytes + 4);
  out->productType = bytes[8];
  out->fileType = bytes[9];
  out->majorVersion = bytes[10];
  out->minorVersion = bytes[11];
  out->encryption = bigEndian ? utilGetWordBE(bytes + 12) : utilGetWord(bytes + 12);
  out->indexOffset = bigEndian ? utilGetWordBE(bytes + 14) : utilGetWord(bytes + 14);
  return true;
}

bool wpReadPrefixBytes(SizedHandle file, uint8_t out[WP_PREFIX_SIZE]) {
  bool opened = false;
  {
    MemLock lock(file);
    const FileObject* fo = lock.as<FileObject>();
    if (fo == nullptr) return false;
    // A dosHandle of -1 marks a closed file; the flag remembers that this call opens it and must
    // close it again.
    opened = fo->dosHandle == -1;
  }
  if (opened) {
    if (fileOpen(file, FILE_OPEN_READ) != 0) return false;
  } else if (fileSeek(file, 0, FILE_SEEK_START) != 0) {
    return false;
  }
  int16_t got = fileRead(file, out, WP_PREFIX_SIZE);
  // Closed before the count is judged, so a short file is not left open.
  if (opened) fileClose(file);
  return got == WP_PREFIX_SIZE;
}

bool wpPrefixMatches(const WpPrefix& prefix, const WpIdentity& identity) {
  // The minor version may lie anywhere in an inclusive range: 0 to 2 accepts 0, 1 and 2.
  return prefix.productType == identity.productType && prefix.fileType == identity.fileType &&
         prefix.majorVersion == identity.majorVersion && prefix.minorVersion >= identity.minorMin &&
         prefix.minorVersion <= identity.minorMax;
}

int16_t wpIdentify(SizedHandle file, const WpIdentity& identity, bool bigEndian) {
  uint8_t bytes[WP_PREFIX_SIZE];
  WpPrefix prefix;
  if (!wpReadPrefixBytes(file, bytes) || !wpParsePrefix(bytes, bigEndian, &prefix)) return 0;
  return wpPrefixMatches(prefix, identity) ? 2 : 0;
}
