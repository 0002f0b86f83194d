// A written Works database stream split into its records, and the "MN0"
// stream of a compound file, for the writers' tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wdb {

struct Record {
  uint16_t type = 0;
  std::string data;
  uint16_t word(size_t at) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(data.at(at)) | static_cast<uint8_t>(data.at(at + 1)) << 8);
  }
};

// Every record in order; a stream that ends inside a record gives what
// there is of it.
std::vector<Record> records(const std::string& stream);
// The records of one type.
std::vector<Record> recordsOf(const std::vector<Record>& all, uint16_t type);
// The named stream of the compound file at the host path ("" when missing).
std::string compoundStream(const std::string& hostPath, const std::string& name);
// The names of the root's elements, each with "/" after a storage.
std::vector<std::string> compoundElements(const std::string& hostPath);

}  // namespace wdb
