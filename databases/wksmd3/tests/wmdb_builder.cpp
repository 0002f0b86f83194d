/*
 * Builds whole database files as byte strings for tests. Small helpers turn integers, texts and
 * doubles into big-endian pieces, and wmdbFile joins these in file order, from the file header
 * through the names and record blocks to the layout table. Counts given in the options change only
 * the header words, not the blocks written, so a test can make the two disagree.
 */
#include "wmdb_builder.h"

#include "framework/sheet/macnumber.h"

namespace {

std::string be16(int v) { return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string be32(uint32_t v) { return be16(static_cast<int>(v >> 16)) + be16(static_cast<int>(v & 0xFFFF)); }

}  // namespace

// Up to 253 bytes read back as a text: a length of 254 or 255 would put the skip or end marker in
// the first byte.
std::string wmdbText(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

std::string wmdbExtended(double value) {
  uint8_t be10[10];
  macPutExtendedBE(value, be10);
  return std::string("\x0A") + std::string(reinterpret_cast<const char*>(be10), sizeof be10);
}

std::string wmdbBlock(const std::string& content) { return be32(static_cast<uint32_t>(content.size())) + content; }

std::string wmdbFile(const std::vector<WmdbFieldSpec>& fields, const std::vector<std::string>& records,
                     const WmdbOptions& options) {
  int fieldCount = options.fieldCount >= 0 ? options.fieldCount : static_cast<int>(fields.size());
  int recordCount = options.recordCount >= 0 ? options.recordCount : static_cast<int>(records.size());
  // The words land at the reader's offsets: 9 at 0, 2 at 16, the record count at 18, 1 at 20. The
  // flags byte follows at 24.
  std::string header = be32(9) + std::string(8, '\0') + be32(0) + be16(2) + be16(recordCount) + be16(1) + be16(0);
  header += static_cast<char>(options.fileFlags);
  header += std::string(7, '\0');
  std::string file = header;
  for (const std::string& b : options.optionalBlocks) file += wmdbBlock(b);
  std::string db = be16(fieldCount) + be16(recordCount) + be16(1) + be16(0) + be16(0) + be16(6);
  file += db + std::string(80 - db.size(), '\0');

  std::string names;
  for (const WmdbFieldSpec& f : fields) names += wmdbText(f.name);
  // The zero is added as a string of its own, since a literal would end at it.
  file += wmdbBlock(names + "\xFF" + std::string(1, '\0'));
  for (const std::string& r : records) file += wmdbBlock(r);

  const std::string tail("\x00\x03\x00\x0A\x02\x00\x00\xFF\x00\x12\x00\x00", 12);
  std::string descriptors;
  // Entry j describes field j - 1, and entry 0 is filler.
  for (int j = 0; j < options.descriptorEntries; ++j) {
    bool isField = j >= 1 && j <= static_cast<int>(fields.size());
    descriptors += static_cast<char>(isField ? fields[static_cast<size_t>(j - 1)].kind : 0);
    descriptors += static_cast<char>(isField ? fields[static_cast<size_t>(j - 1)].flags : 8);
    descriptors += tail;
  }
  file += wmdbBlock(descriptors);
  file += wmdbBlock(std::string(514, '\0')) + wmdbBlock("\xFF" + std::string(1, '\0')) +
          wmdbBlock("\xFF" + std::string(1, '\0')) + wmdbBlock(std::string(8, '\0'));

  std::string layout(1078, '\0');
  int x = 8;
  auto put = [&](size_t entry, int value, int number) { layout.replace(4 * entry, 4, be16(value) + be16(number)); };
  for (size_t i = 0; i < fields.size(); ++i) {
    // A given x also moves the fields after it: -1, 200, -1 gives 8, 200, 280 and an end of 360.
    if (fields[i].x >= 0) x = fields[i].x;
    put(i + 1, x, static_cast<int>(i + 1));
    x += 80;
  }
  put(fields.size() + 1, options.endX >= 0 ? options.endX : x, 1);
  put(fields.size() + 2, 0xFFFF, 0);
  file += layout + std::string(16, '\0');
  return file;
}
