// Writes its arguments after the first, each ended by a NUL, into the file
// named by the first (through a temporary name, so a reader never sees half).
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string part = std::string(argv[1]) + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return 1;
  for (int i = 2; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
  std::fclose(f);
  return std::rename(part.c_str(), argv[1]) == 0 ? 0 : 1;
}
