// The lexer on its own: the tokens a source gives, with their parameters.
#include <string>
#include <vector>

#include "framework/common/catchpoint.h"
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/other/richr/richr.h"
#include "rtf_harness.h"

namespace {

// One token as the tests compare it. A plain character carries its byte value in the token field,
// so {'x', 0} stands for the letter x.
struct Token {
  int16_t token;
  int16_t param;  // for control words; 0 for the others
  bool operator==(const Token&) const = default;
};

// Lets the test library print tokens as numbers when two lists differ; without it a failure would
// show raw bytes.
std::ostream& operator<<(std::ostream& os, const Token& t) { return os << "{" << t.token << ", " << t.param << "}"; }

// Short sources are written to the scratch drive, opened through the reader's own state and read
// token by token. Both the host name and the D: path lead to the same file, so lex.rtf has to be
// written before it is opened.
class LexerTest : public RtfTest {
 protected:
  // The first `count` tokens of a source, after an optional character table.
  std::vector<Token> lex(const std::string& source, size_t count, int16_t table = RICH_CHARS_ANSI) {
    writeHost("lex.rtf", source);
    OwnedFile file(fileFromPath("D:\\lex.rtf"));
    std::vector<Token> out;
    // An error raised while reading ends the lambda and comes back as r, so the close below still
    // runs.
    int16_t r = errCatch(rdrCatchPoint(), [&] {
      richOpen(file.get(), nullptr, 1);
      rich().charTable = table;
      // The count has to come from the caller: past the end of the source the lexer goes on giving
      // closing braces, so there is no last token to wait for.
      while (out.size() < count) {
        int16_t t = richNextToken();
        // The parameter is recorded just for known control words, which lie above
        // RICH_TOK_UNKNOWN. For characters, braces and unknown words a fixed 0 goes in, so the
        // tables don't depend on what the shared state holds at that moment.
        out.push_back({t, t > RICH_TOK_UNKNOWN ? rich().param : int16_t(0)});
      }
      return int16_t(0);
    });
    richClose(1);
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(r, 0);
    return out;
  }
};

// The same token stands for a brace in the source and for one made up after its end.
constexpr int16_t END = RICH_TOK_GROUP_END;

struct Case {
  const char* what;
  std::string source;
  std::vector<Token> tokens;
};

TEST_F(LexerTest, SourcesGiveTheirTokens) {
  // In "\\Par\\pars" the backslash and P are dropped as an unknown escape, "a" and "r" come out as
  // text, and "pars" is an unknown word. \bin2000000000 reports -27648, which is 2000000000 cut to
  // 16 bits, yet the full length is used: the bytes "ab" are swallowed, where a negative length
  // would have left them as text.
  const Case cases[] = {
      {"a parameter of 0", "\\b0", {{RICH_TOK_B, 0}}},
      {"no parameter is 1", "\\b", {{RICH_TOK_B, 1}}},
      {"a negative parameter", "\\li-360 ", {{RICH_TOK_LI, -360}}},
      {"a minus without digits is 0", "\\li- x", {{RICH_TOK_LI, 0}, {'x', 0}}},
      {"the byte after a number starts the next token", "\\fs24x", {{RICH_TOK_FS, 24}, {'x', 0}}},
      {"two words in a row", "\\par\\par", {{RICH_TOK_PAR, 1}, {RICH_TOK_PAR, 1}}},
      {"a space ends a word and is consumed", "\\par x", {{RICH_TOK_PAR, 1}, {'x', 0}}},
      {"after CR LF the line feed stays", "\\par\r\nx", {{RICH_TOK_PAR, 1}, {10, 0}, {'x', 0}}},
      {"a backslash before a line feed is a paragraph", "\\\nx", {{RICH_TOK_PAR, 1}, {'x', 0}}},
      {"a backslash before a carriage return is dropped", "\\\rx", {{'x', 0}}},
      {"escaped characters", "\\\\\\{\\}\\_\\~", {{92, 0}, {123, 0}, {125, 0}, {45, 0}, {160, 0}}},
      {"the tab character is \\tab", "\t\\tab", {{RICH_TOK_TAB, 1}, {RICH_TOK_TAB, 1}}},
      {"\\* and a literal star", "\\**", {{42, 0}, {42, 0}}},
      {"other escapes drop both bytes", "\\-\\|\\:\\1x", {{'x', 0}}},
      {"braces", "{}", {{RICH_TOK_GROUP_BEGIN, 0}, {END, 0}}},
      {"a hexadecimal escape", "\\'e9", {{233, 0}}},
      {"upper-case hexadecimal digits", "\\'E9\\'aB", {{233, 0}, {171, 0}}},
      {"a broken first digit takes one more byte", "\\'zzx", {{'x', 0}}},
      {"a broken second digit", "\\'ezx", {{'x', 0}}},
      {"0 comes out as _", "\\'00", {{'_', 0}}},
      {"the special character words",
       "\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\endash\\emdash",
       {{145, 0}, {146, 0}, {147, 0}, {148, 0}, {149, 0}, {150, 0}, {151, 0}}},
      {"unknown words",
       "\\ansicpg1252\\pca\\cpg437 x",
       {{RICH_TOK_UNKNOWN, 0}, {RICH_TOK_UNKNOWN, 0}, {RICH_TOK_UNKNOWN, 0}, {'x', 0}}},
      {"a destination",
       "{\\*\\generator x}",
       {{RICH_TOK_GROUP_BEGIN, 0}, {42, 0}, {RICH_TOK_UNKNOWN, 0}, {'x', 0}, {END, 0}}},
      {"a word of 40 letters is unknown, the text after it is read",
       "\\" + std::string(40, 'b') + " text",
       {{RICH_TOK_UNKNOWN, 0}, {'t', 0}}},
      {"names compare exactly", "\\Par\\pars", {{'a', 0}, {'r', 0}, {RICH_TOK_UNKNOWN, 0}, {END, 0}}},
      {"a long number wraps at 16 bits", "\\fs70000 ", {{RICH_TOK_FS, 70000 - 65536}}},
      {"a mixed-case word is one unknown word with its parameter",
       "\\mmathPr\\mbrkBinSub0\\trwWidthB3 x",
       {{RICH_TOK_UNKNOWN, 0}, {RICH_TOK_UNKNOWN, 0}, {RICH_TOK_UNKNOWN, 0}, {'x', 0}}},
      {"a known word followed by upper case is no longer that word",
       "\\parD\\b0",
       {{RICH_TOK_UNKNOWN, 0}, {RICH_TOK_B, 0}}},
      {"table of contents and index entries",
       "\\tc\\tcn\\xe",
       {{RICH_TOK_HIDDEN, 1}, {RICH_TOK_HIDDEN, 1}, {RICH_TOK_HIDDEN, 1}}},
      {"an unclosed source ends in closing braces", "x", {{'x', 0}, {END, 0}, {END, 0}, {END, 0}}},
      {"binary data is taken whole", "\\bin6 {}}\\abx", {{RICH_TOK_BIN, 6}, {'x', 0}}},
      {"binary data is never taken past the end", "\\bin30000 ab", {{RICH_TOK_BIN, 30000}, {END, 0}, {END, 0}}},
      {"a length past 16 bits is taken as it is", "\\bin2000000000 ab", {{RICH_TOK_BIN, -27648}, {END, 0}}},
      {"a negative length takes nothing", "\\bin-5 x", {{RICH_TOK_BIN, -5}, {'x', 0}}},
  };
  for (const Case& c : cases) {
    // Exactly as many tokens are read as the case lists, so anything after them goes unseen. That
    // is why many sources end in an x: it shows that the item before it took neither too few bytes
    // nor too many.
    EXPECT_EQ(lex(c.source, c.tokens.size()), c.tokens) << c.what;
  }
}

TEST_F(LexerTest, HexadecimalEscapesUseTheDocumentsCharacterTable) {
  // Only escapes are translated; a literal upper byte passes as it is.
  EXPECT_EQ(lex("\\'e9", 1, RICH_CHARS_MAC)[0].token, chrTranslate(0xE9, CHRSET_MAC_TO_ANSI));
  // The expected value is the Windows code of the letter: 0x82 goes in and 0xE9 comes out.
  EXPECT_EQ(lex("\\'82", 1, RICH_CHARS_PC)[0].token, 0xE9);  // code page 437 e acute
  // The token must be 233 and not -23, so an upper byte may not be sign-extended on its way into
  // the 16-bit token.
  EXPECT_EQ(lex("\xE9", 1, RICH_CHARS_MAC)[0].token, 0xE9);
}

TEST_F(LexerTest, BytesConsumedCountEveryByteTakenAndNoneGivenBack) {
  writeHost("lex.rtf", "\\fs24x{y}");
  OwnedFile file(fileFromPath("D:\\lex.rtf"));
  // Declared outside the lambda so they outlive it. If an error cuts the lambda short they stay 0
  // and the checks at the end fail, which is why the result of errCatch isn't looked at.
  int32_t afterWord = 0, atEnd = 0;
  errCatch(rdrCatchPoint(), [&] {
    richOpen(file.get(), nullptr, 1);
    richNextToken();
    afterWord = rich().consumed;  // "x" was stepped back
    // The five tokens are x, the opening brace, y, the closing brace and one more closing brace
    // made up at the end of the source.
    for (int i = 0; i < 5; ++i) richNextToken();
    atEnd = rich().consumed;
    return int16_t(0);
  });
  richClose(1);
  // The lexer has to read the x to learn that the number 24 is over, then gives it back, so the
  // count is 5 and not 6.
  EXPECT_EQ(afterWord, 5);
  EXPECT_EQ(atEnd, 10);  // the nine bytes and one made-up "}"
}

}  // namespace
