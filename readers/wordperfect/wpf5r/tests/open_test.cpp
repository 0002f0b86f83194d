// Identification, open and the prefix: index blocks, the font pool, the
// initial size and codes, the styles.
#include <cstring>

#include "framework/reader/recfile_print.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"
#include "tests/support/host_files.h"
#include "wp5_documents.h"
#include "wp5_harness.h"

namespace {

// Checks how a file is recognised and what conversion takes from the prefix before the text:
// fonts, initial size, initial codes and styles. Tests set the fields of a Wp5File or add packets
// to it, convert it, and look at the definition records or at the properties in force at the text
// "x". Two patch or inspect the index blocks through Wp5Layout. The last ones run real files and
// the shared samples through the same path.
class Wp5OpenTest : public Wp5Test {};

TEST_F(Wp5OpenTest, IdentifiesWordPerfect5AndNothingElse) {
  // A verdict of 2 means this format, 0 not this format. Encryption does not change it: a locked
  // file is still recognised, and it is the conversion that refuses it.
  struct Case {
    const char* what;
    uint8_t product, fileType, major, minor;
    uint16_t encryption;
    int16_t verdict;
  };
  const Case cases[] = {
      {"5.0", 1, 10, 0, 0, 0, 2},
      {"5.1 and for Windows 5.x", 1, 10, 0, 1, 0, 2},
      {"locked, still this format", 1, 10, 0, 1, 0x1234, 2},
      {"6.0", 1, 10, 2, 0, 0, 0},
      {"minor version 2", 1, 10, 0, 2, 0, 0},
      {"a WPG graphic", 1, 0x16, 1, 0, 0, 0},
      {"WordPerfect for Macintosh 2", 1, 0x2C, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Wp5File f;
    f.product = c.product;
    f.fileType = c.fileType;
    f.major = c.major;
    f.minor = c.minor;
    f.encryption = c.encryption;
    f.doc.text("x");
    EXPECT_EQ(identify(f.build()), c.verdict) << c.what;
  }
  // WordPerfect 4.2 has no prefix; a file cut inside the header is nothing.
  std::string wp42 = "Plain WordPerfect 4.2 text\x0A";
  EXPECT_EQ(identify(Bytes(wp42.begin(), wp42.end())), 0);
  Bytes whole = Wp5File{}.build();
  // One byte short of the 16-byte header.
  EXPECT_EQ(identify(Bytes(whole.begin(), whole.begin() + 15)), 0);
}

TEST_F(Wp5OpenTest, ALockedDocumentIsRefusedBeforeAnythingIsWritten) {
  Wp5File f;
  f.encryption = 0x0101;
  f.doc.text("secret").hardReturn();
  Wp5Conversion c = convert(f);
  EXPECT_EQ(c.result, ERR_FILE_LOCKED);
  // The lock has to be checked before the first record goes out, so a refusal leaves no
  // half-written output.
  EXPECT_TRUE(c.records.records.empty());
}

TEST_F(Wp5OpenTest, AnotherFormatIsRefusedAsDamaged) {
  Wp5File f;
  f.major = 2;  // WordPerfect 6
  f.doc.text("six").hardReturn();
  // Conversion checks the version itself and does not count on the caller having asked identify()
  // first.
  EXPECT_EQ(convert(f).result, ERR_DAMAGED);
}

TEST_F(Wp5OpenTest, WithoutAFontPoolOnlyCourierIsDefined) {
  Wp5Conversion c = convertCodes(Wp5Codes().text("x").hardReturn());
  ASSERT_EQ(c.result, 0);
  auto fonts = recordsWithCode(c.records, REC_FONT_DEF);
  // Font 0 is Courier and comes from the reader, not from the file, so text has a font to name
  // even without a pool.
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(payloadHeadAs<int16_t>(*fonts[0]), 0);
  // A font record is a two-byte number followed by the name, hence the 2.
  EXPECT_STREQ(reinterpret_cast<const char*>(fonts[0]->payload.data() + 2), "Courier");
  EXPECT_EQ(inForceAt<CharProps>(c.records, "x", REC_CHAR_PROPS).font, 0);
}

TEST_F(Wp5OpenTest, APoolOfThreeNamesGivesFontsOneToThreeAndTheFirstIsTheDefault) {
  Wp5File f;
  f.fontPool({"Times Roman", "Helvetica", "Courier 10cpi"});
  f.doc.text("x").hardReturn();
  Wp5Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto fonts = recordsWithCode(c.records, REC_FONT_DEF);
  // Courier as font 0, then the pool's names numbered from 1 in their own order.
  ASSERT_EQ(fonts.size(), 4u);
  const char* names[] = {"Courier", "Times Roman", "Helvetica", "Courier 10cpi"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(payloadHeadAs<int16_t>(*fonts[i]), i);
    EXPECT_STREQ(reinterpret_cast<const char*>(fonts[i]->payload.data() + 2), names[i]);
  }
  // With a pool, text starts in its first font instead of in Courier.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "x", REC_CHAR_PROPS).font, 1);
  // The fonts and the styles come before the document group.
  EXPECT_EQ(
      wp5Outline(c.records, {REC_PARA_PROPS, REC_PARA_BASE_PROPS, REC_CHAR_PROPS, REC_CHAR_BASE_PROPS, REC_PAGE_SETUP})
          .substr(0, 48),
      "FONT_DEF FONT_DEF FONT_DEF FONT_DEF DOCUMENT{ ( ");
}

TEST_F(Wp5OpenTest, TheHashOfANameIsRotatedAndExclusiveOred) {
  // The hash so far is rotated left by one bit before each character goes in: 0x61, then 0xC2 ^
  // 0x62 = 0xA0, then 0x140 ^ 0x63 = 0x123.
  EXPECT_EQ(wpf5FontNameHash("abc", 3), 0x0123);
  EXPECT_EQ(wpf5FontNameHash("", 0), 0);
  // The fixture builder's hash is the one font changes carry.
  EXPECT_EQ(wpf5FontNameHash("Helvetica", 9), wp5NameHash("Helvetica"));
}

TEST_F(Wp5OpenTest, StylesComeAfterWpDefaultsAndTypeTwoIsLeftOut) {
  Wp5File f;
  Wp5Codes bold;
  bold.attributeOn(12);
  Wp5Codes centred;
  centred.justification(2);
  f.style(4, "Strong", 0, bold);
  f.style(5, "Centred", 1, centred);
  f.style(6, "Hidden kind", 2, bold);
  Wp5Codes none;
  // A name that starts with 0x7F keeps its style out. It is not the lack of codes that does so,
  // since a type 1 style without codes is otherwise defined.
  f.style(7, std::string("\x7FMarked"), 1, none);
  f.doc.text("x").hardReturn();
  Wp5Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto defs = recordsWithCode(c.records, REC_STYLE_DEF);
  // Four styles go in; types 0 and 1 come out, behind the built-in one, which takes id 0.
  ASSERT_EQ(defs.size(), 3u);
  StyleDef builtIn = payloadAs<StyleDef>(*defs[0]);
  EXPECT_EQ(builtIn.id, 0);
  EXPECT_STREQ(builtIn.name, "WP Defaults");
  EXPECT_EQ(builtIn.kind, STYLE_KIND_PARA);
  StyleDef strong = payloadAs<StyleDef>(*defs[1]);
  EXPECT_EQ(strong.id, 4);
  EXPECT_STREQ(strong.name, "Strong");
  // Type 0 with nothing but an attribute gives a character style.
  EXPECT_EQ(strong.kind, STYLE_KIND_CHAR);
  EXPECT_EQ(strong.flags, STYLEDEF_CHANGES_ONLY);
  StyleDef centredDef = payloadAs<StyleDef>(*defs[2]);
  EXPECT_EQ(centredDef.id, 5);
  EXPECT_EQ(centredDef.kind, STYLE_KIND_PARA);  // type 1 with a paragraph code
}

TEST_F(Wp5OpenTest, WithoutStylesThereIsNoWpDefaults) {
  Wp5Conversion c = convertCodes(Wp5Codes().text("x").hardReturn());
  EXPECT_TRUE(recordsWithCode(c.records, REC_STYLE_DEF).empty());
}

TEST_F(Wp5OpenTest, TheInitialCodesSetTheDefaultsThatWpDefaultsAndTheTextCarry) {
  Wp5File f;
  f.fontPool({"Times Roman", "Helvetica"});
  Wp5Codes initial;
  initial.fontChange(wp5NameHash("Helvetica"), 480).justification(2);
  f.initialCodes(initial);
  Wp5Codes none;
  f.style(1, "Plain", 0, none);
  f.doc.text("x").hardReturn();
  Wp5Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  CharProps x = inForceAt<CharProps>(c.records, "x", REC_CHAR_PROPS);
  // The font change carries only a hash; it matches the second name of the pool, which is font 2.
  EXPECT_EQ(x.font, 2);
  // At 1,440 twips to the inch, 480 * 1440 / 3600 = 192.
  EXPECT_EQ(x.size, 192);  // 480 / 3600 inch
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "x", REC_PARA_PROPS).alignment, ALIGN_CENTER);
  // WP Defaults takes them as well.
  std::string all = wp5Outline(c.records, {REC_PARA_PROPS, REC_PARA_BASE_PROPS, REC_CHAR_PROPS, REC_CHAR_BASE_PROPS,
                                           REC_PAGE_SETUP, REC_FONT_DEF});
  EXPECT_NE(all.find("STYLE{ STYLE_DEF"), std::string::npos) << all;
}

TEST_F(Wp5OpenTest, AZeroInTheInitialCodesEndsThemAndTheDocumentIsReadAsEver) {
  Wp5File f;
  Wp5Codes initial;
  // The second justification lies behind the zero. Were it reached, the text would not be centred.
  initial.justification(2).raw({0}).justification(3);
  f.initialCodes(initial);
  f.doc.text("x").hardReturn();
  Wp5Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "x", REC_PARA_PROPS).alignment, ALIGN_CENTER);
  // Stopping early in the initial codes must not move where the document's own text is read from.
  EXPECT_EQ(wp5Body(c.records), "( 'x|' )");
}

TEST_F(Wp5OpenTest, TheInitialSizeComesFromThePrinterPacket) {
  const struct {
    uint16_t size;
    int16_t twips;
  } cases[] = {{720, 288}, {600, 240}, {199, 240}, {0, 240}};
  // The packet counts in 3600ths of an inch: 720 * 1440 / 3600 = 288 twips. 199 would come to
  // about 80 but is too small to be accepted and gives the default of 240, as does 0.
  for (const auto& k : cases) {
    Wp5File f;
    f.initialSize(k.size);
    f.doc.text("x").hardReturn();
    Wp5Conversion c = convert(f);
    EXPECT_EQ(inForceAt<CharProps>(c.records, "x", REC_CHAR_PROPS).size, k.twips) << k.size;
  }
}

TEST_F(Wp5OpenTest, ABlockMarkedValidWithNothingInUseEndsTheWalkAtOnce) {
  Wp5File f;
  f.fontPool({"Times Roman"});
  f.doc.text("x").hardReturn();
  Wp5Layout layout;
  Bytes b = f.build(&layout);
  // Clears the word just before the block's link to the next one. The font pool's packet is still
  // in the file, but no entry is looked at, so only Courier is defined.
  b[layout.blocks[0] + 4] = 0;
  b[layout.blocks[0] + 5] = 0;
  Wp5Conversion c = convert(b);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(recordsWithCode(c.records, REC_FONT_DEF).size(), 1u);
}

TEST_F(Wp5OpenTest, PacketsInALaterBlockAreRead) {
  Wp5File f;
  // Four filler packets push the font pool out of the first block, so its names are found only by
  // following the link.
  for (int i = 0; i < 4; ++i) f.packet(static_cast<uint16_t>(100 + i), {1, 2, 3});
  f.fontPool({"Times Roman", "Helvetica"});
  f.doc.text("x").hardReturn();
  Wp5Layout layout;
  Bytes b = f.build(&layout);
  // Guards the test itself: if the builder put more entries into a block, the pool would be in the
  // first one and nothing would be proved.
  ASSERT_EQ(layout.blocks.size(), 2u);
  Wp5Conversion c = convert(b);
  EXPECT_EQ(recordsWithCode(c.records, REC_FONT_DEF).size(), 3u);
}

TEST_F(Wp5OpenTest, TheCorpusFilesConvertWholeAndCloseCleanly) {
  // The line feeds around the first phrase ask for it as a line of its own, since the same words
  // also occur within the body text.
  const struct {
    const char* name;
    const char* words;
  } files[] = {{"wp5/testWordPerfect_50.doc", "\nSluwe Sjaantje sloeg de slome slager\n"},
               {"wp5/testWordPerfect_5_1.wp", "REPORT TITLE:  Western Gulf of Alaska"}};
  for (const auto& f : files) {
    Wp5Conversion c = convert(readCorpusBytes(f.name));
    ASSERT_EQ(c.result, 0) << f.name;
    EXPECT_TRUE(recordsNest(c.records)) << f.name;
    // On failure the start of the converted text is shown, enough to tell a wrong character set
    // from missing text.
    EXPECT_NE(c.text.find(f.words), std::string::npos) << c.text.substr(0, 200);
  }
}

TEST_F(Wp5OpenTest, TheCommittedDocumentsAreTheFixtureBuildersOwn) {
  // tests/data is written by wpf5r_fixtures; a change to the builder or its
  // documents writes it again.
  for (const Wp5Sample& s : wp5Samples())
    EXPECT_EQ(readWholeFileBytes(std::string(KV_SOURCE_DIR) + "/data/" + s.name), s.file.build())
        << s.name << ": run wpf5r_fixtures " << KV_SOURCE_DIR << "/data";
}

TEST_F(Wp5OpenTest, TheCommittedDocumentsConvertAndNest) {
  for (const Wp5Sample& s : wp5Samples()) {
    // Converts what the builder makes, not the files on disk; the test before this one ties the
    // two together byte for byte.
    Wp5Conversion c = convert(s.file);
    EXPECT_EQ(c.result, 0) << s.name;
    EXPECT_TRUE(recordsNest(c.records)) << s.name;
    EXPECT_FALSE(wp5AllText(c.records).empty()) << s.name;
  }
}

}  // namespace
