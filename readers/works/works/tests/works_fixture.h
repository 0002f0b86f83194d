// Builds Works word-processing documents for the tests: the 256-byte
// header, the text (the body, then the footnotes' texts), the formatted disk
// pages of the character and paragraph runs with their bin tables, the font
// table, the footnote tables, the running header and footer texts, and the
// object table with its objects' data. The same bytes are a Works for DOS or
// Works for Windows 2.0 file (signature 0xFE01) or, with 0xFE04, the "MN0"
// stream of a Works for Windows 3.0 compound file, which worksCompoundFile
// writes with the storages of its embedded objects.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline constexpr uint16_t WORKS_DOS_SIGNATURE = 0xFE01;
inline constexpr uint16_t WORKS_WIN3_SIGNATURE = 0xFE04;
inline constexpr uint16_t WORKS_WIN2_VERSION = 0x2400;     // bits 13-15 1, bits 10-12 1
inline constexpr uint16_t WORKS_OBJECTS_VERSION = 0x4801;  // bits 13-15 2: an object table
inline constexpr int32_t WORKS_TEXT_START = 0x100;

// A run of character or paragraph properties: the text position (from the
// text start) just past its end, and its record's bytes after the length
// byte (none: the run has no record).
struct WorksRunSpec {
  int32_t lim;
  Bytes record;
};

struct WorksFontSpec {
  uint8_t number;
  std::string name;
};

struct WorksObjectSpec {
  int16_t kind = 3;  // 3 picture, 4 embedded object
  int16_t pictureHeight = 720, pictureWidth = 1440;
  int16_t frameHeight = 1440, frameWidth = 2880;
  Bytes data;  // in the document, after the tables
  int16_t flags = 0, page = 0, top = 0, left = 0;
};

// Where build put the parts (offsets in the document).
struct WorksLayout {
  std::vector<int32_t> charPages, paraPages;
  int32_t charBins = 0, paraBins = 0, fonts = 0, noteRefs = 0, noteTexts = 0, objects = 0;
  std::vector<int32_t> objectData;
};

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Character records: the bytes of the five words up to the last one given.
Bytes worksCharRecord(uint16_t w0, uint16_t w1 = 0, uint16_t w2 = 0x1800, uint16_t w3 = 0, uint16_t w4 = 0);
// Paragraph records: three bytes, then opcode items.
Bytes worksParaRecord(const Bytes& items);
Bytes worksItem(uint8_t opcode, int16_t word);  // the word opcodes (17 to 23)
Bytes worksByteItem(uint8_t opcode, uint8_t value);
// A tab change: positions and descriptors (bits 0-2 kind, 3-5 leader).
Bytes worksTabItem(const std::vector<std::pair<int16_t, uint8_t>>& tabs);
// A paragraph run without a record for each line of the text (ending in
// "\r\n"), as Works keeps its paragraphs.
std::vector<WorksRunSpec> worksLineRuns(const std::string& text);
// A Windows metafile of about n bytes: its header words 1, 9, 0x0300.
Bytes worksMetafile(size_t n);

class WorksFile {
 public:
  uint16_t signature = WORKS_DOS_SIGNATURE;
  uint16_t version = 0;
  std::string text;                // the body
  std::vector<std::string> notes;  // footnote texts, after the body
  std::vector<int32_t> noteRefs;   // each note's reference, a position in the body
  // Runs over the body and the notes; none: one run without a record.
  std::vector<WorksRunSpec> chars, paras;
  int runsPerPage = 24;
  std::vector<WorksFontSpec> fonts = {{0, "Courier New"}, {1, "Times New Roman"}};  // none: no table
  std::string headerText, footerText;
  int16_t hfKind = 0;
  int32_t headerPara = -1, footerPara = -1;  // positions from the text start, with hfKind
  int16_t tabInterval = 720, tabKind = 0, tabLeader = 0;
  int16_t marginTop = 1440, marginBottom = 1440, marginLeft = 1800, marginRight = 1800;
  int16_t pageHeight = 15840, pageWidth = 12240;
  int16_t firstPage = 1;
  int16_t columns = 2;  // bits 1-7: one column
  int16_t columnSpace = 720;
  std::vector<WorksObjectSpec> objects;

  // The document's bytes; where its parts lie, when asked.
  Bytes build(WorksLayout* layout = nullptr) const;
};

// A storage of a compound file: its streams and the storages inside it.
struct WorksStorageTree {
  std::string name;
  std::map<std::string, Bytes> streams;
  std::vector<WorksStorageTree> storages;
};

// A Works for Windows 3.0 file at the host path: "MN0" holding the stream,
// and the storages given (an embedded object is "MatadorObject" and its
// number inside "MatOST").
void worksCompoundFile(const Bytes& mn0, const std::vector<WorksStorageTree>& storages, const std::string& hostPath);
// A compound file at the host path holding the root storage given.
void worksStorageFile(const WorksStorageTree& root, const std::string& hostPath);
// An embedded object's storage whose "\2OlePres000" holds a Windows
// metafile presentation.
WorksStorageTree worksObjectStorage(int number, const Bytes& metafile);
