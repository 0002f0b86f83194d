// The rules every WordPerfect reader shares, and the WordPerfect 6 and
// Macintosh WordPerfect 3 emitters other readers compile in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/common/fileobj.h"
#include "framework/reader/emit.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/stream.h"
#include "readers/wordperfect/common/wp6_shared.h"
#include "readers/wordperfect/common/wp_prefix.h"
#include "readers/wordperfect/common/wp_progress.h"
#include "readers/wordperfect/common/wp_units.h"
#include "readers/wordperfect/common/wpm3_shared.h"
#include "tests/support/scratch_drive.h"

namespace {

// Checks unit and size arithmetic, the attribute table, progress and prefix parsing against worked
// values, then file identification on a scratch drive, then the shared emitters through a real
// record stream. The emitter tests all go through run, which sets properties away from their
// defaults, calls one emitter and returns the records read back from the spool file. The last
// record of a kind then shows what the emitter left in force.
TEST(WpUnits, TwipsAreSixFifthsTruncatedTowardZero) {
  const struct {
    int16_t units, twips;
  } cases[] = {{1200, 1440}, {600, 720}, {7, 8}, {-7, -8},       {-1, -1},
               {1, 1},       {5, 6},     {0, 0}, {27305, 32766}, {-27305, -32766}};
  // The negative cases fix the rounding: -7 gives -8.4 and must become -8, where rounding down
  // would give -9.
  for (const auto& k : cases) {
    EXPECT_EQ(wpUnitsToTwips(k.units), k.twips) << k.units;
    // The second function takes the same value as two bytes, low byte first, so -7 goes in as F9
    // FF and has to come out signed.
    uint8_t le[2] = {static_cast<uint8_t>(k.units & 0xFF), static_cast<uint8_t>((k.units >> 8) & 0xFF)};
    EXPECT_EQ(wpf6UnitsToTwips(le), k.twips) << k.units;
  }
}

TEST(WpUnits, RelativeSizeByTheHighestBit) {
  const struct {
    uint16_t bits;
    int16_t size;
  } cases[] = {{0, 240},
               {WP_SIZE_EXTRA_LARGE, 480},
               {WP_SIZE_VERY_LARGE, 360},
               {WP_SIZE_LARGE, 288},
               {WP_SIZE_SMALL, 192},
               {WP_SIZE_FINE, 144},
               {WP_SIZE_LARGE | WP_SIZE_SMALL, 288},
               {WP_SIZE_FINE | WP_SIZE_EXTRA_LARGE, 480}};
  // In both mixed cases the larger size wins: large with small gives 288, as large does alone.
  for (const auto& k : cases) EXPECT_EQ(wpf6RelativeSize(240, k.bits), k.size) << k.bits;
  // Twice 30000 is 60000, which an int16_t can't hold; the result stops at 32767 instead of
  // wrapping to -5536.
  EXPECT_EQ(wpf6RelativeSize(30000, WP_SIZE_EXTRA_LARGE), INT16_MAX);
}

TEST(WpUnits, AttributeNumbers) {
  for (int n = 0; n < WP_ATTRIBUTE_COUNT; ++n) {
    const WpAttribute* a = wpAttribute(n);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->number, n);
    // Comparing two bools with != is an exclusive or, so an entry with both bits fails as well as
    // one with neither.
    EXPECT_NE(a->sizeBit != 0, a->charBit != 0) << n;  // one or the other
    EXPECT_EQ(a->sizeBit != 0, n <= 4) << n;
  }
  EXPECT_EQ(wpAttribute(12)->charBit, 0x01u);
  EXPECT_EQ(wpAttribute(14)->charBit, 0x04u);
  EXPECT_EQ(wpAttribute(0)->sizeBit, WP_SIZE_EXTRA_LARGE);
  EXPECT_EQ(wpAttribute(16), nullptr);
  EXPECT_EQ(wpAttribute(-1), nullptr);
}

// The result is truncated: 299 is 199 of 200 bytes, 99.5 percent, and gives 99, so 100 is kept for
// the end. An empty or reversed area counts as done even for a position before its start, as the
// last case shows.
TEST(WpProgress, PercentOfTheDocumentArea) {
  EXPECT_EQ(wpProgressPercent(100, 100, 300), 0);
  EXPECT_EQ(wpProgressPercent(200, 100, 300), 50);
  EXPECT_EQ(wpProgressPercent(299, 100, 300), 99);
  EXPECT_EQ(wpProgressPercent(300, 100, 300), 100);
  EXPECT_EQ(wpProgressPercent(50, 100, 300), 0);     // still in the prefix
  EXPECT_EQ(wpProgressPercent(900, 100, 300), 100);  // past the end
  EXPECT_EQ(wpProgressPercent(100, 100, 100), 100);  // an empty document area
  EXPECT_EQ(wpProgressPercent(5, 400, 300), 100);    // a start past the end
}

TEST(WpPrefix, FieldsInEitherByteOrder) {
  const uint8_t le[16] = {0xFF, 'W', 'P', 'C', 0x20, 0x07, 0, 0, 1, 10, 2, 1, 0x34, 0x12, 0, 2};
  WpPrefix p;
  ASSERT_TRUE(wpParsePrefix(le, false, &p));
  EXPECT_EQ(p.documentStart, 0x720u);
  EXPECT_EQ(p.productType, 1);
  EXPECT_EQ(p.fileType, 10);
  EXPECT_EQ(p.majorVersion, 2);
  EXPECT_EQ(p.minorVersion, 1);
  EXPECT_EQ(p.encryption, 0x1234);
  EXPECT_EQ(p.indexOffset, 0x200);
  // The same bytes read high byte first: 20 07 00 00 is now 0x20070000 and 34 12 is 0x3412.
  ASSERT_TRUE(wpParsePrefix(le, true, &p));
  EXPECT_EQ(p.documentStart, 0x20070000u);
  EXPECT_EQ(p.encryption, 0x3412);
  uint8_t bad[16];
  std::memcpy(bad, le, 16);
  bad[3] = 'D';
  EXPECT_FALSE(wpParsePrefix(bad, false, &p));
  // The two prefixes differ only in the minor version; the identity accepts 1 and refuses 2.
  EXPECT_TRUE(wpPrefixMatches(WpPrefix{0, 1, 10, 2, 1, 0, 0}, WpIdentity{1, 10, 2, 0, 1}));
  EXPECT_FALSE(wpPrefixMatches(WpPrefix{0, 1, 10, 2, 2, 0, 0}, WpIdentity{1, 10, 2, 0, 1}));
}

using WpCommonFiles = ScratchDrive;

bool isOpen(SizedHandle f) {
  MemLock lock(f);
  return lock.as<FileObject>()->dosHandle != -1;
}

TEST_F(WpCommonFiles, IdentifyLeavesTheFileAsItFoundIt) {
  std::vector<uint8_t> doc = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 10, 2, 0, 0, 0, 0, 0, 'x'};
  writeHost("a.wpd", doc);
  const WpIdentity wp6 = {1, 10, 2, 0, 1};
  OwnedFile f(fileFromPath("D:\\a.wpd"));
  ASSERT_TRUE(f);
  EXPECT_EQ(wpIdentify(f.get(), wp6, false), 2);
  // The file was closed before the call, so it must be closed again after it.
  EXPECT_FALSE(isOpen(f.get()));
  // An open file is read from its start and stays open.
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READ), 0);
  // Moves off the start, so a read from the current position would miss the signature and not
  // match.
  ASSERT_EQ(fileSeek(f.get(), 10, FILE_SEEK_START), 0);
  EXPECT_EQ(wpIdentify(f.get(), wp6, false), 2);
  EXPECT_TRUE(isOpen(f.get()));
  EXPECT_EQ(wpIdentify(f.get(), WpIdentity{1, 10, 0, 0, 1}, false), 0);

  // One byte less than the 16-byte prefix; this and a missing file both answer 0, as a mismatch
  // does.
  writeHost("short.wpd", std::vector<uint8_t>(doc.begin(), doc.begin() + 15));
  OwnedFile s(fileFromPath("D:\\short.wpd"));
  EXPECT_EQ(wpIdentify(s.get(), wp6, false), 0);
  OwnedFile missing(fileFromPath("D:\\missing.wpd"));
  EXPECT_EQ(wpIdentify(missing.get(), wp6, false), 0);
}

// The shared emitters through a record stream of their own.
class SharedEmitters : public WpCommonFiles {
 protected:
  // The checks here are EXPECT_ because gtest's ASSERT_ macros return without a value and can't
  // stand in a function that returns one.
  RecFile run(void (*emit)()) {
    OwnedFile spool(fileFromPath("D:\\spool.rec"));
    EXPECT_EQ(fileCreate(spool.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR), 0);
    EXPECT_EQ(fileOpen(spool.get(), FILE_OPEN_READWRITE), 0);
    EXPECT_EQ(recStreamInit(spool.get(), nullptr, nullptr), 0);
    recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
    // From here to the tab, values are set that a reset must undo or a tab list must leave alone.
    recEmit(EMIT_ALIGN, 3);
    recEmit(EMIT_LEFT_INDENT, 500);
    recEmit(EMIT_FIRST_INDENT, 700);
    recEmit(EMIT_RIGHT_INDENT, 300);
    recEmit(EMIT_SIZE, 320);
    recEmit(EMIT_ATTR_ON, 3);
    recEmit(EMIT_FONT, 2);
    recEmitTab(100, 1, 0, 0);
    emit();
    recEmit(EMIT_PARA_BEGIN);
    recEmitChar('x');
    recEmit(EMIT_PARA_END);
    recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
    EXPECT_EQ(recStreamError(), 0);
    recStreamEnd();
    // The spool object is released before the file is read back by its path.
    spool.reset();
    RecFile file;
    EXPECT_EQ(recFileRead("D:\\spool.rec", &file), 0);
    return file;
  }

 public:
  template <class T>
  static T last(const RecFile& f, int16_t code) {
    // Stays zero when no record has the code; a payload shorter than T fills only its head.
    T value{};
    for (const RecFileRecord& r : f.records)
      if (r.code == code) std::memcpy(&value, r.payload.data(), std::min(sizeof value, r.payload.size()));
    return value;
  }
};

// A note's start: the paragraph back to its defaults, no attributes, the
// size and font given.
void expectDefaults(const RecFile& f, int16_t size, int16_t font) {
  ParaProps p = SharedEmitters::last<ParaProps>(f, REC_PARA_PROPS);
  // run set alignment 3, so finding 1 also proves that a record was read, which the zero indents
  // alone would not.
  EXPECT_EQ(p.alignment, 1);
  EXPECT_EQ(p.leftIndent, 0);
  EXPECT_EQ(p.firstIndent, 0);
  EXPECT_EQ(p.rightIndent, 0);
  EXPECT_EQ(p.tabCount, 0);
  CharProps c = SharedEmitters::last<CharProps>(f, REC_CHAR_PROPS);
  EXPECT_EQ(c.size, size);
  EXPECT_EQ(c.font, font);
  EXPECT_EQ(c.attributes, 0u);
}

// Size goes from 320 to 200, while the font is the 2 that run had set.
TEST_F(SharedEmitters, NoteDefaults) { expectDefaults(run(wpf6EmitNoteDefaults), 200, 2); }

// run takes a function without arguments, so the font number is bound here.
void emitMacDefaults() { wpm3EmitDefaultProps(5); }

TEST_F(SharedEmitters, MacintoshDefaultsResetParagraphAndCharacters) { expectDefaults(run(emitMacDefaults), 240, 5); }

ParaProps threeStops() {
  ParaProps p = PARA_PROPS_DEFAULT;
  p.tabCount = 3;
  p.tabs[0] = {720, TAB_LEFT, 0, 0};
  p.tabs[1] = {1440, TAB_CENTER, 0, '.'};
  p.tabs[2] = {2160, TAB_DECIMAL, ',', 0};
  return p;
}

void emitThreeStops() {
  ParaProps p = threeStops();
  wpf6EmitTabList(&p);
}

TEST_F(SharedEmitters, TabListReplacesTheStops) {
  RecFile f = run(emitThreeStops);
  ParaProps p = last<ParaProps>(f, REC_PARA_PROPS);
  ParaProps want = threeStops();
  // A count of 3 means the stop run set at 100 is gone; 4 would mean the list was added to it.
  ASSERT_EQ(p.tabCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.tabs[i].position, want.tabs[i].position) << i;
    EXPECT_EQ(p.tabs[i].kind, want.tabs[i].kind) << i;
    EXPECT_EQ(p.tabs[i].alignChar, want.tabs[i].alignChar) << i;
    EXPECT_EQ(p.tabs[i].leader, want.tabs[i].leader) << i;
  }
  // Nothing else of the paragraph changes.
  EXPECT_EQ(p.alignment, 3);
  EXPECT_EQ(p.leftIndent, 500);
}

}  // namespace
