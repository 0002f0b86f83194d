// Truncated, corrupt and hostile files: every bound the reader keeps against
// what a file claims, and every prefix of the real file and of the
// fixtures, end in a result code with well-formed records, never a crash
// or a hang.
#include "tests/support/host_files.h"
#include "wp6_harness.h"

#include <functional>

namespace {

// Adds the one check shared by the tests below, which accept several result codes but only one
// shape of output.
class HostileTest : public Wp6Test {
 protected:
  // A conversion that went through: the records are whole and nest.
  static void expectSound(const Conversion& c, const std::string& what) {
    // Only the header can make a file unreadable (an empty file is at its
    // end at once); everything after it is
    // read as far as it makes sense, and the groups always nest.
    EXPECT_TRUE(c.result == 0 || c.result == ERR_DAMAGED || c.result == ERR_FILE_LOCKED) << what << ": " << c.result;
    // Checked even after a failed conversion: what was written up to then must still read back as
    // records.
    EXPECT_EQ(c.records.result, 0) << what;
    // The nesting is only demanded of conversions that succeeded.
    if (c.result != 0) return;
    int depth = 0;
    bool negative = false;
    for (const RecFileRecord& r : c.records.records) {
      if (r.code == REC_GROUP_BEGIN) ++depth;
      // The depth drops only for an end code, as && stops before the decrement otherwise. An end
      // followed by a begin would sum to zero, so going below zero is remembered separately.
      if (r.code == REC_GROUP_END && --depth < 0) negative = true;
    }
    EXPECT_FALSE(negative) << what;
    EXPECT_EQ(depth, 0) << what;
    // front() and back() are undefined on an empty vector, so this has to be an ASSERT. It leaves
    // only this function, not the calling test.
    ASSERT_FALSE(c.records.records.empty()) << what;
    EXPECT_EQ(c.records.records.front().code, REC_GROUP_BEGIN) << what;
    EXPECT_EQ(c.records.records.back().code, REC_GROUP_END) << what;
  }
};

// One fixture per feature, so that every prefix cuts through each kind of
// packet and code.
std::vector<std::pair<std::string, Bytes>> fixtures() {
  std::vector<std::pair<std::string, Bytes>> out;
  {
    Wp6File f;
    f.initialFont(f.fontDescriptor("Times"));
    // clang-format off
    f.doc.text("Plain ").attributeOn(12).text("bold").attributeOff(12).extended(23, 1).softReturn()
        .group(0xD3, 4, tabSetData({{0, 2400}, {0x80 | 3, 600}})).group(0xE0, 0x30).text("x").hardReturn();
    // clang-format on
    out.emplace_back("text", f.build());
  }
  {
    Wp6File f;
    int16_t thin = f.line(10);
    // The codes run through the table definition, two column groups and two rows, with a cell
    // spanning both rows, so prefixes end inside each of these.
    f.doc.group(0xD4, 42, {0, 0, 0, 0}, {0, 0, thin});
    for (int i = 0; i < 2; ++i) f.doc.group(0xD4, 44, {0, 0xB0, 0x04, 0, 0, 0, 0});
    f.doc.group(0xD4, 43)
        .group(0xD0, 11, Wp6CellData().span(1, 2).bytes(), {thin})
        .text("a")
        .group(0xD0, 10, Wp6CellData().cellFormat(2, 1 << 12).bytes())
        .text("b")
        .group(0xD0, 11, Wp6CellData().span(1, 2, true).bytes())
        .group(0xD0, 10, Wp6CellData().bytes())
        .text("c")
        .group(0xD0, 17)
        .text("after")
        .hardReturn();
    out.emplace_back("table", f.build());
  }
  {
    Wp6File f;
    Wp6Codes note;
    note.group(0xDA, 17).text("note").hardReturn();
    // The note is packed first because the header's codes need its id. The header thus holds a
    // note of its own, a sub-document within a sub-document.
    int16_t n = f.subDocument(note);
    Wp6Codes head;
    head.text("head").group(0xD7, 0, {}, {n}).group(0xD7, 1).hardReturn();
    int16_t h = f.subDocument(head);
    f.doc.group(0xD6, 0, {3}, {h})
        .text("body")
        .group(0xD7, 2, {}, {n})
        .group(0xD7, 3)
        .hardReturn()
        .group(0xD6, 0, {0}, {h});
    out.emplace_back("notes", f.build());
  }
  {
    Wp6File f;
    int16_t border = f.border({f.line(10), f.line(30)}, 0x05);
    int16_t style = f.boxStyle(border, 1200, 1200);
    int16_t ref = f.graphicRef(f.graphic(Bytes(700, 0x5A)));
    f.doc.text("pic")
        .group(0xDF, 0, {}, {style, f.fillPacket(3), ref})
        .hardReturn()
        .group(0xD2, 2, columnData(2, 0, {{0, 32768}, {0, 32768}}, {{0, 7585}}))
        .text("col")
        .group(0xD0, 7)
        .text("next")
        .hardReturn();
    out.emplace_back("box and columns", f.build());
  }
  {
    Wp6File f;
    Wp6Codes codes;
    codes.group(0xD3, 5, {2}).attributeOn(8).group(0xE0, 0x30).group(0xD1, 0, words({100}));
    int16_t s = f.style("Heading", 2, codes);
    // The same codes as the {4, 12, 16} case of the group tests, which fold into a single field.
    Bytes date = words({0, 0xFA04, 0xFA0C, 0xFA10, 0});
    // clang-format off
    f.doc.group(0xDD, 0, {}, {s}).text("title").group(0xDD, 8, {}, {s}).group(0xDD, 9, {}, {s})
        .group(0xD4, 34, date).group(0xD4, 32).text("date").group(0xD4, 33).hardReturn();
    // clang-format on
    out.emplace_back("styles and dates", f.build());
  }
  return out;
}

TEST_F(HostileTest, EveryPrefixOfTheRealFile) {
  Bytes file = readCorpusBytes("wp6/testWordPerfect_6_61.wpd");
  // An empty corpus file would leave only the prefix of length 0, and the test would pass without
  // having tried anything.
  ASSERT_GT(file.size(), 1000u);
  // Starts with the empty file and includes the whole one. Each length is a full conversion, so
  // the cost grows with the square of the file size.
  for (size_t n = 0; n <= file.size(); ++n) {
    Conversion c = convert(Bytes(file.begin(), file.begin() + static_cast<long>(n)));
    expectSound(c, "prefix " + std::to_string(n));
    // Stops at the first bad prefix, since its neighbours tend to fail alike and would bury it in
    // output.
    if (HasFailure()) return;
  }
}

TEST_F(HostileTest, EveryPrefixOfEachFixture) {
  for (const auto& [name, file] : fixtures()) {
    Conversion whole = convert(file);
    // The uncut fixture must convert cleanly first. If the reader refused it, its prefixes could
    // pass on error codes alone and test nothing.
    ASSERT_EQ(whole.result, 0) << name;
    for (size_t n = 0; n < file.size(); ++n) {
      Conversion c = convert(Bytes(file.begin(), file.begin() + static_cast<long>(n)));
      expectSound(c, name + " prefix " + std::to_string(n));
      if (HasFailure()) return;
    }
  }
}

// Found by the fuzzer: text right after the reader came back from a packet
// with a full input buffer, when the buffer's index stands past its fill
// until the next read refills it. The text path must not look past the
// buffer then.
TEST_F(HostileTest, TextRightAfterASeekIsReadFromTheRefilledBuffer) {
  Bytes file = readWholeFileBytes(KV_SOURCE_DIR "/data/text-after-a-seek.wpd");
  // expectSound accepts some error codes, so a sample read as nothing might still pass; the size
  // check rules that out.
  ASSERT_GT(file.size(), 512u);
  expectSound(convert(file), "text after a seek");
}

// A note holding forty references to itself, read four deep: sixty-five
// thousand notes from a kilobyte.
TEST_F(HostileTest, NotesThatMultiplyThemselvesEndAsDamage) {
  Bytes file = readWholeFileBytes(KV_SOURCE_DIR "/data/notes-full-of-themselves.wpd");
  Conversion c = convert(file);
  expectSound(c, "notes full of themselves");
  // expectSound would also accept success, so the damage is demanded here. The levels hold 1, 40,
  // 1600 and 64000 notes, 65641 together, which is too many to convert even though the depth is
  // bounded.
  EXPECT_EQ(c.result, ERR_DAMAGED);
}

TEST_F(HostileTest, EveryPrefixOfTheWordPerfect5Files) {
  for (const char* name : {"wp5/testWordPerfect_50.doc", "wp5/testWordPerfect_5_1.wp"}) {
    Bytes file = readCorpusBytes(name);
    // Tries every seventh length to keep the run short.
    for (size_t n = 0; n <= file.size(); n += 7) {
      Bytes cut(file.begin(), file.begin() + static_cast<long>(n));
      // Zero means that the format was not recognised. The conversion must then fail too, and
      // without having written a single record.
      EXPECT_EQ(identify(cut), 0) << name << " " << n;
      Conversion c = convert(cut);
      EXPECT_NE(c.result, 0) << name << " " << n;
      EXPECT_TRUE(c.records.records.empty()) << name << " " << n;
    }
  }
}

TEST_F(HostileTest, ChangedBytesOfTheRealFile) {
  Bytes file = readCorpusBytes("wp6/testWordPerfect_6_61.wpd");
  // The fixed seed makes each round repeatable, so a failing round number is enough to rebuild its
  // input.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are shifted out. The
    // multiplication wraps, which is defined for unsigned numbers.
    return seed >> 8;
  };
  for (int round = 0; round < 1500; ++round) {
    Bytes bad = file;
    // Changes one to four bytes: rounds 0 to 3 change 1, 2, 3 and 4, and round 4 starts over. The
    // value is drawn before the position, since an assignment evaluates its right side first.
    for (int k = 0; k < 1 + round % 4; ++k) bad[next() % bad.size()] = static_cast<uint8_t>(next());
    Conversion c = convert(bad);
    expectSound(c, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

// A group given byte by byte: lead, subfunction, size, then the rest.
Bytes rawGroup(uint8_t lead, uint8_t sub, uint16_t size, const Bytes& rest) {
  // The size is written as given and not compared with the rest, so that a case can claim what it
  // likes.
  Bytes b = {lead, sub};
  putWord(&b, size);
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

// One broken file. The bytes are built by a function, so this happens inside the running test and
// not while the table is initialised.
struct HostileCase {
  const char* name;
  std::function<Bytes()> build;
  bool textSurvives;  // "after" comes out
};

// Puts the codes between two texts. If "after" comes out, the reader found its way back to the
// document behind them.
Bytes docWith(const Bytes& codes) {
  Wp6File f;
  f.doc.text("before").raw(codes).text("after").hardReturn();
  return f.build();
}

// The packet is only added to the file; nothing makes the document refer to it.
Bytes withPacket(uint8_t type, const Bytes& data, const Wp6Codes& doc, uint8_t flags = 0) {
  Wp6File f;
  f.packet(type, data, flags);
  f.doc = doc;
  return f.build();
}

Wp6Codes textDoc() {
  Wp6Codes d;
  d.text("after").hardReturn();
  return d;
}

// Header bytes patched after the file is built.
Bytes patched(Bytes file, size_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) {
    if (at < file.size()) file[at] = b;
    ++at;
  }
  return file;
}

// The first two sizes are smaller than the four bytes that lead, subfunction and size take up. A
// reader that advanced by a size of zero would stay where it is for ever.
const HostileCase HOSTILE_CASES[] = {
    {"group size below its header", [] { return docWith(rawGroup(0xD3, 5, 3, {})); }, true},
    {"group size of zero", [] { return docWith(rawGroup(0xD3, 5, 0, {})); }, true},
    {"fixed data longer than the group",
     [] {
       // The group really has 10 bytes, but its data length says 0x00C8, which is 200.
       return docWith(rawGroup(0xD3, 5, 10, {0, 0xC8, 0, 10, 0, 0xD3}));
     },
     true},
    {"more ids than the group holds",
     [] {
       // Fifty ids are announced, but only seven bytes follow the count, and three of those are
       // the closing size and lead.
       return docWith(rawGroup(0xD4, 26, 13, {0x80, 50, 1, 0, 2, 0, 13, 0, 0xD4}));
     },
     true},
    {"tab count beyond the data",
     [] {
       Wp6Codes c;
       c.group(0xD3, 4, {0, 0, 0, 255});
       return docWith(c.bytes());
     },
     true},
    {"tab repeats of 127 from every entry",
     [] {
       Wp6Codes c;
       // Three entries of 127 repeats ask for 381 stops, and the first has no stop before it to
       // repeat. 0x7FFF * 6/5 is 39320, more than a signed 16-bit position holds.
       c.group(0xD3, 4, tabSetData({{0xFF, 0xFFFF}, {0xFF, 0x7FFF}, {0xFF, 1}}));
       return docWith(c.bytes());
     },
     true},
    {"box offset past its data",
     [] {
       Wp6File f;
       int16_t ref = f.graphicRef(f.graphic(Bytes(10, 1)));
       // The data comes to 22 bytes, 18 zeros and two words, so 0xFFFF points far outside it.
       Bytes data(18, 0);
       putWord(&data, 0xC000);
       putWord(&data, 0xFFFF);
       f.doc.text("before").group(0xDF, 0, data, {0, ref}).text("after").hardReturn();
       return f.build();
     },
     true},
    {"row walk starting past its data",
     [] {
       Wp6Codes c;
       // The walk would start at 0xFFFE in four bytes of data. Adding 2 to that in 16 bits gives
       // 0, so a careless sum would look like a valid position.
       c.group(0xD0, 11, words({0xFFFE, 0x8585})).group(0xD0, 10, {0xFF, 0xFF, 0x85}).group(0xD0, 17);
       return docWith(c.bytes());
     },
     true},
    {"cell records without their closing bytes",
     [] {
       Wp6Codes c;
       // The start offset of 0 is fine here; the records break off after their tag or partway
       // through their data.
       c.group(0xD0, 11, {0, 0, 0x85, 0xFF, 0xFF})
           .group(0xD0, 10, {0, 0, 0x84, 3})
           .group(0xD0, 10, {0, 0, 0x86})
           .group(0xD0, 10, {0, 0, 0x8B})
           .group(0xD0, 10, {0, 0, 0x80})
           .group(0xD0, 17);
       return docWith(c.bytes());
     },
     true},
    {"a span past the defined columns",
     [] {
       Wp6Codes c;
       c.group(0xD4, 42, {0, 0})
           .group(0xD4, 44, {0, 1, 1, 0, 0, 0, 0})
           .group(0xD4, 43)
           .group(0xD0, 11, Wp6CellData().span(127, 127).bytes())
           .group(0xD0, 10, Wp6CellData().span(127, 1, true).bytes())
           .group(0xD0, 17);
       return docWith(c.bytes());
     },
     true},
    {"more column definitions than a table holds",
     [] {
       Wp6Codes c;
       c.group(0xD4, 42, {0, 0});
       for (int i = 0; i < 40; ++i) c.group(0xD4, 44, {0, 0, 1, 0, 0, 0, 0});
       c.group(0xD4, 43).group(0xD0, 11, Wp6CellData().bytes()).group(0xD0, 17);
       return docWith(c.bytes());
     },
     true},
    {"255 text columns",
     [] {
       Wp6Codes c;
       c.group(0xD2, 2, {0, 0, 0, 0, 0, 255});
       return docWith(c.bytes());
     },
     true},
    {"date format of odd length",
     [] {
       Wp6Codes c;
       // The zero word and 0xFA04 are whole, then a single byte is left: half a code and no
       // closing word.
       c.group(0xD4, 34, {0, 0, 4, 0xFA, 5}).group(0xD4, 32).group(0xD4, 33);
       return docWith(c.bytes());
     },
     true},
    // clang-format off
    {"group cut by the end of the file", [] { return docWith(rawGroup(0xD3, 5, 0xFFFF, {0, 1, 0})); }, false},
    {"fixed-length code cut by the end", [] { return docWith({0xF0, 5}); }, false},
    // clang-format on
    {"style codes offset outside the packet",
     [] {
       Bytes p(32, 0);
       p[26] = 2;
       // clang-format off
       p[6] = 0xFF; p[7] = 0xFF; p[8] = 0xFF; p[9] = 0x7F;
       // Bytes 6 to 9 hold 0x7FFFFFFF and bytes 10 to 13 are all ones, so a 32-bit sum of the two
       // overflows.
       p[10] = 0xFF; p[11] = 0xFF; p[12] = 0xFF; p[13] = 0xFF;
       p[30] = 0xFF; p[31] = 0xFF;
       // clang-format on
       return withPacket(0x30, p, textDoc());
     },
     true},
    {"style codes offset negative and lengths huge",
     [] {
       Bytes p(40, 0xD3);
       std::fill(p.begin(), p.begin() + 32, 0);
       p[26] = 3;
       // The four bytes from here make 0xFFFFFFF0, or -16 when signed. Added to a base of 32 it
       // would land back inside the packet's head.
       p[6] = 0xF0;
       p[7] = 0xFF;
       p[8] = 0xFF;
       p[9] = 0xFF;
       for (int i = 10; i < 18; ++i) p[i] = 0x7F;
       p[30] = 32;
       return withPacket(0x30, p, textDoc());
     },
     true},
    {"style codes that are a group cut short",
     [] {
       Wp6Codes codes;
       // Seven bytes claim to be 0xFFF0 long. The document never applies the style, so reading the
       // packet is what this tests.
       codes.raw(rawGroup(0xD3, 4, 0xFFF0, {0, 0xFF, 0xFF}));
       Wp6File f;
       f.style("Cut", 2, codes);
       f.doc.text("after").hardReturn();
       return f.build();
     },
     true},
    {"style packet shorter than its head", [] { return withPacket(0x30, Bytes(10, 1), textDoc()); }, true},
    {"font name longer than its packet",
     [] {
       Bytes d(22, 0);
       // The length word says 65535, but just four bytes of name follow. Making it the initial
       // font has the reader use the name.
       putWord(&d, 0xFFFF);
       d.insert(d.end(), {'A', 0, 'B', 0});
       Wp6File f;
       f.initialFont(f.packet(0x55, d));
       f.doc.text("after").hardReturn();
       return f.build();
     },
     true},
    {"font name of 300 characters",
     [] {
       Wp6File f;
       f.initialFont(f.fontDescriptor(std::string(300, 'F')));
       f.doc.text("after").hardReturn();
       return f.build();
     },
     true},
    // clang-format off
    {"box style counts past the packet", [] { return withPacket(0x41, words({0xFFFF, 1, 2, 3, 4}), textDoc()); }, true},
    {"border ids past the packet", [] { return withPacket(0x44, words({0xFFFF, 1}), textDoc()); }, true},
    {"line skip past the packet", [] { return withPacket(0x42, words({0, 0, 0, 0, 0x7FFF}), textDoc()); }, true},
    {"fill skip past the packet", [] { return withPacket(0x43, words({0, 0, 0xFFFF}), textDoc()); }, true},
    // clang-format on
    {"packet beyond the end of the file",
     [] {
       Wp6File f;
       f.initialFont(f.fontDescriptor("Times"));
       f.doc.text("after").hardReturn();
       // The patch covers the length of the entry, 0xFFFFFFFF, and then its offset, 0xFFFFFFF0, so
       // their sum does not fit 32 bits. It relies on the font being the first packet in the
       // index.
       Bytes b = f.build();
       // The descriptor's entry: offset at 16 + 14 + 10.
       return patched(b, 16 + 14 + 6, {0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF});
     },
     true},
    {"index count far past the file",
     [] {
       Wp6File f;
       f.doc.text("after").hardReturn();
       // At 14 bytes an entry, 65535 entries would take 917490 bytes, far more than the file has.
       return patched(f.build(), 16 + 2, {0xFF, 0xFF});
     },
     true},
    {"index beyond the file",
     [] {
       Wp6File f;
       f.doc.text("after").hardReturn();
       return patched(f.build(), 14, {0xFF, 0xFF});
     },
     true},
    {"document start beyond the file",
     [] {
       Wp6File f;
       f.doc.text("after").hardReturn();
       return patched(f.build(), 4, {0xFF, 0xFF, 0xFF, 0xFF});
     },
     false},
    {"document start at the header",
     [] {
       Wp6File f;
       f.doc.text("after").hardReturn();
       // The reader starts in the header and takes it for document codes, yet it has to reach the
       // real text further on.
       return patched(f.build(), 4, {0, 0, 0, 0});
     },
     true},
    {"sub-document head longer than its packet",
     [] {
       Wp6File f;
       // The second word claims 0xFFFF in a packet of eight bytes. The document uses it both as a
       // header and as a note, so both ways into a sub-document meet it.
       int16_t id = f.packet(0x08, words({0, 0xFFFF, 0, 'x'}));
       f.doc.group(0xD6, 0, {3}, {id}).group(0xD7, 0, {}, {id}).group(0xD7, 1).text("after").hardReturn();
       return f.build();
     },
     true},
    {"sub-document reaching past the file",
     [] {
       Wp6File f;
       Wp6Codes text;
       text.group(0xDA, 17).text("note");
       int16_t id = f.subDocument(text);
       f.doc.text("before").group(0xD7, 0, {}, {id}).group(0xD7, 1).text("after").hardReturn();
       Bytes b = f.build();
       // Sets the length of the first packet to 0x7FFFFFFF, the largest signed 32-bit value. After
       // the note the reader must still return to the main text.
       return patched(b, 16 + 14 + 6, {0xFF, 0xFF, 0xFF, 0x7F});
     },
     true},
    {"sub-document that never ends its text",
     [] {
       Wp6File f;
       Wp6Codes text;
       // The ignored stretch is opened and never closed. It has to end with the sub-document, or
       // "after" would be swallowed too.
       text.group(0xDA, 17).text("open ").ignore(0).text("ignored to the end");
       int16_t id = f.subDocument(text);
       f.doc.group(0xD6, 0, {3}, {id}).text("after").hardReturn();
       return f.build();
     },
     true},
    {"a table opened in a note",
     [] {
       Wp6File f;
       Wp6Codes text;
       // The row is never closed in the note, so the conversion must close it there for the groups
       // to nest.
       text.group(0xDA, 17).group(0xD0, 11, Wp6CellData().bytes()).text("cell");
       int16_t id = f.subDocument(text);
       f.doc.text("before").group(0xD7, 0, {}, {id}).group(0xD7, 1).text("after").hardReturn();
       return f.build();
     },
     true},
    {"graphic larger than the file",
     [] {
       Wp6File f;
       int16_t g = f.graphic(Bytes(10, 7));
       f.doc.text("before").group(0xDF, 0, {}, {0, g}).text("after").hardReturn();
       Bytes b = f.build();
       return patched(b, 16 + 14 + 6, {0xFF, 0xFF, 0xFF, 0xFF});
     },
     true},
    {"ignored text to the end",
     [] {
       // Here the ignored text is opened in the document itself and nothing ends it, so losing
       // "after" is expected.
       return docWith({0xF1, 0, 0, 0, 0xF1, 'x', 0xCC});
     },
     false},
    {"many style groups",
     [] {
       Wp6Codes c;
       for (int i = 0; i < 200; ++i) c.group(0xDD, static_cast<uint8_t>(i % 10), {}, {static_cast<int16_t>(i)});
       // Subfunction 2 suppresses text until a 3 comes. This last 3 makes sure that no suppression
       // is left open to swallow "after".
       c.group(0xDD, 3);
       return docWith(c.bytes());
     },
     true},
};

TEST_F(HostileTest, BoundsAgainstWhatTheFileClaims) {
  for (const HostileCase& k : HOSTILE_CASES) {
    Conversion c = convert(k.build());
    expectSound(c, k.name);
    if (k.textSurvives) {
      EXPECT_EQ(c.result, 0) << k.name;
      // The dump of the records goes into the message, since the missing text alone would not show
      // where the reader lost its way.
      EXPECT_NE(allText(c.records).find("after"), std::string::npos) << k.name << "\n" << shape(c.records);
    }
  }
}

}  // namespace
