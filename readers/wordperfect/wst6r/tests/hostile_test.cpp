// Truncated, corrupt and hostile files: every bound the reader keeps against
// what a file claims, every prefix of the fixtures and damaged copies of
// them end in a result code with whole, nesting records, never a crash, a
// hang or a changed source.
#include <random>

#include "framework/common/result.h"
#include "framework/reader/emit_codes.h"
#include "tests/support/records.h"
#include "ws_harness.h"

namespace {

// Feeds the reader cut, overwritten and contradictory input and holds each result to one shared
// check, expectSound, which walks the emitted records with a stack of open groups. One fixture
// document that mixes many structures is cut at every length and then damaged at random. The other
// tests aim at single claims: note offsets, style library counts and pointers, long runs of
// changes, and commands cut off by the end of the text. Where the damage should leave the body
// alone, they also check that its text survives.
class Wst6HostileTest : public WsTest {
 protected:
  // Whole records, every group closed by an end of its own kind, the
  // document group around them all.
  static void expectSound(const WsConversion& c, const std::string& what) {
    EXPECT_TRUE(c.result == 0 || c.result == ERR_DAMAGED) << what << ": " << c.result;
    EXPECT_EQ(c.records.result, 0) << what;
    // A refused file may stop at any point, so nesting is required only of a conversion that
    // reports success.
    if (c.result != 0) return;
    std::vector<int16_t> open;
    for (const RecFileRecord& r : c.records.records) {
      if (r.code == REC_GROUP_BEGIN) {
        // An empty stack means the outermost level, where only the document group may open.
        if (open.empty()) {
          EXPECT_EQ(payloadHeadAs<int16_t>(r), GROUP_DOCUMENT) << what;
        }
        open.push_back(payloadHeadAs<int16_t>(r));
      } else if (r.code == REC_GROUP_END) {
        // An ASSERT here returns from this helper only; the calling test goes on with its next
        // case. Without it, open.back() would be read from an empty vector.
        ASSERT_FALSE(open.empty()) << what << ": an end without a begin";
        EXPECT_EQ(payloadHeadAs<int16_t>(r), open.back()) << what;
        open.pop_back();
      } else {
        EXPECT_FALSE(open.empty()) << what << ": a record outside the document";
      }
    }
    EXPECT_TRUE(open.empty()) << what;
    // Success with no records at all would pass the loop above unnoticed.
    EXPECT_FALSE(c.records.records.empty()) << what;
  }
};

// One document of every structure: header, toggles, sequences, dot
// commands, headers and footers, notes, and a style library.
Bytes everything() {
  WsFile f;
  WsStyleDef para;
  para.font = 5;
  para.left = 1800;
  para.leftTabs = 2;
  para.leftTabWords = {900, 1800};
  para.decimalTabs = 1;
  para.decimalTabWords = {3000};
  para.on = 0x48;
  para.colour = 4;
  WsStyleDef chars;
  chars.font = 31;
  chars.on = 0x80;
  f.withLibrary = true;
  f.library.records = {{"Body", true, para}, {"Empty", false, {}}, {"Heading", true, {}}, {"Em", true, chars}};
  // Two of the four records go in the first run and the rest in a second one set apart by a gap,
  // so that cuts and damage also strike the link between the runs.
  f.library.firstRun = 2;
  f.library.gapBeforeSecond = true;
  // clang-format off
  f.text.dot("LM 1").dot("RM 6.5").dot("TB 0.50,#1.00").dot("HE Head #").dot("H2 two").dot("FOE Page #")
      .dot("CV E>F").dot("CO 2").style(512).text("styled ").toggle(0x02).text("bold").toggle(0x02)
      .font(31, 300).colour(9).style(515).text("em").extended(0x82).tab(' ').tab('!').text("centre")
      .hardReturn().note(3, bytesOf(".X\r\nfoot\x02note\r\n")).note(4, bytesOf("end"), true).dot("PA")
      .dot("CB").dot("CO 1").dot("PG").dot("OP").dot("CW 12").toggle(0x01).sizeSelect(0).line("last");
  // clang-format on
  return f.build();
}

TEST_F(Wst6HostileTest, EveryPrefixOfEveryStructure) {
  Bytes full = everything();
  // The undamaged document must convert first; otherwise the cuts below could all end in an early
  // refusal and prove little.
  ASSERT_EQ(convert(full).result, 0);
  // The bounds take in both the empty file and the complete one.
  for (size_t n = 0; n <= full.size(); ++n) {
    Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
    expectSound(convert(cut), "prefix " + std::to_string(n));
  }
}

TEST_F(Wst6HostileTest, DamagedCopiesEndSoundly) {
  Bytes full = everything();
  // The fixed seed repeats the same damage on each run, so the round number in a failure message
  // is enough to find it again.
  std::mt19937 rng(6120);
  for (int round = 0; round < 400; ++round) {
    Bytes b = full;
    // Between one and eight bytes are written; a write may hit the same place twice or store the
    // value already there.
    int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<uint8_t>(rng());
    WsConversion c = convert(b);
    expectSound(c, "round " + std::to_string(round));
    EXPECT_EQ(readHost("in.ws"), std::string(b.begin(), b.end())) << "the source is unchanged";
  }
}

TEST_F(Wst6HostileTest, AnEmptyFileIsDamaged) {
  WsConversion c = convert(Bytes{});
  EXPECT_EQ(c.result, ERR_DAMAGED);
}

TEST_F(Wst6HostileTest, NoteOffsetsOutsideTheirData) {
  struct Case {
    const char* what;
    Bytes data;  // after the type byte
  };
  const Case cases[] = {
      // w - 2 before the data, past it, and a word that points past the text.
      {"w of 0", {0, 0, 1, 0x80, 0, 'a', 'b', 0, 0, 0}},
      {"w past the data", {0, 0, 0xFF, 0xFF, 0, 'a', 'b', 0, 0, 0}},
      {"start past the text", {0, 0, 7, 0x80, 0xFF, 0x7F, 'a', 0, 0, 0}},
      {"too short for the bytes it names", {0, 0}},
      {"a nested sequence cut at the text's end", {0, 0, 0, 0, 0, 0x1D, 0xFF, 0xFF, 2, 0, 0, 0}},
      {"a nested font sequence too short", {0, 0, 0, 0, 0, 0x1D, 2, 0, 2, 1, 'z', 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The same bad data goes through all three note types, because each of them has offsets and
    // nested text to read.
    for (uint8_t type : {3, 4, 5}) {
      WsText t;
      t.text("x").sequence(type, c.data).text("y").hardReturn();
      WsConversion conv = convertText(t);
      expectSound(conv, c.what);
      // Whatever the note claims, reading must resume right after its sequence, and nothing from
      // it may come between the two letters of the body.
      EXPECT_NE(conv.text.find("xy"), std::string::npos) << c.what;
    }
  }
}

TEST_F(Wst6HostileTest, StyleLibraryClaimsBeyondTheFile) {
  WsStyleDef d;
  d.font = 3;
  WsFile f;
  f.withLibrary = true;
  f.library.records = {{"One", true, d}, {"Two", true, d}};
  f.text.line("text");
  Bytes base = f.build();
  // The header holds the library's offset as four bytes, low byte first, at 16. The cases count
  // from there: 66 spans the two records that start at 18, and the first record's definition
  // offset lies 29 bytes into it.
  uint32_t l = base[16] | base[17] << 8 | base[18] << 16 | uint32_t(base[19]) << 24;
  struct Case {
    const char* what;
    size_t at;
    Bytes bytes;
  };
  const Case cases[] = {
      {"65535 records, 255 in the first run", l + 5, {0xFF, 0xFF}},
      {"first run 255", l + 13, {0xFF}},
      {"a definition past the file", l + 18 + 29, {0xF0, 0xFF, 0xFF, 0x7F}},
      {"a definition at the end", l + 18 + 29, {0xFF, 0x00, 0x00, 0x00}},
      {"second run far away", l + 14, {0xFF, 0xFF}},
      {"tab counts out of range", l + 18 + 66 + 18, {0xFF, 0x40}},
      {"left tabs past their words", l + 18 + 66 + 18, {0xFE, 0xFE}},
  };
  for (const Case& c : cases) {
    Bytes b = base;
    // The patch stops at the end of the file, so it overwrites bytes but never makes the file
    // longer.
    for (size_t i = 0; i < c.bytes.size() && c.at + i < b.size(); ++i) b[c.at + i] = c.bytes[i];
    WsConversion conv = convert(b);
    expectSound(conv, c.what);
    EXPECT_EQ(conv.text, "text\n") << c.what;
    for (const WsStyle& s : wsStyles(conv.records)) {
      int tabs = 0;
      // Tabs are counted twice, as separate changes and below as the finished paragraph
      // properties, since either form could exceed the limit.
      for (const auto& change : s.changes) tabs += change.first == EMIT_TAB_SET ? 1 : 0;
      EXPECT_LE(tabs, PARA_MAX_TABS) << c.what;
      if (s.para) {
        EXPECT_LE(s.para->tabCount, PARA_MAX_TABS) << c.what;
      }
    }
  }
}

TEST_F(Wst6HostileTest, ChangesUnderAStyleStayBoundedOverManyParagraphs) {
  WsStyleDef d;
  d.font = 3;
  WsFile f;
  f.withLibrary = true;
  f.library.records = {{"S", true, d}};
  f.text.style(512);
  // This makes 12000 changes before any text. The toggles come in an even number and cancel out,
  // leaving only the last alignment and margin in effect.
  for (int i = 0; i < 3000; ++i) f.text.toggle(0x02).toggle(0x19).dot("OJ C").dot("LM 1");
  for (int i = 0; i < 3000; ++i) f.text.line("p");
  WsConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Each paragraph repeats the few changes still in effect, not every one.
  size_t changes = 0;
  for (const RecFileRecord& r : c.records.records)
    if (r.code == REC_PARA_PROPS || r.code == REC_CHAR_PROPS) ++changes;
  // The limit allows about thirteen records a paragraph; replaying all the changes for each of the
  // 3000 would take millions. The lower bound below shows that the properties are still repeated.
  EXPECT_LT(c.records.records.size(), 40000u);
  EXPECT_GT(changes, 3000u);
}

TEST_F(Wst6HostileTest, EndsInsideHeadersAndLinesStopReading) {
  const char* tails[] = {".HE head", ".HE head\r\n.H2", ".FO #", ".CV",    ".TB 0.5", ".LM",   ".CW 1",
                         ".PM +",    ".RM 9",           ".OJ O", ".CO 3,", ".UL O",   ".LH 9", ".PA"};
  for (const char* tail : tails) {
    for (bool mark : {false, true}) {
      WsFile f;
      f.endMark = mark;
      // The tail is added as plain text, so no CR LF closes its command and the argument runs into
      // the mark or the end of the file.
      f.text.line("a").text(tail);
      Bytes b = f.build();
      b.insert(b.end(), 40, 'z');  // what lies past the mark is not text
      // Without a mark the filler would be real text, so it is taken off again and the file ends
      // right at the tail.
      if (!mark) b.resize(b.size() - 40);
      WsConversion c = convert(b);
      expectSound(c, tail);
      EXPECT_EQ(c.text.find("zzz"), std::string::npos) << tail;
    }
  }
}

}  // namespace
