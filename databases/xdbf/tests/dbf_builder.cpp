/*
 * Builds whole dBase II and dBase III style files in memory as byte strings: header, field
 * descriptors, 0x0D, records and an optional 0x1A. Records made by dbfRecord are appended
 * unchanged by dbf3 and dbf2, so the same field list must go to both for the stated record length
 * to match the bytes.
 */
#include "dbf_builder.h"

namespace {

// Low byte first, and bits above 16 are dropped: 0x1234 gives 34 12. This is why dbf3 writes its
// count in two halves.
void putWord(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

// An 11-character name fills the area and has no NUL after it.
std::string fixedName(const std::string& name) {
  std::string n = name.substr(0, 11);
  n.resize(11, '\0');
  return n;
}

}  // namespace

std::string dbfRecord(const std::vector<DbfSpec>& fields, const std::vector<std::string>& values, char flag) {
  std::string r(1, flag);
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string v = i < values.size() ? values[i] : "";
    size_t w = static_cast<size_t>(fields[i].width);
    if (v.size() > w) v.resize(w);
    // In a width of 5, "42" becomes three blanks and 42 for N or F, but 42 and three blanks
    // otherwise.
    bool right = fields[i].letter == 'N' || fields[i].letter == 'F';
    std::string pad(w - v.size(), ' ');
    r += right ? pad + v : v + pad;
  }
  return r;
}

std::string dbf3(const std::vector<DbfSpec>& fields, const std::vector<std::string>& records, DbfLayout layout) {
  uint32_t recordLength = 1;
  for (const DbfSpec& f : fields) recordLength += static_cast<uint32_t>(f.width);
  std::string s;
  s += static_cast<char>(layout.version);
  s += std::string("\x5F\x07\x1A", 3);
  uint32_t count = layout.count ? *layout.count : static_cast<uint32_t>(records.size());
  putWord(s, count & 0xFFFF);
  putWord(s, count >> 16);
  // 32 bytes of head, 32 per field and the 0x0D: two fields give 97.
  putWord(s, layout.headerLength ? *layout.headerLength : static_cast<uint32_t>(32 * fields.size() + 33));
  putWord(s, layout.recordLength ? *layout.recordLength : recordLength);
  s += std::string(20, '\0');
  for (const DbfSpec& f : fields) {
    s += fixedName(f.name);
    s += f.letter;
    s += std::string(4, '\0');
    s += static_cast<char>(f.width & 0xFF);
    s += static_cast<char>(f.decimals);
    s += std::string(14, '\0');
  }
  s += '\x0D';
  // Only a larger stated length pads the header, so that the records start where it says.
  if (layout.headerLength && *layout.headerLength > s.size()) s.resize(*layout.headerLength, '\0');
  for (const std::string& r : records) s += r;
  if (layout.endMark) s += '\x1A';
  return s;
}

std::string dbf2(const std::vector<DbfSpec>& fields, const std::vector<std::string>& records, bool endMark) {
  uint32_t recordLength = 1;
  for (const DbfSpec& f : fields) recordLength += static_cast<uint32_t>(f.width);
  std::string s;
  s += '\x02';
  putWord(s, static_cast<uint32_t>(records.size()));
  s += std::string("\x0B\x1E\x5D", 3);
  putWord(s, recordLength);
  for (const DbfSpec& f : fields) {
    s += fixedName(f.name);
    s += f.letter;
    s += static_cast<char>(f.width);
    s += std::string(2, '\0');
    s += static_cast<char>(f.decimals);
  }
  s += '\x0D';
  // 8 bytes of head, 32 descriptors of 16 bytes and the 0x0D make 521, where the records start
  // whatever the number of fields.
  s.resize(521, '\0');
  for (const std::string& r : records) s += r;
  if (endMark) s += '\x1A';
  return s;
}
