// Whole host files, read and written in one call (binary, no translation).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
std::vector<uint8_t> readWholeFileBytes(const std::string& path);
// Replaces the file with the bytes.
void writeWholeFile(const std::string& path, const std::string& bytes);
void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool pathExists(const std::string& path);

// A file of the repo's corpus by its path there ("dbf/dbase_03.dbf").
std::string readCorpusFile(const std::string& rel);
std::vector<uint8_t> readCorpusBytes(const std::string& rel);
