/*
 * Splits DOS-style paths with pathFileNamePart and pathDirPart and compares the results with
 * tables of expected parts. The name part is a pointer into the given string, cut to its last 12
 * characters. The directory part is a copy that keeps its closing separator and comes with its
 * length. A drive colon counts as a separator in both.
 */
#include "framework/common/filepath.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

namespace {

struct NameCase {
  const char* path;
  const char* namePart;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class FileNamePart : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNamePart, PointsIntoThePath) {
  const char* path = GetParam().path;
  const char* part = pathFileNamePart(path);
  EXPECT_GE(part, path);
  // The end itself is allowed: a path that closes with a separator yields a pointer to its
  // terminator, an empty name.
  EXPECT_LE(part, path + std::strlen(path));
  EXPECT_STREQ(part, GetParam().namePart);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNamePart,
                         ::testing::Values(NameCase{"C:\\DIR\\NAME.TXT", "NAME.TXT"},
                                           NameCase{"C:NAME.TXT", "NAME.TXT"},
                                           NameCase{"C:\\DIR\\ABCDEFGH.TXT", "ABCDEFGH.TXT"},   // exactly 12
                                           NameCase{"C:\\DIR\\ABCDEFGHI.TXT", "BCDEFGHI.TXT"},  // 13: the last 12
                                           NameCase{"ABCDEFGHIJKLMNOPQRST", "IJKLMNOPQRST"},    // 20, no separator
                                           NameCase{"NAME.TXT", "NAME.TXT"}, NameCase{"C:\\DIR\\", ""},
                                           NameCase{"", ""}));

TEST(FileNamePart, WritableOverload) {
  char path[] = "C:\\DIR\\NAME.TXT";
  char* part = pathFileNamePart(path);
  EXPECT_EQ(part, path + 7);
}

struct DirCase {
  const char* path;
  const char* dirPart;
  int16_t length;
};

void PrintTo(const DirCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class DirPart : public ::testing::TestWithParam<DirCase> {};

TEST_P(DirPart, CopiesUpToTheLastSeparator) {
  char dest[64];
  // With no zero byte in dest beforehand, the string compare below holds only if the call writes a
  // terminator, even when it copies 0 characters.
  std::memset(dest, 'x', sizeof dest);
  EXPECT_EQ(pathDirPart(dest, GetParam().path), GetParam().length);
  EXPECT_STREQ(dest, GetParam().dirPart);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirPart,
                         ::testing::Values(DirCase{"C:\\DIR\\NAME.TXT", "C:\\DIR\\", 7}, DirCase{"NAME.TXT", "", 0},
                                           DirCase{"C:NAME.TXT", "C:", 2}, DirCase{"C:\\", "C:\\", 3},
                                           DirCase{"C:\\A\\B\\C.D", "C:\\A\\B\\", 7}, DirCase{"", "", 0}));

}  // namespace
