// MacBinary II files, the form in which hfsutils copies both forks, the
// type, the creator and the dates of a Macintosh file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MacBinaryFile {
  std::string name;
  std::string type = "TEXT", creator = "ttxt";
  std::vector<uint8_t> data, rsrc;
  uint32_t created = 0, modified = 0;  // seconds since 1904
};

std::vector<uint8_t> macBinaryBuild(const MacBinaryFile& f);
// False when the bytes are not a MacBinary file.
bool macBinaryParse(const std::vector<uint8_t>& bytes, MacBinaryFile* out);
