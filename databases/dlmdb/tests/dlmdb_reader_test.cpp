// The reader: every line a record of text fields named Field0, Field1 ...
#include "db_fixture.h"
#include "framework/common/fileobj.h"

namespace {

using V = DbValue;

class DlmdbReader : public DbLibraries {
 protected:
  DbTable readText(const std::string& bytes, int16_t* result = nullptr) {
    return read("DLMDB.DLL", bytes, result, "source.csv");
  }
  std::vector<DbRow> rows(const std::string& bytes) { return readText(bytes).rows; }
};

TEST_F(DlmdbReader, FieldsAreNamedByColumnAndAsWideAsTheirLongestText) {
  DbTable t = readText("a,b,c\nd,eeee\n");
  ASSERT_EQ(t.fields.size(), 3u);
  const int widths[] = {1, 4, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.fields[i].type, DB_FIELD_TEXT);
    EXPECT_EQ(t.fields[i].length, widths[i]);
    EXPECT_EQ(std::string(t.fields[i].name), "Field" + std::to_string(i));
  }
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0], (DbRow{V::str(0, "a"), V::str(1, "b"), V::str(2, "c")}));
  EXPECT_EQ(t.rows[1], (DbRow{V::str(0, "d"), V::str(1, "eeee")}));
}

TEST_F(DlmdbReader, Lines) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<DbRow> rows;
  } cases[] = {
      {"empty first", ",x\n", {{V::str(1, "x")}}},
      {"quoted empty", "\"\",x\n", {{V::str(0, ""), V::str(1, "x")}}},
      {"comma inside quotes", "\"a,b\",c\n", {{V::str(0, "a,b"), V::str(1, "c")}}},
      {"doubled quote is one quote", "\"say \"\"hi\"\"\",x\n", {{V::str(0, "say \"hi\""), V::str(1, "x")}}},
      {"text before a quote is dropped", "ab\"cd\"\n", {{V::str(0, "cd")}}},
      {"CR LF", "a,b\r\nc,d\r\n", {{V::str(0, "a"), V::str(1, "b")}, {V::str(0, "c"), V::str(1, "d")}}},
      {"CR only", "a,b\rc,d\r", {{V::str(0, "a"), V::str(1, "b")}, {V::str(0, "c"), V::str(1, "d")}}},
      {"blank line", "a\n\nb\n", {{V::str(0, "a")}, {}, {V::str(0, "b")}}},
      {"byte FF",
       "a\xFF"
       "b\n",
       {{V::str(0,
                "a\xFF"
                "b")}}},
      {"trailing blanks go", "a  ,b\n", {{V::str(0, "a"), V::str(1, "b")}}},
      // A last line without a line end is a record too.
      {"no last line end", "a\nb,c", {{V::str(0, "a")}, {V::str(0, "b"), V::str(1, "c")}}},
      {"quoted last value", "a\n\"b\"", {{V::str(0, "a")}, {V::str(0, "b")}}},
      // A line end ends a value even inside quotes; the quote after it opens
      // a new value and drops what came before it.
      {"line end inside quotes ends the value", "\"a\nb\"\n", {{V::str(0, "a")}, {}}},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(c.text), c.rows) << c.name;
}

TEST_F(DlmdbReader, AValueKeepsIts254FirstCharacters) {
  std::string v(300, 'v');
  DbTable t = readText(v + ",x\n");
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0], (DbRow{V::str(0, std::string(254, 'v')), V::str(1, "x")}));
  EXPECT_EQ(t.fields[0].length, 254);
}

// A line is read to its 256th field: a longer one is refused, not cut.
TEST_F(DlmdbReader, LinesOf256FieldsAreReadWholeAndLongerOnesRefused) {
  std::string line;
  for (int i = 0; i < 256; ++i) line += (i ? "," : "") + std::string(1, static_cast<char>('a' + i % 26));
  SheetEntry rdr = entry("DLMDB.DLL");
  rdr(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(sinkCollect));
  sinkMessages().clear();
  DbTable t = readText(line + "\n");
  EXPECT_EQ(t.fields.size(), 256u);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].size(), 256u);
  EXPECT_EQ(t.rows[0].back(), V::str(255, "v"));  // 255 % 26 = 21
  EXPECT_TRUE(sinkMessages().empty());
  int16_t result = 0;
  t = readText("a\n" + line + ",w\n", &result);
  rdr(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr);
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  EXPECT_TRUE(t.rows.empty());
  EXPECT_EQ(sinkMessages(), std::vector<std::string>{"Error:  A database of comma or tab text is read to at most 256 "
                                                     "fields; the source has more."});
}

TEST_F(DlmdbReader, AFileWithoutALineEndIsNotThisFormat) {
  int16_t result = 0;
  readText("no line end here", &result);
  EXPECT_EQ(result, -209);
  readText("", &result);
  EXPECT_EQ(result, -209);
}

TEST_F(DlmdbReader, TheTestTakesAnyTextFileWithALineEndInItsHead) {
  SheetEntry rdr = entry("DLMDB.DLL");
  struct Case {
    std::string bytes;
    int16_t answer;
  } cases[] = {{"a,b\n", 0}, {"x\r", 0}, {std::string(1024, 'x') + "\n", 1}, {"", 1}};
  for (const Case& c : cases) {
    OwnedFile f(newFile("t.dat", c.bytes));
    EXPECT_EQ(rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(f.get())), c.answer) << c.bytes.size();
  }
  // Not a text file and not named .csv: no.
  OwnedFile f(newFile("t.dat", "a,b\n"));
  fileSetMacType(f.get(), makeOSType("XLS4"), makeOSType("XCEL"));
  EXPECT_EQ(rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(f.get())), 1);
  OwnedFile g(newFile("t.Csv", "a,b\n"));
  fileSetMacType(g.get(), makeOSType("XLS4"), makeOSType("XCEL"));
  EXPECT_EQ(rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(g.get())), 0);
}

TEST_F(DlmdbReader, BuffersOfEveryBoundary) {
  // Values and line ends fall across the 512-byte refills at every offset.
  for (size_t pad = 500; pad < 520; ++pad) {
    std::string first(pad, 'p');
    DbTable t = readText(first + ",\"q,\"\"\"\r\nlast\r\n");
    ASSERT_EQ(t.rows.size(), 2u) << pad;
    EXPECT_EQ(t.rows[0][1], V::str(1, "q,\"")) << pad;
    EXPECT_EQ(t.rows[1], (DbRow{V::str(0, "last")})) << pad;
  }
}

// The open's result is not looked at when the reader opens: a source that
// did not open fails at the first read, with the open's own code.
TEST_F(DlmdbReader, ASourceThatDidNotOpenFailsAtTheBeginAsNotFound) {
  SheetEntry rdr = entry("DLMDB.DLL");
  OwnedFile missing(fileFromPath("D:\\missing.csv"));
  void* context = nullptr;
  void* spare = nullptr;
  void* record = nullptr;
  ASSERT_EQ(rdr(SS_CMD_ALLOCATE, &spare, reinterpret_cast<intptr_t>(&record), ssFileArg(0)), 0);
  ASSERT_EQ(rdr(SS_CMD_OPEN_READER, &context, 0, ssFileArg(missing.get())), 0);
  EXPECT_EQ(rdr(SS_CMD_READ_BEGIN, context, reinterpret_cast<intptr_t>(record), nullptr), ERR_NOT_FOUND);
  int32_t zero = 0;
  rdr(SS_CMD_CLOSE, context, 0, &zero);
  rdr(SS_CMD_CLOSE, spare, reinterpret_cast<intptr_t>(record), &zero);
}

}  // namespace
