// The 16-byte prefix header that every WordPerfect document starts with:
// 0xFF "WPC", the document-area pointer, the product, file type and version
// bytes, the encryption word and (in the 6.x format) the index offset.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"

inline constexpr int WP_PREFIX_SIZE = 16;

// The header's fields. Multi-byte fields are little-endian in the DOS and
// Windows formats and big-endian in the Macintosh ones.
struct WpPrefix {
  uint32_t documentStart;  // file offset of the first byte of text and codes
  uint8_t productType;
  uint8_t fileType;
  uint8_t majorVersion;
  uint8_t minorVersion;
  uint16_t encryption;   // 0 when the document carries no password
  uint16_t indexOffset;  // 6.x: file offset of the prefix's index header
};

// Decodes 16 header bytes; false when they do not begin 0xFF "WPC".
bool wpParsePrefix(const uint8_t bytes[WP_PREFIX_SIZE], bool bigEndian, WpPrefix* out);

// Reads the first 16 bytes of a file for identification: a closed file
// object is opened for reading and closed again, an open one is read from
// its start. False when the file cannot be opened or read, or holds fewer
// than 16 bytes.
bool wpReadPrefixBytes(SizedHandle file, uint8_t out[WP_PREFIX_SIZE]);

// The values a reader claims its documents by.
struct WpIdentity {
  uint8_t productType;
  uint8_t fileType;
  uint8_t majorVersion;
  uint8_t minorMin;
  uint8_t minorMax;
};

// True when the header carries the identity.
bool wpPrefixMatches(const WpPrefix& prefix, const WpIdentity& identity);

// 2 when the file's header begins 0xFF "WPC" and carries the identity, else
// 0. The encryption word is not looked at.
int16_t wpIdentify(SizedHandle file, const WpIdentity& identity, bool bigEndian);
