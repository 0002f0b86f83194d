// Whole host files, read and written in one call (binary, no translation).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
std::vector<uint8_t> readWholeFileBytes(const std::string& path);
// Replaces the file with the bytes, making the folders it lies in first.
void writeWholeFile(const std::string& path, const std::string& bytes);
void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Whether the path leads to a file or folder (through links).
bool pathExists(const std::string& path);
// Whether the directory holds an entry of that name: a link counts as
// itself, even one that leads nowhere, so that a leftover link is seen.
bool entryExists(const std::string& path);
// A symbolic link at link to target, in place of what was there (a built
// module put into a program directory under a module's file name).
void linkFile(const std::string& target, const std::string& link);

// Something at a name that is no regular file: a named pipe that nothing
// writes to, whose open would wait for ever, or a link to an endless device.
enum class NotAFile { PIPE, DEVICE };
inline constexpr NotAFile NOT_A_FILE_KINDS[] = {NotAFile::PIPE, NotAFile::DEVICE};
// Makes one at the path (nothing must hold the name); false when it cannot.
bool makeNotAFile(const std::string& path, NotAFile kind);
const char* notAFileName(NotAFile kind);  // "pipe", "device"

// A companion file damaged as a whole, made from a sound one: 4 KB of
// zeros, 4 KB of random bytes, the sound one cut in half, or a huge one
// (the sound one, then a hole to a gigabyte, which takes no room on disk).
enum class Damaged { ZEROS, RANDOM, CUT, HUGE };
inline constexpr Damaged DAMAGED_KINDS[] = {Damaged::ZEROS, Damaged::RANDOM, Damaged::CUT, Damaged::HUGE};
// Replaces what the path holds with one.
void makeDamagedFile(const std::string& path, Damaged kind, const std::vector<uint8_t>& sound);
const char* damagedName(Damaged kind);  // "zeros", "random", "cut", "huge"
// n bytes of a fixed pseudo-random sequence, the same for the same seed.
std::vector<uint8_t> randomBytes(size_t n, uint32_t seed = 1);

// A file of the repo's corpus by its path there ("dbf/dbase_03.dbf").
std::string readCorpusFile(const std::string& rel);
std::vector<uint8_t> readCorpusBytes(const std::string& rel);
