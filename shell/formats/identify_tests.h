// Each source format's identification test: a byte test over the first
// bytes of the file, or a stream test over a compound file's named streams.
// Every test answers ID_NO, ID_POSSIBLE or ID_CERTAIN.
#pragma once
#include <cstdint>

#include "shell/formats/format_entry.h"

inline constexpr int ID_HEAD_SIZE = 1024;

enum : int { ID_NO = 0, ID_POSSIBLE = 1, ID_CERTAIN = 2 };

// The head of a file: always the whole 1,024 bytes (zero beyond what was
// read, so no test sees an earlier file's bytes), and the count read.
struct IdHead {
  uint8_t bytes[ID_HEAD_SIZE] = {};
  int16_t count = 0;
};

// The byte test of a format; ID_NO for an id without one. copyMode matters
// only to the text tests, which are certain in a copy as is.
int idTestBytes(FormatId id, const IdHead& head, uint16_t copyMode);
int idTestPcText(const IdHead& head, uint16_t copyMode);
int idTestMacText(const IdHead& head, uint16_t copyMode);
// Excel 4.0 family: 09 04 06 00 00 00, then the document type word.
int idTestBiff(const IdHead& head, uint16_t docType);
// Excel 3.0 family: the same with 09 02 in front.
int idTestBiff3(const IdHead& head, uint16_t docType);
// Lotus WKS/WK1: 00 00 02 00, the version word, then 06 00 08.
int idTestLotus(const IdHead& head, uint16_t version);

// Where a stream test reads: the start of a named stream of the root
// storage. Answers the bytes read (at most max), or -1 when the stream does
// not open.
class IdStreamSource {
 public:
  virtual ~IdStreamSource() = default;
  virtual int32_t readStreamHead(const char* name, uint8_t* buffer, uint32_t max) = 0;
};

// The stream test of a format; ID_POSSIBLE for As Is, ID_NO for any other
// id without one.
int idTestStreams(FormatId id, IdStreamSource& source);
