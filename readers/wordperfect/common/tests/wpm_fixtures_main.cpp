// Writes WordPerfect for Macintosh files made by the fixture builder.
//   wpm_fixtures 3 DIR            the version 3 feature documents
//   wpm_fixtures 2 DIR            the version 2 ones, forks in DIR/RESOURCE.FRK
//   wpm_fixtures --large V N OUT  one version V document of about N characters
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "wpm_documents.h"

namespace {

bool write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

int usage() {
  std::fprintf(stderr, "usage: wpm_fixtures 3|2 DIR | --large 3|2 CHARACTERS OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--large") {
    int major = std::atoi(argv[2]);
    WpmDocument d = wpmLargeDocument(major, std::strtoull(argv[3], nullptr, 10));
    // The fork first: a document that is there is whole.
    if (major == 2) {
      std::filesystem::path fork = std::filesystem::path(argv[4]).parent_path() / "RESOURCE.FRK";
      std::filesystem::create_directories(fork);
      if (!write((fork / std::filesystem::path(argv[4]).filename()).string(), d.fork())) return 1;
    }
    return write(argv[4], d.build()) ? 0 : 1;
  }
  if (argc != 3) return usage();
  std::string version = argv[1], dir = argv[2];
  if (version != "3" && version != "2") return usage();
  for (const WpmSample& s : version == "3" ? wpm3Samples() : wpm2Samples()) {
    bool ok = write(dir + "/" + s.name, s.document.build());
    if (ok && version == "2") {
      std::filesystem::create_directories(dir + "/RESOURCE.FRK");
      ok = write(dir + "/RESOURCE.FRK/" + s.name, s.document.fork());
    }
    if (!ok) {
      std::fprintf(stderr, "wpm_fixtures: cannot write %s\n", s.name.c_str());
      return 1;
    }
  }
  return 0;
}
