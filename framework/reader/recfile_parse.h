// Reading an intermediate record file into memory, for the developer tools,
// the tests and consumers that want the records as a list. The file is
// outside input: a record that does not fit the file ends the parse.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RecFileRecord {
  uint32_t offset = 0;  // of the record's header in the file
  int16_t code = 0;
  std::vector<uint8_t> payload;
};

struct RecFile {
  std::vector<RecFileRecord> records;  // the whole records before any damage
  int16_t result = 0;                  // 0, or ERR_DAMAGED
  uint32_t errorOffset = 0;            // where the damage begins
  std::string error;                   // what it is, for people
};

// Splits bytes into records. A negative length or a record running past the
// end gives ERR_DAMAGED with the records before it kept.
int16_t recFileParse(const void* data, size_t size, RecFile* out);
// Reads a file (a DOS path) whole and parses it; a file error is returned
// as it comes, with nothing parsed.
int16_t recFileRead(const char* dosPath, RecFile* out);
// The bytes of a file, through the file layer.
int16_t recFileLoad(const char* dosPath, std::vector<uint8_t>* bytes);
