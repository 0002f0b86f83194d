// A program that auto launch starts in the tests: it writes the arguments
// it was given after its own name, each ended by a NUL, to the file named
// by KV_LAUNCH_RECORD (through a temporary name, so a reader never sees
// half of it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("KV_LAUNCH_RECORD");
  if (!record || !*record) return 2;
  std::string part = std::string(record) + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
  std::fclose(f);
  return std::rename(part.c_str(), record) == 0 ? 0 : 1;
}
