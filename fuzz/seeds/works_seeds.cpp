// Writes the Works readers' seeds with their tests' fixture builder: small
// documents of every structure (runs on several pages, fonts, header texts
// and paragraphs, footnotes, tab changes, borders, pictures and embedded
// objects), as Works for DOS files or, with WORKS_SEEDS_WIN3, as Works for
// Windows 3.0 compound files with their object storages.
//   wksw2r_seeds DIR    wksw3r_seeds DIR
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/seeds/seed_writer.h"
#include "readers/works/works/tests/works_fixture.h"

namespace {

#ifdef WORKS_SEEDS_WIN3
// A constant, not a macro, so both sides of an if on WIN3 are compiled in either program, though
// only one can run.
constexpr bool WIN3 = true;
constexpr const char* PROGRAM = "wksw3r_seeds";
#else
constexpr bool WIN3 = false;
constexpr const char* PROGRAM = "wksw2r_seeds";
#endif

WorksFile base(const std::string& text) {
  WorksFile f;
  f.signature = WIN3 ? WORKS_WIN3_SIGNATURE : WORKS_DOS_SIGNATURE;
  f.text = text;
  f.paras = worksLineRuns(text);
  return f;
}

WorksFile formats() {
  WorksFile f = base("Bold and small\r\nIndented\thanging\r\nRight\tcentre\tdecimal 1.5\r\nBoxed\r\n");
  // Each number is where a run ends, and the next run starts there: 4 closes "Bold", 9 closes "
  // and ", 14 closes "small", and the last run takes the rest. The run to 9 has an empty record.
  f.chars = {{4, worksCharRecord(0x1001, 0x2001, 0x0014, 0x0300)},
             {9, {}},
             {14, worksCharRecord(0x0006, 2, 0x9918)},
             {static_cast<int32_t>(f.text.size()), worksCharRecord(0, 0, 0x1900, 0x0F00, 1)}};
  // The ends fall just after each line's CR LF: 16, 34, 60 and 67, the last being the text's
  // length. Changing a word in the text moves every end after it.
  f.paras = {{16, worksParaRecord(worksByteItem(5, 1) + worksItem(21, 300) + worksItem(22, 120) + worksItem(23, 60))},
             {34, worksParaRecord(worksItem(18, 720) + worksItem(20, -360) + worksItem(17, 360))},
             {60, worksParaRecord(worksTabItem({{1440, 0x12}, {2880, 0x01}, {4320, 0x0B}}))},
             {67, worksParaRecord(worksByteItem(9, 1) + worksByteItem(10, 1) + worksByteItem(11, 1) +
                                  worksByteItem(12, 1) + worksByteItem(13, 1) + worksByteItem(2, 0))}};
  f.tabKind = 3;
  f.tabLeader = 1;
  return f;
}

WorksFile notesAndHeaders() {
  WorksFile f = base(
      "Head\r\nFoot\r\nA note\x01 in the body, \x02 \x03 \x04 \x05 codes\x0b"
      "and\x0c"
      "breaks.\r\n");
  f.notes = {"The note.\r\n"};
  f.noteRefs = {static_cast<int32_t>(f.text.find('\x01'))};
  // Runs are laid over the body and the note together, since base() saw only the body; the note's
  // offsets go on from the body's end.
  f.paras = worksLineRuns(f.text + f.notes[0]);
  f.hfKind = 1;
  f.headerPara = 0;
  // An offset, not a paragraph number: "Head" and its CR LF take 6 characters, so "Foot" starts at
  // 6.
  f.footerPara = 6;
  f.headerText = "&lLeft&cPage &p&r&d &n &t &f &x &&";
  f.footerText = "Centred &P";
  f.firstPage = 3;
  f.columns = 0x0006;
  f.fonts = {};
  return f;
}

WorksFile pages() {
  WorksFile f = base("");
  for (int i = 0; i < 60; ++i) f.text += "Paragraph " + std::to_string(i) + ".\r\n";
  f.paras = worksLineRuns(f.text);
  // Odd runs get a record of their own and even ones keep what worksLineRuns gave, so neighbours
  // differ.
  for (size_t i = 0; i < f.paras.size(); ++i)
    if (i % 2) f.paras[i].record = worksParaRecord(worksByteItem(5, 2));
  // Copied for the run ends only; the loop below replaces every record with a character one,
  // cycling through the values 0 to 3.
  f.chars = f.paras;
  for (size_t i = 0; i < f.chars.size(); ++i) f.chars[i].record = worksCharRecord(static_cast<uint16_t>(i % 4));
  f.runsPerPage = 5;
  return f;
}

WorksFile objects() {
  WorksFile f = base("Before \x07\x07\x07 after.\r\n");
  f.version = WORKS_OBJECTS_VERSION;
  // The middle run, 7 to 10, covers exactly the three 0x07 marks, one for each entry in f.objects.
  f.chars = {{7, {}}, {10, worksCharRecord(0x0200)}, {static_cast<int32_t>(f.text.size()), {}}};
  WorksObjectSpec picture;
  picture.data = Bytes(8, 0) + worksMetafile(300);
  WorksObjectSpec object;
  object.kind = 4;
  if (WIN3) {
    object.data = {'M', 'O', 1, 0, 0, 0};
  } else {
    const char name[] = "METAFILEPICT";
    object.data = Bytes(10, 'x');
    // sizeof counts the closing zero, so 13 bytes follow the 10 of filler; the resize then pads 23
    // to 43, and the metafile starts at 43.
    object.data.insert(object.data.end(), name, name + sizeof name);
    object.data.resize(10 + 33, 0);
    object.data = object.data + worksMetafile(200);
  }
  object.flags = 2;
  WorksObjectSpec other;
  other.kind = 5;
  f.objects = {picture, object, other};
  return f;
}

// The DOS build returns the bytes directly and ignores the storages. The Windows build goes
// through a temporary file, because worksCompoundFile writes to a path; the process number in its
// name keeps programs running at once apart.
Bytes asFile(const WorksFile& f, const std::vector<WorksStorageTree>& storages = {}) {
  if (!WIN3) return f.build();
  std::string path =
      (std::filesystem::temp_directory_path() / ("works-seed-" + std::to_string(getpid()) + ".wps")).string();
  worksCompoundFile(f.build(), storages, path);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

SeedDocuments documents() {
  SeedDocuments out;
  out.emplace_back("formats.wps", asFile(formats()));
  out.emplace_back("notes-headers.wps", asFile(notesAndHeaders()));
  out.emplace_back("pages.wps", asFile(pages()));
  out.emplace_back("objects.wps", asFile(objects(), {{"MatOST", {}, {worksObjectStorage(1, worksMetafile(150))}}}));
  return out;
}

}  // namespace

// documents() is an argument, so all the seeds are built before writeSeeds looks at the command
// line.
int main(int argc, char** argv) { return writeSeeds(argc, argv, PROGRAM, documents()); }
