/*
 * Takes written output apart so that tests can check it piece by piece. compoundStream fetches a
 * stream's bytes from a compound file, records cuts such bytes at their four-byte headers, and
 * recordsOf picks out one type. A file that can't be opened gives an empty result instead of an
 * error, so a test sees it as missing content.
 */
#include "wdb_records.h"

#include "platform/storage/storage.h"

namespace wdb {

std::vector<Record> records(const std::string& s) {
  std::vector<Record> out;
  auto at = [&](size_t i) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[i]) | static_cast<uint8_t>(s[i + 1]) << 8);
  };
  // Fewer than four bytes at the end can't hold a header and are dropped.
  for (size_t i = 0; i + 4 <= s.size();) {
    Record r;
    r.type = at(i);
    size_t n = at(i + 2);
    // substr stops at the end of the string, so a cut record keeps what it has; the step by the
    // stated length then ends the loop.
    r.data = s.substr(i + 4, n);
    out.push_back(r);
    i += 4 + n;
  }
  return out;
}

std::vector<Record> recordsOf(const std::vector<Record>& all, uint16_t type) {
  std::vector<Record> out;
  for (const Record& r : all)
    if (r.type == type) out.push_back(r);
  return out;
}

namespace {

// Widens char by char, which suits ASCII names only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

std::string compoundStream(const std::string& hostPath, const std::string& name) {
  using namespace kvstg;
  Storage* root = nullptr;
  if (failed(openHostFile(hostPath, MODE_READ | MODE_SHARE_EXCLUSIVE, &root))) return "";
  std::string bytes;
  Stream* stream = nullptr;
  if (!failed(root->openStream(wide(name), MODE_READ | MODE_SHARE_EXCLUSIVE, &stream))) {
    char buffer[4096];
    uint32_t done = 0;
    while (!failed(stream->read(buffer, sizeof buffer, &done)) && done > 0) bytes.append(buffer, done);
    stream->release();
  }
  root->abandon();
  return bytes;
}

std::vector<std::string> compoundElements(const std::string& hostPath) {
  using namespace kvstg;
  std::vector<std::string> names;
  Storage* root = nullptr;
  if (failed(openHostFile(hostPath, MODE_READ | MODE_SHARE_EXCLUSIVE, &root))) return names;
  std::vector<ElementInfo> elements;
  if (!failed(root->elements(&elements)))
    for (const ElementInfo& e : elements)
      names.push_back(std::string(e.name.begin(), e.name.end()) + (e.type == ELEMENT_STORAGE ? "/" : ""));
  root->abandon();
  return names;
}

}  // namespace wdb
