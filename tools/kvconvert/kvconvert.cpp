// kvconvert: runs one conversion or copy through the shell's engine, as the
// program does for one selected file, without any window. See usage().
#include <getopt.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/hfs/hfs.h"
#include "platform/kernel/directories.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/settings.h"
#include "shell/convert/cnv_codes.h"
#include "shell/convert/cnv_roads.h"
#include "shell/convert/convert.h"
#include "shell/convert/result_name.h"
#include "shell/convert/status.h"
#include "shell/convert/temp_files.h"
#include "shell/convert/xfer_shell.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/core/strings.h"
#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_table.h"
#include "shell/formats/identify.h"
#include "shell/formats/queue_pick.h"
#include "shell/panes/dirlist.h"
#include "shell/panes/pane_errors.h"
#include "shell/panes/panes.h"
#include "shell/transfer/names.h"
#include "shell/transfer/xfer_mac.h"

namespace {

const char USAGE[] = R"(usage: kvconvert [OPTIONS] SOURCE DEST

Converts or copies one file as the Kalvex program does for one selected
file: identification, the result format, the result name, the road through
the converter modules or the copy routines, and the lines of KV.LOG
(appended to the program's log, which a running program may be writing).

SOURCE  the file to convert or copy:
          PATH              a PC file: a host path (/home/ann/a.txt,
                            docs/a.txt) or a DOS path (D:\DOCS\A.TXT)
          IMAGE::MACPATH    a file on a Macintosh floppy image: the image's
                            host path, "::", then the Macintosh path with ":"
                            between folders (disk.img::Letters:May notes)
DEST    where the result goes:
          DIR               a PC directory (host or DOS path)
          IMAGE::[FOLDER]   a folder of a Macintosh floppy image
                            (disk.img:: is its root, disk.img::Letters a folder)
        A source image is floppy unit 0 (A:); a different destination image
        is unit 1 (B:).

Options:
  -t, --to ID          result format id (see --list); a copy as is chooses
                       its own when none is given
  -f, --from ID        source format id; default: identified by content
  -c, --copy MODE      copy as is instead of converting: "binary" or "text"
                       (text translates line ends for the family, and the
                       upper 128 characters between text formats)
  -F, --family FAMILY  the destination's family, "pc" (IBM PC Files) or
                       "mac" (Macintosh Files); default: mac for an image,
                       pc for a directory
  -n, --name NAME      result name: on a PC disk a DOS name (8.3, no
                       wildcard, no device name), on a Macintosh disk at
                       most 31 characters without a colon; default:
                       built from the source name by the naming rules (8.3
                       with the result format's extension on a PC disk, the
                       Macintosh name on a Macintosh disk) with the counter
  -k, --counter N      naming counter to start from (default 0)
  -o, --overwrite      replace an existing result of the name; without it
                       the counter goes up until the name is free
      --kind KIND      force the road instead of the conversion-path table:
                       asis, wp, gr, text, ss or db
      --stop-at N      answer Stop once the progress reaches N percent
      --progdir DIR    the program directory holding the converter modules
                       (default: KALVEX_PROGDIR, else kvconvert's own)
      --log FILE       a log of its own (a host path) to start anew and
                       write (default: append to KV.LOG in the program
                       directory)
  -l, --list           list the formats of the three groups and exit
  -q, --quiet          print only the outcome line
  -h, --help           this text

Paths of PC files are DOS paths over KALVEX_DRIVES (default C=/); host
paths are taken through that map. TEMP holds the working files.

Prints the source and result formats, the road, the result, the progress,
the converters' messages (as KV.LOG gets them) and the outcome: "0
Conversion Complete", "-128 Cancelled by User", or the result code and its
message. Every run that fails logs why. Exit status 0 on success, 1 when the
conversion failed or was stopped (or the source or its destination cannot be
used), 2 for a usage error (an unknown option or format id, a log that cannot
be written).
)";

struct Options {
  int to = -1, from = -1, counter = 0, stopAt = -1;
  uint16_t copyMode = COPY_AS_IS_BINARY;
  std::string family, name, kind, progdir, log;
  bool overwrite = false, list = false, quiet = false;
  std::string source, dest;
  std::string usage;  // the first usage error, said once the log is known
};

struct Location {
  bool mac = false;
  std::string image;               // host path of the image
  std::vector<std::string> parts;  // DOS drive and directories, or Macintosh folders
};

// The source named on the command line, for the log's line of a failure.
std::string& failingSource() {
  static std::string source;
  return source;
}

// A run that fails says why on its standard error and, once the log is
// known, in the log: a run over a whole archive leaves a line per failure.
void logFailure(const std::string& what) {
  const std::string& log = shellState().logPath;
  if (log.empty()) return;
  std::string source = failingSource();
  logLine(log.c_str(), ("kvconvert" + (source.empty() ? std::string() : " " + source) + ": " + what).c_str());
}

[[noreturn]] void usageError(const std::string& what) {
  logFailure(what);
  std::fprintf(stderr, "kvconvert: %s\n(kvconvert --help tells more)\n", what.c_str());
  std::exit(2);
}

[[noreturn]] void fail(const std::string& what) {
  logFailure(what);
  std::fprintf(stderr, "kvconvert: %s\n", what.c_str());
  std::exit(1);
}

// A DOS path of an argument: a DOS path as it is, an absolute host path
// through the drive map, a relative one from the current directory.
std::string dosPathOf(const std::string& arg) {
  std::string dos;
  if (!kern::dosPathOfArgument(arg, &dos)) fail("no drive holds " + arg + " (see KALVEX_DRIVES)");
  return dos;
}

// The host path of an argument (for images, which the kernel maps by host path).
std::string absoluteHost(const std::string& arg) {
  if (!arg.empty() && arg[0] == '/') return arg;
  std::string host;
  if (!kern::hostPathOf(dosPathOf(arg).c_str(), &host)) fail("cannot find " + arg);
  return host;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t cut = s.find(sep, start);
    std::string part = s.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    if (!part.empty()) out.push_back(part);
    if (cut == std::string::npos) return out;
    start = cut + 1;
  }
}

Location parseLocation(const std::string& arg) {
  Location l;
  size_t cut = arg.find("::");
  if (cut != std::string::npos) {
    l.mac = true;
    l.image = absoluteHost(arg.substr(0, cut));
    l.parts = split(arg.substr(cut + 2), ':');
    return l;
  }
  std::string dos = dosPathOf(arg);
  l.parts = split(dos.substr(2), '\\');
  l.parts.insert(l.parts.begin(), dos.substr(0, 2));
  return l;
}

// A pane at a location's directory (the last part left out when it names
// the file).
PaneLocation* openPane(const char* paneName, const Location& l, int unit, size_t depth) {
  PaneLocation* pane = paneLocationInit(paneName, ITEM_HD_DRIVE);
  if (!pane) fail("out of memory");
  VolumeItem* v = nullptr;
  size_t first = 0;
  if (l.mac) {
    if (!kern::settingSetFloppyDevice(unit, l.image)) fail("cannot use " + l.image + " as a floppy unit");
    v = paneOpenMacVolume(unit + 1);
    if (!v) fail(l.image + " is not a Macintosh disk: " + hfsLastError());
  } else {
    int drive = std::toupper(static_cast<unsigned char>(l.parts[0][0])) - 'A' + 1;
    v = paneOpenPcDrive(drive, l.parts[0].c_str());
    if (!v) fail("drive " + l.parts[0] + " cannot be opened");
    first = 1;
  }
  pane->path.append(v);
  pane->flags = static_cast<uint16_t>(pane->flags | (v->flags & (ITEM_ON_MAC | ITEM_WRITE_PROTECTED)));
  paneScan(pane);
  for (size_t i = first; i < depth; ++i) {
    PaneItem* child = paneFindChild(l.parts[i].c_str(), pane);
    if (!child || child->kind != ITEM_DIRECTORY) fail("no folder or directory " + l.parts[i]);
    paneEnterDirectory(pane, static_cast<DirectoryItem*>(child));
  }
  return pane;
}

// A word, signed or not; the first bad one is the run's usage error.
int parseNumber(Options& o, const char* s, const char* what) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!*s || *end || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<uint16_t>::max()) {
    if (o.usage.empty()) o.usage = std::string("bad ") + what + ": " + s;
    return 0;
  }
  return static_cast<int>(v);
}

void usage(Options& o, const char* what) {
  if (o.usage.empty()) o.usage = what;
}

Options parse(int argc, char** argv) {
  Options o;
  static const option longOptions[] = {{"to", required_argument, nullptr, 't'},
                                       {"from", required_argument, nullptr, 'f'},
                                       {"copy", required_argument, nullptr, 'c'},
                                       {"family", required_argument, nullptr, 'F'},
                                       {"name", required_argument, nullptr, 'n'},
                                       {"counter", required_argument, nullptr, 'k'},
                                       {"overwrite", no_argument, nullptr, 'o'},
                                       {"kind", required_argument, nullptr, 1},
                                       {"stop-at", required_argument, nullptr, 2},
                                       {"progdir", required_argument, nullptr, 3},
                                       {"log", required_argument, nullptr, 4},
                                       {"list", no_argument, nullptr, 'l'},
                                       {"quiet", no_argument, nullptr, 'q'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  for (int c; (c = getopt_long(argc, argv, "t:f:c:F:n:k:olqh", longOptions, nullptr)) != -1;) {
    switch (c) {
      case 't': o.to = parseNumber(o, optarg, "format id"); break;
      case 'f': o.from = parseNumber(o, optarg, "format id"); break;
      case 'c':
        if (!std::strcmp(optarg, "binary"))
          o.copyMode = COPY_MODE_AS_IS | COPY_AS_IS_BINARY;
        else if (!std::strcmp(optarg, "text"))
          o.copyMode = COPY_MODE_AS_IS | COPY_AS_IS_TEXT;
        else
          usage(o, "--copy takes binary or text");
        break;
      case 'F': o.family = optarg; break;
      case 'n': o.name = optarg; break;
      case 'k': o.counter = parseNumber(o, optarg, "counter"); break;
      case 'o': o.overwrite = true; break;
      case 1: o.kind = optarg; break;
      case 2: o.stopAt = parseNumber(o, optarg, "percentage"); break;
      case 3: o.progdir = optarg; break;
      case 4: o.log = optarg; break;
      case 'l': o.list = true; break;
      case 'q': o.quiet = true; break;
      case 'h': std::fputs(USAGE, stdout); std::exit(0);
      default: usage(o, "unknown option");
    }
  }
  if (o.list) return o;
  if (argc - optind == 2) {
    o.source = argv[optind];
    o.dest = argv[optind + 1];
  } else {
    usage(o, "give a SOURCE and a DEST");
  }
  if (!o.family.empty() && o.family != "pc" && o.family != "mac") usage(o, "--family takes pc or mac");
  if (o.counter < 0) usage(o, "the counter is 0 or more");
  return o;
}

// The DOS path of --log's host path. A directory that no drive holds gets a
// drive letter of its own, from Z: down, as the system's own directories
// do; false when the directory is not there or no letter is free.
bool logDosPath(const std::string& arg, std::string* dos) {
  if (arg.empty()) return false;
  std::error_code ec;
  std::filesystem::path host = std::filesystem::absolute(arg, ec).lexically_normal();
  if (ec || !host.has_filename() || !std::filesystem::is_directory(host.parent_path(), ec)) return false;
  if (kern::dosPathOf(host.string(), dos)) return true;
  std::filesystem::path dir = std::filesystem::canonical(host.parent_path(), ec);
  return !ec && kern::settingCoverDirectory(dir.string()) && kern::dosPathOf((dir / host.filename()).string(), dos);
}

uint16_t kindOf(const std::string& k) {
  static const struct {
    const char* name;
    uint16_t kind;
  } kinds[] = {{"asis", CONV_AS_IS}, {"wp", CONV_WP}, {"gr", CONV_GRAPHICS},
               {"text", CONV_TEXT},  {"ss", CONV_SS}, {"db", CONV_DB}};
  for (const auto& e : kinds)
    if (k == e.name) return e.kind;
  usageError("--kind takes asis, wp, gr, text, ss or db");
}

const char* kindName(uint16_t kind) {
  static const char* names[] = {"none",      "copy as is",  "word processing", "graphics",
                                "text copy", "spreadsheet", "database"};
  return kind < 7 ? names[kind] : "?";
}

FormatEntry* findFormat(FormatGroup* group, int id) {
  if (id == FMT_ID_TEXT) return fmtTextEntry();
  return fmtFindById(group, static_cast<FormatId>(id));
}

// A named source format: from the Source Formats, or any group (a format
// only ever written, such as comma values, can still be read when a road
// is forced).
FormatEntry* findSourceFormat(int id) {
  for (FormatGroup* g : {fmtSourceGroup(), fmtPcGroup(), fmtMacGroup()})
    if (FormatEntry* e = findFormat(g, id)) return e;
  return nullptr;
}

// Where the Set Formats dialog would start a conversion: the certain
// format, else the first possible one other than As Is, else As Is.
FormatEntry* identifiedSource() {
  FormatEntry* possible = nullptr;
  for (FormatEntry* e : *fmtSourceGroup()) {
    if (e->flags & FMT_FLAG_CERTAIN) return e;
    if ((e->flags & FMT_FLAG_POSSIBLE) && e->id != FMT_ID_AS_IS && !possible) possible = e;
  }
  return possible ? possible : fmtAsIsEntry();
}

void listFormats() {
  for (FormatGroup* g : {fmtSourceGroup(), fmtMacGroup(), fmtPcGroup()}) {
    std::printf("%s:\n", g->name);
    for (const FormatEntry* e : *g)
      std::printf("  %4d  %-32s%s\n", e->id, e->name, (e->flags & FMT_FLAG_MISSING) ? "  (not installed)" : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o = parse(argc, argv);
  failingSource() = o.source;
  if (!o.progdir.empty()) {
    setenv("KALVEX_PROGDIR", absoluteHost(o.progdir).c_str(), 1);
    kern::settingsReload();
  }
  static char entryBuffer[HFS_ENTRY_BUFFER_SIZE];
  hfsSetEntryBuffer(entryBuffer, sizeof entryBuffer);
  ShellState& s = shellState();
  std::string logPath = logDefaultPath();
  // A log of its own that cannot be written is a usage error, and the
  // program's log is not touched for it.
  if (!o.log.empty() && (!logDosPath(o.log, &logPath) || !logWritable(logPath.c_str()))) {
    std::fprintf(stderr, "kvconvert: the log %s cannot be written\n", o.log.c_str());
    return 2;
  }
  s.programDir = kern::programDirectory();
  s.logPath = logPath;
  // The program's log may hold a session that is still running: its lines
  // stay, and the tool's follow them. The libraries not installed are said
  // once, by whoever starts the log.
  bool started = true;
  if (o.log.empty())
    started = logResume(s.logPath.c_str(), strText(STR_LOG_TITLE), strText(STR_LOG_VERSION));
  else
    logStart(s.logPath.c_str(), strText(STR_LOG_TITLE), strText(STR_LOG_VERSION));
  if (!o.usage.empty()) usageError(o.usage);
  fmtBuildTable(s.programDir, started ? s.logPath : std::string());
  if (o.list) {
    listFormats();
    return 0;
  }
  if (!appCleanTemp()) std::fprintf(stderr, "kvconvert: the working files cannot be made under TEMP\n");

  Location src = parseLocation(o.source), dst = parseLocation(o.dest);
  if (src.parts.size() < (src.mac ? 1u : 2u)) usageError("SOURCE names no file");
  int destUnit = dst.mac && src.mac && dst.image != src.image ? 1 : 0;
  s.sourceLocation = openPane("Left Files", src, 0, src.parts.size() - 1);
  s.destLocation = openPane("Right Files", dst, destUnit, dst.parts.size());
  PaneItem* file = paneFindChild(src.parts.back().c_str(), s.sourceLocation);
  // The list holds regular files alone: a name that holds a pipe, a device
  // or a folder is said to be one, and fails as a source that cannot be read.
  if (file ? file->kind == ITEM_DIRECTORY : !src.mac && kern::dosIsNotAFile(dosPathOf(o.source).c_str()))
    fail(paneErrorText(PANE_ERR_NOT_A_FILE, src.parts.back()));
  if (!file || file->kind != ITEM_FILE) fail("no file " + src.parts.back());
  s.currentFile = static_cast<FileItem*>(file);
  s.copyMode = o.copyMode;
  bool macFamily = o.family.empty() ? dst.mac : o.family == "mac";
  s.destGroup = macFamily ? fmtMacGroup() : fmtPcGroup();

  // The source format: named, or identified by content.
  if (o.from >= 0) {
    s.sourceEntry = findSourceFormat(o.from);
    if (!s.sourceEntry) usageError("no source format " + std::to_string(o.from) + " (see --list)");
  } else {
    IdSubject subject;
    subject.onMac = src.mac;
    if (!src.mac) {
      subject.path = cnvSourcePath();
    } else {
      subject.readMacHead = [&](IdHead* head) {
        int count = 0;
        xferReadMacHead(s.sourceLocation, s.currentFile, head->bytes, ID_HEAD_SIZE, &count);
        head->count = static_cast<int16_t>(count);
      };
      subject.stage = [&](std::string* staged) {
        if (tempCreate(TEMP_QX2) == 0) xferFromMac(nullptr, tempPath(TEMP_QX2), nullptr);
        *staged = tempPath(TEMP_QX2);
      };
    }
    subject.staged = &s.currentFile->staged;
    if (fmtIdentify(subject, fmtSourceGroup(), s.copyMode) < 0) fail("the source cannot be opened or is empty");
    // A copy takes its source format as the queue does; a conversion as
    // the Set Formats dialog offers it first.
    if (s.copyMode & COPY_MODE_AS_IS)
      queuePickSourceFormat();
    else
      s.sourceEntry = identifiedSource();
  }

  // The result format and the road.
  if (o.to >= 0) {
    s.destEntry = findFormat(s.destGroup, o.to);
    if (!s.destEntry) usageError("no format " + std::to_string(o.to) + " in " + s.destGroup->name + " (see --list)");
  } else if (s.copyMode & COPY_MODE_AS_IS) {
    s.destEntry = queueAsIsResult(s.copyMode);
  } else {
    usageError("give the result format with --to (see --list)");
  }
  if (s.copyMode & COPY_MODE_AS_IS)
    s.conversionKind = CONV_AS_IS;
  else if (!o.kind.empty())
    s.conversionKind = kindOf(o.kind);
  else
    s.conversionKind = convPathFindKind(s.sourceEntry, s.destEntry);
  if (s.conversionKind == 0)
    fail(std::string("no conversion path from ") + s.sourceEntry->name + " to " + s.destEntry->name);

  // The result name, and conflicts as the queue resolves them.
  int counter = o.counter;
  // A name is taken whole or not at all: cut, it could be another file's.
  if (o.name.size() > NAME_MAC_MAX)
    fail("the name " + o.name + " is longer than " + std::to_string(NAME_MAC_MAX) + " characters");
  // A name given is taken as it is; one that is no DOS name for a PC disk
  // is refused by the engine, which logs it.
  if (!o.name.empty())
    std::snprintf(s.resultName, sizeof s.resultName, "%s", o.name.c_str());
  else
    cnvMakeResultName(counter);
  // A name is taken when the result or a file its writer makes beside it
  // (a sheet's formatting file) holds it.
  while (!o.overwrite && cnvResultTaken()) {
    if (!o.name.empty() || counter >= 1000) fail(std::string(s.resultName) + " exists (--overwrite replaces it)");
    cnvMakeResultName(++counter);
  }
  s.nameCounter = static_cast<uint16_t>(counter);

  if (!o.quiet) {
    std::printf("source:  %s (%d %s)\n", s.currentFile->name, s.sourceEntry->id, s.sourceEntry->name);
    std::printf("result:  %s (%d %s) in %s\n", s.resultName, s.destEntry->id, s.destEntry->name,
                itemFullPath(s.destLocation).c_str());
    std::printf("road:    %s\n", kindName(s.conversionKind));
  }
  ProgressWindow window;
  if (!o.quiet) {
    window.setCaption = [](const char* caption) { std::printf("%s\n", caption); };
  }
  int16_t last = -1;
  cnvSetStatusHook([&](int16_t percent) {
    if (!o.quiet && percent != last) std::printf("  %d%%\n", percent);
    last = percent;
    if (o.stopAt >= 0 && percent >= o.stopAt) s.abortCode = ERR_CANCELLED;
  });
  ResultCode r = cnvConvertFile(&window);
  if (!o.quiet) {
    for (const CnvWarning& w : cnvLastWarnings())
      std::printf("warning: %s\n",
                  w.count > 1 ? strFormat(STR_LOG_WARNING_REPEATED, {w.text, w.count}).c_str() : w.text.c_str());
    if (int others = cnvLastOtherWarnings()) std::printf("warning: %s\n", strFormat(STR_LOG_OTHER_WARNINGS, {others}).c_str());
  }
  if (r == 0)
    std::printf("0 %s\n", strText(STR_LOG_COMPLETE));
  else if (r == ERR_CANCELLED)
    std::printf("-128 %s\n", strText(STR_LOG_CANCELLED));
  else
    std::printf("%d %s\n", r, cnvResultText(r).c_str());
  if (!o.quiet) std::printf("log:     %s\n", s.logPath.c_str());
  paneLocationDestroy(s.sourceLocation);
  paneLocationDestroy(s.destLocation);
  hfsUnmountVolume();
  return r == 0 ? 0 : 1;
}
