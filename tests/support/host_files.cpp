/*
 * Reads and writes whole files for the tests and makes the odd entries they need: links, pipes and
 * damaged files. Plain reads and writes report no failure, so an unreadable file looks like an
 * empty one; pathExists can tell a missing file from an empty one.
 */
#include "tests/support/host_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> readWholeFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

namespace {

// A bare file name has no parent and needs no folder. An error here is dropped, and the open that
// follows then fails too.
void makeFoldersOf(const std::string& path) {
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

}  // namespace

void writeWholeFile(const std::string& path, const std::string& bytes) {
  makeFoldersOf(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  makeFoldersOf(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool pathExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool entryExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool makeNotAFile(const std::string& path, NotAFile kind) {
  // Both calls refuse a name already in use, which gives false.
  return kind == NotAFile::PIPE ? mkfifo(path.c_str(), 0600) == 0 : symlink("/dev/zero", path.c_str()) == 0;
}

const char* notAFileName(NotAFile kind) { return kind == NotAFile::PIPE ? "pipe" : "device"; }

void makeDamagedFile(const std::string& path, Damaged kind, const std::vector<uint8_t>& sound) {
  constexpr size_t SMALL = 4096;
  constexpr std::uintmax_t HUGE_SIZE = std::uintmax_t{1} << 30;
  switch (kind) {
    case Damaged::ZEROS: writeWholeFile(path, std::vector<uint8_t>(SMALL, 0)); break;
    case Damaged::RANDOM: writeWholeFile(path, randomBytes(SMALL)); break;
    case Damaged::CUT:
      // Half is rounded down: 5 sound bytes leave 2.
      writeWholeFile(path, std::vector<uint8_t>(sound.begin(), sound.begin() + long(sound.size() / 2)));
      break;
    case Damaged::HUGE:
      writeWholeFile(path, sound);
      // Growing the file leaves the sound bytes in front and makes the rest read as zeros. Unlike
      // the writes, this throws when it fails.
      std::filesystem::resize_file(path, HUGE_SIZE);
      break;
  }
}

const char* damagedName(Damaged kind) {
  switch (kind) {
    case Damaged::ZEROS: return "zeros";
    case Damaged::RANDOM: return "random";
    case Damaged::CUT: return "cut";
    case Damaged::HUGE: return "huge";
  }
  return "?";
}

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> out(n);
  // Each step advances the seed and takes bits 16 to 23 of it. Seed 1 becomes 1103527590, so the
  // first byte is 198.
  for (uint8_t& b : out) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  return out;
}

void linkFile(const std::string& target, const std::string& link) {
  std::error_code ec;
  // create_symlink fails on a name in use, so the old entry goes first. If that is a link, its
  // target stays.
  std::filesystem::remove(link, ec);
  std::filesystem::create_symlink(target, link);
}

// KV_CORPUS_DIR must be a string literal, since it is joined to the slash at compile time.
std::string readCorpusFile(const std::string& rel) { return readWholeFile(KV_CORPUS_DIR "/" + rel); }

std::vector<uint8_t> readCorpusBytes(const std::string& rel) { return readWholeFileBytes(KV_CORPUS_DIR "/" + rel); }
