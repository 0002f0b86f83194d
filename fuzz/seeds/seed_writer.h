// The main of a seed writer: writes each named document of a module's
// fixture builder into the directory given.
//   NAME_seeds DIR
#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using SeedDocuments = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

inline int writeSeeds(int argc, char** argv, const char* program, const SeedDocuments& documents) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", program);
    return 2;
  }
  for (const auto& [name, bytes] : documents) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", program, name.c_str());
      return 1;
    }
  }
  return 0;
}
