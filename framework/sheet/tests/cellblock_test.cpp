#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/fonts.h"
#include "platform/kernel/faults.h"
#include "platform/kernel/memory.h"

TEST(CellBlock, NewBlockHasThePageDefaultsTheFamiliesAndZerosElsewhere) {
  unsigned before = kern::globalBlockCount();
  CellBlock* b = ssNewCellBlock();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->pageWidth, 12240);
  EXPECT_EQ(b->pageHeight, 15840);
  EXPECT_EQ(b->leftMargin, 1440);
  EXPECT_EQ(b->rightMargin, 1440);
  EXPECT_EQ(b->topMargin, 1440);
  EXPECT_EQ(b->bottomMargin, 1440);
  EXPECT_EQ(b->printOptions, 7);
  EXPECT_EQ(memSize(b->ownHandle), sizeof(CellBlock));
  EXPECT_GT(kern::globalLockCount(b->ownHandle), 0u);  // locked for its life

  ASSERT_NE(b->fontFamilies, 0);
  ASSERT_EQ(memSize(b->fontFamilies), 6 * sizeof(FontTableEntry));
  const char* names[] = {"Times", "Roman", "TmsRmn", "Tms Rmn", "Helvetica", "Helv"};
  const int16_t families[] = {1, 1, 1, 1, 2, 2};
  {
    MemLock lock(b->fontFamilies);
    for (int i = 0; i < 6; ++i) {
      const FontTableEntry& e = lock.as<FontTableEntry>()[i];
      EXPECT_EQ(e.id, families[i]);
      EXPECT_STREQ(e.name, names[i]);
      EXPECT_EQ(e.mapped, -1);
      EXPECT_EQ(e.reserved130, -1);
      EXPECT_EQ(e.reserved134, -1);
    }
  }

  // Every other byte is zero: compare with a block built from the defaults.
  CellBlock expected;
  std::memset(&expected, 0, sizeof expected);
  expected.ownHandle = b->ownHandle;
  expected.fontFamilies = b->fontFamilies;
  expected.pageWidth = 12240;
  expected.pageHeight = 15840;
  expected.leftMargin = expected.rightMargin = expected.topMargin = expected.bottomMargin = 1440;
  expected.printOptions = 7;
  EXPECT_EQ(std::memcmp(b, &expected, sizeof expected), 0);
  EXPECT_EQ(b->colWidths[0], 0);

  ssFreeCellBlock(b);
  EXPECT_EQ(kern::globalBlockCount(), before);
}

TEST(CellBlock, FreeingReleasesEveryOwnedHandleButNotTheObjectFile) {
  unsigned before = kern::globalBlockCount();
  SizedHandle objectFile = fileFromPath("C:\\BOOK.XLS");
  ASSERT_NE(objectFile, 0);
  CellBlock* b = ssNewCellBlock();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(ssAddSourceFont(b, 0, "Geneva"), 0);
  ASSERT_NE(ssAddDestFont(b, 3, "Arial"), 0);
  b->colBreaks = memAlloc(4);
  b->rowBreaks = memAlloc(4);
  b->spareHandle1 = memAlloc(10);
  b->spareHandle2 = memAlloc(10);
  SizedHandle owned[2] = {memAlloc(8), memAlloc(8)};
  b->attachments = memAlloc(sizeof owned);
  {
    MemLock lock(b->attachments);
    std::memcpy(lock.get(), owned, sizeof owned);
  }
  memLock(owned[0]);  // an attached block may still be locked
  b->objectFile = objectFile;
  b->objectFlags = 1;
  ssFreeCellBlock(b);
  EXPECT_EQ(kern::globalBlockCount(), before + 1);  // only the object file remains
  MemLock fo(objectFile);
  ASSERT_TRUE(fo);
  EXPECT_STREQ(fo.as<FileObject>()->path, "C:\\BOOK.XLS");
  memFree(objectFile);
}

TEST(CellBlock, FreeingABlockWithoutFontTablesFreesTheBlockAndTheFamilies) {
  unsigned before = kern::globalBlockCount();
  CellBlock* b = ssNewCellBlock();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(kern::globalBlockCount(), before + 2);
  EXPECT_EQ(b->sourceFonts, 0);
  EXPECT_EQ(b->destFonts, 0);
  ssFreeCellBlock(b);
  EXPECT_EQ(kern::globalBlockCount(), before);
  ssFreeCellBlock(nullptr);
}

TEST(CellBlock, OutOfMemoryGivesNullAndLeaksNothing) {
  unsigned before = kern::globalBlockCount();
  bool made = false;
  for (int64_t allowed = 0; allowed < 12 && !made; ++allowed) {
    kern::faults().allocsLeft = allowed;
    CellBlock* b = ssNewCellBlock();
    kern::clearFaults();
    if (b) {
      made = true;
      ssFreeCellBlock(b);
    }
    EXPECT_EQ(kern::globalBlockCount(), before) << "with " << allowed << " allocations";
  }
  EXPECT_TRUE(made);
}

TEST(CellBlock, CellTextIsLengthPrefixedAndCut) {
  CellBlock* b = ssNewCellBlock();
  ASSERT_NE(b, nullptr);
  std::string longText(300, 'x');
  ssSetCellText(b, longText.data(), longText.size());
  EXPECT_EQ(b->text[0], 255);
  ssSetCellText(b, "abc", 3);
  EXPECT_EQ(b->text[0], 3);
  EXPECT_EQ(std::memcmp(b->text + 1, "abc", 3), 0);
  ssFreeCellBlock(b);
}
