// The record stream: handing records out, asking the format for more,
// failures, and collect mode over files read back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "framework/common/fileobj.h"
#include "framework/common/result.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/queries.h"
#include "framework/reader/stream.h"
#include "framework/reader/styles.h"
#include "framework/reader/writer.h"
#include "platform/kernel/faults.h"
#include "platform/kernel/memory.h"
#include "reader_fixture.h"

namespace {

// The format behind the test's dispatcher: one call per RDR_CMD_CONVERT.
std::function<int16_t()> gConvert;
// Raised before the step runs, so a step that reads it sees 1 on its first call. SetUp sets it
// back to zero.
int gConverts = 0;

// Other commands are answered with 0 and aren't counted. With no step set, a convert also returns
// 0 and writes nothing.
int16_t testDispatch(int16_t command, void*, void*) {
  if (command != RDR_CMD_CONVERT) return 0;
  gConverts++;
  return gConvert ? gConvert() : 0;
}

int16_t put(int16_t code) { return recPut(code, nullptr, nullptr); }
int16_t put(int16_t code, int32_t value) { return recPut(code, &value, nullptr); }
// The cast through uint8_t keeps characters above 0x7F from being sign-extended. Results are
// dropped here: a writer failure stays with the stream and comes out at the next fetch.
void text(const char* s) {
  for (; *s; ++s) {
    uint16_t c = uint8_t(*s);
    recPut(EMIT_CHAR, &c, nullptr);
  }
}
// Makes seven records for a short text, which the counts in the tests below rely on.
void paragraph(const char* s) {
  put(EMIT_PARA_BEGIN);
  text(s);
  put(EMIT_PARA_END);
}
// A 16-bit id followed by the name and its NUL: "Arial" gives 2 + 5 + 1 = 8 bytes.
std::vector<uint8_t> fontData(int16_t id, const char* name) {
  std::vector<uint8_t> d(2 + std::strlen(name) + 1);
  std::memcpy(d.data(), &id, 2);
  std::memcpy(d.data() + 2, name, std::strlen(name) + 1);
  return d;
}

// Records as a file holds them.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& rec(int16_t code, const void* payload, int16_t length) {
    size_t at = b.size();
    // A negative length goes into the header as given but adds no payload.
    b.resize(at + 4 + size_t(length < 0 ? 0 : length));
    std::memcpy(&b[at], &code, 2);
    std::memcpy(&b[at + 2], &length, 2);
    if (length > 0) std::memcpy(&b[at + 4], payload, size_t(length));
    return *this;
  }
  Bytes& word(int16_t code, int16_t w) { return rec(code, &w, 2); }
  Bytes& begin(int16_t kind) { return word(REC_GROUP_BEGIN, kind); }
  Bytes& end(int16_t kind) { return word(REC_GROUP_END, kind); }
  // Adds bytes without a header, for spools that break off or lie about their length.
  Bytes& raw(std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
};

// length carries the buffer's capacity into the fetch and the payload's length out of it. code
// starts as -1, so a fetch that sets no code can be told apart.
struct Fetched {
  int16_t result;
  int16_t code;
  int16_t length;
};

}  // namespace

// Runs one stream per test over files on the scratch drive and checks that the test leaves no
// memory block behind. The stream and its dispatcher are global, so SetUp puts the counting
// dispatcher in and TearDown takes it out again.
class StreamTest : public ReaderDrive {
 protected:
  void SetUp() override {
    ReaderDrive::SetUp();
    // Counted after the base class is set up and before the test opens a file, so that TearDown
    // can expect the same number.
    blocks_ = kern::globalBlockCount();
    gConvert = nullptr;
    gConverts = 0;
    recStreamSetDispatcher(testDispatch);
  }
  void TearDown() override {
    // Comes before the files are closed, because ending the stream writes out what it still holds.
    // It also runs after tests that have already ended their stream.
    recStreamEnd();
    recStreamSetDispatcher(nullptr);
    // Many steps capture locals of the test by reference, and those are gone by now.
    gConvert = nullptr;
    for (SizedHandle f : opened_) {
      fileClose(f);
      memFree(f);
    }
    // Holds only once the stream has ended and each file object is freed; a block left by either
    // shows here.
    EXPECT_EQ(kern::globalBlockCount(), blocks_);
    ReaderDrive::TearDown();
  }
  SizedHandle open(const std::string& name) {
    SizedHandle f = openFile(name);
    EXPECT_NE(f, 0);
    // TearDown closes and frees what is listed here, so a test doesn't free these handles itself.
    opened_.push_back(f);
    return f;
  }
  // The bytes are on disk before the file is opened, so the stream finds them as records already
  // in its spool.
  SizedHandle openWith(const std::string& name, const Bytes& bytes) {
    writeHost(name, bytes.b);
    return open(name);
  }
  Fetched next(int16_t capacity = REC_READER_BUFFER) {
    // Zeroed for each fetch, so reading a group kind after a record with a short or empty payload
    // doesn't pick up bytes of the record before.
    buffer_.assign(size_t(capacity > 0 ? capacity : 0) + 1, 0);
    Fetched f{0, -1, capacity};
    f.result = recStreamNext(buffer_.data(), &f.length, &f.code);
    return f;
  }
  // Pulls records until the document ends or a record fetch fails.
  int16_t pullAll(std::vector<int16_t>* codes = nullptr) {
    for (;;) {
      Fetched f = next();
      if (f.result != 0) return f.result;
      if (codes) codes->push_back(f.code);
      int16_t kind;
      std::memcpy(&kind, buffer_.data(), 2);
      // The kind has to match as well as the code, since tables, notes and paragraphs end with the
      // same code.
      if (f.code == REC_GROUP_END && kind == GROUP_DOCUMENT) return 0;
    }
  }
  std::vector<uint8_t> buffer_;
  std::vector<SizedHandle> opened_;
  unsigned blocks_ = 0;
};

// The step compares the counts when it is called, and the fetch that called it isn't counted yet,
// so they agree only if every record written so far has been handed out. One group begin, three
// steps of seven records and one group end make 23.
TEST_F(StreamTest, PullingAsksTheFormatOnlyWhenTheSpoolIsDrained) {
  SizedHandle out = open("out.rec");
  ASSERT_EQ(recStreamInit(out, nullptr, nullptr), 0);
  put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);  // what the open handler sends
  int fetched = 0;
  int written = 1;
  gConvert = [&]() -> int16_t {
    EXPECT_EQ(fetched, written) << "asked for more before the spool was drained";
    if (gConverts <= 3) {
      paragraph("text");
      written += 7;
    } else {
      put(EMIT_GROUP_END, GROUP_DOCUMENT);
      written += 1;
    }
    return 0;
  };
  for (;;) {
    Fetched f = next();
    ASSERT_EQ(f.result, 0);
    fetched++;
    if (f.code == REC_GROUP_END && buffer_[0] == GROUP_DOCUMENT && buffer_[1] == 0) break;
  }
  EXPECT_EQ(gConverts, 4);
  EXPECT_EQ(fetched, 1 + 3 * 7 + 1);
  // Ends the stream before the file is read back, so that records held in memory are in it. The
  // file then holds all 23: fetching a record doesn't take it out of the spool.
  recStreamEnd();
  RecFile file;
  std::vector<uint8_t> bytes = readAllOf(out);
  ASSERT_EQ(recFileParse(bytes.data(), bytes.size(), &file), 0);
  EXPECT_EQ(file.records.size(), size_t(fetched));
}

// A payload of 3000 bytes doesn't fit in 2048. The refusal leaves the record in place, so asking
// again gives the same answer and a buffer of 4096 then gets it whole, with a single conversion
// step for all three fetches.
TEST_F(StreamTest, ARecordLargerThanTheBufferIsRefusedWithoutMovingOn) {
  ASSERT_EQ(recStreamInit(open("out.rec"), nullptr, nullptr), 0);
  std::vector<uint8_t> picture(3000, 0xAB);
  gConvert = [&]() -> int16_t {
    EmitPictureData data{int16_t(picture.size()), picture.data()};
    return recPut(EMIT_PICTURE_DATA, &data, nullptr);
  };
  EXPECT_EQ(next(2048).result, ERR_RECORD_TOO_BIG);
  EXPECT_EQ(next(2048).result, ERR_RECORD_TOO_BIG);
  Fetched f = next(4096);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.code, REC_PICTURE_DATA);
  EXPECT_EQ(f.length, 3000);
  EXPECT_EQ(gConverts, 1);
}

TEST_F(StreamTest, AWriterFailureEndsTheStreamBeforeUnreadRecords) {
  ASSERT_EQ(recStreamInit(open("out.rec"), nullptr, nullptr), 0);
  put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  paragraph("unread");
  EXPECT_EQ(put(4242), ERR_BAD_EMIT_CODE);
  // Once the writer has failed, later codes are accepted and ignored: ending a table that was
  // never begun returns 0 here.
  EXPECT_EQ(put(EMIT_GROUP_END, GROUP_TABLE), 0);
  // The failure comes before the records that are already written, and the format isn't asked for
  // more.
  EXPECT_EQ(next().result, ERR_BAD_EMIT_CODE);
  EXPECT_EQ(next().result, ERR_BAD_EMIT_CODE);
  EXPECT_EQ(gConverts, 0);
  recStreamEnd();
  EXPECT_EQ(recStreamError(), 0);  // END clears it
}

TEST_F(StreamTest, AWriteFailureDuringAConversionStepEndsTheNextFetch) {
  ASSERT_EQ(recStreamInit(open("out.rec"), nullptr, nullptr), 0);
  // A step that writes more than the stream keeps in memory meets the full
  // disk while it runs.
  gConvert = [&]() -> int16_t {
    // From here on no byte can be written to disk. The step drops the writer's results and returns
    // 0, so the fetch has to learn of the failure from the stream.
    kern::faults().writeBytesLeft = 0;
    // Each paragraph's records take more than 400 bytes.
    for (int i = 0; i * 400 < 2 * SPOOL_WINDOW; ++i) paragraph("lost lost lost lost lost lost lost lost lost lost");
    return 0;
  };
  EXPECT_EQ(next().result, ERR_DISK_FULL);
  EXPECT_EQ(gConverts, 1);
}

TEST_F(StreamTest, ARecordFileStopsShortOf2GiBAtOnceWithItsOwnFailure) {
  // A spool that already holds nearly all a record file may: sparse, so
  // the test writes little.
  const int32_t room = 1000;
  writeHost("big.rec", std::string());
  // Extends the empty file to 1000 bytes below the limit without writing data. The stream adds its
  // records after what the file already holds.
  ASSERT_EQ(truncate(host("big.rec").c_str(), off_t(REC_FILE_MAX) - room), 0);
  ASSERT_EQ(recStreamInit(open("big.rec"), nullptr, nullptr), 0);
  int16_t r = 0;
  int paragraphs = 0;
  // The bound of 100 ends the loop if the limit is never reported.
  while (r == 0 && paragraphs < 100) {
    r = put(EMIT_PARA_BEGIN);
    text("some text that goes on and on");
    // Asked only while r is 0: codes sent after a failure return 0 and would wipe out the result
    // that the test is after.
    if (r == 0) r = put(EMIT_PARA_END);
    ++paragraphs;
  }
  // The write that would pass the limit fails, in the paragraph that met
  // it; the next fetch ends the conversion with that failure.
  EXPECT_EQ(r, ERR_DOCUMENT_TOO_LARGE);
  // With 400 bytes to a paragraph, 1000 / 400 + 1 allows three paragraphs at most before the
  // failure.
  EXPECT_LE(paragraphs, room / 400 + 1);
  EXPECT_EQ(next().result, ERR_DOCUMENT_TOO_LARGE);
  // Ending reports its own outcome, not the conversion's failure, which the fetch above has
  // already given.
  EXPECT_EQ(recStreamEnd(), 0);
  // The records before the limit went out.
  struct stat st;
  ASSERT_EQ(stat(host("big.rec").c_str(), &st), 0);
  EXPECT_LE(st.st_size, off_t(REC_FILE_MAX));
  EXPECT_GT(st.st_size, off_t(REC_FILE_MAX) - room);
  // The name is removed while the file object is still open; TearDown closes and frees the object.
  std::filesystem::remove(host("big.rec"));
}

// The fetch succeeds without the records having reached the disk. The flush then gets ten bytes
// out and fails, and after the faults are cleared, ending the stream writes the rest, so a failed
// flush loses nothing.
TEST_F(StreamTest, RecordsStillInMemoryMeetTheFullDiskWhenWrittenOut) {
  SizedHandle out = open("out.rec");
  ASSERT_EQ(recStreamInit(out, nullptr, nullptr), 0);
  gConvert = [&]() -> int16_t {
    paragraph("kept");
    return 0;
  };
  EXPECT_EQ(next().result, 0);
  kern::faults().writeBytesLeft = 10;
  EXPECT_EQ(recStreamFlush(), ERR_DISK_FULL);
  kern::clearFaults();
  EXPECT_EQ(recStreamEnd(), 0);  // what was left went out at the retry
  EXPECT_GT(fileSize(out), 10);
}

// The two records put in the file beforehand are handed out without a conversion step. Only the
// third fetch finds the spool drained and runs one.
TEST_F(StreamTest, RecordsAlreadyInTheSpoolComeFirst) {
  Bytes b;
  b.begin(GROUP_DOCUMENT).word(REC_CHAR_STYLE_ON, 4);
  ASSERT_EQ(recStreamInit(openWith("old.rec", b), nullptr, nullptr), 0);
  gConvert = [&]() -> int16_t { return put(EMIT_PAGE_BREAK); };
  Fetched f = next();
  EXPECT_EQ(f.code, REC_GROUP_BEGIN);
  f = next();
  EXPECT_EQ(f.code, REC_CHAR_STYLE_ON);
  EXPECT_EQ(f.length, 2);
  EXPECT_EQ(gConverts, 0);
  f = next();
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.code, REC_PAGE_BREAK);
  EXPECT_EQ(gConverts, 1);
}

TEST_F(StreamTest, DamagedSpoolsAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  // 0xFB, 0xFF is -5 as a signed 16-bit length.
  cases.push_back({"negative length", Bytes{}.raw({100, 0, 0xFB, 0xFF, 'a', 'b'})});
  cases.push_back({"payload past the end", Bytes{}.raw({100, 0, 10, 0, 'a', 'b', 'c'})});
  cases.push_back({"half a header", Bytes{}.raw({100, 0})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's index makes the file name unique, as the earlier files stay open until TearDown.
    ASSERT_EQ(recStreamInit(openWith(std::string("bad") + std::to_string(&c - &cases[0]), c.bytes), nullptr, nullptr),
              0);
    EXPECT_EQ(next(2048).result, ERR_DAMAGED);
    // The second fetch must give the same answer: the stream doesn't step over the damage.
    EXPECT_EQ(next(2048).result, ERR_DAMAGED);
    recStreamEnd();
  }
}

// What passing over the records leaves: its result, the conversion steps
// it asked for, and the fetch after it.
struct Passed {
  int16_t result;
  int converts;
  Fetched after;
};

// Runs each case twice, fetching record by record and then with recStreamPass, and compares how
// the two end. The fetch loop is the reference, so no expected values are written down. The fetch
// made afterwards shows whether both stopped at the same record.
TEST_F(StreamTest, PassingEndsWhereFetchingRecordByRecordEnds) {
  struct Case {
    const char* what;
    Bytes spool;  // what the spool holds before
    std::function<int16_t()> convert;
    bool collect = false;
  };
  // Builds a step that writes one paragraph per call and closes the document on the call after the
  // last. For four paragraphs that makes five steps, the first of which also begins the document.
  // The footnote's end comes just before the document's and must not be taken for it.
  auto document = [](int paragraphs, const char* text) {
    return [=]() -> int16_t {
      if (gConverts == 1) put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
      if (gConverts <= paragraphs) {
        paragraph(text);
        return 0;
      }
      put(EMIT_GROUP_BEGIN, GROUP_FOOTNOTE);
      put(EMIT_GROUP_END, GROUP_FOOTNOTE);
      put(EMIT_GROUP_END, GROUP_DOCUMENT);
      // Must be left unread by the pass, so that the fetch afterwards finds it.
      return put(EMIT_PAGE_BREAK);  // after the end, in the same step
    };
  };
  std::vector<uint8_t> picture(3000, 0xAB);
  EmitPictureData data{int16_t(picture.size()), picture.data()};
  std::string long_text(100, 'x');
  std::vector<Case> cases;
  cases.push_back({"paragraphs over several steps", {}, document(4, "text")});
  cases.push_back({"more in one step than the window holds", {}, [&]() -> int16_t {
                     put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
                     // At 100 letters a paragraph this is over 2,000,000 bytes of text in one
                     // step.
                     for (int i = 0; i < 20000; ++i) paragraph(long_text.c_str());
                     return put(EMIT_GROUP_END, GROUP_DOCUMENT);
                   }});
  cases.push_back({"a record longer than the buffer", {}, [&]() { return recPut(EMIT_PICTURE_DATA, &data, nullptr); }});
  // A group end with no payload names no kind and must not count as the document's end.
  cases.push_back({"a group end without its kind", Bytes{}.begin(GROUP_DOCUMENT).rec(REC_GROUP_END, nullptr, 0),
                   document(1, "after")});
  cases.push_back({"negative length", Bytes{}.raw({100, 0, 0xFB, 0xFF, 'a', 'b'}), document(1, "never")});
  cases.push_back({"payload past the end", Bytes{}.raw({100, 0, 10, 0, 'a', 'b', 'c'}), document(1, "never")});
  cases.push_back({"half a header", Bytes{}.raw({100, 0}), document(1, "never")});
  cases.push_back({"a failing step", {}, [] { return ERR_CANCELLED; }});
  cases.push_back({"collecting", Bytes{}.begin(GROUP_DOCUMENT), document(2, "read back"), true});
  int record = 0;
  int runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Passed outcome[2];
    for (bool pass : {false, true}) {
      // A new file for each run, since a run adds its records to the spool.
      std::string name = "pass" + std::to_string(runs++);
      SizedHandle spool = c.spool.b.empty() ? open(name) : openWith(name, c.spool);
      ASSERT_EQ(recStreamInit(spool, nullptr, c.collect ? &record : nullptr), 0);
      // Back to zero for each run, because the step made by document() goes by this count.
      gConverts = 0;
      gConvert = c.convert;
      Passed& o = outcome[pass];
      if (pass) {
        std::vector<uint8_t> buffer(REC_READER_BUFFER);
        o.result = recStreamPass(buffer.data(), REC_READER_BUFFER);
      } else {
        // As the conversion pump fetched them.
        for (;;) {
          Fetched f = next();
          int16_t kind;
          std::memcpy(&kind, buffer_.data(), 2);
          o.result = f.result;
          // The length check keeps a group end with an empty payload from matching on the zeros in
          // the buffer.
          if (f.result != 0 || (f.code == REC_GROUP_END && f.length >= 2 && kind == GROUP_DOCUMENT)) break;
        }
      }
      o.converts = gConverts;
      o.after = next();
      recStreamEnd();
    }
    EXPECT_EQ(outcome[1].result, outcome[0].result);
    EXPECT_EQ(outcome[1].converts, outcome[0].converts);
    EXPECT_EQ(outcome[1].after.result, outcome[0].after.result);
    EXPECT_EQ(outcome[1].after.code, outcome[0].after.code);
  }
}

// A step that returns 0 without adding a record would be asked forever; the stream stops after
// STREAM_IDLE_CONVERT_LIMIT such steps and gives ERR_DAMAGED.
TEST_F(StreamTest, AFormatThatMakesNoProgressIsGivenUpOn) {
  ASSERT_EQ(recStreamInit(open("out.rec"), nullptr, nullptr), 0);
  gConvert = [] { return put(EMIT_ALIGN, 3); };  // changes state, writes nothing
  EXPECT_EQ(next().result, ERR_DAMAGED);
  EXPECT_EQ(gConverts, STREAM_IDLE_CONVERT_LIMIT);
}

// A step's own failure ends just that fetch. Unlike a writer failure it doesn't stay with the
// stream: the next fetch looks for a format again and, finding none, gives ERR_EOF.
TEST_F(StreamTest, AFailingConversionStepEndsTheFetchWithItsCode) {
  ASSERT_EQ(recStreamInit(open("out.rec"), nullptr, nullptr), 0);
  gConvert = [] { return ERR_CANCELLED; };
  EXPECT_EQ(next().result, ERR_CANCELLED);
  recStreamSetDispatcher(nullptr);
  EXPECT_EQ(next().result, ERR_EOF);  // no format to ask
}

TEST_F(StreamTest, WithoutASpoolTheStreamUsesATemporaryFileOfItsOwn) {
  SizedHandle closed = fileFromPath("D:\\closed.rec");
  // Never opened, but its block has to be freed before TearDown counts.
  opened_.push_back(closed);
  for (SizedHandle given : {SizedHandle(0), closed}) {
    ASSERT_EQ(recStreamInit(given, nullptr, nullptr), 0);
    std::vector<std::string> names = files();
    // One file means the temporary one: the closed file object was neither used nor created on the
    // drive.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].substr(0, 4), "~$QX");
    put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
    paragraph("temp");
    put(EMIT_GROUP_END, GROUP_DOCUMENT);
    std::vector<int16_t> codes;
    EXPECT_EQ(pullAll(&codes), 0);
    // The group begin and end plus the paragraph's seven records.
    EXPECT_EQ(codes.size(), 9u);
    recStreamEnd();
    EXPECT_TRUE(files().empty());
  }
}

// A document with fonts and styles of every kind, written by the writer
// and read back in collect mode, rebuilds the same style table.
TEST_F(StreamTest, CollectModeRebuildsTheStylesAndFontsTheWriterWrote) {
  // The same open file serves both halves: the writer fills it, and the second stream reads it
  // from the start.
  SizedHandle doc = open("doc.rec");
  ASSERT_EQ(recStreamInit(doc, nullptr, nullptr), 0);
  put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  for (auto [id, name] : {std::pair<int16_t, const char*>{1, "Arial"}, {2, "Tms Rmn"}, {3, "Unknown Sans"}}) {
    auto d = fontData(id, name);
    recPut(EMIT_FONT_DEF, d.data(), nullptr);
  }
  auto style = [](int16_t id, int16_t kind, int16_t based, uint16_t flags, const char* name) {
    StyleDef def{id, kind, based, flags, {}};
    // The struct starts out zeroed and at most 63 characters are copied, so the name ends in a NUL
    // and the bytes behind it are known when the definitions are compared with memcmp.
    std::strncpy(def.name, name, sizeof def.name - 1);
    // Leaves the style group open. The codes that follow each call go into that style until the
    // caller sends the group end.
    put(EMIT_GROUP_BEGIN, GROUP_STYLE);
    recPut(EMIT_STYLE_DEF, &def, nullptr);
  };
  style(1, STYLE_KIND_PARA, 0, 0, "Normal");
  put(EMIT_ALIGN, 4);
  put(EMIT_LINE_SPACING, 1500);
  put(EMIT_SIZE, 200);
  put(EMIT_GROUP_END, GROUP_STYLE);
  style(2, STYLE_KIND_PARA, 1, STYLEDEF_RELATIVE, "Indented");
  put(EMIT_LEFT_INDENT, 720);
  TabStop tab{2880, TAB_DECIMAL, ',', '.'};
  recPut(EMIT_TAB_SET, &tab, nullptr);
  BorderBlock borders{{1, 1, 2, 2}, 15, 10};
  recPut(EMIT_BORDERS, &borders, nullptr);
  put(EMIT_TABS_CLEAR);
  put(EMIT_FONT, 2);
  put(EMIT_GROUP_END, GROUP_STYLE);
  style(3, STYLE_KIND_CHAR, 0, STYLEDEF_CHANGES_ONLY, "Emphasis");
  put(EMIT_ATTR_ON, ATTR_ITALIC | ATTR_UNDERLINE);
  put(EMIT_COLOR, 0x00FF0000);
  put(EMIT_CHAR_STYLE_ON, 1);
  put(EMIT_GROUP_END, GROUP_STYLE);
  style(4, STYLE_KIND_CHAR, 0, 0, "Code");
  put(EMIT_FONT, 3);
  put(EMIT_GROUP_END, GROUP_STYLE);
  put(EMIT_PARA_BEGIN);
  put(EMIT_PARA_STYLE, 2);
  text("styled");
  put(EMIT_PARA_END);
  put(EMIT_GROUP_END, GROUP_DOCUMENT);
  ASSERT_EQ(recStreamError(), 0);

  struct Snapshot {
    StyleEntry entry;
    std::vector<uint8_t> changes;
  };
  auto snapshot = [] {
    std::vector<Snapshot> all;
    for (int16_t i = 0; i < recStyleCount(); ++i) {
      Snapshot s{};
      EXPECT_TRUE(recStyleEntry(i, &s.entry));
      int16_t code = QUERY_STYLE_CHANGES;
      int16_t id = s.entry.def.id;
      // Without a buffer the query returns the number of bytes it would copy; the second call then
      // fills a vector of that size.
      int16_t n = recStreamCommand(STREAM_CMD_QUERY, &code, &id, nullptr, nullptr);
      s.changes.resize(size_t(n));
      recStreamCommand(STREAM_CMD_QUERY, &code, &id, s.changes.data(), nullptr);
      all.push_back(s);
    }
    return all;
  };
  // Taken while the writing stream is still alive. The second stream starts over, and its table
  // has to come from the records alone.
  std::vector<Snapshot> written = snapshot();
  ASSERT_EQ(written.size(), 4u);
  recStreamEnd();

  int record = 0;
  std::vector<int16_t> percents;
  // Captures nothing, so that it can be passed as a plain function pointer; the vector reaches it
  // through the record argument. Returning 0 lets the reading go on.
  auto progress = [](int16_t percent, const char* message, void* rec) -> int16_t {
    EXPECT_STREQ(message, "");
    static_cast<std::vector<int16_t>*>(rec)->push_back(percent);
    return 0;
  };
  // The non-null third argument turns on collect mode; it is also what the progress function gets.
  ASSERT_EQ(recStreamInit(doc, progress, &percents), 0);
  ASSERT_EQ(pullAll(), 0);
  (void)record;
  std::vector<Snapshot> read = snapshot();
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    const StyleEntry& a = written[i].entry;
    const StyleEntry& b = read[i].entry;
    // Compared byte for byte, so a difference in a field that isn't named here counts too.
    EXPECT_EQ(std::memcmp(&a.def, &b.def, sizeof a.def), 0);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(std::memcmp(&a.para, &b.para, sizeof a.para), 0);
    EXPECT_EQ(std::memcmp(&a.chars, &b.chars, sizeof a.chars), 0);
    EXPECT_EQ(a.changeBytes, b.changeBytes);
    EXPECT_EQ(written[i].changes, read[i].changes);
  }
  // Alignment and line spacing give the first style its paragraph part, the size its character
  // part.
  EXPECT_EQ(written[0].entry.flags, STYLE_HAS_PARA | STYLE_HAS_CHAR);
  // Each stored change takes four bytes more than its value: 8 for the indent's 4, 10 for the tab
  // stop's 6, 12 for the borders, 4 for clearing the tabs, which has no value, and 8 for the font,
  // 42 in all.
  EXPECT_EQ(written[1].changes.size(), 8u + 10u + 12u + 4u + 8u);

  // The font definitions read back map onto the consumer's fonts.
  auto alias = [](int16_t id, const char* name) {
    auto d = fontData(id, name);
    return recPut(EMIT_FONT_ALIAS, d.data(), nullptr);
  };
  ASSERT_EQ(alias(21, "Helvetica"), 0);
  ASSERT_EQ(alias(20, "Times"), 0);
  // The result is the consumer's font id here, not an error code.
  auto resolve = [](int16_t id) { return recPut(EMIT_FONT_CLASS, &id, nullptr); };
  // The names differ, so these two match by kind of font: Arial goes to Helvetica and Tms Rmn to
  // Times.
  EXPECT_EQ(resolve(1), 21);
  EXPECT_EQ(resolve(2), 20);
  EXPECT_EQ(resolve(3), 21);  // no match: as the first font

  ASSERT_FALSE(percents.empty());
  // The percentages may repeat but must not go back, and the last must be 100.
  for (size_t i = 1; i < percents.size(); ++i) EXPECT_GE(percents[i], percents[i - 1]);
  EXPECT_EQ(percents.back(), 100);
}

TEST_F(StreamTest, CollectModeProgressCanCancel) {
  Bytes b;
  b.begin(GROUP_DOCUMENT).begin(GROUP_PARAGRAPH).end(GROUP_PARAGRAPH).end(GROUP_DOCUMENT);
  int calls = 0;
  // Returns 1 on its third call and 0 before that. Progress is called once per fetch in a file
  // this small, so two records come through and the third fetch is cancelled.
  auto stop = [](int16_t, const char*, void* rec) -> int16_t { return ++*static_cast<int*>(rec) == 3; };
  ASSERT_EQ(recStreamInit(openWith("doc.rec", b), stop, &calls), 0);
  EXPECT_EQ(next().result, 0);
  EXPECT_EQ(next().result, 0);
  EXPECT_EQ(next().result, ERR_CANCELLED);
}

// Reads files that break a rule of the format and expects the failure that belongs to it. The
// nesting limit is tried from both sides: twelve open tables fail, while eleven and a paragraph
// inside them pass, so a paragraph takes no level of its own.
TEST_F(StreamTest, CollectModeBoundsWhatItReadsFromAFile) {
  std::vector<uint8_t> shortDef(10, 'x');
  std::vector<uint8_t> shortPara(100, 0);
  struct Case {
    const char* what;
    Bytes bytes;
    int16_t result;  // of the first fetch that fails; 0 when the file reads to its end
  };
  Bytes deep;
  for (int i = 0; i < 12; ++i) deep.begin(GROUP_TABLE);
  Bytes paragraphs;
  for (int i = 0; i < 11; ++i) paragraphs.begin(GROUP_TABLE);
  paragraphs.begin(GROUP_PARAGRAPH).end(GROUP_PARAGRAPH);
  for (int i = 0; i < 11; ++i) paragraphs.end(GROUP_TABLE);
  std::vector<Case> cases = {
      {"twelve groups", deep, ERR_NESTING},
      {"eleven groups and a paragraph", paragraphs, 0},
      {"group end first", Bytes{}.end(GROUP_DOCUMENT), ERR_GROUP_UNDERFLOW},
      {"group begin without its kind", Bytes{}.rec(REC_GROUP_BEGIN, nullptr, 0), ERR_DAMAGED},
      {"short style definition", Bytes{}.begin(GROUP_STYLE).rec(REC_STYLE_DEF, shortDef.data(), 10), ERR_DAMAGED},
      {"short style paragraph properties", Bytes{}.begin(GROUP_STYLE).rec(REC_PARA_PROPS, shortPara.data(), 100),
       ERR_DAMAGED},
      {"style change without its code", Bytes{}.begin(GROUP_STYLE).rec(REC_STYLE_CHANGE, "x", 1), ERR_DAMAGED},
      {"style inside a style", Bytes{}.begin(GROUP_STYLE).begin(GROUP_STYLE), ERR_DAMAGED},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    int16_t progress = 0;
    ASSERT_EQ(recStreamInit(openWith("case" + std::to_string(i), cases[i].bytes), nullptr, &progress), 0);
    // With no format to ask, running out of records ends in ERR_EOF instead of a conversion step.
    // That also ends the loop below for the file that reads through.
    recStreamSetDispatcher(nullptr);
    int16_t r;
    do r = next().result;
    while (r == 0);
    EXPECT_EQ(r, cases[i].result == 0 ? ERR_EOF : cases[i].result);
    recStreamEnd();
  }
}

// Values cut short in the file are filled up with zeros. The indent's bytes 0x10, 0x01 give
// 0x0110, and the tab stop keeps its position of 0x20 while its kind becomes 0.
TEST_F(StreamTest, CollectedValuesShorterThanTheirCodeReadAsZeros) {
  StyleDef def{9, STYLE_KIND_PARA, 0, STYLEDEF_CHANGES_ONLY, "Odd"};
  uint8_t shortIndent[4] = {203, 0, 0x10, 0x01};  // EMIT_LEFT_INDENT with 2 of its 4 bytes
  uint8_t shortTab[4] = {208, 0, 0x20, 0x00};     // EMIT_TAB_SET with 2 of its 6 bytes
  std::string longName(300, 'F');
  // Sized without room for a NUL, so the name's end can be told only from the record's length.
  std::vector<uint8_t> font(2 + longName.size());
  font[0] = 7;
  std::memcpy(font.data() + 2, longName.data(), longName.size());  // no NUL
  Bytes b;
  b.rec(REC_FONT_DEF, font.data(), int16_t(font.size()))
      .begin(GROUP_STYLE)
      .rec(REC_STYLE_DEF, &def, sizeof def)
      .rec(REC_STYLE_CHANGE, shortIndent, 4)
      .rec(REC_STYLE_CHANGE, shortTab, 4)
      .end(GROUP_STYLE);
  int16_t unused = 0;
  ASSERT_EQ(recStreamInit(openWith("odd.rec", b), nullptr, &unused), 0);
  recStreamSetDispatcher(nullptr);
  // The font, the group begin, the style definition, two changes and the group end: six records,
  // then the end of the file.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(next().result, 0) << i;
  EXPECT_EQ(next().result, ERR_EOF);
  ASSERT_EQ(recStyleCount(), 1);
  ParaProps para = PARA_PROPS_DEFAULT;
  CharProps chars = CHAR_PROPS_DEFAULT;
  // The style holds nothing but its changes, so they are applied on top of the defaults set just
  // above.
  EXPECT_EQ(recApplyStyle(9, &para, &chars), 0);
  EXPECT_EQ(para.leftIndent, 0x0110);
  ASSERT_EQ(para.tabCount, 1);
  EXPECT_EQ(para.tabs[0].position, 0x20);
  EXPECT_EQ(para.tabs[0].kind, 0);
  int16_t id = 7;
  EXPECT_EQ(recPut(EMIT_FONT_CLASS, &id, nullptr), 0);  // no alias: nothing to map to
}

// Drives the stream through its numbered entry point, where the meaning of the four untyped
// pointers depends on the command: the handle goes in by address, and a put takes the code and its
// value.
TEST_F(StreamTest, CommandsByNumber) {
  SizedHandle out = open("out.rec");
  ASSERT_EQ(recStreamCommand(STREAM_CMD_INIT, &out, nullptr, nullptr, nullptr), 0);
  int16_t code = EMIT_GROUP_BEGIN;
  // 32 bits wide, as the put() helper passes its values.
  int32_t kind = GROUP_DOCUMENT;
  EXPECT_EQ(recStreamCommand(STREAM_CMD_PUT, &code, &kind, nullptr, nullptr), 0);
  std::vector<uint8_t> buffer(REC_READER_BUFFER);
  // Capacity on the way in, as with recStreamNext; afterwards it is the payload's length, 2 for a
  // group kind.
  int16_t length = REC_READER_BUFFER, recCode = 0;
  EXPECT_EQ(recStreamCommand(STREAM_CMD_NEXT, buffer.data(), &length, &recCode, nullptr), 0);
  EXPECT_EQ(recCode, REC_GROUP_BEGIN);
  EXPECT_EQ(length, 2);
  int16_t query = QUERY_STYLE_HAS_PARA, id = 1;
  // No style has been defined, so the answer for style 1 is 0.
  EXPECT_EQ(recStreamCommand(STREAM_CMD_QUERY, &query, &id, nullptr, nullptr), 0);
  EXPECT_EQ(recStreamCommand(5, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(recStreamCommand(STREAM_CMD_END, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(recStreamNext(buffer.data(), &length, &recCode), ERR_IO);  // ended
}
