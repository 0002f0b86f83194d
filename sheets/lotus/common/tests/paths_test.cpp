#include <gtest/gtest.h>

#include <cstring>

#include "framework/common/fileobj.h"
#include "sheets/lotus/common/paths.h"

TEST(LotusPaths, Extensions) {
  struct Case {
    const char* path;
    const char* extension;
  };
  for (Case c : {Case{"C:\\DATA\\REPORT.csv", "csv"}, Case{"C:\\DATA\\NAME", ""}, Case{"C:\\D.IR\\NAME", ""},
                 Case{"C:\\DATA\\a.b.TXT", "TXT"}, Case{"REPORT.", ""}, Case{"", ""}}) {
    OwnedFile f(fileFromPath(c.path));
    char out[16] = "stale";
    ssPathExtension(f.get(), out, sizeof out);
    EXPECT_STREQ(out, c.extension) << c.path;
  }
  OwnedFile f(fileFromPath("C:\\X.LONGEXTENSION"));
  char small[5];
  ssPathExtension(f.get(), small, sizeof small);
  EXPECT_STREQ(small, "LONG");
}

TEST(LotusPaths, PascalAppend) {
  uint8_t a[256] = {3, 'a', 'b', 'c'};
  const uint8_t b[] = {2, 'd', 'e'};
  ssPstrAppend(a, b);
  EXPECT_EQ(a[0], 5);
  EXPECT_EQ(std::memcmp(a + 1, "abcde", 5), 0);
  uint8_t full[256];
  full[0] = 254;
  ssPstrAppend(full, b);
  EXPECT_EQ(full[0], 255);  // the rest is dropped
}
