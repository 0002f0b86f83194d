// LOTW3 loaded as the shell loads it, with a sheet and the .FM3 beside it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/sheet/tests/sheet_module_fixture.h"
#include "sheets/lotus/lotw3/tests/wk3_builder.h"

using Cell = SheetCell;
using Cells = std::vector<Cell>;
using Words = std::vector<uint16_t>;

class Lotw3 : public SheetModuleTest {
 protected:
  Lotw3() : SheetModuleTest("LOTW3.DLL") {}
  // Reads source.wk3, with source.fm3 beside it when fm3 is not empty.
  Cells read(const std::string& bytes, const std::string& fm3 = {}, int16_t* result = nullptr,
             CellBlock* begin = nullptr) {
    if (!fm3.empty()) put("source.fm3", fm3);
    return readCells("source.wk3", bytes, 0, result, begin);
  }
  std::string write(const Cells& cells, int16_t* result = nullptr, const std::function<void(CellBlock*)>& prepare = {},
                    const std::string& name = "written.wk3") {
    return writeCells(name, cells, 0, result, prepare);
  }
  void put(const std::string& name, const std::string& bytes) { std::ofstream(host(name), std::ios::binary) << bytes; }
  std::string get(const std::string& name) const {
    std::ifstream in(host(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(host(name)); }
  int temporaries() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(host("")))
      if (e.path().extension() == ".TMP") ++n;
    return n;
  }
};

inline uint16_t wordAt(const std::string& body, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(body[at]) | static_cast<uint8_t>(body[at + 1]) << 8);
}

inline std::vector<Record> only(const std::vector<Record>& records, uint16_t opcode) {
  std::vector<Record> out;
  for (const Record& r : records)
    if (r.opcode == opcode) out.push_back(r);
  return out;
}

inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}
